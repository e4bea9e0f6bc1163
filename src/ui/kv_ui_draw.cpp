// The drawing primitives every screen is made of, and the interface-wide state
// they share: the renderer, the font, the button table and the picture caches.
#include "kv_assets.h"
#include "kv_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

TGame G;
std::unique_ptr<TAtlas> Atlas;

SDL_Window* Win = nullptr;
SDL_Renderer* Ren = nullptr;
SDL_Texture* Font = nullptr;

TButton Buttons[MaxButtons];
int32_t ButtonCount = 0;
int32_t Focus = 0;

std::unique_ptr<TArt> Portraits[PortraitSlots];
uint32_t PortraitColors[PortraitSlots] = {};
std::unique_ptr<TArt> BorderArt;

namespace {

constexpr uint32_t FocusFill = 0x1C2C70, InnerLine = 0x1C2C70, Disabled = 0x9E9E98;
constexpr uint32_t PaperColour = 0xF0EFDE, RuleColour = 0xE2E8DF;

// The font sheet: 16 x 16 cells, 16 to a row, the first cell holding character 32.
constexpr int32_t GlyphCell = 16, FirstGlyph = 32, LastGlyph = 127;

int32_t Advance(int32_t Size) { return Size * 3 / 4; }

}  // namespace

std::string Num(int32_t V) { return std::to_string(V); }

std::string Upper(std::string S) {
  for (char& Ch : S) Ch = char(std::toupper(static_cast<unsigned char>(Ch)));
  return S;
}

// ---- Legibility ------------------------------------------------------------

namespace {

struct TGroundRect {
  int32_t X, Y, W, H;
  uint32_t C;
};
bool Auditing = false;
std::vector<TGroundRect> Grounds;
std::vector<TInkOnGround> Pairs;
std::vector<std::string> Faults;

void NoteGround(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t C) {
  if (Auditing) Grounds.push_back({X, Y, W, H, C});
}

// The ground last laid under the point.
uint32_t GroundAt(int32_t X, int32_t Y) {
  for (size_t I = Grounds.size(); I-- > 0;) {
    const TGroundRect& R = Grounds[I];
    if (X >= R.X && X < R.X + R.W && Y >= R.Y && Y < R.Y + R.H) return R.C;
  }
  return NoGround;
}

void NoteFault(const std::string& S, const std::string& Why) {
  const std::string Fault = "\"" + S + "\" " + Why;
  if (std::find(Faults.begin(), Faults.end(), Fault) == Faults.end()) Faults.push_back(Fault);
}

void NoteText(int32_t X, int32_t Y, const std::string& S, uint32_t C, int32_t Size) {
  if (!Auditing || S.find_first_not_of(' ') == std::string::npos) return;
  // Grounds are read under the middle of the first and the last glyph that show.
  const int32_t First = int32_t(S.find_first_not_of(' ')), Last = Columns(S.substr(0, S.find_last_not_of(' ') + 1)) - 1;
  const uint32_t Ground = GroundAt(X + First * Advance(Size) + Size / 2, Y + Size / 2);
  if (Size < SmallestText) NoteFault(S, "is drawn at " + std::to_string(Size) + " px");
  if (X < 0 || Y < 0 || X + Columns(S) * Advance(Size) > Width || Y + Size > Height)
    NoteFault(S, "runs past the window");
  else if (GroundAt(X + Last * Advance(Size) + Size / 2, Y + Size / 2) != Ground)
    NoteFault(S, "runs off its panel");
  for (const TInkOnGround& P : Pairs)
    if (P.Ink == C && P.Ground == Ground) return;
  Pairs.push_back({C, Ground, S});
}

double Luminance(uint32_t C) {
  const auto Channel = [](uint32_t V) {
    const double S = double(V & 255) / 255.0;
    return S <= 0.03928 ? S / 12.92 : std::pow((S + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Channel(C >> 16) + 0.7152 * Channel(C >> 8) + 0.0722 * Channel(C);
}

}  // namespace

void StartLegibilityAudit() {
  Auditing = true;
  Grounds.clear();
  Pairs.clear();
  Faults.clear();
}

std::vector<TInkOnGround> StopLegibilityAudit() {
  Auditing = false;
  Grounds.clear();
  return std::move(Pairs);
}

std::vector<std::string> TextFaults() { return Faults; }

void ForgetGrounds() { Grounds.clear(); }

void NotePicture(int32_t X, int32_t Y, int32_t W, int32_t H) { NoteGround(X, Y, W, H, PictureGround); }

double ContrastRatio(uint32_t A, uint32_t B) {
  const double LA = Luminance(A), LB = Luminance(B);
  return (std::max(LA, LB) + 0.05) / (std::min(LA, LB) + 0.05);
}

void Color(uint32_t C) { SDL_SetRenderDrawColor(Ren, C >> 16 & 255, C >> 8 & 255, C & 255, 255); }

void Fill(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t C) {
  NoteGround(X, Y, W, H, C & 0xFFFFFF);
  Color(C);
  const TSDLRect R{X, Y, W, H};
  SDL_RenderFillRect(Ren, &R);
}

void Line(int32_t X, int32_t Y, int32_t X2, int32_t Y2, uint32_t C) {
  Color(C);
  SDL_RenderDrawLine(Ren, X, Y, X2, Y2);
}

void Outline(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t C) {
  Color(C);
  const TSDLRect R{X, Y, W, H};
  SDL_RenderDrawRect(Ren, &R);
}

// ---- Text --------------------------------------------------------------

namespace {

// The font sheet scaled and tinted once for each cell size and colour the
// screens use, so that a glyph is a plain copy: stretching or recolouring
// every glyph of every frame costs a renderer without a graphics card many
// times as much.
constexpr int32_t MaxSheetSize = 64;
std::map<std::pair<int32_t, uint32_t>, SDL_Texture*> Sheets;
SDL_Texture* SheetsOf = nullptr;  // the font the sheets were made from

SDL_Texture* MakeSheet(int32_t Size, uint32_t C) {
  int32_t FW = 0, FH = 0;
  SDL_QueryTexture(Font, nullptr, nullptr, &FW, &FH);
  SDL_Texture* Sheet = SDL_CreateTexture(Ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         FW * Size / GlyphCell, FH * Size / GlyphCell);
  if (!Sheet) return nullptr;
  SDL_Texture* Target = SDL_GetRenderTarget(Ren);
  SDL_SetRenderTarget(Ren, Sheet);
  SDL_SetRenderDrawBlendMode(Ren, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(Ren, 0, 0, 0, 0);
  SDL_RenderClear(Ren);
  SDL_SetTextureColorMod(Font, C >> 16 & 255, C >> 8 & 255, C & 255);
  SDL_SetTextureBlendMode(Font, SDL_BLENDMODE_NONE);  // the key colour stays transparent
  SDL_RenderCopy(Ren, Font, nullptr, nullptr);
  SDL_SetTextureBlendMode(Font, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(Ren, Target);
  SDL_SetTextureBlendMode(Sheet, SDL_BLENDMODE_BLEND);
  return Sheet;
}

// The sheet that shows glyphs Size x Size in colour C, with its cell size.
// Without one the font itself is stretched and recoloured.
SDL_Texture* SheetFor(int32_t Size, uint32_t C, int32_t& Cell) {
  if (SheetsOf != Font) {
    Sheets.clear();  // they went with the old renderer
    SheetsOf = Font;
  }
  SDL_Texture* Sheet = nullptr;
  if (Size >= 1 && Size <= MaxSheetSize) {
    SDL_Texture*& Made = Sheets[{Size, C}];
    if (!Made) Made = MakeSheet(Size, C);
    Sheet = Made;
  }
  if (Sheet) {
    Cell = Size;
    return Sheet;
  }
  Cell = GlyphCell;
  SDL_SetTextureColorMod(Font, C >> 16 & 255, C >> 8 & 255, C & 255);
  return Font;
}

}  // namespace

void ForgetGlyphSheets() {
  for (auto& [Key, Sheet] : Sheets)
    if (Sheet) SDL_DestroyTexture(Sheet);
  Sheets.clear();
  SheetsOf = nullptr;
}

std::vector<TDrawnText>* DrawnTexts = nullptr;

namespace {

// How a glyph is laid: as drawn, raised to mid-height, three times across its
// cell, or as the head of an arrow.
enum class TLay { Plain, Raised, Thrice, Arrow };
struct TGlyph {
  int32_t Code;  // the font sheet's character
  size_t Bytes;  // of S it stands for
  TLay Lay;
};

// The glyph at byte I of S. The middle dot that separates when, who and where
// is a raised full stop; the ellipsis that ends a cut text, three small ones;
// the arrow from a figure's old value to its new one, a chevron on a shaft.
TGlyph GlyphAt(const std::string& S, size_t I) {
  const auto Byte = [&S](size_t J) { return J < S.size() ? static_cast<unsigned char>(S[J]) : 0; };
  if (Byte(I) == 0xC2 && Byte(I + 1) == 0xB7) return {'.', 2, TLay::Raised};
  if (Byte(I) == 0xE2 && Byte(I + 1) == 0x80 && Byte(I + 2) == 0xA6) return {'.', 3, TLay::Thrice};
  if (Byte(I) == 0xE2 && Byte(I + 1) == 0x86 && Byte(I + 2) == 0x92) return {'>', 3, TLay::Arrow};
  const int32_t K = Byte(I);
  return {K < FirstGlyph || K > LastGlyph ? '?' : K, 1, TLay::Plain};
}

}  // namespace

int32_t Columns(const std::string& S) {
  int32_t Count = 0;
  for (size_t I = 0; I < S.size(); I += GlyphAt(S, I).Bytes) ++Count;
  return Count;
}

void Text(int32_t X, int32_t Y, const std::string& S, uint32_t C, int32_t Size) {
  NoteText(X, Y, S, C & 0xFFFFFF, Size);
  if (DrawnTexts) DrawnTexts->push_back({X, Y, Size, C & 0xFFFFFF, S, ""});
  if (!Font) return;
  int32_t Cell = GlyphCell;
  SDL_Texture* Sheet = SheetFor(Size, C & 0xFFFFFF, Cell);
  int32_t Column = 0;
  for (size_t I = 0; I < S.size(); ++Column) {
    const TGlyph Glyph = GlyphAt(S, I);
    I += Glyph.Bytes;
    const TSDLRect From{Glyph.Code % 16 * Cell, (Glyph.Code - FirstGlyph) / 16 * Cell, Cell, Cell};
    TSDLRect To{X + Column * Advance(Size), Y, Size, Size};
    if (Glyph.Lay == TLay::Raised) To.y -= Size * 5 / 16;
    if (Glyph.Lay == TLay::Plain || Glyph.Lay == TLay::Raised) {
      SDL_RenderCopy(Ren, Sheet, &From, &To);
      continue;
    }
    if (Glyph.Lay == TLay::Arrow) {
      // A shaft of two dashes, the chevron moved right so that the shaft shows before its tip.
      const TSDLRect Dash{'-' % 16 * Cell, ('-' - FirstGlyph) / 16 * Cell, Cell, Cell};
      for (int32_t Shift : {-2, 1}) {
        const TSDLRect Shaft{To.x + Size * Shift / 16, To.y, Size, Size};
        SDL_RenderCopy(Ren, Sheet, &Dash, &Shaft);
      }
      To.x += Size / 8;
      SDL_RenderCopy(Ren, Sheet, &From, &To);
      continue;
    }
    // The full stop stands a quarter in from its cell's left: three of them, a quarter apart, fill the column.
    for (int32_t Shift : {-3, 1, 5}) {
      const TSDLRect Dot{To.x + Size * Shift / 16, To.y, Size, Size};
      SDL_RenderCopy(Ren, Sheet, &From, &Dot);
    }
  }
}

namespace {

// The rows S takes wrapped into a column W wide at Size. Every single space
// splits, so a run of spaces gives empty words; an empty row is not spared, so
// a word too wide for the column leaves a blank row before it.
std::vector<std::string> Rows(int32_t W, const std::string& S, int32_t Size) {
  std::string Flat = S;
  std::replace(Flat.begin(), Flat.end(), '\n', ' ');
  std::vector<std::string> Words, Laid;
  for (size_t From = 0;;) {
    const size_t Space = Flat.find(' ', From);
    Words.push_back(Flat.substr(From, Space - From));
    if (Space == std::string::npos) break;
    From = Space + 1;
  }
  std::string Row;
  for (const std::string& Word : Words) {
    if (int64_t(Advance(Size)) * (Columns(Row) + Columns(Word) + 1) > W) {
      Laid.push_back(Row);
      Row.clear();
    }
    if (!Row.empty()) Row += ' ';
    Row += Word;
  }
  if (!Row.empty()) Laid.push_back(Row);
  return Laid;
}

}  // namespace

void WrappedIn(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& S, uint32_t C, int32_t Size) {
  while (Size > SmallestText && int32_t(Rows(W, S, Size).size()) * (Size + 7) - 7 > H) --Size;
  Wrapped(X, Y, W, S, C, Size, std::max(1, (H + 7) / (Size + 7)));
}

std::string Briefly(const std::string& S) {
  std::string Out;
  for (size_t From = 0; From <= S.size();) {
    size_t End = S.find(' ', From);
    if (End == std::string::npos) End = S.size();
    std::string Word = S.substr(From, End - From);
    // A path keeps only its last part: a file's name says enough, its folders overflow the line.
    const size_t Slash = Word.rfind('/', Word.size() >= 2 ? Word.size() - 2 : 0);
    if (Word.size() > 1 && Word[0] == '/' && Slash != std::string::npos) Word = Word.substr(Slash + 1);
    Out += Word;
    if (End < S.size()) Out += ' ';
    From = End + 1;
  }
  return Out;
}

std::vector<TCutText> CutTexts;

namespace {

constexpr const char* Ellipsis = "\xE2\x80\xA6";

// Notes a text that had to be cut: where it stands and how it reads whole, for the hover.
void NoteCut(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Whole) {
  CutTexts.push_back({X, Y, W, H, Whole});
  if (DrawnTexts && !DrawnTexts->empty()) DrawnTexts->back().Whole = Whole;
}

// The first glyphs of S that take at most Count columns, ending after a whole
// word where S goes on (half a word reads as another word), without the
// spaces and stops they end in.
std::string Leading(const std::string& S, int32_t Count) {
  size_t End = 0, LastSpace = 0;
  for (int32_t Column = 0; End < S.size() && Column < Count; ++Column) {
    if (S[End] == ' ') LastSpace = End;
    End += GlyphAt(S, End).Bytes;
  }
  if (End < S.size() && S[End] != ' ' && LastSpace > 0) End = LastSpace;
  while (End > 0 && std::string_view(" ,;:").find(S[End - 1]) != std::string_view::npos) --End;
  return S.substr(0, End);
}

// S with "…" after it, as much of S as lets both fit W pixels at Size.
std::string Continued(const std::string& S, int32_t W, int32_t Size) {
  return Leading(S, W / Advance(Size) - 1) + Ellipsis;
}

}  // namespace

std::string CutToFit(const std::string& S, int32_t W, int32_t Size) {
  return Columns(S) * Advance(Size) <= W ? S : Continued(S, W, Size);
}

void TextIn(int32_t X, int32_t Y, int32_t W, const std::string& S, uint32_t C, int32_t Size) {
  const std::string Shown = CutToFit(S, W, Size);
  Text(X, Y, Shown, C, Size);
  if (Shown != S) NoteCut(X, Y, W, Size, S);
}

void Wrapped(int32_t X, int32_t Y, int32_t W, const std::string& S, uint32_t C, int32_t Size, int32_t MaxLines) {
  const std::vector<std::string> Laid = Rows(W, S, Size);
  const int32_t Shown = std::min(MaxLines, int32_t(Laid.size()));
  const bool More = Shown < int32_t(Laid.size());
  bool Cut = false;
  for (int32_t L = 0; L < Shown; ++L) {
    const std::string& Row = Laid[size_t(L)];
    const std::string Drawn = More && L == Shown - 1 ? Continued(Row, W, Size) : CutToFit(Row, W, Size);
    Text(X, Y + L * (Size + 7), Drawn, C, Size);
    Cut = Cut || Drawn != Row;
  }
  if (Cut) NoteCut(X, Y, W, Shown * (Size + 7) - 7, S);
}

int32_t FitSize(int32_t Room, const std::string& S, int32_t Hi) {
  const int32_t Size = Room * 4 / std::max<int32_t>(1, 3 * Columns(S));
  return std::clamp(Size, SmallestText, std::max(Hi, SmallestText));
}

// ---- Panels ------------------------------------------------------------

namespace {

// Rectangles of one colour go to the renderer in one call: a frame's many
// small squares would otherwise cost more than its large fills.
std::vector<TSDLRect> Batch;

void FillBatch(uint32_t C) {
  Color(C);
  SDL_RenderFillRects(Ren, Batch.data(), int(Batch.size()));
  Batch.clear();
}

}  // namespace

void Paper(int32_t X, int32_t Y, int32_t W, int32_t H) {
  Fill(X, Y, W, H, PaperColour);
  for (int32_t I = 0; I <= H / 4; ++I) Batch.push_back({X, Y + 4 * I, W, 1});
  FillBatch(RuleColour);
  // Text on paper is read against its darker rules.
  NoteGround(X, Y, W, H, RuleColour);
}

namespace {

// The trim of a pattern frame; all of it lies within eight pixels of the edge.
void FrameTrim(int32_t X, int32_t Y, int32_t W, int32_t H) {
  constexpr int32_t Step = 12, Square = 4;
  Outline(X, Y, W, H, Gold);
  Outline(X + 3, Y + 3, W - 6, H - 6, InnerLine);
  // Gold along the top, white along the foot, gold down the left, white down
  // the right; where squares meet, the later row wins as it would one by one.
  for (int32_t I = 0; I <= (W - 4) / Step; ++I) Batch.push_back({X + 2 + Step * I, Y + 2, Square, Square});
  FillBatch(Gold);
  for (int32_t I = 0; I <= (W - 4) / Step; ++I) Batch.push_back({X + 5 + Step * I, Y + H - 6, Square, Square});
  FillBatch(White);
  for (int32_t I = 0; I <= (H - 4) / Step; ++I) Batch.push_back({X + 2, Y + Step * I, Square, Square});
  FillBatch(Gold);
  for (int32_t I = 0; I <= (H - 4) / Step; ++I) Batch.push_back({X + W - 6, Y + 3 + Step * I, Square, Square});
  FillBatch(White);
}

}  // namespace

void PatternFrame(int32_t X, int32_t Y, int32_t W, int32_t H) {
  Fill(X, Y, W, H, Red);
  FrameTrim(X, Y, W, H);
}

void Frame(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Title) {
  constexpr int32_t Ring = 8;
  if (W > 2 * Ring && H > 2 * Ring) {
    // The black inside covers all but the ring the trim stands in, so only the ring is laid red.
    Batch = {{X, Y, W, Ring}, {X, Y + H - Ring, W, Ring}, {X, Y + Ring, Ring, H - 2 * Ring},
             {X + W - Ring, Y + Ring, Ring, H - 2 * Ring}};
    FillBatch(Red);
    FrameTrim(X, Y, W, H);
  } else {
    PatternFrame(X, Y, W, H);
  }
  Fill(X + Ring, Y + Ring, W - 2 * Ring, H - 2 * Ring, Panel);
  if (Title.empty()) return;
  Fill(X + 16, Y - 6, 12 * int32_t(Title.size()) + 16, 22, Panel);
  Text(X + 24, Y - 5, Title, Gold, 16);
}

// ---- Buttons -----------------------------------------------------------

void Button(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t ID, const std::string& Caption) {
  if (ButtonCount >= MaxButtons) return;
  Buttons[ButtonCount] = TButton{X, Y, W, H, ID, Caption, 0};
  Fill(X, Y, W, H, Panel);
  if (ButtonCount == Focus) {
    Fill(X, Y, W, H, FocusFill);
    Outline(X, Y, W, H, Gold);
  }
  const int32_t Size = FitSize(W - 24, Caption, 20);
  TextIn(X + 12, Y + (H - Size) / 2, W - 24, Caption, White, Size);
  ++ButtonCount;
}

void MenuItem(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t ID, int32_t KeyCode, const std::string& Caption,
              bool Enabled) {
  const bool Recorded = ButtonCount < MaxButtons;
  Button(X, Y, W, H, ID, "");
  if (Recorded) {
    Buttons[ButtonCount - 1].Caption = Caption;
    Buttons[ButtonCount - 1].Shortcut = KeyCode;
    Buttons[ButtonCount - 1].Enabled = Enabled;
  }
  if (KeyCode > 0) Text(X + 6, Y + 5, std::string(1, char(std::toupper(KeyCode & 255))), Enabled ? Gold : Disabled, 24);
  const int32_t Size = FitSize(W - 32, Caption, 24);
  TextIn(X + 32, Y + 5, W - 32, Caption, Enabled ? White : Disabled, Size);
}

void RefusedItem(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t ID, int32_t KeyCode, const std::string& Caption,
                 const std::string& Refusal) {
  const bool Recorded = ButtonCount < MaxButtons;
  Button(X, Y, W, H, ID, "");
  if (Recorded) {
    Buttons[ButtonCount - 1].Caption = Caption;
    Buttons[ButtonCount - 1].Shortcut = KeyCode;
    Buttons[ButtonCount - 1].Enabled = false;
  }
  if (KeyCode > 0) Text(X + 6, Y + 5, std::string(1, char(std::toupper(KeyCode & 255))), Disabled, 24);
  Text(X + 32, Y + 1, Caption, Disabled, 16);
  WrappedIn(X + 32, Y + 18, W - 40, 31, Refusal, Disabled, 14);
}

// ---- Pictures ----------------------------------------------------------

void ComposePortrait(TArt& Picture, int32_t Cid, bool Woman, const std::string& Profession, uint32_t Robe) {
  if (IllustratedPortrait(Picture, Cid, Woman, Profession)) return;
  // The painted figure keeps to a canvas of half the portrait's size; drawn
  // there and doubled, it fills the portrait instead of its top-left corner.
  TArt Sketch(Picture.W / 2, Picture.H / 2);
  Hero(Sketch, Cid, Woman, Robe);
  Picture.Paste(&Sketch, {0, 0, Sketch.W, Sketch.H}, {0, 0, Picture.W, Picture.H});
}

void Portrait(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Cid) {
  Cid = int32_t(Bound(Cid, 0, PortraitSlots - 1));
  int32_t Fid = Cid;
  bool Woman = false;
  std::string Profession;
  if (G.Data) {
    TCharacter Who = G.C(Cid);
    Fid = int32_t(TGame::N(Who, "faction", Cid));
    Woman = Who.Pronouns() == "she/her";
    Profession = Who.Profession();
  }
  // A fellowship's people wear its colour; free residents each wear their own.
  constexpr uint32_t ResidentRobes[8] = {ABronze, ATeal, APlum, ASlate, AStone, ACoral, AOrchid, ALeaf};
  const uint32_t Robe = Fid > 0 || Cid == 0 ? BannerColor(Fid) : ResidentRobes[Cid % 8];
  std::unique_ptr<TArt>& Picture = Portraits[Cid];
  if (!Picture || PortraitColors[Cid] != Robe) {
    Picture.reset();
    Picture = std::make_unique<TArt>(184, 256);
    ComposePortrait(*Picture, Cid, Woman, Profession, Robe);
    PortraitColors[Cid] = Robe;
  }
  PatternFrame(X - 6, Y - 6, W + 12, H + 12);
  Picture->Draw(Ren, X, Y, W, H);
  NotePicture(X, Y, W, H);
}

namespace {

uint32_t BackdropPixel(int32_t X, int32_t Y) {
  const int32_t TX = X % 16, TY = Y % 16, D = std::abs(TX - 8) + std::abs(TY - 8);
  uint32_t C = 0x772E2C;
  if (D == 6 || D == 7) C = 0xC3A25B;
  if (D == 5) C = 0xE6CC80;
  if (TX == 0 || TY == 0) C = 0x242E37;
  if (D <= 2) C = 0xB28845;
  if (TX == 8 && TY == 8) C = 0xECE3B1;
  if ((7 * X + 13 * Y) % 17 == 0) C = C >> 1 & 0x7F7F7F;
  return C;
}

}  // namespace

void BackdropPattern() {
  if (!BorderArt) {
    BorderArt = std::make_unique<TArt>(Width, Height);
    for (int32_t Y = 0; Y < Height; ++Y)
      for (int32_t X = 0; X < Width; ++X) BorderArt->Put(X, Y, BackdropPixel(X, Y));
  }
  BorderArt->Draw(Ren, 0, 0, Width, Height);
  NotePicture(0, 0, Width, Height);
}

void BackdropPatternIn(std::initializer_list<TSDLRect> Gaps) {
  if (!BorderArt) BackdropPattern();
  if (BorderArt->Dirty || !BorderArt->Texture) BorderArt->Upload(Ren);
  for (const TSDLRect& Gap : Gaps) {
    SDL_RenderCopy(Ren, BorderArt->Texture, &Gap, &Gap);
    NotePicture(Gap.x, Gap.y, Gap.w, Gap.h);
  }
}

void Backdrop() {
  // The black panel covers all of the pattern but its 24-pixel border.
  constexpr int32_t Border = 24;
  BackdropPatternIn({{0, 0, Width, Border},
                     {0, Height - Border, Width, Border},
                     {0, Border, Border, Height - 2 * Border},
                     {Width - Border, Border, Border, Height - 2 * Border}});
  Fill(Border, Border, Width - 2 * Border, Height - 2 * Border, Panel);
  Text(36, 28, "KESTMARCH", Gold, 24);
}

// ---- Campaign values -----------------------------------------------------

std::string CharacterName(int64_t Cid) { return G.C(Cid).Name(); }

std::string ProvinceName(int64_t Pid) { return G.P(Pid).Name(); }

std::string MonthName(int64_t Month) {
  static const char* const Months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
  return Months[Bound(Month, 1, 12) - 1];
}

std::string YearText() {
  TCampaign Doc = G.Campaign();
  return MonthName(Doc.Month()) + " / " + std::to_string(Doc.Year()) + " RC";
}

void MapPosition(int32_t ID, int32_t& X, int32_t& Y) {
  // The atlas picture stands at (568, 16), drawn at twice its cell size.
  constexpr int32_t MapX = 568, MapY = 16;
  ID = int32_t(Bound(ID, 1, 49));
  X = MapX + 2 * (Atlas ? Atlas->CX[ID] : 0);
  Y = MapY + 2 * (Atlas ? Atlas->CY[ID] : 0);
}

void NumberChip(int32_t X, int32_t Y, int32_t ID, uint32_t Ground, uint32_t C, bool Ringed) {
  const std::string Label = Num(ID);
  const int32_t W = Columns(Label) * Advance(SmallestText);
  Fill(X - W / 2 - 3, Y - 10, W + 6, 21, Ground);
  if (Ringed) Outline(X - W / 2 - 5, Y - 12, W + 10, 25, Gold);
  Text(X - W / 2, Y - 7, Label, C, SmallestText);
}

void Stat(int32_t X, int32_t Y, const std::string& LabelText, int32_t V) {
  Text(X, Y, LabelText, Gold, 16);
  Text(X + 104, Y, Num(V), White, 16);
}

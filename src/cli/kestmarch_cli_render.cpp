/*
 * Draws pictures from the command line and writes them as PNG files. Split sorts the words into
 * positional ones and options, and Render picks a drawing routine by the first positional word.
 * Each routine checks its own positional count and options, then draws a hero, the atlas, a battle
 * field or a sheet of figures into a TArt. For screens and portraits, the routine hands off to
 * RenderScreen or RenderPortrait. Colours prints the banner colour of each owner number as
 * hexadecimal.
 */
#include "kestmarch_cli.h"

#include "kv_art.h"
#include "kv_assets.h"
#include "kv_atlas.h"
#include "kv_files.h"
#include "kv_model.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <stdexcept>

namespace {

struct TRenderArgs {
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Options;  // "--woman" maps to ""
  bool Has(const std::string& K) const { return Options.count(K) > 0; }
};

// Options that take a value; any other "--x" is a flag.
bool TakesValue(const std::string& Option) {
  return Option == "-o" || Option == "--robe" || Option == "--size" || Option == "--selected" ||
         Option == "--cursor" || Option == "--mode" || Option == "--order" || Option == "--picker" ||
         Option == "--page" || Option == "--province" || Option == "--character" || Option == "--battle-steps";
}

TRenderArgs Split(const std::vector<std::string>& Args) {
  TRenderArgs Out;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    // A lone "-" is kept as a positional word. Any longer word that begins with "-", "-3"
    // included, is read as an option.
    if (A.size() > 1 && A[0] == '-') {
      if (!TakesValue(A)) {
        Out.Options[A] = "";
        continue;
      }
      if (I + 1 == Args.size()) throw TUsageError(A + " needs a value");
      // A repeated option keeps its last value, because the map entry is simply assigned again.
      Out.Options[A] = Args[++I];
    } else {
      Out.Positional.push_back(A);
    }
  }
  // Checked once here so that every drawing routine can use Options.at("-o") without its own test.
  if (!Out.Has("-o")) throw TUsageError("render needs -o PNG");
  return Out;
}

// Base 16 is used for colours, where "336699" gives 0x336699. The range test keeps the value
// within int32_t even where long is 64 bits, and Used == 0 also covers text that stol rejects.
int32_t Whole(const std::string& Text, int Base = 10) {
  size_t Used = 0;
  long V = 0;
  try {
    V = std::stol(Text, &Used, Base);
  } catch (const std::exception&) {
    Used = 0;
  }
  if (Used == 0 || Used != Text.size() || V < INT32_MIN || V > INT32_MAX)
    throw TUsageError("not a number: " + Text);
  return int32_t(V);
}

void RenderHero(const TRenderArgs& A) {
  if (A.Positional.size() != 2) throw TUsageError("render hero CID");
  // These default sizes are the same 184 by 256 that RenderPortrait passes to Portrait.
  int32_t W = 184, H = 256;
  if (A.Has("--size")) {
    const std::string& Size = A.Options.at("--size");
    size_t X = Size.find('x');
    if (X == std::string::npos) throw TUsageError("--size WxH");
    W = Whole(Size.substr(0, X));
    H = Whole(Size.substr(X + 1));
    if (W < 1 || H < 1 || W > 4096 || H > 4096) throw TUsageError("--size between 1x1 and 4096x4096");
  }
  // Only the low 24 bits are kept as the robe colour. Without --robe the colour is ASky.
  uint32_t Robe = A.Has("--robe") ? uint32_t(Whole(A.Options.at("--robe"), 16)) & 0xFFFFFF : ASky;
  TArt Art(W, H);
  Hero(Art, Whole(A.Positional[1]), A.Has("--woman"), Robe);
  SaveArtPNG(Art, A.Options.at("-o"));
}

void RenderAtlas(const TRenderArgs& A) {
  if (A.Positional.size() > 2) throw TUsageError("render atlas [SAVE]");
  TGame G;
  // Without a save, the atlas is drawn from a TGame that is never loaded.
  if (A.Positional.size() == 2) G.Load(A.Positional[1]);
  OpenArtwork(ProgramRoot() + "assets/art");
  TAtlas Atlas;
  // The atlas takes 0 when no province is selected, while the field below takes -1 when no unit is
  // selected.
  Atlas.Update(G, A.Has("--selected") ? Whole(A.Options.at("--selected")) : 0, A.Has("--marks"));
  SaveArtPNG(Atlas.Art, A.Options.at("-o"));
}

void RenderField(const TRenderArgs& A) {
  if (A.Positional.size() != 2) throw TUsageError("render field SAVE [--selected UNIT] [--cursor Q,R] [--mode MODE]");
  TGame G;
  G.Load(A.Positional[1]);
  if (!G.InBattle()) throw std::runtime_error("The campaign in " + A.Positional[1] + " has no battle in progress.");
  // -1,-1 is passed when no --cursor is given.
  int32_t Q = -1, R = -1;
  if (A.Has("--cursor")) {
    const std::string& Cursor = A.Options.at("--cursor");
    size_t Comma = Cursor.find(',');
    if (Comma == std::string::npos) throw TUsageError("--cursor Q,R");
    Q = Whole(Cursor.substr(0, Comma));
    R = Whole(Cursor.substr(Comma + 1));
  }
  OpenArtwork(ProgramRoot() + "assets/art");
  TField Field;
  Field.Update(G, A.Has("--selected") ? Whole(A.Options.at("--selected")) : -1, Q, R,
               A.Has("--mode") ? A.Options.at("--mode") : "move", A.Has("--marks"));
  SaveArtPNG(Field.Art, A.Options.at("-o"));
}

// A sheet of the small figures on a parchment ground, with the banner colours below.
void RenderFigures(const TRenderArgs& A) {
  if (A.Positional.size() != 1) throw TUsageError("render figures");
  // Fixed positions on a 320 by 120 sheet. Five banners at x 150 to 270 show the states below, and
  // a row of 15 swatches at x 8 to 288 (the last ending at 304) shows BannerColor 0 to 14.
  TArt Art(320, 120);
  Art.Fill(0, 0, Art.W, Art.H, AWhite);
  Tree(Art, 16, 24, false);
  Tree(Art, 36, 24, true);
  Mountain(Art, 70, 30, 14);
  Castle(Art, 110, 26);
  struct {
    bool Spent, Commander, Selected;
  } States[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true},
                {false, true, true}};
  for (int I = 0; I < 5; ++I)
    Banner(Art, 150 + 30 * I, 26, 40, BannerColor(1 + I), States[I].Spent, States[I].Commander, States[I].Selected);
  for (int I = 0; I < 15; ++I) Art.Fill(8 + 20 * I, 70, 16, 30, BannerColor(I));
  SaveArtPNG(Art, A.Options.at("-o"));
}

void RenderScreenOf(const TRenderArgs& A) {
  if (A.Positional.size() != 3)
    throw TUsageError(
        "render screen SAVE SCREEN [--order KIND] [--picker actor|target] [--page N] [--province P] [--character C] "
        "[--battle-steps N]");
  TScreenOptions O;
  if (A.Has("--order")) O.Order = A.Options.at("--order");
  if (A.Has("--picker")) O.Picker = A.Options.at("--picker");
  // This test runs even without --picker, so it also judges the value that TScreenOptions starts
  // with.
  if (O.Picker != "actor" && O.Picker != "target") throw TUsageError("--picker actor|target");
  if (A.Has("--page")) O.TownPage = Whole(A.Options.at("--page"));
  if (A.Has("--province")) O.Province = Whole(A.Options.at("--province"));
  if (A.Has("--character")) O.Character = Whole(A.Options.at("--character"));
  if (A.Has("--battle-steps")) O.BattleSteps = Whole(A.Options.at("--battle-steps"));
  RenderScreen(A.Positional[1], A.Positional[2], O, A.Options.at("-o"));
}

void RenderPortraitOf(const TRenderArgs& A) {
  if (A.Positional.size() != 3) throw TUsageError("render portrait SAVE CID");
  RenderPortrait(A.Positional[1], Whole(A.Positional[2]), A.Options.at("-o"));
}

}  // namespace

int Render(const std::vector<std::string>& Args) {
  TRenderArgs A = Split(Args);
  // With no positional word, What is empty and falls through to the usage message.
  const std::string What = A.Positional.empty() ? "" : A.Positional[0];
  if (What == "hero") RenderHero(A);
  else if (What == "atlas") RenderAtlas(A);
  else if (What == "field") RenderField(A);
  else if (What == "figures") RenderFigures(A);
  else if (What == "screen") RenderScreenOf(A);
  else if (What == "portrait") RenderPortraitOf(A);
  else throw TUsageError("render hero|portrait|atlas|field|figures|screen");
  return 0;
}

int Colours(const std::vector<std::string>& Args) {
  if (!Args.empty()) throw TUsageError("colours takes no arguments");
  // Territory and chip are one colour; both columns are printed so that a
  // script reading either need not know it.
  for (int32_t Owner = 0; Owner <= DistinctFellowships; ++Owner) {
    char Line[32];
    std::snprintf(Line, sizeof Line, "%d %06X %06X", Owner, unsigned(BannerColor(Owner)), unsigned(BannerColor(Owner)));
    std::cout << Line << "\n";
  }
  return 0;
}

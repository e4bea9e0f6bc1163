// Words that explain themselves: the chronicle's lines as the person in the
// seat reads them, previews whose choices are named rather than numbered, and
// rows cut after a word instead of in the middle of one. The model's sentences
// stay as they are; only what the screens show is reworded here.
#include "kv_ui_state.h"

#include <algorithm>
#include <cctype>

namespace {

// The bytes of S that start a character: the columns it takes on screen.
size_t Columns(const std::string& S) {
  size_t N = 0;
  for (const char C : S) N += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
  return N;
}

// Sentences of the model's previews that number the choices the dialog names on its option button.
struct TNumberedChoices {
  TOrder Kind;
  const char* Sentence;
};
const TNumberedChoices NumberedChoices[] = {
    {OSolicit, " Option 0: Gold, 1: Metal."},
    {OPolicy, "Quantity 0: Balanced, 1: Develop, 2: Expand. "},
};

void ReplaceAll(std::string& S, const std::string& From, const std::string& To) {
  for (size_t At = S.find(From); At != std::string::npos; At = S.find(From, At + To.size()))
    S.replace(At, From.size(), To);
}

}  // namespace

int64_t Reader() {
  if (!G.Data || Observed()) return 0;
  if (Seated > 0) return Seated;
  for (size_t F = 1; F <= TGame::Len(TGame::List(G.Data.get(), "factions")); ++F)
    if (G.Human(int64_t(F))) return int64_t(F);
  return 0;
}

std::string ReaderLine(size_t I) {
  const std::string Named = NamedLeads(G.NamedFor(I, Reader()));
  if (!G.FiguresOf(I)) return Named;
  // The figures follow the sentence, its full stop set aside; the named sentence takes them the same way.
  const std::string& Sentence = G.Log[I];
  const auto Bare = [](const std::string& S) { return S.size() - (!S.empty() && S.back() == '.' ? 1 : 0); };
  return Named.substr(0, Bare(Named)) + G.WithFigures(I).substr(Bare(Sentence));
}

std::string OneRow(const std::string& S, int32_t W, int32_t Size) {
  const size_t Room = size_t(std::max(1, W / std::max(1, Size * 3 / 4)));
  if (Columns(S) <= Room) return S;
  // Room for the ellipsis too; the cut falls after the last whole word that fits.
  size_t Cut = 0, Used = 0;
  for (size_t At = 0; At < S.size(); ++At) {
    if ((static_cast<unsigned char>(S[At]) & 0xC0) == 0x80) continue;
    if (++Used > Room - 1) break;
    if (S[At] == ' ') Cut = At;
  }
  if (Cut == 0) Cut = Room - 1;  // one long word: cut where the room ends
  std::string Out = S.substr(0, Cut);
  while (!Out.empty() && (Out.back() == ' ' || Out.back() == ',' || Out.back() == ';' || Out.back() == ':'))
    Out.pop_back();
  return Out + "\xE2\x80\xA6";
}

std::string InRows(const std::string& S, int32_t W, int32_t Size, int32_t MaxRows) {
  if (WrappedRows(S, W, Size) <= MaxRows) return S;
  // Shorter by a column at a time until what is left wraps into the rows.
  for (int32_t Room = W * MaxRows; Room > W; Room -= std::max(1, Size * 3 / 4)) {
    const std::string Cut = OneRow(S, Room, Size);
    if (WrappedRows(Cut, W, Size) <= MaxRows) return Cut;
  }
  return OneRow(S, W, Size);
}

std::string NamedPreview(const TCommand& Cmd, const std::string& Preview) {
  std::string Out = Preview;
  for (const TNumberedChoices& N : NumberedChoices)
    if (N.Kind == Cmd.Kind) ReplaceAll(Out, N.Sentence, "");
  if (Cmd.Kind == OSolicit) ReplaceAll(Out, " supplies;", Cmd.Extra == 1 ? " Metal;" : " Gold;");
  return Out;
}

std::string NamedLeads(const std::string& Line) {
  // The rumours' leads: each free resident with the number of the province where they stand.
  if (Line.rfind("Leads: ", 0) != 0) return Line;
  std::string Out;
  for (size_t At = 0; At < Line.size();) {
    const size_t Open = Line.find(" [", At), Close = Open == std::string::npos ? Open : Line.find(']', Open);
    if (Close == std::string::npos) {
      Out += Line.substr(At);
      break;
    }
    const std::string Number = Line.substr(Open + 2, Close - Open - 2);
    const bool Digits = !Number.empty() && Number.size() <= 2 && std::all_of(Number.begin(), Number.end(), [](char C) {
                          return std::isdigit(static_cast<unsigned char>(C));
                        });
    Out += Line.substr(At, Open - At);
    Out += Digits ? " (in " + Number + ": " + ProvinceName(std::stoi(Number)) + ")"
                  : Line.substr(Open, Close + 1 - Open);
    At = Close + 1;
  }
  return Out;
}

std::string NoRivalBorders() {
  const int64_t Here = G.Province(), F = G.Faction();
  for (int64_t P = 1; P <= 49; ++P) {
    const int64_t Owner = TGame::N(G.P(P), "owner");
    if (G.Neighbors(Here, P) && Owner != 0 && Owner != F) return "";
  }
  return "No rival borders " + ProvinceName(Here) + ".";
}

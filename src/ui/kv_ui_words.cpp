// Words that explain themselves: the chronicle's lines as the person in the
// seat reads them, and previews whose choices are named rather than numbered. The model's sentences
// stay as they are; only what the screens show is reworded here.
#include "kv_ui_state.h"

#include <algorithm>
#include <cctype>

namespace {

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
  if (Seat.Seated > 0) return Seat.Seated;
  for (size_t F = 1; F <= TGame::Len(G.Campaign().Factions()); ++F)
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
    const int64_t Owner = G.P(P).Owner();
    if (G.Neighbors(Here, P) && Owner != 0 && Owner != F) return "";
  }
  return "No rival borders " + ProvinceName(Here) + ".";
}

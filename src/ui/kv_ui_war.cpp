// The War dialog's muster: who marches (exactly those the battle will field,
// in their order), with what, against whom, at what cost, and who stays home;
// and a plain warning when nobody does.
#include "kv_model_rules.h"
#include "kv_ui_state.h"

namespace {

constexpr int32_t X = 420, W = 776;

std::string Figure(int64_t V) { return std::to_string(V); }

int64_t Soldiers(const std::vector<int64_t>& Ids) {
  int64_t Sum = 0;
  for (int64_t Cid : Ids) Sum += G.C(Cid).Soldiers();
  return Sum;
}

std::string Companions(size_t N) { return Figure(int64_t(N)) + (N == 1 ? " companion" : " companions"); }

}  // namespace

int32_t DrawWarPreview(int32_t Y) {
  const int64_t Origin = G.Province(), Fid = G.Faction(), Dest = Dialog.Pending.Target;
  const std::vector<int64_t> Army = G.Marchers(Origin, Fid), Home = G.StayBehind(Origin, Fid);
  if (Army.empty()) {
    Wrapped(X, Y, W, "Nobody here has Body " + Figure(Rules::MarchBody) + " or more: no army can march.", Peril, 16, 2);
    return Y + 54;
  }
  const int64_t Men = Soldiers(Army);
  const int64_t Food = std::min(G.P(Origin).Food(), TGame::RationCap(Men));
  Text(X, Y, "MARCHING: " + Companions(Army.size()) + ", " + Figure(Men) + " soldiers / War cost " +
                 Figure(G.WarCost(Origin, Fid)) + " Gold / " + Figure(Food) + " Food travels",
       Gold, 14);
  Y += 22;
  // Two columns, in the order they take the field.
  for (size_t I = 0; I < Army.size(); ++I) {
    TCharacter Ch = G.C(Army[I]);
    const int64_t Body = Ch.Body();
    Text(X + int32_t(I / 5) * 392, Y + int32_t(I % 5) * 20,
         CharacterName(Army[I]) + ": " + Figure(Ch.Soldiers()) + " soldiers, Body " + Figure(Body) + "->" +
             Figure(Body - Rules::MarchBody),
         Cream, 14);
  }
  Y += int32_t(std::min<size_t>(Army.size(), 5)) * 20 + 4;

  const std::vector<int64_t> Guard = G.Defenders(Dest);
  std::string Defence = "Defending " + ProvinceName(Dest) + ": ";
  if (!G.Neighbors(Origin, Dest)) {
    // Until a neighbour is chosen there is nobody to face: the army's own home would list itself.
    Defence = "Defending: choose a province beside " + ProvinceName(Origin) + ".";
  } else if (Guard.empty()) {
    Defence += "nobody.";
  } else {
    const std::vector<int64_t> Fielded(Guard.begin(), Guard.begin() + std::min<size_t>(Guard.size(), 10));
    Defence += Companions(Fielded.size()) + ", " + Figure(Soldiers(Fielded)) + " soldiers";
    if (Guard.size() > 10) Defence += " (" + Figure(int64_t(Guard.size() - 10)) + " in reserve)";
    std::string Names;
    for (int64_t Cid : Fielded)
      Names += (Names.empty() ? "" : ", ") + CharacterName(Cid) + " " + Figure(G.C(Cid).Soldiers());
    Defence += ": " + Names;
  }
  Wrapped(X, Y, W, Defence, Cream, 14, 2);
  Y += WrappedRows(Defence, W, 14) > 1 ? 44 : 22;

  const std::string Alone = G.MarchWarning(Origin, Fid);
  if (!Alone.empty()) {
    Wrapped(X, Y, W, Alone, Peril, 16, 2);
    return Y + 46;
  }
  std::string Staying;
  for (int64_t Cid : Home)
    Staying += (Staying.empty() ? "" : ", ") + CharacterName(Cid) + " (Body " + Figure(G.C(Cid).Body()) + ")";
  Wrapped(X, Y, W, "Staying in " + ProvinceName(Origin) + ": " + Staying, Cream, 14, 1);
  return Y + 26;
}

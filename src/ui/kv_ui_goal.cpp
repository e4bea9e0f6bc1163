// The campaign's goal as the screens tell it: how near a fellowship is to the
// Royal Writ, when the north invades, and how a campaign is won and lost.
// Every figure comes from the model's rules, so a rules file that moves them
// moves the words too.
#include "kv_model_rules.h"
#include "kv_ui_state.h"

namespace {

std::string Count(int64_t N, const std::string& Unit) {
  return std::to_string(N) + " " + Unit + (N == 1 ? "" : "s");
}

// The north comes at the first turn of a year that reaches the invasion year.
int64_t InvasionYearFrom(int64_t Year) { return std::max(Rules::InvasionYear(G), Year + 1); }

}  // namespace

std::string WritProgress(int64_t F) {
  TFaction Fellowship = G.F(F);
  if (F == Rules::Chancellor) return "The Chancellor's court: the Writ is against it.";
  if (Fellowship.Writ()) {
    const int64_t Court = G.F(Rules::Chancellor).Home();
    return Court > 0 ? "Writ granted: defeat the Chancellor at " + ProvinceName(Court) + "."
                     : "Writ granted: defeat the Chancellor.";
  }
  // Short enough for the panel's one line at the font's size.
  const std::string Needed = "Popularity " + std::to_string(Fellowship.Popularity()) + " / " +
                             std::to_string(Rules::WritPopularity(G));
  return Fellowship.Home() > 0 ? Needed + ": the Writ comes in January." : Needed + " and a home: Writ in January.";
}

std::string InvasionLine() {
  TCampaign Doc = G.Campaign();
  const int64_t Year = Doc.Year(), Month = Doc.Month();
  const int64_t Arrives = InvasionYearFrom(Year);
  const int64_t Left = (Arrives - Year) * 12 + 1 - Month, Years = Left / 12, Months = Left % 12;
  std::string Wait = Years > 0 ? Count(Years, "year") : "";
  if (Months > 0) Wait += (Wait.empty() ? "" : " ") + Count(Months, "month");
  return "The north invades in January " + std::to_string(Arrives) + ": " + Wait;
}

std::vector<std::string> HowCampaignsEnd() {
  const std::string Invades = std::to_string(Rules::InvasionYear(G));
  return {"WON: earn the Royal Writ, then defeat Chancellor Morvane in battle at his home.",
          "LOST: the north invades in January " + Invades + ", or all your leaders fall or are taken.",
          "The Writ comes each January to a fellowship with a home and " +
              std::to_string(Rules::WritPopularity(G)) + " popularity."};
}

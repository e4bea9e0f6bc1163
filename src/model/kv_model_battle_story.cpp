// The story of the battle under way: each action carried out, each day's end
// and the end itself, with the figures of every unit it touched and the
// sentences the rules noted meanwhile. Only the battle rules write it.
#include "kv_model_battle.h"

#include <algorithm>

void TGame::FollowBattle() {
  TJson* Bt = Battle();
  if (!Bt) return;
  TJson* Units = List(Bt, "units");
  // A story that cannot be this battle's (another field, more units than it has) is set aside.
  const bool Other = Story.Origin != N(Bt, "origin") || Story.Destination != N(Bt, "destination") ||
                     Story.Attacker != N(Bt, "attacker") || Story.Defender != N(Bt, "defender") ||
                     Story.Units.size() > Len(Units);
  if (!Story.Live || Other) {
    // A battle begun, or loaded from a save: followed from here on.
    TBattleStory Fresh;
    Fresh.Serial = Story.Serial + 1;
    Fresh.Live = true;
    Fresh.Origin = N(Bt, "origin");
    Fresh.Destination = N(Bt, "destination");
    Fresh.Attacker = N(Bt, "attacker");
    Fresh.Defender = N(Bt, "defender");
    Story = std::move(Fresh);
  }
  // Units met for the first time (the first look, reinforcements) join as they stand.
  for (size_t I = Story.Units.size(); I < Len(Units); ++I) {
    TJson* U = Item(Units, I);
    const TJson* Ch = C(N(U, "char"));
    TBattleUnitStory S;
    S.Char = N(U, "char");
    S.Side = N(U, "side");
    S.Soldiers = S.SoldiersEnd = N(Ch, "soldiers");
    S.Body = S.BodyEnd = N(Ch, "body");
    S.Active = B(U, "active");
    Story.Units.push_back(S);
  }
}

TBattleEvent* TGame::OpenStoryEvent() {
  return Story.Live && !Story.Events.empty() && Story.Events.back().Open ? &Story.Events.back() : nullptr;
}

size_t TGame::OpenEvent(const std::string& Kind, int64_t Unit, int64_t Target, int64_t Q, int64_t R) {
  CloseEvent();
  FollowBattle();
  TJson* Bt = Battle();
  TBattleEvent E;
  E.Kind = Kind;
  E.Day = N(Bt, "day");
  E.Side = N(Bt, "side");
  E.Unit = Unit;
  E.Target = Target;
  E.Q = Q;
  E.R = R;
  E.BodyBefore = E.BodyAfter = N(C(N(UnitObj(Unit), "char")), "body");
  E.FiresBefore = E.FiresAfter = int64_t(Len(List(Bt, "fires")));
  E.NotedFrom = Noted;
  Story.Events.push_back(std::move(E));
  return Story.Events.size() - 1;
}

void TGame::CloseEvent() {
  TBattleEvent* E = OpenStoryEvent();
  if (!E) return;
  E->Open = false;
  const size_t Fresh = size_t(std::min<uint64_t>(Noted - E->NotedFrom, Log.size()));
  E->Lines.assign(Log.end() - std::ptrdiff_t(Fresh), Log.end());
  if (TJson* Bt = Battle()) E->FiresAfter = int64_t(Len(List(Bt, "fires")));
  if (const TJson* U = UnitObj(E->Unit)) E->BodyAfter = N(C(N(U, "char")), "body");
}

void TGame::StoryHit(int64_t U, int64_t SoldiersBefore, int64_t BodyBefore) {
  TBattleEvent* E = OpenStoryEvent();
  if (!E) return;
  const TJson* Unit = UnitObj(U);
  const TJson* Ch = C(N(Unit, "char"));
  TBattleHit H;
  H.Unit = U;
  H.SoldiersBefore = SoldiersBefore;
  H.SoldiersAfter = N(Ch, "soldiers");
  H.BodyBefore = BodyBefore;
  H.BodyAfter = N(Ch, "body");
  H.Captured = !B(Unit, "active") && B(Ch, "captured");
  E->Hits.push_back(H);
}

void TGame::StoryDrift(int64_t U, int64_t FromRow, int64_t ToRow, bool Off) {
  TBattleEvent* E = OpenStoryEvent();
  if (!E) return;
  // One unit's steps downstream make one drift.
  if (!E->Drifts.empty() && E->Drifts.back().Unit == U) {
    E->Drifts.back().ToRow = ToRow;
    E->Drifts.back().Off = Off;
    return;
  }
  E->Drifts.push_back({U, FromRow, ToRow, Off});
}

void TGame::StoryEnd(int64_t Winner) {
  OpenEvent("end", -1, -1, -1, -1);
  Story.Winner = Winner;
  TJson* Units = List(Battle(), "units");
  for (size_t I = 0; I < Story.Units.size() && I < Len(Units); ++I) {
    const TJson* U = Item(Units, I);
    const TJson* Ch = C(N(U, "char"));
    TBattleUnitStory& S = Story.Units[I];
    S.SoldiersEnd = N(Ch, "soldiers");
    S.BodyEnd = N(Ch, "body");
    S.Captured = B(Ch, "captured");
    S.Active = B(U, "active");
    if (S.Captured && S.Side != Winner) Story.Captives.push_back(S.Char);
  }
}

void TGame::EndBattle(int64_t Winner, TBattleEndWhy Why) {
  FollowBattle();
  Story.Why = Why;
  BattleEnd(Winner);
}

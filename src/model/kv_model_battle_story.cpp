// The story of the battle under way: each action carried out, each day's end
// and the end itself, with the figures of every unit it touched and the
// sentences the rules noted meanwhile. Only the battle rules write it.
#include "kv_model_battle.h"

#include <algorithm>

void TGame::FollowBattle() {
  TBattle Bt = Battle();
  if (!Bt) return;
  TJson* Units = Bt.Units();
  // A story that cannot be this battle's (another field, more units than it has) is set aside.
  const bool Other = Story.Origin != Bt.Origin() || Story.Destination != Bt.Destination() ||
                     Story.Attacker != Bt.Attacker() || Story.Defender != Bt.Defender() ||
                     Story.Units.size() > Len(Units);
  if (!Story.Live || Other) {
    // A battle begun, or loaded from a save: followed from here on.
    TBattleStory Fresh;
    Fresh.Serial = Story.Serial + 1;
    Fresh.Live = true;
    Fresh.Origin = Bt.Origin();
    Fresh.Destination = Bt.Destination();
    Fresh.Attacker = Bt.Attacker();
    Fresh.Defender = Bt.Defender();
    Story = std::move(Fresh);
  }
  // Units met for the first time (the first look, reinforcements) join as they stand.
  for (size_t I = Story.Units.size(); I < Len(Units); ++I) {
    TUnit U = Item(Units, I);
    TCharacter Ch = C(U.Char());
    TBattleUnitStory S;
    S.Char = U.Char();
    S.Side = U.Side();
    S.Soldiers = S.SoldiersEnd = Ch.Soldiers();
    S.Body = S.BodyEnd = Ch.Body();
    S.Active = U.Active();
    Story.Units.push_back(S);
  }
}

TBattleEvent* TGame::OpenStoryEvent() {
  return Story.Live && !Story.Events.empty() && Story.Events.back().Open ? &Story.Events.back() : nullptr;
}

size_t TGame::OpenEvent(const std::string& Kind, int64_t Unit, int64_t Target, int64_t Q, int64_t R) {
  CloseEvent();
  FollowBattle();
  TBattle Bt = Battle();
  TBattleEvent E;
  E.Kind = Kind;
  E.Day = Bt.Day();
  E.Side = Bt.Side();
  E.Unit = Unit;
  E.Target = Target;
  E.Q = Q;
  E.R = R;
  E.BodyBefore = E.BodyAfter = C(UnitObj(Unit).Char()).Body();
  E.FiresBefore = E.FiresAfter = int64_t(Len(Bt.Fires()));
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
  if (TBattle Bt = Battle()) E->FiresAfter = int64_t(Len(Bt.Fires()));
  if (TUnit U = UnitObj(E->Unit)) E->BodyAfter = C(U.Char()).Body();
}

void TGame::StoryHit(int64_t U, int64_t SoldiersBefore, int64_t BodyBefore) {
  TBattleEvent* E = OpenStoryEvent();
  if (!E) return;
  TUnit Unit = UnitObj(U);
  TCharacter Ch = C(Unit.Char());
  TBattleHit H;
  H.Unit = U;
  H.SoldiersBefore = SoldiersBefore;
  H.SoldiersAfter = Ch.Soldiers();
  H.BodyBefore = BodyBefore;
  H.BodyAfter = Ch.Body();
  H.Captured = !Unit.Active() && Ch.Captured();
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
  TJson* Units = Battle().Units();
  for (size_t I = 0; I < Story.Units.size() && I < Len(Units); ++I) {
    TUnit U = Item(Units, I);
    TCharacter Ch = C(U.Char());
    TBattleUnitStory& S = Story.Units[I];
    S.SoldiersEnd = Ch.Soldiers();
    S.BodyEnd = Ch.Body();
    S.Captured = Ch.Captured();
    S.Active = U.Active();
    if (S.Captured && S.Side != Winner) Story.Captives.push_back(S.Char);
  }
}

void TGame::EndBattle(int64_t Winner, TBattleEndWhy Why) {
  FollowBattle();
  Story.Why = Why;
  BattleEnd(Winner);
}

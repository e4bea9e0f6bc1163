// The story of a battle as it is fought: what each action, day end and the
// end itself did to whom, in figures, beside the sentences the rules noted.
//
// The story watches the battle and never decides anything in it: it is kept
// beside the document, not in it, so saves and their hashes stay as they were.
// A battle loaded from a save is followed from the moment it is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one blow, volley, fire or duel exchange did to one unit.
struct TBattleHit {
  int64_t Unit = -1;
  int64_t SoldiersBefore = 0, SoldiersAfter = 0, BodyBefore = 0, BodyAfter = 0;
  bool Captured = false;  // the hit took the unit's character prisoner
};

// A unit the river carried downstream at a day's end.
struct TBattleDrift {
  int64_t Unit = -1, FromRow = 0, ToRow = 0;
  bool Off = false;  // swept off the field
};

// One thing that happened: an action carried out (Kind is its name), a day's
// end ("day") or the end of the battle ("end").
struct TBattleEvent {
  std::string Kind;
  int64_t Day = 0, Side = 0;                 // when it happened and which side was acting
  int64_t Unit = -1, Target = -1, Q = -1, R = -1;  // as the action was given
  int64_t BodyBefore = 0, BodyAfter = 0;     // the acting unit's Body, its cost paid
  int64_t FiresBefore = 0, FiresAfter = 0;   // burning cells listed
  std::vector<TBattleHit> Hits;              // in the order they fell
  std::vector<TBattleDrift> Drifts;
  int64_t FoodBefore[2] = {0, 0}, FoodAfter[2] = {0, 0};  // a day's rations, defenders then attackers
  int64_t Weather = -1;                      // the next day's weather, when one began
  std::vector<std::string> Lines;            // the sentences noted meanwhile
  uint64_t NotedFrom = 0;
  bool Open = true;
};

// Why a battle ended.
enum class TBattleEndWhy { ArmyLost, CommanderLost, Withdrew, SweptOff, Starved, Castles, Days };

// A unit as it took the field and as it left it.
struct TBattleUnitStory {
  int64_t Char = 0, Side = 0;
  int64_t Soldiers = 0, Body = 0;                 // on taking the field (the march's Body paid)
  int64_t SoldiersEnd = 0, BodyEnd = 0;           // when the battle ended
  bool Captured = false, Active = true;           // when the battle ended
};

struct TBattleStory {
  uint64_t Serial = 0;  // battles followed since the game began; a reader knows a new one by it
  bool Live = false;    // the battle followed is still on
  int64_t Origin = 0, Destination = 0, Attacker = 0, Defender = 0;
  std::vector<TBattleUnitStory> Units;  // by unit index
  std::vector<TBattleEvent> Events;
  // Once ended: who won (1 attackers, 0 defenders) and why, who was taken,
  // and who held the two provinces afterwards.
  bool Ended = false;
  int64_t Winner = -1;
  TBattleEndWhy Why = TBattleEndWhy::ArmyLost;
  std::vector<int64_t> Captives;  // characters of the losing side taken prisoner
  int64_t DestinationOwner = 0, OriginOwner = 0;
  bool OriginLost = false;  // the army's home was left empty and unclaimed
};

// What one month-end event or one order changed in the figures of provinces
// and characters, kept beside the document like the battle's story, so that
// a reader can see "Land 56→46" beside the sentence the rules noted.
struct TFigureChange {
  bool Character = false;  // a character's figure, else a province's
  int64_t Id = 0;
  std::string Field;  // the document's member: "land", "province"
  int64_t Before = 0, After = 0;
};

struct TEventFigures {
  uint64_t Line = 0;     // the sentence noted for it, counted as TGame::Noted counts; 0 for none
  std::string Event;     // "Typhoon", "Epidemic", "Riot", or the order's name
  int64_t Province = 0;  // where it happened
  std::vector<TFigureChange> Changes;  // record by record, in document order
};

// The campaign model: one TGame holding the campaign document and its log.
//
// Every rule reads and writes the document through the accessors below, never
// through JSON nodes, so the representation can change without touching a rule.
#pragma once

#include "kv_json.h"
#include "kv_model_fields.h"
#include "kv_model_rule_table.h"
#include "kv_model_story.h"
#include "kv_replay_log.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

enum TOrder : int32_t {
  ORest, OTravel, OSettle, ORecruit, OCultivate, OFlood, OBuild, OHunt, OSolicit, OTrain,
  OHire, OGive, OReward, OFeast, OOath, ODismiss, OShip, OWeapons, OMove, OConvoy,
  OTreaty, OInvite, OTown, OBuyFood, OSellFood, OBuyFur, OSellFur, OBuyArms, OBuyShip, OBeasts,
  OWar, OScout, ORedistribute, OAssignShip, OGovernor, OPolicy, OAbandon, ORetire, ODivination, ORumors,
};
constexpr int OrderCount = 40;

extern const char* const OrderNames[OrderCount];

// The years a new treaty runs; each January takes one, and it lapses at none.
constexpr int64_t TreatyYears = 3;

// The battlefield: 18 columns by 14 rows of hexes; cell (q, r) has index r * 18 + q.
constexpr int FieldCols = 18, FieldRows = 14, FieldCells = FieldCols * FieldRows;
// Movement cost from a unit's cell to every cell of the field.
using TReachCosts = std::array<int32_t, FieldCells>;
// Terrain of a battlefield cell.
enum TGround : int32_t { GPlain, GForest, GHill, GMountain, GCastle, GRiver, GMarsh, GIce };

// What the campaign waits for. Id is the order's actor, the captive, the
// rioting province or the raided one; Fid is the fellowship whose person decides.
enum TAwaitedKind { AwComputer, AwEnded, AwBeast, AwCaptive, AwRiot, AwBattle, AwOrder };
struct TAwaited {
  TAwaitedKind Kind = AwComputer;
  int64_t Fid = 0, Id = 0;
};

struct TCommand {
  TOrder Kind;
  int32_t Actor;
  int32_t Target;
  int32_t Amount;
  int32_t Extra;
};

TCommand Command(TOrder K, int32_t Actor, int32_t Target, int32_t Amount, int32_t Extra);

// max(Lo, min(V, Hi)): Lo wins when Lo > Hi.
int64_t Bound(int64_t V, int64_t Lo, int64_t Hi);

// -V, except that the one value whose negation does not fit gives INT64_MAX:
// a queue entry read from a file may be anything.
int64_t Negate(int64_t V);

// Reads and parses the world book and checks the shape every scenario needs
// (four scenarios; 49 provinces, 255 characters and 11 factions each, ids in
// range); raises std::runtime_error with a readable message.
TJson ReadWorldBook(const std::string& FileName);

// What the planning style would order on the current turn, for a person
// learning the game: the order, its preview, and one line of why.
struct TAdvice {
  bool Given = false;  // false when no order is due: no campaign, a battle, the town, the campaign over
  TCommand Order{};
  std::string Preview, Why;
};

// Who wrote a chronicle line, where and when.
struct TAttribution {
  int64_t Month = 0, Year = 0;
  int64_t Fellowship = 0;  // the acting fellowship; 0 for month-end and the campaign's own lines
  int64_t Province = 0;    // where it acted, or the province a month-end line is about; 0 for none
  int64_t About = 0;       // the other fellowship the line happened to; 0 for none
  bool Computer = false;   // decided by a computer player or a self-running governor
  bool Order = false;      // the outcome of an order, which ends or spends a turn
};
// Why a save of a document whose text takes StateBytes, with the saved
// Chronicle, would not fit in a file the game loads, or "".
std::string OversizeSave(size_t StateBytes, const TJson* Chronicle);
// The moments of a save at which a crash leaves a different set of files;
// tests stop a save at each through SaveStepHook.
enum class TSaveStep { Written, BackupRemoved, BackedUp, Renamed };
extern void (*SaveStepHook)(TSaveStep);
// Puts Text in place of FileName through FileName.tmp, written to the disk
// first, keeping the previous file as FileName.bak; raises saying why not.
void CommitFile(const std::string& FileName, const std::string& Text);

class TGame {
 public:
  std::unique_ptr<TJson> Data;  // absent until a campaign is started or loaded
  std::deque<std::string> Log;  // at most 200 lines, oldest first; saved beside the document
  std::deque<TAttribution> Attributions;  // one for each line of Log, in step with it
  uint64_t Noted = 0;           // lines ever noted, so that a reader can follow the log
  const TAttribution* Acting = nullptr;  // set by TActing while an actor is known
  TBattleStory Story;                    // the battle under way, or the last one fought
  bool MonthEnding = false;              // month-end lines belong to nobody's turn
  std::deque<TEventFigures> Figures;     // the last 200 events' changed figures, oldest first
  TOrderLog Orders;                      // every decision since the log began, saved beside each save

  // Records inside the document, as views of their fields (kv_model_fields.h);
  // a view of nothing when there is no such record.
  TProvince P(int64_t Id) const { return TProvince(Record(0, "provinces", Id, 49)); }
  TCharacter C(int64_t Id) const { return TCharacter(Record(1, "characters", Id, 255)); }
  TFaction F(int64_t Id) const;
  TParty Party(int64_t Id) const;
  TCampaign Campaign() const { return TCampaign(Data.get()); }
  // The exile party of faction Fid, made {leader, province Pid, food 0, gold 0} when it has none.
  TParty RoadParty(int64_t Fid, int64_t Pid);

  // Fields of a record; O may be nullptr.
  // (Inline: the rules read fields millions of times a campaign.)
  static int64_t N(const TJson* O, const TKey& Key, int64_t Default = 0) {
    const TJson* V = O ? O->Find(Key) : nullptr;
    return V && V->IsInt() ? V->Int() : Default;
  }
  static std::string S(const TJson* O, const TKey& Key, const std::string& Default = "");
  static bool B(const TJson* O, const TKey& Key) {
    const TJson* V = O ? O->Find(Key) : nullptr;
    return V && V->Kind() == JTrue;
  }
  static void Put(TJson* O, const TKey& Key, int64_t V);
  static void Put(TJson* O, const TKey& Key, int V) { Put(O, Key, int64_t(V)); }
  static void Put(TJson* O, const TKey& Key, bool V);
  static void Put(TJson* O, const TKey& Key, const std::string& V);
  static void Put(TJson* O, const TKey& Key, const char* V) { Put(O, Key, std::string(V)); }

  // Lists inside a record: the array member, its length, an element, an integer element.
  static TJson* List(const TJson* O, const TKey& Key) {
    const TJson* V = O ? O->Find(Key) : nullptr;
    return V && V->IsArray() ? const_cast<TJson*>(V) : nullptr;
  }
  static size_t Len(const TJson* L) { return L && L->IsArray() ? L->Size() : 0; }
  static TJson* Item(const TJson* L, size_t I) { return I < Len(L) ? const_cast<TJson*>(&L->At(I)) : nullptr; }
  static int64_t NAt(const TJson* L, size_t I, int64_t Default = 0) {
    const TJson* V = Item(L, I);
    return V && V->IsInt() ? V->Int() : Default;
  }

  // Shapes, for the checks that guard a document: a member exists, is an object, a value is a record.
  static bool Has(const TJson* O, const TKey& Key) { return O && O->Find(Key); }
  static TJson* Obj(const TJson* O, const TKey& Key) {
    const TJson* V = O ? O->Find(Key) : nullptr;
    return IsRecord(V) ? const_cast<TJson*>(V) : nullptr;
  }
  static bool IsRecord(const TJson* V) { return V && V->IsObject(); }

  // Building and reshaping: new members, list elements appended, changed in place or deleted.
  // Add raises the JSON layer's duplicate-member error when the key exists.
  static void Add(TJson* O, const TKey& Key, int64_t V);
  static TJson* AddList(TJson* O, const TKey& Key);
  static TJson* PutObj(TJson* O, const TKey& Key);  // a new empty object, put like Put
  static void Push(TJson* L, int64_t V);
  static TJson* PushRecord(TJson* L);  // appends an empty object and returns it
  static void PutAt(TJson* L, size_t I, int64_t V);
  static void Delete(TJson* L, size_t I);
  static void Clear(TJson* L);
  static void Remove(TJson* O, const TKey& Key);  // deletes the member when present

  int64_t Rand(int64_t Limit);
  // When set, every draw appends its Limit here: the order of draws is part of the game.
  std::vector<int64_t>* RandTrace = nullptr;
  // Rule R as the document sets it, or its default.
  int64_t Rule(TRuleId R) const;
  // Adds a line to the log, attributed to whoever acts now; About names the
  // fellowship it happened to when that is not the actor.
  void Note(const std::string& Msg);
  void Note(const std::string& Msg, int64_t About);
  // Empties the log, its attributions and the figures beside it together.
  void ClearLog();

  // The figures that changed with line I of the log, or nullptr.
  const TEventFigures* FiguresOf(size_t I) const;
  // What changed, as a reader sees it: "Land 56→46, Wealth 38→30; Corran
  // Vale, Piran Yarrow to Brackenford; Marlow Tolley Body 60→45".
  std::string FiguresText(const TEventFigures& E) const;
  // Line I of the log with its figures: "Typhoon strikes Frostmere: Land 56→46, ...".
  std::string WithFigures(size_t I) const;
  // An event as the hand-over lists it: its sentence with figures, or for an
  // event that noted none, "Epidemic in Frostmere: Wealth 30→25, ...".
  std::string Described(const TEventFigures& E) const;

  // Line I of the log as "[7/318 Rusk Varga · Fennick Hollow] sentence".
  std::string Attributed(size_t I) const;
  // Line I as the reader of fellowship Reader sees it (0: an observer, who
  // has none): "your" names its fellowship by its leader ("joins Morvane's
  // fellowship") unless the line is about the reader's own.
  std::string NamedFor(size_t I, int64_t Reader) const;
  // Attributed, with the sentence named for Reader.
  std::string AttributedFor(size_t I, int64_t Reader) const;
  // The lines of the log that happened to fellowship Fid since the last order
  // its person gave: month-end lines about its provinces, and the battles,
  // captives and treaties others brought upon it.
  std::vector<size_t> SinceLastTurn(int64_t Fid) const;

  int64_t Current() const;
  bool IsExile() const;
  int64_t Province() const;
  int64_t Faction() const;
  bool Human(int64_t Fid) const;
  // The current turn waits for a person: a human fellowship's road, or a
  // province its leader or a sworn companion governs. Everything else the computer plays.
  bool AwaitsPlayer() const;
  // The current entry's province was taken after the queue was drawn: its order waits for next month.
  bool ChangedHands() const;
  bool Finished() const;
  bool Local(int64_t Cid, int64_t Pid, int64_t Fid) const;
  // Character Cid belongs to fellowship Fid and can answer for it: alive and not captured, wherever it stands.
  bool Serving(int64_t Cid, int64_t Fid) const;
  int64_t Troops(int64_t Pid) const;
  int64_t Count(int64_t Pid) const;
  // The characters whose "province" is Pid, living or not, in order of id: a
  // walk over a province's people need not look at everyone else.
  struct TResidents {
    std::array<uint8_t, 255> Ids;
    size_t Size = 0;
    const uint8_t* begin() const { return Ids.data(); }
    const uint8_t* end() const { return Ids.data() + Size; }
  };
  TResidents Residents(int64_t Pid) const;
  bool Neighbors(int64_t A, int64_t B) const;
  bool Allied(int64_t A, int64_t B) const;

  // New campaigns from the world book.
  void NewGame(const std::string& FileName, int64_t Scenario, int64_t LeaderCount, int64_t Difficulty,
               const std::vector<int64_t>& Leaders, uint32_t Seed);

  // The monthly turn queue and the upkeep of fellowships.
  void MakeQueue();
  void FinishOrder();
  void Appoint(int64_t Pid);
  void NormalizeFactions();
  void CheckEnd();

  // Month-end.
  void MonthEnd();

  // Odds, prices and yields.
  int64_t Compatible(int64_t AId, int64_t BId) const;
  // The success chance of Cmd in percent; 100 for an order that cannot fail.
  int64_t Chance(const TCommand& Cmd) const;
  // The orders that may fail: each rolls against its Chance.
  static bool Uncertain(TOrder K);
  void Experience(int64_t Cid, int64_t St, int64_t De, int64_t Wi);
  int64_t TradePrice(TOrder K, int64_t Pid) const;
  int64_t TradeTotal(TOrder K, int64_t Pid, int64_t Quantity) const;
  std::string TradeQuote(TOrder K, int64_t Pid) const;
  int64_t HuntYield(int64_t Actor, int64_t Option) const;
  static std::string BeastName(int64_t Kind);
  TJson* BeastNotice() const;  // the oldest report, or nullptr
  void DismissBeastNotice();

  // Orders: the check with its refusal sentence, the preview, and execution.
  std::string Check(const TCommand& Cmd) const;
  std::string Describe(const TCommand& Cmd) const;
  std::string Execute(const TCommand& Cmd);
  // The Gold an order takes from the stocks, as its preview quotes it; 0 without a campaign.
  int64_t Fee(const TCommand& Cmd) const;
  // Gold an army marching from Pid takes: a third of each ready companion's soldiers, ten at most.
  int64_t WarCost(int64_t Pid, int64_t Fid) const;

  // Computer players and self-running governors.
  void AdvanceAI(int64_t MaxOrders);
  // The battle part of ComputerStep: the computer's next steps in a battle no person waits on.
  void ComputerBattleStep();
  // One tick of the computer: up to Turns queue turns outside a battle, then
  // the battle's next steps unless a person fights in it. False when nothing
  // moved because a person must act or the campaign is over.
  bool ComputerStep(int64_t Turns);
  // A person must act: the current turn is theirs, or their battle waits on them.
  bool WaitsForPlayer() const;
  bool BattleWaitsForPlayer() const;
  // Whose decision the campaign waits for, and which: a person's beast
  // sighting, captive and riot come before anything else is played.
  TAwaited Awaited() const;
  // A person who did not answer in time: their province's governor gives the
  // order (or their battle is resolved, their captive held, their riot
  // refused, their beast sighting read), and the chronicle says so.
  void StandIn();
  void AIOrder();
  // Fellowship Fid is computer-led and plays the strategist's style (its "style" key).
  bool Strategist(int64_t Fid) const;
  // The strategist's order for the current queue entry.
  void PlanOrder();
  // The order PlanOrder would give now, for whoever's turn it is, person or
  // computer. Decided on a copy: the campaign, its generator and its log stay as they were.
  TAdvice Advice() const;
  // Set only on that copy: every order a computer decision gives is written
  // here with its reason, the last one being the turn's.
  TAdvice* Advising = nullptr;
  void Advise(const TCommand& Cmd, const std::string& Why);

  // Riots.
  std::string ResolveRiot(int64_t Pid, bool Pay);

  // Save files. Each save NAME.json has its order log beside it as NAME.replay.
  std::string StateHash() const;
  // The save is written before its log, so that a full disk names the save;
  // a referee writes the log first, so that a kill between the two never
  // leaves a save whose log is behind it (the log's backup matches the old save).
  enum class TLogOrder { After, First };
  void Save(const std::string& FileName, TLogOrder Order = TLogOrder::After) const;
  void Load(const std::string& FileName);
  // Takes up the log saved beside SaveFile (or its .tmp or .bak) that ends
  // with the document as loaded; without one the log starts from it.
  void ContinueOrders(const std::string& SaveFile);
  // The campaign takes the name its saves' folder bears, and its scenario (when above 0).
  void NameCampaign(const std::string& Id, int64_t Scenario);
  // Load; when FileName is missing or damaged, the newest file a save left
  // beside it that loads (FileName.tmp, then FileName.bak). Returns "" or the
  // sentence saying what was loaded instead and why; raises Load's error when
  // nothing loads.
  std::string LoadOrRecover(const std::string& FileName);
  std::string Validate() const;

  // Battles: the record under "battle", its field and its units.
  bool InBattle() const;
  TBattle Battle() const;
  TUnit UnitObj(int64_t I) const;
  int64_t UnitAt(int64_t Q, int64_t R) const;
  static int64_t HexDistance(int64_t Q1, int64_t R1, int64_t Q2, int64_t R2);
  int64_t Terrain(int64_t Q, int64_t R) const;
  bool BattleHuman() const;
  void BeginBattle(int64_t Origin, int64_t Dest, int64_t Fid);
  // The companions of Fid a war from Pid takes, in the order they take the
  // field: every one standing there with Body 10 or more, ten at most.
  std::vector<int64_t> Marchers(int64_t Pid, int64_t Fid) const;
  // The companions of Fid in Pid such a war leaves at home.
  std::vector<int64_t> StayBehind(int64_t Pid, int64_t Fid) const;
  // The companions of Fid in Pid who are still there once those in Going have left.
  std::vector<int64_t> Remaining(int64_t Pid, int64_t Fid, const std::vector<int64_t>& Going) const;
  // The companions an order takes out of the acting province: the one moved or
  // dismissed, a war's army, the party that travels or takes the road; nobody for any other order.
  std::vector<int64_t> Leaving(const TCommand& Cmd) const;
  // "Nobody stays in Frostmere: it will be lost at month-end, with ..." when the
  // order leaves a province of the acting fellowship with none of its own; "" otherwise.
  std::string EmptyWarning(const TCommand& Cmd) const;
  // What an order that cannot be undone gives up, for the question asked before
  // it is given; "" for an order that can be made good later.
  std::string Irrevocable(const TCommand& Cmd) const;
  // The defenders of Dest in the order they take the field; beyond ten they wait in reserve.
  std::vector<int64_t> Defenders(int64_t Dest) const;
  // The food a side of this many soldiers takes into battle, at most.
  static int64_t RationCap(int64_t Soldiers);
  // The warning a War from Pid deserves when it leaves nobody at home; "" otherwise.
  std::string MarchWarning(int64_t Pid, int64_t Fid) const;
  // How far unit UnitId may move this action, in movement cost.
  int64_t Allowance(int64_t UnitId, bool Charge) const;
  std::string BattleAction(int64_t I, int64_t Target, int64_t Q, int64_t R, const std::string& Action);
  // Before the first blow: a banner moved within its side's zone onto an empty
  // cell that is no mountain (false when it may not go there), the defender's
  // answer to the call to fight, and the end of deployment.
  bool PlaceUnit(int64_t I, int64_t Q, int64_t R);
  void Fight();
  void EndDeployment();
  double UnitPower(int64_t U) const;
  void Hit(int64_t U, int64_t Loss, int64_t Injury);
  TReachCosts Reachable(int64_t UnitId, bool Charge) const;
  void BattleCheck();
  void BattleDay();
  void BattleAI();
  void ResolveBattle();
  void BattleEnd(int64_t Winner);
  // The battle ends, and the story says why.
  void EndBattle(int64_t Winner, TBattleEndWhy Why);
  std::string PrisonerAction(int64_t Cid, int64_t Fid, const std::string& Action);
  // On the harder difficulties the Chancellor, once released, goes back to a
  // province of his own fellowship, which stands again; false when that is not
  // the rule here or he has nowhere to go.
  bool ReturnToCourt();

 private:
  TAttribution Attribute() const;
  // "[7/318 Rusk Varga · Fennick Hollow] ", the heading of line I.
  std::string Heading(size_t I) const;
  void Record(const std::string& Msg, const TAttribution& A);
  // The log's saved form, an array of attributed lines, and its reading back:
  // a damaged chronicle is left out with a line that says why.
  void WriteChronicle(std::string& Out) const;
  void RestoreChronicle(const TJson* Saved);
  // Record Id of the list ListKey (provinces, characters or factions, as
  // Which 0, 1 or 2); where the lists stand is kept while the document's top
  // level keeps its layout.
  TJson* Record(size_t Which, const TKey& ListKey, int64_t Id, int64_t Limit) const {
    if (!Data || Id < 1 || Id > Limit) return nullptr;
    const TJson* L = RecordList(Which);
    // The document must hold every record; a short list is a programming error.
    if (!L || size_t(Id) > L->Size()) MissingRecord(ListKey, Id);
    return const_cast<TJson*>(&L->At(size_t(Id - 1)));
  }
  [[noreturn]] static void MissingRecord(const TKey& ListKey, int64_t Id);
  // nullptr when it is missing or not a list.
  const TJson* RecordList(size_t Which) const {
    const TRecordLists& Known = RecordLists;
    if (Known.Doc != Data.get() || Known.Serial != Data->Serial() || Known.Layout != Data->Layout()) FindRecordLists();
    const TJson* L = Known.Lists[Which];
    return L && L->IsArray() ? L : nullptr;
  }
  void FindRecordLists() const;
  struct TRecordLists {
    const TJson* Doc = nullptr;
    uint64_t Serial = 0, Layout = 0;
    std::array<const TJson*, 3> Lists{};
  };
  mutable TRecordLists RecordLists;
  // What is known of provinces 0..49 (0, no province, holds those on the
  // road) in the document Doc, in its incarnation Serial: the residents of
  // each, ByProvince[Start[Pid]..Start[Pid + 1]), and each province's troops
  // and count, every figure with the number of writes (plus one) it was made
  // after; 0 for none.
  static constexpr int64_t CensusSize = 50;
  struct TMemo {
    uint64_t Stamp = 0;
    int64_t Value = 0;
  };
  struct TCensus {
    const TJson* Doc = nullptr;
    uint64_t Serial = 0, ResidentsStamp = 0;
    std::array<uint8_t, 255> ByProvince{};
    std::array<uint16_t, CensusSize + 1> Start{};
    std::array<TMemo, CensusSize> Troops{}, Count{};
  };
  mutable TCensus Census;
  TCensus& CensusOf() const;
  int64_t ReadyUnit(int64_t Side) const;
  void PassSpentSides();
  std::string TakeAction(int64_t I, int64_t Target, int64_t Q, int64_t R, const std::string& Action);
  void DayEnd();
  bool Drift(int64_t I);
  // The story's side of the battle rules (kv_model_battle_story.cpp).
  void FollowBattle();
  size_t OpenEvent(const std::string& Kind, int64_t Unit, int64_t Target, int64_t Q, int64_t R);
  void CloseEvent();
  TBattleEvent* OpenStoryEvent();
  void StoryHit(int64_t U, int64_t SoldiersBefore, int64_t BodyBefore);
  void StoryDrift(int64_t U, int64_t FromRow, int64_t ToRow, bool Off);
  void StoryEnd(int64_t Winner);
};

// While one lives, the lines noted are attributed to this fellowship, province
// and subject; the enclosing attribution comes back when it ends. A computer's
// decision stays one for everything it sets off.
class TActing {
 public:
  TActing(TGame& G, int64_t Fellowship, int64_t Province, int64_t About, bool Computer = false);
  ~TActing() { G.Acting = Outer; }
  TActing(const TActing&) = delete;
  TActing& operator=(const TActing&) = delete;

 private:
  TGame& G;
  const TAttribution* Outer;
  TAttribution Mine;
};

// Watches the figures of some provinces and characters while an event or an
// order runs; Close keeps what changed in G.Figures beside the last sentence
// noted meanwhile. Nothing is kept when nothing changed.
class TFigureWatch {
 public:
  TFigureWatch(TGame& Game, int64_t Where);
  void WatchProvince(int64_t Pid);
  void WatchCharacter(int64_t Cid);
  // The province and everyone standing in it.
  void WatchPeopleOf(int64_t Pid);
  void Close(const std::string& Event);

 private:
  struct TWatched {
    bool Character;
    int64_t Id;
    std::vector<std::pair<std::string, int64_t>> Values;
  };
  TGame& G;
  int64_t Site;
  uint64_t From;
  std::vector<TWatched> Watched;
  void Watch(bool Character, int64_t Id);
};

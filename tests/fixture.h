// A small valid campaign for model tests and benchmarks: 49 provinces on a
// 7 x 7 grid, 255 characters with every key, 255 faction records.
//
// Factions 1 (human, home 1), 2 (computer, home 2) and 11 (the Chancellor,
// home 25) are active and each governs its home; every other character is a
// free resident of province (id - 1) mod 49 + 1. The queue is [1, 2, 25].
#pragma once

#include "kv_model.h"

#include <string>
#include <vector>

TJson FixtureCampaign();
// Gives G a copy of the campaign below, built once: factions 1, 2 and 11 at home.
void NewFixtureCampaign(TGame& G);

// A number of a record, short for the tests' many reads.
inline int64_t N(const TJson* O, const TKey& K) { return TGame::N(O, K); }

// The fixture campaign with faction 2 a strategist at difficulty 4 in April,
// at peace with faction 1 and with popularity 40, and nobody holding soldiers.
void NewStrategistCampaign(TGame& G);

// Gives province PID (held by faction FID) the month's first turn, before the
// Chancellor's court, with every free resident gone from it to province 49:
// nobody there to recruit.
void FirstTurnAlone(TGame& G, int PID, int FID);

// Moves character CID to province PID as a member of faction FID with Role.
void Place(TGame& G, int CID, int PID, int FID, const std::string& Role);
// Makes character CID, of faction FID, a prisoner of faction Captor held in province PID.
void Imprison(TGame& G, int CID, int PID, int FID, int Captor);
// Gives province PID to faction FID, governed by its local character Governor.
void Own(TGame& G, int PID, int FID, int Governor);
// Writes V at a JSON Pointer ("/provinces/0/gold"), replacing what stood there.
void SetAt(TGame& G, const std::string& Pointer, TJson V);
// Removes the member a JSON Pointer names.
void RemoveAt(TGame& G, const std::string& Pointer);

// A scenario of a world book, built like FixtureCampaign but with only the
// eleven factions of a world book and none of the members a new campaign adds.
// Scenario 1 starts the ten leaders on the road, each with an exile party and a
// companion; 2..4 settle leaders 1..10 on provinces 1..10 with a follower each
// (scenario 4 only leaders 1..5, the others on the road). The Chancellor holds
// 25 and 26 throughout; scenario 3 has treaties.
TJson FixtureScenario(int Number);
// Writes the four scenarios as Folder/world.json and returns its path.
std::string WriteFixtureWorld(const std::string& Folder);

// A scratch generator standing where G's stands, to foresee its next draws.
TGame Foresee(const TGame& G);
// Whether the model log holds Line.
bool Logged(const TGame& G, const std::string& Line);
// Lays terrain Code on cell (Q, R) of the battle under way.
void Ground(TGame& G, int Q, int R, int Code);

// Sets the three traits of character CID that compatibility weighs.
void Temper(TGame& G, int CID, int Integrity, int Mercy, int Courage);
// The member names of object O, in their order.
std::vector<std::string> KeysOf(const TJson* O);

// A fresh, empty folder for one test's files; the test program removes it when it exits.
std::string FreshFolder(const std::string& Name);

// A battle already under way: faction 2 marches from province 2 against
// faction 1 in province 1, on an open field (every cell Plain) with no units
// yet, on day 1 in clear weather, the defenders to act, both sides with 50
// food and no training or arms. Returns the battle record.
TJson* OpenField(TGame& G);
// Puts character CID on the field for Side at (Q, R), ready to act; returns its unit index.
int64_t Deploy(TGame& G, int CID, int Side, int Q, int R);
// OpenField with two evenly matched armies face to face: defender 1 (unit 0)
// at (10, 5) and attacker 2 (unit 1) at (9, 5), each with Body 60, 30
// soldiers, Strength 50 and Dexterity 70 (an archer, not a marksman).
void Skirmish(TGame& G);

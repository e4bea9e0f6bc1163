// The numbers of the campaign's records, each with the bound the rules keep
// it under (it never goes below 0). Validate holds a document to them, and
// every rule that raises a stock caps it here.
#pragma once

#include "kv_json.h"

#include <cstdint>
#include <stdexcept>

struct TBounds {
  TKey Key;
  int64_t Hi;  // -1: the number of factions
};

// In the order Validate checks them.
inline constexpr TBounds ProvinceBounds[] = {
    {"gold", 9999}, {"food", 9999}, {"metal", 999}, {"fur", 999}, {"skill", 100}, {"arms", 100},
    {"support", 100}, {"flood", 100}, {"land", 100}, {"wealth", 100}, {"rate", 100},
};

// Every number a rule adds to, compares or indexes by: ids in range, and the
// rest far from where arithmetic on them could overflow.
inline constexpr TBounds CharacterBounds[] = {
    {"superior", 255}, {"captor", -1}, {"age", 999}, {"bodyMax", 999}, {"strength", 100}, {"dexterity", 100},
    {"wisdom", 100}, {"integrity", 100}, {"mercy", 100}, {"courage", 100}, {"loyalty", 100},
};
// A province's castles: the defenders' side of the battlefield holds no more.
constexpr int64_t MostCastles = 7;
inline constexpr TBounds FactionBounds[] = {{"home", 49}, {"popularity", 999}};
inline constexpr TBounds TreatyBounds[] = {{"a", -1}, {"b", -1}, {"years", 99}};
// What an exile party or an army can carry, far from where sums could overflow.
constexpr int64_t MaxFood = 999999999;
inline constexpr TBounds PartyBounds[] = {{"leader", -1}, {"province", 49}, {"food", MaxFood}, {"gold", 999999999}};

// The bound of Key among Bounds. A key they do not hold is a programming
// error: capping by a made-up bound would silently change the campaign.
template <size_t Count>
constexpr int64_t BoundOf(const TBounds (&Bounds)[Count], const TKey& Key) {
  for (const TBounds& B : Bounds)
    if (B.Key.Hash == Key.Hash && B.Key.Name == Key.Name) return B.Hi;
  throw std::logic_error("A record field without a bound.");
}
// The most a province may hold of Key.
constexpr int64_t ProvinceCap(const TKey& Key) { return BoundOf(ProvinceBounds, Key); }

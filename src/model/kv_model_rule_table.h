// The rules a world book's rules file may set: each with its name, the value
// a campaign uses when the file leaves it out, and the range the rules stay
// sound in. The world generator writes the defaults as the shipped rules
// file, Validate holds a document's rules to the ranges, and the model reads
// every rule through TGame::Rule.
#pragma once

#include "kv_json.h"

#include <cstdint>

enum TRuleId : uint8_t {
  RLightBody, RStandardBody, RHeavyBody, RMissionBody, ROathLoyalty, ROathCompatibility, RFoodBuyCentsPerRate,
  RFoodSellCentsPerRate, RBeastChancePercent, RMonthlyRecovery, RTaxSupport, RWritPopularity, RInvasionYear,
  RuleCount
};

// Far beyond any campaign's invasion, and far from where a year could overflow.
constexpr int64_t MaxYear = 9999;

struct TRuleRow {
  TKey Key;
  int64_t Default, Lo, Hi;
};

// In the order the rules file lists them.
inline constexpr TRuleRow RuleRows[RuleCount] = {
    {"lightBody", 10, 0, 999},           // the Body a light order takes
    {"standardBody", 15, 0, 999},        // ... a standard one
    {"heavyBody", 20, 0, 999},           // ... a heavy one, and the mist art
    {"missionBody", 25, 0, 999},         // ... a mission
    {"oathLoyalty", 95, 0, 100},         // the loyalty a sworn oath needs
    {"oathCompatibility", 70, 0, 100},   // ... and the compatibility
    {"foodBuyCentsPerRate", 4, 1, 100},  // the town's food price per point of Rate
    {"foodSellCentsPerRate", 2, 1, 100}, // what the town pays
    {"beastChancePercent", 5, 0, 100},   // a province's monthly chance of a beast
    {"monthlyRecovery", 5, 0, 999},      // the Body a character recovers each month
    {"taxSupport", 40, 0, 100},          // the Support below which a province pays no tax
    {"writPopularity", 250, 0, 999},     // the Popularity the Royal Writ needs in January
    {"invasionYear", 327, 1, MaxYear},   // the year the north invades and the campaign ends
};

// The field table against the documents the game makes: every member of
// every record is a row of the table, every row is used by the game's code,
// and Validate refuses the first value outside each row's range.
#include "fixture.h"
#include "kv_model_fields.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

struct TTableRows {
  const char* Record;
  const TFieldRow* Rows;
  size_t Count;
};
template <size_t Count>
TTableRows Rows(const char* Record, const TFieldRow (&Fields)[Count]) {
  return {Record, Fields, Count};
}
const TTableRows Tables[] = {
    Rows("campaign", CampaignFields), Rows("province", ProvinceFields), Rows("character", CharacterFields),
    Rows("experience", ExperienceFields), Rows("faction", FactionFields), Rows("treaty", TreatyFields),
    Rows("exile party", PartyFields), Rows("beast notice", NoticeFields), Rows("battle", BattleFields),
    Rows("battle unit", UnitFields),
};

bool InTable(const TTableRows& T, const std::string& Key) {
  for (size_t I = 0; I < T.Count; ++I)
    if (T.Rows[I].Key.Name == Key) return true;
  return false;
}

// Every member of R that its table has no row for, as "record.key".
void Unlisted(const TJson* R, const TTableRows& T, std::set<std::string>& Out) {
  for (size_t I = 0; R && R->IsObject() && I < R->Size(); ++I)
    if (!InTable(T, R->KeyAt(I))) Out.insert(std::string(T.Record) + "." + R->KeyAt(I));
}

void EachOf(const TJson* L, const TTableRows& T, std::set<std::string>& Out) {
  for (size_t I = 0; I < TGame::Len(L); ++I) Unlisted(TGame::Item(L, I), T, Out);
}

void UnlistedInCampaign(const TGame& G, std::set<std::string>& Out) {
  const TCampaign Doc = G.Campaign();
  Unlisted(Doc, Tables[0], Out);
  EachOf(Doc.Provinces(), Tables[1], Out);
  EachOf(Doc.Characters(), Tables[2], Out);
  for (int64_t Cid = 1; Cid <= 255; ++Cid) Unlisted(G.C(Cid).Xp(), Tables[3], Out);
  EachOf(Doc.Factions(), Tables[4], Out);
  EachOf(Doc.Treaties(), Tables[5], Out);
  EachOf(Doc.ExileParties(), Tables[6], Out);
  EachOf(Doc.BeastNotices(), Tables[7], Out);
  Unlisted(G.Battle(), Tables[8], Out);
  EachOf(G.Battle().Units(), Tables[9], Out);
}

TEST(FieldTable, EveryMemberOfPlayedCampaignsIsARow) {
  std::set<std::string> Found;
  for (int Scenario = 1; Scenario <= 4; ++Scenario) {
    TGame G;
    G.NewGame(std::string(KV_ASSETS) + "/data/world.json", Scenario, 0, 2, {}, uint32_t(Scenario));
    UnlistedInCampaign(G, Found);
    // Two years played, looked at every month-end and on each battle's days.
    for (int Months = 0; Months < 24 && !G.Finished();) {
      const int64_t Month = G.Campaign().Month();
      G.ComputerStep(1);
      if (G.Campaign().Month() != Month) ++Months;
      if (G.InBattle() || G.Campaign().Month() != Month) UnlistedInCampaign(G, Found);
    }
  }
  EXPECT_TRUE(Found.empty()) << *Found.begin() << " has no row";
}

// Every row is read or written somewhere in the game's code, through its
// view (.Gold(), SetGold, AddGold) or its key.
std::string SourceText() {
  std::string All;
  for (const char* Folder : {"model", "model/orders", "pictures", "ui", "cli"}) {
    const std::string Path = std::string(KV_SOURCE) + "/" + Folder;
    DIR* D = opendir(Path.c_str());
    for (dirent* E; D && (E = readdir(D));) {
      const std::string Name = E->d_name;
      if (Name == "kv_model_fields.h" || Name.find('.') == std::string::npos || Name[0] == '.') continue;
      std::ifstream In(Path + "/" + Name);
      std::ostringstream Text;
      Text << In.rdbuf();
      All += Text.str();
    }
    if (D) closedir(D);
  }
  return All;
}

#define KV_ROW_NAME(Name, Key, Kind, Lo, Hi, Default, Meaning) {#Name, Key},
struct TRowName {
  const char* Name;
  const char* Key;
};
const TRowName RowNames[] = {
    KV_CAMPAIGN_FIELDS(KV_ROW_NAME) KV_PROVINCE_FIELDS(KV_ROW_NAME) KV_CHARACTER_FIELDS(KV_ROW_NAME)
        KV_EXPERIENCE_FIELDS(KV_ROW_NAME) KV_FACTION_FIELDS(KV_ROW_NAME) KV_TREATY_FIELDS(KV_ROW_NAME)
            KV_PARTY_FIELDS(KV_ROW_NAME) KV_NOTICE_FIELDS(KV_ROW_NAME) KV_BATTLE_FIELDS(KV_ROW_NAME)
                KV_UNIT_FIELDS(KV_ROW_NAME)};
#undef KV_ROW_NAME

TEST(FieldTable, EveryRowIsUsed) {
  const std::string Source = SourceText();
  for (const TRowName& R : RowNames) {
    const std::string Name = R.Name;
    const bool Used = Source.find("." + Name + "()") != std::string::npos ||
                      Source.find("Set" + Name + "(") != std::string::npos ||
                      Source.find("Add" + Name + "(") != std::string::npos ||
                      Source.find("\"" + std::string(R.Key) + "\"") != std::string::npos;
    EXPECT_TRUE(Used) << R.Key;
  }
}

// A valid campaign holding a record of every kind: the fixture's with a
// treaty, an exile party, a beast notice and a battle under way.
TGame EveryKind() {
  TGame G;
  NewFixtureCampaign(G);
  SetAt(G, "/treaties", ParseJson(R"([{"a":1,"b":2,"years":2}])"));
  SetAt(G, "/exileParties", ParseJson(R"([{"leader":3,"province":3,"food":5,"gold":5}])"));
  SetAt(G, "/beastNotices",
        ParseJson(R"([{"province":1,"beast":1,"foodBefore":10,"foodLoss":1,"foodAfter":9}])"));
  Skirmish(G);
  return G;
}

// The record of kind Record to change, in G.
TJson* Sample(TGame& G, const std::string& Record) {
  const TCampaign Doc = G.Campaign();
  if (Record == "campaign") return Doc;
  if (Record == "province") return G.P(3);
  if (Record == "character") return G.C(4);
  if (Record == "experience") return G.C(4).Xp();
  if (Record == "faction") return G.F(2);
  if (Record == "treaty") return TGame::Item(Doc.Treaties(), 0);
  if (Record == "exile party") return TGame::Item(Doc.ExileParties(), 0);
  if (Record == "beast notice") return TGame::Item(Doc.BeastNotices(), 0);
  if (Record == "battle") return G.Battle();
  return G.UnitObj(1);
}

TEST(FieldTable, ValidateRefusesTheFirstValueOutsideEachRow) {
  const TGame Base = EveryKind();
  ASSERT_EQ(Base.Validate(), "");
  const int64_t Fellowships = int64_t(TGame::Len(Base.Campaign().Factions()));
  for (const TTableRows& T : Tables) {
    for (size_t I = 0; I < T.Count; ++I) {
      const TFieldRow& F = T.Rows[I];
      std::vector<TJson> Outside;
      switch (F.Kind) {
        case TFieldKind::Int: {
          const int64_t Hi = F.Hi == UpToFellowships ? Fellowships : F.Hi;
          if (F.Lo != NoLow) Outside.push_back(TJson(F.Lo - 1));
          if (Hi != NoHigh) Outside.push_back(TJson(Hi + 1));
          Outside.push_back(TJson("1"));
          break;
        }
        case TFieldKind::Flag: Outside.push_back(TJson(1)); break;
        case TFieldKind::Text:
        case TFieldKind::Role:
        case TFieldKind::List: Outside.push_back(TJson(1)); break;
        case TFieldKind::Record: Outside.push_back(TJson::Array()); break;
      }
      for (const TJson& V : Outside) {
        TGame G;
        G.Data = std::make_unique<TJson>(*Base.Data);
        Sample(G, T.Record)->Set(F.Key, V);
        EXPECT_NE(G.Validate(), "") << T.Record << " " << F.Key.Name << " = " << WriteJson(V);
      }
    }
  }
}

TEST(FieldTable, ViewsReadAndWriteTheDocumentsOwnMembers) {
  TGame G;
  NewFixtureCampaign(G);
  const std::string Before = WriteJson(*G.Data);
  const TProvince Pr = G.P(3);
  Pr.AddGold(ProvinceCap("gold") * 2);
  EXPECT_EQ(TGame::N(Pr, "gold"), ProvinceCap("gold"));  // capped by its row
  Pr.AddGold(-ProvinceCap("gold") * 3);
  EXPECT_EQ(Pr.Gold(), 0);
  // A write puts the member anew, last in the record, as the rules' writes always have.
  EXPECT_EQ(KeysOf(Pr).back(), "gold");
  const TCharacter Ch = G.C(4);
  Ch.SetRole(RSworn);
  EXPECT_EQ(TGame::S(Ch, "role"), "sworn companion");
  EXPECT_EQ(Ch.Role(), RSworn);
  TGame::Put(Ch, "role", "bandit");
  EXPECT_EQ(Ch.Role(), RUnknown);
  EXPECT_NE(WriteJson(*G.Data), Before);
  // A view of nothing reads every field as absent and refuses a write.
  EXPECT_EQ(G.P(50).Gold(), 0);
  EXPECT_THROW(G.P(50).SetGold(1), std::logic_error);
}

}  // namespace

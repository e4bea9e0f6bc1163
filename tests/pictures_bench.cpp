// Costs of the pictures: the atlas's creation and repaint, a portrait, and a
// frame of the battlefield.
#include "fixture.h"
#include "kv_atlas.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AtlasCreate(benchmark::State& S) {
  for (auto _ : S) TAtlas A;
}

void BM_AtlasRepaint(benchmark::State& S) {
  TAtlas A;
  TGame G;
  NewFixtureCampaign(G);
  int Selected = 0;
  for (auto _ : S) A.Update(G, ++Selected % 50);  // a new selection every time
}

void BM_Hero(benchmark::State& S) {
  TArt A(184, 256);
  int Cid = 0;
  for (auto _ : S) {
    ++Cid;
    Hero(A, Cid % 255, Cid % 3 == 0, ARed);
  }
}

// A frame of a battle in full swing whose terrain layer and movement range are
// already cached: only the cursor moves, as while the player looks around.
void BM_FieldUpdate(benchmark::State& S) {
  TGame G;
  NewFixtureCampaign(G);
  TJson* Bt = OpenField(G);
  for (int Id = 0; Id < FieldCells; ++Id) TGame::PutAt(TGame::List(Bt, "terrain"), size_t(Id), (Id * 7 + Id / 18) % 8);
  for (int I = 0; I < 10; ++I) {
    Deploy(G, 30 + I, 1, 1 + I / 7, 3 + I % 7);
    Deploy(G, 40 + I, 0, 15 - I / 7, 3 + I % 7);
  }
  TGame::Put(Bt, "side", 1);
  TGame::Put(G.F(2), "human", true);
  TGame::Push(TGame::List(Bt, "fires"), 100);
  TField F;
  F.Update(G, 0, 5, 5, "move");
  int Cursor = 0;
  for (auto _ : S) {
    ++Cursor;
    F.Update(G, 0, Cursor % FieldCols, Cursor / FieldCols % FieldRows, "move");
  }
}

}  // namespace

BENCHMARK(BM_AtlasCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldUpdate)->Unit(benchmark::kMicrosecond);

// The motion of the battlefield and the map: what the last look saw, the
// motions it started, and how each stands at the frame's time.
#include "kv_ui_motion.h"

#include "kv_model_battle.h"
#include "kv_ui_state.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

uint32_t FrameClock = 0;

namespace {

// How long each motion lasts, in milliseconds: long enough to follow, short
// enough never to hold up the next order.
constexpr uint32_t SlideTime = 200, StrikeTime = 200, ChangeTime = 240;

using Battlefield::CellOf, Battlefield::OnField, Battlefield::StepQ, Battlefield::StepR;

bool Playing(uint32_t Start, uint32_t Length, uint32_t Now) { return Now - Start < Length; }

// What the last look saw: the battle's story so far and where its units
// stood, and who held each province of which campaign.
struct TCell {
  int64_t Q = -1, R = -1;
};
uint64_t SeenBattle = 0;
size_t SeenEvents = 0;
std::vector<TCell> SeenCells;
const TJson* SeenCampaign = nullptr;
std::array<int64_t, 50> SeenOwners{};

// The motions under way.
struct TSlide {
  int64_t Unit = -1;
  std::vector<TCell> Way;  // the cells it passes, from the one it left to the one it took
  uint32_t Start = 0;
} Slide;
std::vector<int64_t> Struck;
uint32_t StruckAt = 0;
std::vector<std::pair<int32_t, uint32_t>> Changes;  // province, when it changed hands
bool Moved = false;  // the last frame the motion asked for showed it moving

std::vector<TCell> UnitCells() {
  std::vector<TCell> Cells;
  const TJson* Units = G.Battle().Units();
  for (size_t I = 0; I < TGame::Len(Units); ++I) {
    TUnit U = TGame::Item(Units, I);
    Cells.push_back({TGame::N(U, "q", -1), TGame::N(U, "r", -1)});
  }
  return Cells;
}

// The cells a unit that has moved from From to To, where it stands, went
// through: from From, each step goes down the rules' costs from To until they
// reach nothing; where they know no way (a river, a hostile neighbour, an
// allowance spent), it went straight.
std::vector<TCell> WayTaken(int64_t Unit, bool Charge, TCell From, TCell To) {
  const TReachCosts Costs = G.Reachable(Unit, Charge);
  const auto Cost = [&Costs](TCell C) { return Costs[size_t(CellOf(C.Q, C.R))]; };
  std::vector<TCell> Way{From};
  while (Way.size() <= size_t(FieldCells) && (Way.back().Q != To.Q || Way.back().R != To.R)) {
    const TCell At = Way.back();
    TCell Next = At;
    for (int K = 0; K < 6; ++K) {
      const TCell Near{At.Q + StepQ[K], At.R + StepR[K]};
      if (OnField(Near.Q, Near.R) && Cost(Near) < Cost(Next)) Next = Near;
    }
    if (Next.Q == At.Q && Next.R == At.R) return {From, To};
    Way.push_back(Next);
  }
  return Way;
}

// The motion of one thing the battle's story tells: a move slides, a blow lights.
void StartEvent(const TBattleEvent& E, const std::vector<TCell>& Now, uint32_t At) {
  const bool Moves = E.Kind == "move" || E.Kind == "charge";
  const size_t U = size_t(E.Unit);
  if (Moves && E.Unit >= 0 && U < SeenCells.size() && U < Now.size() && OnField(SeenCells[U].Q, SeenCells[U].R) &&
      OnField(Now[U].Q, Now[U].R) && (SeenCells[U].Q != Now[U].Q || SeenCells[U].R != Now[U].R))
    Slide = {E.Unit, WayTaken(E.Unit, E.Kind == "charge", SeenCells[U], Now[U]), At};
  if (E.Hits.empty()) return;
  Struck.clear();
  for (const TBattleHit& H : E.Hits) Struck.push_back(H.Unit);
  StruckAt = At;
}

void NoticeBattle(uint32_t Now, bool Still) {
  const std::vector<TCell> Cells = UnitCells();
  const TBattleStory& Story = G.Story;
  // The story of a battle begins with its first action: all of a story begun since the last look is new.
  const size_t First = Story.Serial == SeenBattle ? SeenEvents : 0;
  if (G.InBattle() && !Still)
    for (size_t I = First; I < Story.Events.size(); ++I) StartEvent(Story.Events[I], Cells, Now);
  SeenBattle = Story.Serial;
  SeenEvents = Story.Events.size();
  SeenCells = Cells;
}

void NoticeOwners(uint32_t Now, bool Still) {
  const TJson* Provinces = G.Campaign().Provinces();
  // A campaign begun or loaded since the last look changed no hands.
  const bool Same = G.Data && G.Data.get() == SeenCampaign;
  for (size_t I = 0; I < std::min<size_t>(49, TGame::Len(Provinces)); ++I) {
    const int64_t Owner = TProvince(TGame::Item(Provinces, I)).Owner();
    if (Same && !Still && Owner != SeenOwners[I + 1]) Changes.push_back({int32_t(I + 1), Now});
    SeenOwners[I + 1] = Owner;
  }
  SeenCampaign = G.Data.get();
  Changes.erase(std::remove_if(Changes.begin(), Changes.end(),
                               [Now](const auto& C) { return !Playing(C.second, ChangeTime, Now); }),
                Changes.end());
}

}  // namespace

void NoticeMotion(uint32_t Now) {
  // Racing through months, nobody could follow it; reduced motion asks for none.
  const bool Still = Settings.ReducedMotion || Settings.FastAI || Loop.FullSpeed;
  NoticeBattle(Now, Still);
  NoticeOwners(Now, Still);
}

bool MotionPlaying(uint32_t Now) {
  if ((Slide.Unit >= 0 && Playing(Slide.Start, SlideTime, Now)) ||
      (!Struck.empty() && Playing(StruckAt, StrikeTime, Now)))
    return true;
  return std::any_of(Changes.begin(), Changes.end(),
                     [Now](const auto& C) { return Playing(C.second, ChangeTime, Now); });
}

bool MotionFrameDue(uint32_t Now) {
  const bool Moving = MotionPlaying(Now), Due = Moving || Moved;
  Moved = Moving;
  return Due;
}

void SkipMotion() {
  Slide.Unit = -1;
  Struck.clear();
  Changes.clear();
}

void ForgetMotion() {
  SkipMotion();
  Moved = false;
  SeenCampaign = nullptr;
  SeenCells.clear();
}

TFieldMotion FieldMotion() {
  TFieldMotion M;
  if (G.UnitObj(Slide.Unit) && Slide.Way.size() >= 2 && Playing(Slide.Start, SlideTime, FrameClock)) {
    // Each step of the way takes an equal share of the time; the picture
    // draws the unit in its cell, so the motion is where it stands now less that.
    const int32_t Steps = int32_t(Slide.Way.size()) - 1, Along = int32_t(FrameClock - Slide.Start) * Steps;
    const TCell A = Slide.Way[size_t(Along / int32_t(SlideTime))],
                B = Slide.Way[size_t(Along / int32_t(SlideTime) + 1)];
    const int32_t Part = Along % int32_t(SlideTime);
    int32_t AX = 0, AY = 0, BX = 0, BY = 0, EndX = 0, EndY = 0;
    TField::Centre(A.Q, A.R, AX, AY);
    TField::Centre(B.Q, B.R, BX, BY);
    TField::Centre(Slide.Way.back().Q, Slide.Way.back().R, EndX, EndY);
    M.Sliding = Slide.Unit;
    M.DX = 2 * (AX - EndX) + 2 * (BX - AX) * Part / int32_t(SlideTime);
    M.DY = 2 * (AY - EndY) + 2 * (BY - AY) * Part / int32_t(SlideTime);
  }
  if (Playing(StruckAt, StrikeTime, FrameClock)) M.Struck = Struck;
  return M;
}

void DrawProvinceFlashes(int32_t X, int32_t Y) {
  if (!Atlas) return;
  std::vector<TSDLRect> Runs;
  SDL_BlendMode Before = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(Ren, &Before);
  SDL_SetRenderDrawBlendMode(Ren, SDL_BLENDMODE_BLEND);
  for (const auto& [Province, Start] : Changes) {
    if (!Playing(Start, ChangeTime, FrameClock)) continue;
    // Bright at once, then fading: one flash.
    const uint32_t Left = ChangeTime - (FrameClock - Start);
    Runs.clear();
    for (int32_t Row = 0; Row < AtlasH; ++Row)
      for (int32_t Col = 0; Col < AtlasW;) {
        int32_t End = Col;
        while (End < AtlasW && Atlas->At(End, Row) == Province) ++End;
        if (End > Col) Runs.push_back({X + 2 * Col, Y + 2 * Row, 2 * (End - Col), 2});
        Col = std::max(End, Col + 1);
      }
    SDL_SetRenderDrawColor(Ren, 255, 255, 255, Uint8(200 * Left / ChangeTime));
    SDL_RenderFillRects(Ren, Runs.data(), int(Runs.size()));
  }
  SDL_SetRenderDrawBlendMode(Ren, Before);
}

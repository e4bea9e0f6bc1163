// Motion that shows what just happened: a battle move slides its unit cell by
// cell along the way it went, a blow lights the unit it struck, and a
// province that changes hands flashes once on the map. Each lasts a moment,
// any key ends it, and at fast speeds or with reduced motion none starts.
//
// The main loop notices each change as it comes (NoticeMotion); a frame draws
// the motion as it stands at FrameClock, so a frame drawn at a fixed time is
// always the same picture.
#pragma once

#include "kv_atlas.h"

#include <cstdint>

// The time of the frame being drawn, in SDL ticks: the main loop sets it
// before each frame, a test wherever it likes.
extern uint32_t FrameClock;

// Looks at the campaign at time Now and starts the motion of what changed
// since the last look.
void NoticeMotion(uint32_t Now);
// Whether any motion still plays at Now.
bool MotionPlaying(uint32_t Now);
// Whether the motion wants a frame at Now: while any plays, and once more
// after the last has ended, so that the picture comes to rest where it ends.
bool MotionFrameDue(uint32_t Now);
// Ends every motion at once.
void SkipMotion();
// Ends every motion and forgets what was seen: a campaign begun or loaded has changed nothing yet.
void ForgetMotion();
// The battlefield's motion at FrameClock.
TFieldMotion FieldMotion();
// Lights each province that has just changed hands, on the atlas drawn at (X, Y) at twice its size.
void DrawProvinceFlashes(int32_t X, int32_t Y);

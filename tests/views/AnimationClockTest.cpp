/*
 * Tests the animation clock of AnimationBase through ClockAnimation, a subclass that allocates
 * frame arrays and draws nothing. The clock tests cover how a time maps to a frame and loop number
 * in each loop mode, and how SetFrameNumber, AdvanceTime, SetSpeed, pausing and SetMaxLoops move
 * that clock. The allocation tests cover how frame arrays and owned bitmaps are filled and freed.
 * Each test builds its own animation: the constructor reaches AllocateFrames through Reallocate,
 * and the destructor calls FreeAnimation. Tests that make bitmaps or read the log start headless
 * Allegro first.
 */
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "views/AnimationBase.h"

namespace {

// The clock and the frame arrays without a widget side.
class ClockAnimation : public AnimationBase {
public:
   // Mask of every frame array; it is the default, so Ready checks that all of them were
   // allocated.
   static const unsigned int ALL = FRAME_BITMAPS | FRAME_POSITIONS | FRAME_ROTATION | FRAME_SCALE | FRAME_COLORS;
   // Mask handed to AllocateFrames on every Reallocate, so a reallocation rebuilds the same set of
   // arrays the animation was made with.
   unsigned int arrays;

   // Reallocate is called here, in the derived constructor, so the call reaches this class's
   // override, and arrays is already set by the initializer list.
   ClockAnimation(int mode, int frames, double seconds, unsigned int which = ALL)
      : AnimationBase(mode), arrays(which) {
      Reallocate(frames, seconds);
   }
   // Frees the frame arrays, and with them any bitmaps the frames own, as the ownership tests at
   // the end rely on.
   ~ClockAnimation() override { FreeAnimation(); }

   // Every reallocation goes through AllocateFrames with the stored mask; the refusal tests call
   // this directly on a live animation.
   void Reallocate(int frames, double seconds) override { AllocateFrames(frames, seconds, arrays); }
   // No widget side: sizing and drawing do nothing, leaving only the clock and the arrays.
   void CalcDimensions() override {}
   void DrawOn(BITMAP*, int, int) override {}
   // True only when every array in the mask exists; a refused frame count or duration leaves them
   // missing.
   bool Ready() const { return HasFrameArrays(arrays); }
};

// Expected outcome of setting time t in a mode: the frame shown and the loop it falls in, with -1
// in both meaning the animation has ended.
struct ClockCase {
   int mode;
   double t;
   int frame;
   int loop;
};

}  // namespace

// At 5 frames per second, 0.45 s gives 2.25, so frame 2. ONCE_FORWARDS_AND_BACKWARDS at 2.5 s is
// 0.5 s into its backward half: 2.5 frames back from 9 gives frame 7. REPEAT_FORWARDS at 5.1 s is
// loop 2 with 1.1 s left: 5.5, so frame 5. REPEAT_BACKWARDS at the same time shows 9 - 5 = 4.
TEST(AnimationClock, LoopModesMapTimeToFrameAndLoop) {
   // 10 frames over 2 s: 5 frames per second.
   const std::vector<ClockCase> cases = {
      {ANIMATION_ONCE_FORWARDS, 0.0, 0, 0},
      {ANIMATION_ONCE_FORWARDS, 0.45, 2, 0},
      {ANIMATION_ONCE_FORWARDS, 1.99, 9, 0},
      {ANIMATION_ONCE_FORWARDS, 2.0, -1, -1},
      {ANIMATION_ONCE_BACKWARDS, 0.0, 9, 0},
      {ANIMATION_ONCE_BACKWARDS, 1.99, 0, 0},
      {ANIMATION_ONCE_BACKWARDS, 2.0, -1, -1},
      {ANIMATION_ONCE_FORWARDS_AND_BACKWARDS, 1.0, 5, 0},
      {ANIMATION_ONCE_FORWARDS_AND_BACKWARDS, 2.5, 7, 0},
      {ANIMATION_ONCE_FORWARDS_AND_BACKWARDS, 4.0, -1, -1},
      {ANIMATION_REPEAT_FORWARDS, 5.1, 5, 2},
      {ANIMATION_REPEAT_FORWARDS, 2.0, 0, 1},
      {ANIMATION_REPEAT_BACKWARDS, 5.1, 4, 2},
      {ANIMATION_REPEAT_BACKWARDS, 0.0, 9, 0},
      {ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS, 6.5, 7, 1},
      {ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS, 4.5, 2, 1},
      {ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS, 3.9, 0, 0},
   };
   // REPEAT_FORWARDS_AND_BACKWARDS has a 4 s period. At 6.5 s it is in loop 1, 2.5 s in, on the
   // way back at frame 7. At 4.5 s it is 0.5 s into loop 1, at frame 2. At 3.9 s it is still in
   // loop 0, 1.9 s into the return: 9.5 frames back gives frame 0.
   for (const ClockCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " at " << c.t);
      ClockAnimation anim(c.mode, 10, 2.0);
      // SetAnimationTime returns the loop number it arrived at, or -1 once the animation is over.
      EXPECT_EQ(anim.SetAnimationTime(c.t), c.loop);
      EXPECT_EQ(anim.frame_num, c.frame);
      EXPECT_EQ(anim.loop_num, c.loop);
      // The time is kept exactly as given, even when it lies past the end and no frame is shown.
      EXPECT_EQ(anim.anim_time, c.t);
   }
}

// Modes 0 to 5 are taken as all the loop modes; the same range is used throughout this file.
TEST(AnimationClock, NegativeTimeIsBeforeTheStartInEveryMode) {
   for (int mode = 0; mode < 6; ++mode) {
      ClockAnimation anim(mode, 10, 2.0);
      EXPECT_EQ(anim.SetAnimationTime(-0.5), -1) << mode;
      EXPECT_EQ(anim.frame_num, -1) << mode;
      // The time before the start is still stored, so the clock can later run on from it.
      EXPECT_EQ(anim.anim_time, -0.5) << mode;
   }
}

TEST(AnimationClock, FrameNeverReachesTheFrameCount) {
   // Times a hair below a pass boundary used to round onto frame numframes
   // (or, backwards, onto -1 while the loop went on).
   for (int mode = 0; mode < 6; ++mode) {
      for (int frames : {1, 3, 7, 10, 13, 49}) {
         for (double seconds : {0.1, 0.3, 1.0 / 3.0, 0.7, 2.0, 7.7}) {
            ClockAnimation anim(mode, frames, seconds);
            std::vector<double> times;
            for (int k = 1; k <= 6; ++k) {
               // The largest double below each pass boundary k * seconds, where t * fps lies
               // closest to the frame count, is tried next to the boundary itself.
               times.push_back(std::nextafter(k * seconds, 0.0));
               times.push_back(k * seconds);
            }
            // 200 evenly spaced times reach 199/37, about 5.4 passes, so repeating modes are
            // checked across several loops.
            for (int j = 0; j < 200; ++j) {
               times.push_back(j * seconds / 37.0);
            }
            for (double t : times) {
               anim.SetAnimationTime(t);
               ASSERT_LT(anim.frame_num, frames) << mode << " " << frames << " " << seconds << " " << t;
               // A loop number of -1 means the animation is finished, and then the only frame
               // allowed is -1.
               if (anim.loop_num >= 0) {
                  ASSERT_GE(anim.frame_num, 0) << mode << " " << frames << " " << seconds << " " << t;
               } else {
                  ASSERT_EQ(anim.frame_num, -1);
               }
            }
         }
      }
   }
}

// 1e300, infinity and NaN in every mode must still leave frame_num within -1 to 9.
TEST(AnimationClock, HugeAndOddTimesGiveAValidFrame) {
   for (int mode = 0; mode < 6; ++mode) {
      ClockAnimation anim(mode, 10, 2.0);
      for (double t : {1e300, HUGE_VAL, std::nan("")}) {
         anim.SetAnimationTime(t);
         EXPECT_LT(anim.frame_num, 10) << mode << " " << t;
         EXPECT_GE(anim.frame_num, -1) << mode << " " << t;
      }
   }
   ClockAnimation repeating(ANIMATION_REPEAT_FORWARDS, 10, 2.0);
   repeating.SetAnimationTime(1e300);
   // At a huge time a repeating animation must report a positive loop count.
   EXPECT_GT(repeating.loop_num, 0);
}

// The animation is at 5.1 s, in loop 2 on frame 5. SetMaxLoops re-evaluates the current time and
// returns the resulting loop: a limit of 1 ends it, and a limit of 2 brings frame 5 back.
TEST(AnimationClock, MaxLoopsEndsRepeatingAnimations) {
   ClockAnimation anim(ANIMATION_REPEAT_FORWARDS, 10, 2.0);
   anim.SetAnimationTime(5.1);
   EXPECT_EQ(anim.SetMaxLoops(1), -1);
   EXPECT_EQ(anim.frame_num, -1);
   EXPECT_EQ(anim.SetMaxLoops(2), 2);
   EXPECT_EQ(anim.frame_num, 5);
   // A negative limit is stored as -1, and the animation keeps its loop 2, so -1 imposes no limit.
   EXPECT_EQ(anim.SetMaxLoops(-5), 2);
   EXPECT_EQ(anim.max_loops, -1);
   // A limit of 0 allows only the first pass: 1.9 s is in loop 0, and 2.0 s starts loop 1, which
   // ends the animation.
   anim.SetMaxLoops(0);
   EXPECT_EQ(anim.SetAnimationTime(1.9), 0);
   EXPECT_EQ(anim.SetAnimationTime(2.0), -1);
}

// Before any time is set the clock stands on the mode's first frame: 0 forwards, numframes - 1
// backwards. fps is frames / seconds, here 4 / 1.
TEST(AnimationClock, FreshAnimationStandsOnItsFirstFrame) {
   ClockAnimation forwards(ANIMATION_REPEAT_FORWARDS, 4, 1.0);
   EXPECT_EQ(forwards.frame_num, 0);
   EXPECT_EQ(forwards.loop_num, 0);
   EXPECT_DOUBLE_EQ(forwards.fps, 4.0);
   ClockAnimation backwards(ANIMATION_ONCE_BACKWARDS, 4, 1.0);
   EXPECT_EQ(backwards.frame_num, 3);
   // With no frames, FreeAnimation must leave the count at 0.
   ClockAnimation bare(ANIMATION_ONCE_FORWARDS, 0, 1.0);
   bare.FreeAnimation();
   EXPECT_EQ(bare.numframes, 0);
}

// Zero, negative, NaN and infinite durations give no arrays, no frames and fps 0, and each is
// logged under AnimationBase::Reallocate.
TEST(AnimationClock, DurationsThatAreNotPositiveAreRefused) {
   StartHeadlessAllegro();
   for (double seconds : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
      LogCapture log;
      ClockAnimation anim(ANIMATION_REPEAT_FORWARDS, 10, seconds);
      EXPECT_FALSE(anim.Ready()) << seconds;
      EXPECT_EQ(anim.numframes, 0);
      EXPECT_EQ(anim.fps, 0.0);
      EXPECT_NE(log.Text().find("AnimationBase::Reallocate"), std::string::npos);
      // The clock keeps working and reports no frame.
      EXPECT_EQ(anim.SetAnimationTime(1.0), -1);
      EXPECT_EQ(anim.AdvanceTime(1.0), -1);
   }
   // A refused reallocation on a live animation keeps its 5 frames and their values; the x of 7
   // set before survives at frame 4.
   ClockAnimation kept(ANIMATION_ONCE_FORWARDS, 5, 1.0);
   kept.SetAllXPositions(7);
   {
      LogCapture log;
      kept.Reallocate(3, 0.0);
   }
   EXPECT_EQ(kept.numframes, 5);
   EXPECT_EQ(kept.xposition[4], 7);
   // This capture stays open to the end of the test, so the message from the negative frame count
   // is caught too.
   LogCapture log;
   ClockAnimation negative(ANIMATION_ONCE_FORWARDS, -2, 1.0);
   EXPECT_FALSE(negative.Ready());
}

TEST(AnimationClock, SetFrameNumberChecksTheRangeButNotTheLoopLimit) {
   ClockAnimation anim(ANIMATION_ONCE_FORWARDS, 10, 2.0);
   EXPECT_EQ(anim.SetFrameNumber(10), -1);
   EXPECT_EQ(anim.frame_num, -1);
   EXPECT_EQ(anim.loop_num, -1);
   EXPECT_DOUBLE_EQ(anim.anim_time, 2.0);
   EXPECT_EQ(anim.SetFrameNumber(0), 0);
   EXPECT_EQ(anim.frame_num, 0);
   EXPECT_EQ(anim.SetFrameNumber(7), 0);
   EXPECT_DOUBLE_EQ(anim.anim_time, 1.4);
   EXPECT_EQ(anim.SetFrameNumber(-1), -1);
   // Five frames apart at 5 frames per second is 1 s.
   EXPECT_DOUBLE_EQ(anim.TimeBetweenFrames(2, 7), 1.0);
}

// 8 frames over 1 s: a frame lasts 0.125 s, longer than a 1/60 s tick. The
// frame set is the frame shown, and the next tick runs on from it in the
// mode's direction; set while paused, it stays shown until the clock runs.
TEST(AnimationClock, SetFrameNumberShowsThatFrameAndRunsOnInTheModesDirection) {
   // 1/60 s is shorter than a 0.125 s frame, so a tick stays on the frame that was set. 0.13 s is
   // longer than a frame, so it moves exactly one frame on.
   const double TICK = 1.0 / 60.0;
   const double CROSSING = 0.13;  // past the end of the frame set
   struct Case {
      int mode;
      int frame;
      double tick;
      int shown;
      int loop;
   };
   // ONCE_BACKWARDS frame 2 sits at backward step 7 - 2 = 5, that is 0.625 s. Adding 0.13 s gives
   // 0.755 s, or 6.04 steps, so frame 1 is shown. REPEAT_BACKWARDS from frame 0 crosses into loop
   // 1 and wraps to frame 7.
   const std::vector<Case> cases = {
      {ANIMATION_ONCE_BACKWARDS, 2, TICK, 2, 0},
      {ANIMATION_ONCE_BACKWARDS, 2, CROSSING, 1, 0},
      {ANIMATION_ONCE_BACKWARDS, 3, TICK, 3, 0},
      {ANIMATION_ONCE_BACKWARDS, 7, TICK, 7, 0},
      {ANIMATION_ONCE_BACKWARDS, 7, CROSSING, 6, 0},
      {ANIMATION_ONCE_BACKWARDS, 0, TICK, 0, 0},
      {ANIMATION_ONCE_BACKWARDS, 0, CROSSING, -1, -1},
      {ANIMATION_REPEAT_BACKWARDS, 2, TICK, 2, 0},
      {ANIMATION_REPEAT_BACKWARDS, 2, CROSSING, 1, 0},
      {ANIMATION_REPEAT_BACKWARDS, 3, TICK, 3, 0},
      {ANIMATION_REPEAT_BACKWARDS, 6, CROSSING, 5, 0},
      {ANIMATION_REPEAT_BACKWARDS, 0, TICK, 0, 0},
      {ANIMATION_REPEAT_BACKWARDS, 0, CROSSING, 7, 1},
      {ANIMATION_ONCE_FORWARDS, 2, TICK, 2, 0},
      {ANIMATION_ONCE_FORWARDS, 2, CROSSING, 3, 0},
      {ANIMATION_ONCE_FORWARDS, 7, CROSSING, -1, -1},
      {ANIMATION_REPEAT_FORWARDS, 7, CROSSING, 0, 1},
      // The forwards-and-backwards modes take the frame in their forward
      // half; from the last frame they turn back.
      {ANIMATION_ONCE_FORWARDS_AND_BACKWARDS, 2, TICK, 2, 0},
      {ANIMATION_ONCE_FORWARDS_AND_BACKWARDS, 2, CROSSING, 3, 0},
      {ANIMATION_ONCE_FORWARDS_AND_BACKWARDS, 7, CROSSING, 7, 0},
      {ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS, 5, CROSSING, 6, 0},
      {ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS, 7, CROSSING, 7, 0},
   };
   for (const Case& c : cases) {
      for (bool paused : {false, true}) {
         SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", frame " << c.frame << ", tick " << c.tick
                                         << (paused ? ", set while paused" : ""));
         ClockAnimation anim(c.mode, 8, 1.0);
         // The clock is moved off its fresh state first, so SetFrameNumber must replace a running
         // time rather than rely on the starting one.
         anim.SetAnimationTime(0.6);
         anim.paused = paused;
         EXPECT_EQ(anim.SetFrameNumber(c.frame), 0);
         EXPECT_EQ(anim.frame_num, c.frame);
         if (paused) {
            // While paused a tick returns the current loop 0 and leaves the frame that was set.
            EXPECT_EQ(anim.AdvanceTime(TICK), 0);
            EXPECT_EQ(anim.frame_num, c.frame);
            anim.paused = false;
         }
         EXPECT_EQ(anim.AdvanceTime(c.tick), c.loop);
         EXPECT_EQ(anim.frame_num, c.shown);
      }
   }
}

// Every frame of every mode, at frame counts and durations whose frame
// times k / fps round down onto the frame before: the time set lies at the
// start of the frame as the mode's first pass reaches it, and the clock
// read there again, or a tiny tick later, shows the same frame.
TEST(AnimationClock, SetFrameNumberGivesATimeThatShowsThatFrame) {
   // These frame counts and durations make k / fps inexact in floating point, which is where a
   // time could round onto the frame before.
   for (int mode = 0; mode < 6; ++mode) {
      const bool backward = mode == ANIMATION_ONCE_BACKWARDS || mode == ANIMATION_REPEAT_BACKWARDS;
      for (int frames : {1, 3, 7, 8, 10, 13, 49}) {
         for (double seconds : {0.1, 0.3, 1.0 / 3.0, 0.7, 2.0, 7.7}) {
            ClockAnimation anim(mode, frames, seconds);
            const double frame_time = seconds / frames;
            for (int f = 0; f < frames; ++f) {
               SCOPED_TRACE(testing::Message() << "mode " << mode << ", frame " << f << " of " << frames << " over "
                                               << seconds << " s");
               ASSERT_EQ(anim.SetFrameNumber(f), 0);
               // k is the frame's step along the mode's first pass; backwards modes count from the
               // last frame, so with 8 frames frame 2 is step 5.
               const int k = backward ? frames - 1 - f : f;
               const double t = anim.anim_time;
               // The tolerance scales with the duration, so long animations get proportionally
               // more room.
               EXPECT_NEAR(t, k * frame_time, 1e-9 * seconds);
               ASSERT_EQ(anim.SetAnimationTime(t), 0);
               ASSERT_EQ(anim.frame_num, f);
               // A thousandth of a frame later the same frame must still show.
               ASSERT_EQ(anim.AdvanceTime(frame_time / 1000.0), 0);
               ASSERT_EQ(anim.frame_num, f);
            }
         }
      }
   }
}

// Outside the animation there is no frame to show, in every mode; the time
// set lies before the start or after the end of a pass in the mode's
// direction, and the loop limit plays no part.
TEST(AnimationClock, SetFrameNumberOutsideTheFramesShowsNone) {
   for (int mode = 0; mode < 6; ++mode) {
      const bool backward = mode == ANIMATION_ONCE_BACKWARDS || mode == ANIMATION_REPEAT_BACKWARDS;
      for (int frame : {-1, 8, INT_MIN, INT_MAX}) {
         SCOPED_TRACE(testing::Message() << "mode " << mode << ", frame " << frame);
         ClockAnimation anim(mode, 8, 1.0);
         // A loop limit of 0 is set to show that it does not turn these refusals into anything
         // else.
         anim.SetMaxLoops(0);
         EXPECT_EQ(anim.SetFrameNumber(frame), -1);
         EXPECT_EQ(anim.frame_num, -1);
         EXPECT_EQ(anim.loop_num, -1);
         // A time is stored even with no frame. Forwards it is frame / 8, backwards (7 - frame) /
         // 8, so frame 8 backwards gives -0.125 s, before the start. The sum is taken in double,
         // so INT_MIN and INT_MAX do not overflow.
         const double k = backward ? 7.0 - frame : static_cast<double>(frame);
         EXPECT_DOUBLE_EQ(anim.anim_time, k / 8.0);
      }
      // Under the same zero limit a real frame is accepted in loop 0.
      ClockAnimation limited(mode, 8, 1.0);
      limited.SetMaxLoops(0);
      EXPECT_EQ(limited.SetFrameNumber(5), 0) << mode;
      EXPECT_EQ(limited.loop_num, 0) << mode;
   }
}

// Speed multiplies the tick: 1.5 s at speed 2 moves the time to 3.0 s, which is loop 1.
TEST(AnimationClock, AdvanceTimeFollowsSpeedAndPause) {
   ClockAnimation anim(ANIMATION_REPEAT_FORWARDS, 10, 2.0);
   anim.SetSpeed(2.0);
   EXPECT_EQ(anim.AdvanceTime(1.5), 1);
   EXPECT_DOUBLE_EQ(anim.anim_time, 3.0);
   anim.paused = true;
   // While paused the time stays put and the current loop, 1, is returned.
   EXPECT_EQ(anim.AdvanceTime(10.0), 1);
   EXPECT_DOUBLE_EQ(anim.anim_time, 3.0);
   anim.paused = false;
   // A negative speed runs time backwards: 3.0 - 1.5 gives 1.5 s, back in loop 0.
   anim.SetSpeed(-1.0);
   EXPECT_EQ(anim.AdvanceTime(1.5), 0);
   EXPECT_DOUBLE_EQ(anim.anim_time, 1.5);
   // At speed 0 even a large tick leaves the time unchanged.
   anim.SetSpeed(0.0);
   anim.AdvanceTime(100.0);
   EXPECT_DOUBLE_EQ(anim.anim_time, 1.5);
}

// A step whose new time is not a number leaves the clock where it was, so
// the ticks after it carry on from there; an infinite tick at speed 1 ends
// a single pass and leaves a repeating animation on a frame that exists.
TEST(AnimationClock, StepsThatGiveNoNumberLeaveTheClockWhereItIs) {
   struct Step {
      const char* what;
      double dt, speed;
   };
   const Step steps[] = {
      {"NaN tick", std::nan(""), 1.0},
      {"NaN speed", 0.1, std::nan("")},
      {"infinite tick at speed 0", HUGE_VAL, 0.0},
      {"minus infinite tick at speed 0", -HUGE_VAL, 0.0},
   };
   // The steps share one animation, so each must leave 0.5 s in place for the next.
   for (int mode = 0; mode < 6; ++mode) {
      ClockAnimation anim(mode, 10, 2.0);
      anim.SetAnimationTime(0.5);
      const int frame = anim.frame_num;
      const int loop = anim.loop_num;
      for (const Step& step : steps) {
         SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << step.what);
         anim.SetSpeed(step.speed);
         EXPECT_EQ(anim.AdvanceTime(step.dt), loop);
         EXPECT_EQ(anim.anim_time, 0.5);
         EXPECT_EQ(anim.frame_num, frame);
      }
      // After the steps, a normal tick must carry on from 0.5 s.
      anim.SetSpeed(1.0);
      anim.AdvanceTime(0.1);
      EXPECT_DOUBLE_EQ(anim.anim_time, 0.6) << "mode " << mode;
      // An infinite tick at speed 1 must still leave a frame within -1 to 9.
      anim.AdvanceTime(HUGE_VAL);
      EXPECT_GE(anim.frame_num, -1) << "mode " << mode;
      EXPECT_LT(anim.frame_num, 10) << "mode " << mode;
      // Modes up to ONCE_FORWARDS_AND_BACKWARDS are the single-pass ones, so an infinite tick ends
      // them.
      if (mode <= ANIMATION_ONCE_FORWARDS_AND_BACKWARDS) {
         EXPECT_EQ(anim.frame_num, -1) << "mode " << mode << ": a single pass is over";
      }
   }
}

TEST(AnimationClock, TrailsAndLoopModesOutsideTheTable) {
   ClockAnimation anim(ANIMATION_ONCE_FORWARDS, 10, 2.0);
   // A negative trail count is stored as 0, and 0 frames per trail as 1.
   anim.SetTrails(-3, 0);
   EXPECT_EQ(anim.num_trails, 0);
   EXPECT_EQ(anim.frames_per_trail, 1);
   anim.SetTrails(2, 3);
   EXPECT_EQ(anim.num_trails, 2);
   EXPECT_EQ(anim.frames_per_trail, 3);

   // Mode 9 is outside the modes 0 to 5. The clock stores the time but keeps the frame set by
   // SetFrameNumber.
   ClockAnimation odd(9, 10, 2.0);
   odd.SetFrameNumber(4);
   EXPECT_EQ(odd.SetAnimationTime(1.9), 0);
   EXPECT_EQ(odd.frame_num, 4);
   EXPECT_DOUBLE_EQ(odd.anim_time, 1.9);
}

// Fresh arrays hold null, unowned bitmaps, positions and colours of 0, rotation 0 and scale 1.
TEST(AnimationClock, ReallocationFillsInitialValues) {
   ClockAnimation anim(ANIMATION_ONCE_FORWARDS, 3, 1.0);
   ASSERT_TRUE(anim.Ready());
   for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(anim.GetBitmap(i), nullptr);
      EXPECT_FALSE(anim.bitmap_owned[i]);
      EXPECT_EQ(anim.GetXPosition(i), 0);
      EXPECT_EQ(anim.GetYPosition(i), 0);
      EXPECT_EQ(anim.GetRotation(i), 0.0f);
      EXPECT_EQ(anim.GetScale(i), 1.0f);
      EXPECT_EQ(anim.GetColor1(i), 0);
      EXPECT_EQ(anim.GetColor2(i), 0);
   }
   // With mask 0x2, the checks require the position array to exist while bitmaps and scale stay
   // unallocated.
   ClockAnimation positions_only(ANIMATION_ONCE_FORWARDS, 3, 1.0, 0x2);
   EXPECT_TRUE(positions_only.xposition != nullptr);
   EXPECT_TRUE(positions_only.bitmaps == nullptr);
   EXPECT_TRUE(positions_only.scale == nullptr);
}

// One owned bitmap on frames 0 to 2 must be destroyed once. The unowned one on frame 3 must
// survive, and freeing resets frame and loop to 0.
TEST(AnimationClock, FreeingDestroysASharedOwnedBitmapOnce) {
   StartHeadlessAllegro();
   // Under the sanitizer build a second destroy, or none, fails this test.
   ClockAnimation anim(ANIMATION_ONCE_FORWARDS, 4, 1.0);
   BITMAP* shared = create_bitmap_ex(32, 4, 4);
   BITMAP* borrowed = create_bitmap_ex(32, 4, 4);
   anim.SetBitmap(shared, true, 0);
   anim.SetBitmapRange(shared, true, 1, 3);
   anim.SetBitmap(borrowed, false, 3);
   anim.FreeAnimation();
   EXPECT_TRUE(anim.bitmaps == nullptr);
   EXPECT_EQ(anim.frame_num, 0);
   EXPECT_EQ(anim.loop_num, 0);
   clear_to_color(borrowed, 0);  // still alive
   destroy_bitmap(borrowed);
}

// Clearing frame 0 must not destroy first, since frames 1 and 2 still own it; replacing all of
// them lets it go.
TEST(AnimationClock, ReplacedOwnedBitmapsAreDestroyedWhenNoFrameHoldsThem) {
   StartHeadlessAllegro();
   ClockAnimation anim(ANIMATION_ONCE_FORWARDS, 3, 1.0);
   BITMAP* first = create_bitmap_ex(32, 4, 4);
   anim.SetAllBitmaps(first, true);
   anim.SetBitmap(nullptr, false, 0);
   clear_to_color(anim.GetBitmap(2), 0);  // frames 1 and 2 keep it alive
   BITMAP* second = create_bitmap_ex(32, 4, 4);
   anim.SetAllBitmaps(second, true);  // the last holder of first lets go
   // Giving the same owned bitmap again keeps one owner.
   anim.SetBitmap(second, true, 1);
   anim.SetAllBitmaps(second, true);
   EXPECT_EQ(anim.GetBitmap(0), second);
}

// Frame 1 shows bmp without owning it. When frame 0 gives up its owned copy, the bitmap must
// survive for frame 1, as the clear shows.
TEST(AnimationClock, AnUnownedFrameOfAnOwnedBitmapKeepsItAlive) {
   StartHeadlessAllegro();
   ClockAnimation anim(ANIMATION_ONCE_FORWARDS, 2, 1.0);
   BITMAP* bmp = create_bitmap_ex(32, 4, 4);
   anim.SetBitmap(bmp, false, 1);
   anim.SetBitmap(bmp, true, 0);
   anim.SetBitmap(nullptr, false, 0);
   clear_to_color(anim.GetBitmap(1), 0);
}

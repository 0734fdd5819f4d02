#include "views/AnimationBase.h"

#include <climits>
#include <cmath>

#include "core/Log.h"
#include "core/TextFormat.h"
#include "views/ColorRamps.h"
#include "views/FrameMath.h"

AnimationBase::AnimationBase(int mode)
   : anim_x(0),
     anim_y(0),
     loop_mode(mode),
     duration(0.0),
     fps(0.0),
     anim_time(0.0),
     speed(1.0),
     numframes(0),
     frame_num(-1),
     loop_num(-1),
     max_loops(-1),
     num_trails(0),
     frames_per_trail(1),
     paused(false) {}

AnimationBase::~AnimationBase() = default;

void AnimationBase::Reallocate(int /*numframes*/, double /*duration*/) {}

void AnimationBase::FreeAnimation() {
   // Dropping the shares destroys every owned bitmap that no frame of this
   // animation or of a copy still holds, each exactly once.
   bitmap_refs.reset();
   bitmaps.reset();
   bitmap_owned.reset();
   xposition.reset();
   yposition.reset();
   rotation.reset();
   scale.reset();
   color1.reset();
   color2.reset();
   numframes = 0;
   fps = 0.0;
   frame_num = 0;
   loop_num = 0;
}

bool AnimationBase::AllocateFrames(int frames, double seconds, unsigned int arrays) {
   if (frames < 0 || !std::isfinite(seconds) || seconds <= 0.0) {
      LogLine(FormatString("AnimationBase::Reallocate - %d frames over %g seconds refused!", frames, seconds));
      return false;
   }
   AnimationBase::FreeAnimation();
   numframes = frames;
   duration = seconds;
   fps = numframes / duration;
   // The arrays do not exist yet: an override of SetAnimationTime must not
   // touch them.
   SetAnimationTime(0.0);
   const int n = numframes;
   if (arrays & FRAME_BITMAPS) {
      bitmaps.reset(new BITMAP*[n]());
      bitmap_owned.reset(new bool[n]());
      bitmap_refs.reset(new std::shared_ptr<BITMAP>[n]);
   }
   if (arrays & FRAME_POSITIONS) {
      xposition.reset(new int[n]());
      yposition.reset(new int[n]());
   }
   if (arrays & FRAME_ROTATION) {
      rotation.reset(new double[n]());
   }
   if (arrays & FRAME_SCALE) {
      scale.reset(new double[n]);
      for (int i = 0; i < n; ++i) {
         scale[i] = 1.0;
      }
   }
   if (arrays & FRAME_COLORS) {
      color1.reset(new int[n]());
      color2.reset(new int[n]());
   }
   return true;
}

bool AnimationBase::HasFrameArrays(unsigned int arrays) const {
   if ((arrays & FRAME_BITMAPS) && !(bitmaps && bitmap_owned)) return false;
   if ((arrays & FRAME_POSITIONS) && !(xposition && yposition)) return false;
   if ((arrays & FRAME_ROTATION) && !rotation) return false;
   if ((arrays & FRAME_SCALE) && !scale) return false;
   if ((arrays & FRAME_COLORS) && !(color1 && color2)) return false;
   return true;
}

void AnimationBase::CopyFramesFrom(const AnimationBase& other) {
   if (&other == this) {
      return;
   }
   const int n = numframes < other.numframes ? numframes : other.numframes;
   for (int i = 0; i < n; ++i) {
      if (bitmaps && other.bitmaps) {
         bitmaps[i] = other.bitmaps[i];
         bitmap_owned[i] = false;
         bitmap_refs[i] = other.bitmap_refs ? other.bitmap_refs[i] : nullptr;
      }
      if (xposition && other.xposition) {
         xposition[i] = other.xposition[i];
         yposition[i] = other.yposition[i];
      }
      if (rotation && other.rotation) rotation[i] = other.rotation[i];
      if (scale && other.scale) scale[i] = other.scale[i];
      if (color1 && other.color1) {
         color1[i] = other.color1[i];
         color2[i] = other.color2[i];
      }
   }
}

double AnimationBase::FrameStep() const {
   return fps > 0.0 ? 1.0 / fps : 0.0;
}

AnimationBase::FrameSpan AnimationBase::ExistingFrames(int first, int end, unsigned int arrays) const {
   if (!HasFrameArrays(arrays)) {
      return {0, 0};
   }
   const int from = first < 0 ? 0 : first;
   const int to = end > numframes ? numframes : end;
   return from < to ? FrameSpan{from, to} : FrameSpan{0, 0};
}

AnimationBase::FrameSpan AnimationBase::ExistingFrame(int frame, unsigned int arrays) const {
   // Not ExistingFrames(frame, frame + 1): the sum overflows at INT_MAX.
   if (frame < 0 || frame >= numframes || !HasFrameArrays(arrays)) {
      return {0, 0};
   }
   return {frame, frame + 1};
}

long long AnimationBase::FirstTrailFrame() const {
   return static_cast<long long>(frame_num) - static_cast<long long>(frames_per_trail) * num_trails;
}

// The frame r seconds into a forward pass. Floating-point rounding can put a
// time just below the duration onto frame numframes, one past the last.
int AnimationBase::ForwardFrame(double r) const {
   if (numframes <= 0) {
      return -1;
   }
   const double f = r * fps;
   if (!(f > 0.0)) {
      return 0;
   }
   if (f >= numframes) {
      return numframes - 1;
   }
   return static_cast<int>(f);
}

int AnimationBase::BackwardFrame(double r) const {
   const int forward = ForwardFrame(r);
   return forward < 0 ? -1 : numframes - 1 - forward;
}

int AnimationBase::SetAnimationTime(double t) {
   anim_time = t;
   const double d = duration;
   if (loop_mode >= ANIMATION_ONCE_FORWARDS && loop_mode <= ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS) {
      // Without a positive duration (never allocated, or refused) there is
      // no pass to be in.
      if (std::isnan(t) || t < 0.0 || !(d > 0.0)) {
         frame_num = -1;
         loop_num = -1;
      } else if (loop_mode <= ANIMATION_ONCE_FORWARDS_AND_BACKWARDS) {
         const double end = loop_mode == ANIMATION_ONCE_FORWARDS_AND_BACKWARDS ? 2.0 * d : d;
         if (t >= end) {
            frame_num = -1;
            loop_num = -1;
         } else {
            loop_num = 0;
            if (loop_mode == ANIMATION_ONCE_FORWARDS || (loop_mode == ANIMATION_ONCE_FORWARDS_AND_BACKWARDS && t < d)) {
               frame_num = ForwardFrame(t);
            } else if (loop_mode == ANIMATION_ONCE_BACKWARDS) {
               frame_num = BackwardFrame(t);
            } else {
               frame_num = BackwardFrame(t - d);
            }
         }
      } else {
         const double pass = loop_mode == ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS ? 2.0 * d : d;
         // The loop count saturates rather than overflow an int for times
         // far beyond any real run.
         double loops = t >= pass ? std::trunc(t / pass) : 0.0;
         if (loops > INT_MAX) {
            loops = INT_MAX;
         }
         const double r = t - loops * pass;
         loop_num = static_cast<int>(loops);
         if (loop_mode == ANIMATION_REPEAT_FORWARDS) {
            frame_num = ForwardFrame(r);
         } else if (loop_mode == ANIMATION_REPEAT_BACKWARDS) {
            frame_num = BackwardFrame(r);
         } else {
            frame_num = r < d ? ForwardFrame(r) : BackwardFrame(r - d);
         }
      }
   }
   if (max_loops != -1 && loop_num > max_loops) {
      frame_num = -1;
      loop_num = -1;
   }
   return loop_num;
}

// The time at which the clock reaches frame in the first pass of the loop
// mode, so that the frame set is the frame shown and the time runs on from
// it in the mode's direction. A backward pass shows frame numframes - 1 - k
// from k / fps on; the forwards-and-backwards modes find the frame in their
// forward half. A frame outside the animation maps the same way, onto a time
// before the start or after the end of a pass.
double AnimationBase::FrameStartTime(int frame) const {
   if (!(fps > 0.0)) {
      return 0.0;
   }
   const bool backward = loop_mode == ANIMATION_ONCE_BACKWARDS || loop_mode == ANIMATION_REPEAT_BACKWARDS;
   // In double: numframes - 1 - frame overflows an int for frames near INT_MIN.
   const double k = backward ? static_cast<double>(numframes) - 1.0 - frame : static_cast<double>(frame);
   double t = k / fps;
   if (frame < 0 || frame >= numframes) {
      return t;
   }
   // k / fps may round down far enough that truncating t * fps gives k - 1,
   // the neighbouring frame: step up to the first time that gives k. A few
   // steps at most, and the loop ends, since ForwardFrame only grows with t
   // and reaches numframes - 1.
   const int forward = static_cast<int>(k);
   while (ForwardFrame(t) < forward) {
      t = std::nextafter(t, HUGE_VAL);
   }
   return t;
}

int AnimationBase::SetFrameNumber(int frame) {
   anim_time = FrameStartTime(frame);
   if (frame < 0 || frame >= numframes) {
      frame_num = -1;
      loop_num = -1;
      return -1;
   }
   frame_num = frame;
   loop_num = 0;
   return 0;
}

void AnimationBase::SetTrails(int trails, int trail_distance) {
   num_trails = trails < 0 ? 0 : trails;
   frames_per_trail = trail_distance < 1 ? 1 : trail_distance;
}

void AnimationBase::SetAnimationPos(int x, int y) {
   anim_x = x;
   anim_y = y;
}

int AnimationBase::AdvanceTime(double dt) {
   if (paused) {
      return loop_num;
   }
   // A step that gives no number (a NaN tick or speed, an infinite tick at
   // speed 0) leaves the clock where it is: a NaN time would stay NaN
   // through every step after it, and the animation would never show again.
   const double t = anim_time + dt * speed;
   if (std::isnan(t)) {
      return loop_num;
   }
   return SetAnimationTime(t);
}

int AnimationBase::SetMaxLoops(int max) {
   max_loops = max < -1 ? -1 : max;
   return SetAnimationTime(anim_time);
}

void AnimationBase::SetSpeed(double factor) {
   speed = factor;
}

double AnimationBase::TimeBetweenFrames(int frame1, int frame2) const {
   // In double: the difference of two far-apart frames overflows an int.
   return fps > 0.0 ? (static_cast<double>(frame2) - frame1) / fps : 0.0;
}

BITMAP* AnimationBase::GetBitmap(int frame) const { return bitmaps[frame]; }
int AnimationBase::GetXPosition(int frame) const { return xposition[frame]; }
int AnimationBase::GetYPosition(int frame) const { return yposition[frame]; }
float AnimationBase::GetRotation(int frame) const { return static_cast<float>(rotation[frame]); }
float AnimationBase::GetScale(int frame) const { return static_cast<float>(scale[frame]); }
int AnimationBase::GetColor1(int frame) const { return color1[frame]; }
int AnimationBase::GetColor2(int frame) const { return color2[frame]; }

std::shared_ptr<BITMAP> AnimationBase::ShareOf(BITMAP* bmp) const {
   for (int i = 0; i < numframes; ++i) {
      if (bitmap_refs[i] && bitmap_refs[i].get() == bmp) {
         return bitmap_refs[i];
      }
   }
   return nullptr;
}

void AnimationBase::StoreBitmap(BITMAP* bmp, bool owned, FrameSpan span) {
   if (span.first >= span.end) {
      return;
   }
   std::shared_ptr<BITMAP> share;
   if (bmp) {
      share = ShareOf(bmp);
      if (!share && owned) {
         share.reset(bmp, [](BITMAP* b) { destroy_bitmap(b); });
         // Frames that took this bitmap before it was handed over keep it
         // alive too, or replacing the owning frame would leave them dangling.
         for (int i = 0; i < numframes; ++i) {
            if (bitmaps[i] == bmp) {
               bitmap_refs[i] = share;
            }
         }
      }
   }
   for (int i = span.first; i < span.end; ++i) {
      bitmaps[i] = bmp;
      bitmap_owned[i] = owned;
      bitmap_refs[i] = share;
   }
}

namespace {

// One value into every frame of the span (a FrameSpan).
template <typename T, typename Span, typename V>
void Fill(T* array, Span span, V value) {
   for (int i = span.first; i < span.end; ++i) {
      array[i] = value;
   }
}

}  // namespace

void AnimationBase::SetAllBitmaps(BITMAP* bmp, bool owned) { SetBitmapRange(bmp, owned, 0, numframes); }
void AnimationBase::SetBitmap(BITMAP* bmp, bool owned, int frame) {
   StoreBitmap(bmp, owned, ExistingFrame(frame, FRAME_BITMAPS));
}
void AnimationBase::SetBitmapRange(BITMAP* bmp, bool owned, int first, int end) {
   StoreBitmap(bmp, owned, ExistingFrames(first, end, FRAME_BITMAPS));
}

void AnimationBase::SetAllXPositions(int x) { SetXPositionRange(x, 0, numframes); }
void AnimationBase::SetXPosition(int x, int frame) {
   Fill(xposition.get(), ExistingFrame(frame, FRAME_POSITIONS), x);
}
void AnimationBase::SetXPositionRange(int x, int first, int end) {
   Fill(xposition.get(), ExistingFrames(first, end, FRAME_POSITIONS), x);
}

void AnimationBase::SetAllYPositions(int y) { SetYPositionRange(y, 0, numframes); }
void AnimationBase::SetYPosition(int y, int frame) {
   Fill(yposition.get(), ExistingFrame(frame, FRAME_POSITIONS), y);
}
void AnimationBase::SetYPositionRange(int y, int first, int end) {
   Fill(yposition.get(), ExistingFrames(first, end, FRAME_POSITIONS), y);
}

void AnimationBase::SetAllPositions(int x, int y) { SetPositionRange(x, y, 0, numframes); }
void AnimationBase::SetPosition(int x, int y, int frame) {
   SetXPosition(x, frame);
   SetYPosition(y, frame);
}
void AnimationBase::SetPositionRange(int x, int y, int first, int end) {
   SetXPositionRange(x, first, end);
   SetYPositionRange(y, first, end);
}

void AnimationBase::SetAllRotations(double degrees) { SetRotationRange(degrees, 0, numframes); }
void AnimationBase::SetRotation(double degrees, int frame) {
   Fill(rotation.get(), ExistingFrame(frame, FRAME_ROTATION), NormalizeDegrees(degrees));
}
void AnimationBase::SetRotationRange(double degrees, int first, int end) {
   Fill(rotation.get(), ExistingFrames(first, end, FRAME_ROTATION), NormalizeDegrees(degrees));
}

void AnimationBase::SetAllScales(double factor) { SetScaleRange(factor, 0, numframes); }
void AnimationBase::SetScale(double factor, int frame) {
   Fill(scale.get(), ExistingFrame(frame, FRAME_SCALE), factor);
}
void AnimationBase::SetScaleRange(double factor, int first, int end) {
   Fill(scale.get(), ExistingFrames(first, end, FRAME_SCALE), factor);
}

void AnimationBase::SetAllColor1(int color) { SetColor1Range(color, 0, numframes); }
void AnimationBase::SetColor1(int color, int frame) {
   Fill(color1.get(), ExistingFrame(frame, FRAME_COLORS), color);
}
void AnimationBase::SetColor1Range(int color, int first, int end) {
   Fill(color1.get(), ExistingFrames(first, end, FRAME_COLORS), color);
}

void AnimationBase::SetAllColor2(int color) { SetColor2Range(color, 0, numframes); }
void AnimationBase::SetColor2(int color, int frame) {
   Fill(color2.get(), ExistingFrame(frame, FRAME_COLORS), color);
}
void AnimationBase::SetColor2Range(int color, int first, int end) {
   Fill(color2.get(), ExistingFrames(first, end, FRAME_COLORS), color);
}

namespace {

// The motion sum s(t) at frame first + k, t = k / fps, as a running sum.
template <typename Store>
void RunMotion(double step, double value, double velocity, double acceleration, int first, int end,
               Store store) {
   double t = 0.0;
   for (int i = first; i < end; ++i) {
      store(i, value + velocity * t + acceleration * 0.5 * t * t);
      t += step;
   }
}

}  // namespace

void AnimationBase::SetXMotion(double value, double velocity, double acceleration, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_POSITIONS);
   RunMotion(FrameStep(), value, velocity, acceleration, span.first, span.end,
             [this](int i, double s) { xposition[i] = TruncToInt(s); });
}

void AnimationBase::SetYMotion(double value, double velocity, double acceleration, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_POSITIONS);
   RunMotion(FrameStep(), value, velocity, acceleration, span.first, span.end,
             [this](int i, double s) { yposition[i] = TruncToInt(s); });
}

void AnimationBase::SetRotationMotion(double value, double velocity, double acceleration, int first,
                                      int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_ROTATION);
   RunMotion(FrameStep(), value, velocity, acceleration, span.first, span.end,
             [this](int i, double s) { rotation[i] = std::trunc(NormalizeDegrees(s)); });
}

void AnimationBase::SetColor1HsvRamp(double hue, double hue_rate, double sat, double sat_rate, double val,
                                     double val_rate, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_COLORS);
   MakeHsvRamp(this, color1.get(), hue, hue_rate, sat, sat_rate, val, val_rate, span.first, span.end);
}

void AnimationBase::SetColor2HsvRamp(double hue, double hue_rate, double sat, double sat_rate, double val,
                                     double val_rate, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_COLORS);
   MakeHsvRamp(this, color2.get(), hue, hue_rate, sat, sat_rate, val, val_rate, span.first, span.end);
}

void AnimationBase::SetColor1RgbRamp(int color_from, int color_to, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_COLORS);
   MakeRgbRamp(this, color1.get(), color_from, color_to, span.first, span.end);
}

void AnimationBase::SetColor2RgbRamp(int color_from, int color_to, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_COLORS);
   MakeRgbRamp(this, color2.get(), color_from, color_to, span.first, span.end);
}

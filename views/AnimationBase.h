#ifndef VIEWS_ANIMATIONBASE_H
#define VIEWS_ANIMATIONBASE_H

#include <memory>

#include <allegro.h>

// How the clock turns the animation time into a frame and a loop number.
enum AnimationLoopMode {
   ANIMATION_ONCE_FORWARDS = 0,
   ANIMATION_ONCE_BACKWARDS = 1,
   ANIMATION_ONCE_FORWARDS_AND_BACKWARDS = 2,
   ANIMATION_REPEAT_FORWARDS = 3,
   ANIMATION_REPEAT_BACKWARDS = 4,
   ANIMATION_REPEAT_FORWARDS_AND_BACKWARDS = 5
};

// The clock and the per-frame values of an animation: numframes frames spread
// evenly over duration seconds, each per-frame array numframes long (or null
// when the concrete class does not use it). Frame and loop -1 mean "none":
// before the start, finished, or out of range.
//
// Frame bitmaps are shared, never copied. A bitmap handed over as owned stays
// alive while any frame that holds it, in this animation or in a copy of it,
// still does, and is destroyed once after that; a bitmap not handed over is
// the caller's to keep alive and to destroy.
class AnimationBase {
public:
   std::unique_ptr<BITMAP*[]> bitmaps;
   std::unique_ptr<bool[]> bitmap_owned;
   std::unique_ptr<int[]> xposition;
   std::unique_ptr<int[]> yposition;
   std::unique_ptr<double[]> rotation;  // degrees clockwise, kept in [0, 360)
   std::unique_ptr<double[]> scale;
   std::unique_ptr<int[]> color1;  // packed at the current colour depth
   std::unique_ptr<int[]> color2;
   int anim_x;
   int anim_y;
   int loop_mode;
   double duration;
   double fps;
   double anim_time;
   double speed;
   int numframes;
   int frame_num;
   int loop_num;
   int max_loops;  // -1: unlimited
   int num_trails;
   int frames_per_trail;
   bool paused;

   explicit AnimationBase(int loop_mode);
   virtual ~AnimationBase();

   AnimationBase(const AnimationBase&) = delete;
   AnimationBase& operator=(const AnimationBase&) = delete;

   // Concrete classes free the old frames, take the new count and duration,
   // set the time to 0 and then allocate their arrays (AllocateFrames). A
   // duration that is not a positive finite number, or a negative frame
   // count, is refused and changes nothing.
   virtual void Reallocate(int numframes, double duration);
   virtual void FreeAnimation();
   // Recomputes the widget area from every frame.
   virtual void CalcDimensions() = 0;
   // The current frame (and trails) with (x, y) added to every position.
   virtual void DrawOn(BITMAP* bmp, int x, int y) = 0;
   virtual int SetAnimationTime(double t);
   // Shows frame in loop 0, with the time where the mode's first pass
   // reaches that frame, so that the next tick runs on from it in the mode's
   // direction. A frame outside the animation gives frame and loop -1 and
   // returns -1. The loop limit is not consulted.
   virtual int SetFrameNumber(int frame);
   virtual void SetTrails(int num_trails, int frames_per_trail);
   virtual void SetAnimationPos(int x, int y);

   // The per-frame step: the time moves by dt * speed unless paused, or
   // unless the new time would not be a number (a NaN tick or speed, an
   // infinite tick at speed 0), which leaves it as it is.
   int AdvanceTime(double dt);
   int SetMaxLoops(int max);
   void SetSpeed(double speed);
   double TimeBetweenFrames(int frame1, int frame2) const;

   // No bounds checks: 0 <= frame < numframes, and only arrays the class has.
   BITMAP* GetBitmap(int frame) const;
   int GetXPosition(int frame) const;
   int GetYPosition(int frame) const;
   float GetRotation(int frame) const;
   float GetScale(int frame) const;
   int GetColor1(int frame) const;
   int GetColor2(int frame) const;

   // Constant values for all frames, one frame, or first <= i < end. The
   // bitmap setters store the pointer with its ownership; a frame's earlier
   // owned bitmap is destroyed once no frame holds it any more.
   //
   // Every setter that takes frames (these, the motions and the ramps below,
   // and those of the concrete classes) keeps to the frames that exist: a
   // range is clamped to 0 <= i < numframes and the setter works on what is
   // left as if it had been given that range (a motion or a ramp starts on
   // its first frame); a single frame outside them, or an array the class
   // does not have, changes nothing. A bitmap that no frame takes stays the
   // caller's.
   void SetAllBitmaps(BITMAP* bmp, bool owned);
   void SetBitmap(BITMAP* bmp, bool owned, int frame);
   void SetBitmapRange(BITMAP* bmp, bool owned, int first, int end);
   void SetAllXPositions(int x);
   void SetXPosition(int x, int frame);
   void SetXPositionRange(int x, int first, int end);
   void SetAllYPositions(int y);
   void SetYPosition(int y, int frame);
   void SetYPositionRange(int y, int first, int end);
   void SetAllPositions(int x, int y);
   void SetPosition(int x, int y, int frame);
   void SetPositionRange(int x, int y, int first, int end);
   void SetAllRotations(double degrees);
   void SetRotation(double degrees, int frame);
   void SetRotationRange(double degrees, int first, int end);
   void SetAllScales(double scale);
   void SetScale(double scale, int frame);
   void SetScaleRange(double scale, int first, int end);
   void SetAllColor1(int color);
   void SetColor1(int color, int frame);
   void SetColor1Range(int color, int first, int end);
   void SetAllColor2(int color);
   void SetColor2(int color, int frame);
   void SetColor2Range(int color, int first, int end);

   // value + velocity * t + acceleration * t * t / 2, t counted from 0 at
   // frame first in steps of one frame time.
   void SetXMotion(double value, double velocity, double acceleration, int first, int end);
   void SetYMotion(double value, double velocity, double acceleration, int first, int end);
   // Normalised into [0, 360), then truncated to whole degrees.
   void SetRotationMotion(double value, double velocity, double acceleration, int first, int end);

   void SetColor1HsvRamp(double hue, double hue_rate, double sat, double sat_rate, double val,
                         double val_rate, int first, int end);
   void SetColor2HsvRamp(double hue, double hue_rate, double sat, double sat_rate, double val,
                         double val_rate, int first, int end);
   void SetColor1RgbRamp(int color_from, int color_to, int first, int end);
   void SetColor2RgbRamp(int color_from, int color_to, int first, int end);

protected:
   // Which per-frame arrays a concrete class allocates.
   enum FrameArrays : unsigned int {
      FRAME_BITMAPS = 0x1,    // bitmaps and bitmap_owned
      FRAME_POSITIONS = 0x2,  // xposition and yposition
      FRAME_ROTATION = 0x4,
      FRAME_SCALE = 0x8,
      FRAME_COLORS = 0x10  // color1 and color2
   };

   // The common reallocation: the base FreeAnimation (so whatever a subclass
   // keeps besides the frames survives), the new count, duration and rate,
   // the time set to 0 through the virtual SetAnimationTime, then the arrays
   // allocated with their initial values. False, with nothing changed, when
   // the count or the duration is refused.
   bool AllocateFrames(int numframes, double duration, unsigned int arrays);
   // True when every array of the set exists.
   bool HasFrameArrays(unsigned int arrays) const;
   // Copies the other's per-frame values into the arrays both have, frame by
   // frame, for as many frames as both have. Bitmaps are shared and not
   // owned by the copy; an owned one stays alive while the copy holds it.
   void CopyFramesFrom(const AnimationBase& other);
   // The time of frame first + k for a motion: k / fps.
   double FrameStep() const;
   // Frames first <= i < end; empty when first >= end.
   struct FrameSpan {
      int first;
      int end;
   };
   // The part of first <= i < end on frames that exist, empty when the class
   // lacks one of the arrays (FrameArrays) a setter is about to write.
   FrameSpan ExistingFrames(int first, int end, unsigned int arrays) const;
   // The frame alone, or nothing when it does not exist.
   FrameSpan ExistingFrame(int frame, unsigned int arrays) const;
   // The oldest frame a trail may show: frames_per_trail * num_trails
   // before the current one; below 0 when the animation is younger.
   long long FirstTrailFrame() const;
   // Calls draw(frame) for each trail that exists, oldest first, and last for
   // the current frame.
   template <typename DrawFrame>
   void ForEachTrailFrame(DrawFrame draw) const {
      long long i = FirstTrailFrame();
      if (i < 0) {
         // Straight to the first trail that exists: a huge trail count must
         // not cost a step per skipped frame.
         i += ((-i + frames_per_trail - 1) / frames_per_trail) * frames_per_trail;
      }
      for (; i <= frame_num; i += frames_per_trail) {
         draw(static_cast<int>(i));
      }
   }

private:
   // Per frame, the share that keeps an owned bitmap alive (null for a
   // bitmap nobody handed over).
   std::unique_ptr<std::shared_ptr<BITMAP>[]> bitmap_refs;

   std::shared_ptr<BITMAP> ShareOf(BITMAP* bmp) const;
   void StoreBitmap(BITMAP* bmp, bool owned, FrameSpan span);
   int ForwardFrame(double r) const;
   int BackwardFrame(double r) const;
   double FrameStartTime(int frame) const;
};

#endif

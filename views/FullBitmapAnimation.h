#ifndef VIEWS_FULLBITMAPANIMATION_H
#define VIEWS_FULLBITMAPANIMATION_H

#include <functional>
#include <string>

#include "core/Rectangle.h"
#include "views/ScaledAnimation.h"

// Bitmap frames drawn centred on each frame's position: SOLID stretched to
// the frame's scale, TRANSPARENT scaled and turned about the bitmap's
// centre, TRANSLUCENT alpha-blended at its own size. Trail images of earlier
// frames are drawn before the current one. The area is the bounding box of
// every frame, turned and scaled, joined with the box each frame is drawn
// in at the draw type, with a margin of one pixel: it holds every pixel the
// animation draws.
class FullBitmapAnimation : public ScaledAnimation {
public:
   int drawtype;  // SOLID, TRANSPARENT or TRANSLUCENT; anything else draws nothing

   FullBitmapAnimation(std::string name, Rectangle area, int loop_mode, int drawtype, int numframes,
                       double duration, int max_loops);
   // Frames and loop limit of the other; the frame bitmaps are shared, not
   // owned by the copy (an owned one stays alive while the copy holds it).
   // The time starts at 0; anchor, speed, trails and pause are not copied.
   FullBitmapAnimation(const FullBitmapAnimation& other);
   ~FullBitmapAnimation() override;

   FullBitmapAnimation& operator=(const FullBitmapAnimation&) = delete;

   // The same copy into this animation; its own loop mode and draw type stay.
   void CopyAnimation(const FullBitmapAnimation& other);

   void Reallocate(int numframes, double duration) override;
   void FreeAnimation() override;
   void CalcDimensions() override;
   void DrawOn(BITMAP* bmp, int x, int y) override;
   void SetTrails(int num_trails, int frames_per_trail) override;
   void SetAnimationPos(int x, int y) override;

   // The frame bitmap's size times the frame's scale; 0 without a bitmap.
   int ScaledWidth(int frame) const;
   int ScaledHeight(int frame) const;
   bool AllBitmapsPresent() const;

   // A frame without a bitmap, or with one of no size, gets the position,
   // rotation 0 and scale 1. Frames outside the animation are left out.
   void SetFitCornerRange(int corner, int x, int y, int cx, int cy, int first, int end) override;

   // New bitmaps owned by the animation, one shared by all the frames it
   // covers: a copy of the source's region (memtype MEMORY, SYSTEM or VIDEO)
   // or a sub-bitmap of it, which shares the source's pixels (the source
   // must outlive the animation). When the bitmap cannot be made (no
   // source, a sub-bitmap region outside the source) the frames hold null.
   // Only frames that exist take it; none is made when no frame would.
   void SetAllBitmapsFromRegion(BITMAP* source, int x, int y, int w, int h, int memtype);
   void SetBitmapFromRegion(BITMAP* source, int x, int y, int w, int h, int frame, int memtype);
   void SetBitmapRangeFromRegion(BITMAP* source, int x, int y, int w, int h, int first, int end, int memtype);
   void SetAllBitmapsToSubBitmap(BITMAP* source, int x, int y, int w, int h);
   void SetBitmapToSubBitmap(BITMAP* source, int x, int y, int w, int h, int frame);
   void SetBitmapRangeToSubBitmap(BITMAP* source, int x, int y, int w, int h, int first, int end);

private:
   static const unsigned int FULL_FRAMES = FRAME_BITMAPS | FRAME_POSITIONS | FRAME_ROTATION | FRAME_SCALE;

   void DrawFrame(BITMAP* bmp, int x, int y, int frame);
   // The box the frame's pixels are drawn in at the draw type, with (x, y)
   // added to the frame position; false when the frame draws nothing.
   bool DrawnBox(int frame, int x, int y, Rectangle* box) const;
   // Hands the frames of span (frames that exist) one bitmap from make,
   // owned; make is not called for an empty span.
   void StoreNewBitmap(const std::function<BITMAP*()>& make, FrameSpan span);
   // Frames without a bitmap, or with one of no width (height), keep their
   // scale; in a motion they get 1.0.
   void SetScaleRangeForSize(int size, bool width, int first, int end) override;
   void RunSizeMotion(bool width, double size, double velocity, double acceleration, int first, int end) override;
};

#endif

/*
 * Keeps bitmap frames with a position and a tint for each frame, and draws the current one
 * unscaled at the widget's anchor plus that frame's offset. Construction sizes the frame arrays
 * and sets the loop limit, and copying takes the other's frame count, duration, loop limit and
 * frames. CalcDimensions and DrawOn read the same arrays, so in both a frame lies at anim_x plus
 * xposition[i] and anim_y plus yposition[i].
 */
#include "views/SimpleBitmapAnimation.h"

#include <algorithm>
#include <utility>

#include "core/resources/BitmapHandler.h"
#include "core/ColorFilters.h"

SimpleBitmapAnimation::SimpleBitmapAnimation(std::string name, Rectangle position, int loop_mode, int draw_type,
                                             int frames, double seconds, int loops)
   : AnimationWidget(loop_mode, SIMPLE_FRAMES, std::move(name), position), drawtype(draw_type) {
   Reallocate(frames, seconds);
   SetMaxLoops(loops);
}

SimpleBitmapAnimation::SimpleBitmapAnimation(const SimpleBitmapAnimation& other)
   : AnimationWidget(other.loop_mode, SIMPLE_FRAMES, other.name, other.area), drawtype(other.drawtype) {
   CopyAnimation(other);
}

SimpleBitmapAnimation::~SimpleBitmapAnimation() {
   FreeAnimation();
}

void SimpleBitmapAnimation::CopyAnimation(const SimpleBitmapAnimation& other) {
   // Copying from itself returns at once, before Reallocate touches the frame arrays the copy
   // would read.
   if (&other == this) {
      return;
   }
   Reallocate(other.numframes, other.duration);
   SetMaxLoops(other.max_loops);
   CopyFramesFrom(other);
}

void SimpleBitmapAnimation::Reallocate(int frames, double seconds) {
   ReallocateFrames(frames, seconds);
}

void SimpleBitmapAnimation::FreeAnimation() {
   AnimationBase::FreeAnimation();
}

void SimpleBitmapAnimation::CalcDimensions() {
   // Without the bitmap array there is no frame to measure, and the area is empty.
   if (!bitmaps) {
      PlaceArea(0, 0, 0, 0);
      return;
   }
   bool any = false;
   int left = 0, top = 0, right = 0, bottom = 0;
   for (int i = 0; i < numframes; ++i) {
      BITMAP* src = bitmaps[i];
      if (!src) {
         continue;
      }
      const int x1 = anim_x + xposition[i];
      const int y1 = anim_y + yposition[i];
      const int x2 = x1 + src->w - 1;
      const int y2 = y1 + src->h - 1;
      // The first bitmap seeds the bounds; for example 10x10 at (0, 0) and 4x4 at (5, -2), with
      // the anchor at 0, give left 0, top -2, right 9, bottom 9, and so an area of 10 by 12.
      if (!any) {
         left = x1, top = y1, right = x2, bottom = y2;
         any = true;
      } else {
         left = std::min(left, x1);
         top = std::min(top, y1);
         right = std::max(right, x2);
         bottom = std::max(bottom, y2);
      }
   }
   if (!any) {
      PlaceArea(0, 0, 1, 1);
      return;
   }
   PlaceArea(left, top, right - left + 1, bottom - top + 1);
}

void SimpleBitmapAnimation::DrawOn(BITMAP* bmp, int x, int y) {
   if (numframes <= 0 || frame_num < 0 || !HasFrameArrays(SIMPLE_FRAMES)) {
      return;
   }
   const int f = frame_num;
   BITMAP* src = bitmaps[f];
   if (!src) {
      return;
   }
   const int dx = x + anim_x + xposition[f];
   const int dy = y + anim_y + yposition[f];
   // color2 is the tint amount; 0 skips the tinted blits and copies the frame as it is.
   const int amount = color2[f];
   switch (drawtype) {
      case SOLID:
         if (amount != 0) {
            TintedBlit(src, bmp, 0, 0, dx, dy, src->w, src->h, color1[f], amount);
         } else {
            blit(src, bmp, 0, 0, dx, dy, src->w, src->h);
         }
         break;
      case TRANSPARENT:
         if (amount != 0) {
            TintedMaskedBlit(src, bmp, 0, 0, dx, dy, src->w, src->h, color1[f], amount);
         } else {
            MaskedBlitAnyDepth(src, bmp, 0, 0, dx, dy, src->w, src->h);
         }
         break;
      case TRANSLUCENT: {
         // Allegro's translucent sprite drawing uses the blender set last, so the alpha blender is
         // set before each translucent frame.
         set_alpha_blender();
         DrawTransSpriteAnyDepth(bmp, src, dx, dy);
         break;
      }
      default:
         break;
   }
}

#include "views/SimpleBitmapAnimation.h"

#include <algorithm>
#include <utility>

#include "core/BitmapHandler.h"
#include "core/BitmapUtility.h"
#include "views/DepthMatchedBitmap.h"

namespace {

// Copies the whole of src to (dx, dy) with every pixel moved towards color
// (packed at the current depth) by amount / 255 of the way, the amount held
// in 0..255; masked skips source pixels of src's mask colour. Reads and
// writes each pixel at its own bitmap's depth.
// TODO: the same rule as the library's tinted blits; draw through those once
// core/ has them, and drop this copy.
void TintBlit(BITMAP* src, BITMAP* dest, int dx, int dy, int color, int amount, bool masked) {
   amount = std::min(255, std::max(0, amount));
   int sx = 0, sy = 0, w = src->w, h = src->h;
   if (ClipBlitRects(src, dest, &sx, &sy, &dx, &dy, &w, &h)) {
      return;
   }
   const int src_depth = bitmap_color_depth(src);
   const int dest_depth = bitmap_color_depth(dest);
   const int mask = bitmap_mask_color(src);
   const int tr = getr(color), tg = getg(color), tb = getb(color);
   auto toward = [amount](int c, int t) { return c + amount * (t - c) / 255; };
   for (int i = 0; i < h; ++i) {
      for (int j = 0; j < w; ++j) {
         const int p = getpixel(src, sx + j, sy + i);
         if (masked && p == mask) {
            continue;
         }
         const int r = toward(getr_depth(src_depth, p), tr);
         const int g = toward(getg_depth(src_depth, p), tg);
         const int b = toward(getb_depth(src_depth, p), tb);
         putpixel(dest, dx + j, dy + i, makecol_depth(dest_depth, r, g, b));
      }
   }
}

}  // namespace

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
   const int amount = color2[f];
   switch (drawtype) {
      case SOLID:
         if (amount != 0) {
            TintBlit(src, bmp, dx, dy, color1[f], amount, false);
         } else {
            blit(src, bmp, 0, 0, dx, dy, src->w, src->h);
         }
         break;
      case TRANSPARENT:
         if (amount != 0) {
            TintBlit(src, bmp, dx, dy, color1[f], amount, true);
         } else {
            DepthMatchedBitmap from(src, bmp, false);
            if (from.get()) {
               masked_blit(from.get(), bmp, 0, 0, dx, dy, src->w, src->h);
            }
         }
         break;
      case TRANSLUCENT: {
         set_alpha_blender();
         // draw_trans_sprite takes a 32-bit source through the RGBA routine
         // by itself; any other source must match the target's depth.
         if (bitmap_color_depth(src) == 32) {
            draw_trans_sprite(bmp, src, dx, dy);
         } else {
            DepthMatchedBitmap from(src, bmp, false);
            if (from.get()) {
               draw_trans_sprite(bmp, from.get(), dx, dy);
            }
         }
         break;
      }
      default:
         break;
   }
}

/*
 * Works out a bitmap's drawable area: the clip rectangle cut to the bitmap, or the whole bitmap
 * while clipping is off.
 */
#include "core/DrawableArea.h"

#include <algorithm>

DrawableArea::DrawableArea(BITMAP* bmp) : left(0), top(0), right(bmp->w - 1LL), bottom(bmp->h - 1LL) {
   if (get_clip_state(bmp)) {
      left = std::max(bmp->cl, 0);
      top = std::max(bmp->ct, 0);
      // The clip's right edge is one past its last column; for example, 700 on a 640-wide bitmap
      // gives 639.
      right = std::min(bmp->cr, bmp->w) - 1LL;
      bottom = std::min(bmp->cb, bmp->h) - 1LL;
   }
}

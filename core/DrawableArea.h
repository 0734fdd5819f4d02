#ifndef CORE_DRAWABLE_AREA_H
#define CORE_DRAWABLE_AREA_H

#include <allegro.h>

// The pixels drawing on a bitmap may change, edges inclusive: its clip
// rectangle within the bitmap, or the whole bitmap while clipping is off
// (Allegro then trusts the caller; a routine that walks this area never
// writes outside the bitmap). The edges are 64-bit so that places anywhere
// in the int range can be measured against them without overflow.
struct DrawableArea {
   long long left, top, right, bottom;

   explicit DrawableArea(BITMAP* bmp);

   bool Empty() const { return left > right || top > bottom; }
   bool Contains(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
   long long Width() const { return right - left + 1; }
   long long Height() const { return bottom - top + 1; }
};

#endif

#include "core/ColorFilters.h"

#include <algorithm>

#include "core/BitmapUtility.h"
#include "core/Color.h"
#include "core/ColorDepth.h"
#include "core/DrawableArea.h"

namespace {

struct Rgb {
   int r, g, b;
};

// When the written bitmap is locked around a pixel loop.
enum AcquirePolicy {
   ACQUIRE_WHEN_OFFERED,  // acquire_bitmap does nothing where the driver has no lock
   ACQUIRE_VIDEO_ONLY,
   ACQUIRE_NEVER
};

class BitmapLock {
public:
   BitmapLock(BITMAP* bmp, AcquirePolicy policy)
      : bmp(policy == ACQUIRE_WHEN_OFFERED || (policy == ACQUIRE_VIDEO_ONLY && is_video_bitmap(bmp)) ? bmp
                                                                                                    : nullptr) {
      if (this->bmp) {
         acquire_bitmap(this->bmp);
      }
   }
   ~BitmapLock() {
      if (bmp) {
         release_bitmap(bmp);
      }
   }
   BitmapLock(const BitmapLock&) = delete;
   BitmapLock& operator=(const BitmapLock&) = delete;

private:
   BITMAP* bmp;
};

// The channel and packing functions of one bitmap's depth.
struct DepthOf {
   int index;
   GetChannelFunc getr, getg, getb;
   MakeColFunc makecol;

   explicit DepthOf(BITMAP* bmp) : index(ColorDepthIndex(bitmap_color_depth(bmp))) {
      bool valid = index != DEPTH_INDEX_INVALID;
      const DepthFunctionTable& t = depth_function_table;
      getr = valid ? t.getr[index] : nullptr;
      getg = valid ? t.getg[index] : nullptr;
      getb = valid ? t.getb[index] : nullptr;
      makecol = valid ? t.makecol[index] : nullptr;
   }
   bool Valid() const { return index != DEPTH_INDEX_INVALID; }
   Rgb Split(int pixel) const { return Rgb{getr(pixel), getg(pixel), getb(pixel)}; }
};

// Walks the drawable area of an in-place filter: visit(pixel, x, y).
template <typename Visit>
void WalkInPlace(BITMAP* bmp, Visit visit) {
   const DrawableArea area(bmp);
   for (int y = static_cast<int>(area.top); y <= area.bottom; ++y) {
      for (int x = static_cast<int>(area.left); x <= area.right; ++x) {
         visit(getpixel(bmp, x, y), x, y);
      }
   }
}

template <typename Recolor>
void FilterInPlace(BITMAP* bmp, bool masked, AcquirePolicy policy, Recolor recolor) {
   DepthOf depth(bmp);
   if (!depth.Valid()) {
      return;
   }
   int mask = bitmap_mask_color(bmp);
   BitmapLock lock(bmp, policy);
   WalkInPlace(bmp, [&](int pixel, int x, int y) {
      if (masked && pixel == mask) {
         return;
      }
      Rgb c = recolor(depth.Split(pixel));
      putpixel(bmp, x, y, depth.makecol(c.r, c.g, c.b));
   });
}

// Walks the clipped blit area: visit(source pixel, destination x, y).
template <typename Visit>
void WalkBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, AcquirePolicy policy,
              Visit visit) {
   if (ClipBlitRects(src, dest, &sx, &sy, &dx, &dy, &w, &h)) {
      return;
   }
   BitmapLock lock(dest, policy);
   for (int i = 0; i < h; ++i) {
      for (int j = 0; j < w; ++j) {
         visit(getpixel(src, sx + j, sy + i), dx + j, dy + i);
      }
   }
}

template <typename Recolor>
void FilterBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, bool masked,
                Recolor recolor) {
   DepthOf from(src);
   DepthOf to(dest);
   if (!from.Valid() || !to.Valid()) {
      return;
   }
   int mask = bitmap_mask_color(src);
   WalkBlit(src, dest, sx, sy, dx, dy, w, h, ACQUIRE_VIDEO_ONLY, [&](int pixel, int x, int y) {
      if (masked && pixel == mask) {
         return;
      }
      Rgb c = recolor(from.Split(pixel));
      putpixel(dest, x, y, to.makecol(c.r, c.g, c.b));
   });
}

int ClampAmount(int amount) {
   return std::clamp(amount, 0, 255);
}

// c + amount (t - c) / 255, the division truncating towards zero.
struct Tint {
   Rgb target;
   int amount;
   Rgb operator()(Rgb c) const {
      return Rgb{c.r + amount * (target.r - c.r) / 255, c.g + amount * (target.g - c.g) / 255,
                 c.b + amount * (target.b - c.b) / 255};
   }
};

Tint TintAtDepthOf(BITMAP* bmp, int color, int amount) {
   DepthOf depth(bmp);
   return Tint{depth.Split(color), ClampAmount(amount)};
}

// The blits read the tint colour at Allegro's current depth.
Tint TintAtCurrentDepth(int color, int amount) {
   return Tint{Rgb{getr(color), getg(color), getb(color)}, ClampAmount(amount)};
}

struct Hue {
   float hue;
   Rgb operator()(Rgb c) const {
      float h, s, v;
      rgb_to_hsv(c.r, c.g, c.b, &h, &s, &v);
      hsv_to_rgb(hue, s, v, &c.r, &c.g, &c.b);
      return c;
   }
};

float ClampHue(float hue) {
   return std::clamp(hue, 0.0f, 360.0f);
}

Rgb Invert(Rgb c) {
   return Rgb{255 - c.r, 255 - c.g, 255 - c.b};
}

Rgb InvertHsvValue(Rgb c) {
   float h, s, v;
   rgb_to_hsv(c.r, c.g, c.b, &h, &s, &v);
   hsv_to_rgb(h, s, 1.0f - v, &c.r, &c.g, &c.b);
   return c;
}

void Tinted(BITMAP* bmp, int color, int amount, bool masked) {
   if (ClampAmount(amount) == 0) {
      return;
   }
   FilterInPlace(bmp, masked, ACQUIRE_WHEN_OFFERED, TintAtDepthOf(bmp, color, amount));
}

// Packed for the written bitmap's own depth, not Allegro's current one: a
// 32-bit sprite with alpha is usually made while the screen has another
// depth, and a 15- or 16-bit value in a 32-bit bitmap (or the reverse) is
// garbage. Depths without alpha keep the colour alone.
int MaskToAlphaColor(int depth, int pixel, int mask, const DepthOf& from) {
   if (pixel == mask) {
      return makeacol_depth(depth, 0, 0, 0, 0);
   }
   Rgb c = from.Split(pixel);
   return makeacol_depth(depth, c.r, c.g, c.b, 255);
}

}  // namespace

void TintBitmap(BITMAP* bmp, int color, int amount) {
   Tinted(bmp, color, amount, false);
}

void TintBitmapMasked(BITMAP* bmp, int color, int amount) {
   Tinted(bmp, color, amount, true);
}

void TintedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, int color, int amount) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, false, TintAtCurrentDepth(color, amount));
}

void TintedMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, int color,
                      int amount) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, true, TintAtCurrentDepth(color, amount));
}

void SetHue(BITMAP* bmp, float hue) {
   FilterInPlace(bmp, false, ACQUIRE_WHEN_OFFERED, Hue{hue});
}

void SetHueMasked(BITMAP* bmp, float hue) {
   FilterInPlace(bmp, true, ACQUIRE_WHEN_OFFERED, Hue{hue});
}

void HueBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, float hue) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, false, Hue{ClampHue(hue)});
}

void HueMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, float hue) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, true, Hue{ClampHue(hue)});
}

void InvertColors(BITMAP* bmp) {
   FilterInPlace(bmp, false, ACQUIRE_VIDEO_ONLY, Invert);
}

void InvertColorsMasked(BITMAP* bmp) {
   FilterInPlace(bmp, true, ACQUIRE_VIDEO_ONLY, Invert);
}

void InvertedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, false, Invert);
}

void InvertedMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, true, Invert);
}

void InvertValue(BITMAP* bmp) {
   FilterInPlace(bmp, false, ACQUIRE_VIDEO_ONLY, InvertHsvValue);
}

void InvertValueMasked(BITMAP* bmp) {
   FilterInPlace(bmp, true, ACQUIRE_VIDEO_ONLY, InvertHsvValue);
}

void InvertedValueBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, false, InvertHsvValue);
}

void InvertedValueMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   FilterBlit(src, dest, sx, sy, dx, dy, w, h, true, InvertHsvValue);
}

void MaskToAlpha(BITMAP* bmp) {
   DepthOf depth(bmp);
   if (!depth.Valid()) {
      return;
   }
   int bits = bitmap_color_depth(bmp);
   int mask = bitmap_mask_color(bmp);
   WalkInPlace(bmp,
               [&](int pixel, int x, int y) { putpixel(bmp, x, y, MaskToAlphaColor(bits, pixel, mask, depth)); });
}

void MaskToAlphaBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   DepthOf from(src);
   if (!from.Valid() || !DepthOf(dest).Valid()) {
      return;
   }
   int bits = bitmap_color_depth(dest);
   int mask = bitmap_mask_color(src);
   WalkBlit(src, dest, sx, sy, dx, dy, w, h, ACQUIRE_VIDEO_ONLY,
            [&](int pixel, int x, int y) { putpixel(dest, x, y, MaskToAlphaColor(bits, pixel, mask, from)); });
}

void MaskCopyBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   int src_mask = bitmap_mask_color(src);
   int dest_mask = bitmap_mask_color(dest);
   WalkBlit(src, dest, sx, sy, dx, dy, w, h, ACQUIRE_WHEN_OFFERED, [&](int pixel, int x, int y) {
      if (pixel == src_mask) {
         putpixel(dest, x, y, dest_mask);
      }
   });
}

namespace {

// The side of a blur's square, 2 radius + 1, past the int range for a
// radius above INT_MAX / 2; the area samplers take it as a float anyway.
float BlurSide(int radius) {
   return static_cast<float>(2LL * radius + 1);
}

// Whether the square of the radius around every pixel of a w x h source
// holds the whole source: every pixel is then the average of the same
// pixels, worked out once instead of once per pixel (a huge radius would
// otherwise cost a walk over the whole source for each pixel). The samplers
// take the square's corner and side as floats, exact while the side stays
// below 2^24; past that the radius must reach well beyond the source for
// their rounding to keep it covered.
bool BlurCoversTheWholeSource(int w, int h, int radius) {
   const long long reach = std::max(w, h) - 1LL;
   return radius >= reach && (radius < (1 << 23) || radius / 2 > reach);
}

}  // namespace

void BlurBitmap(BITMAP* bmp, int radius) {
   if (radius < 1) {
      return;
   }
   const DrawableArea area(bmp);
   if (area.Empty()) {
      return;
   }
   int index = ColorDepthIndex(bitmap_color_depth(bmp));
   const float side = BlurSide(radius);
   auto average = [&](int x, int y) {
      return AverageAreaColorAtDepth(bmp, static_cast<float>(x - radius), static_cast<float>(y - radius), side, side,
                                     index);
   };
   if (BlurCoversTheWholeSource(bmp->w, bmp->h, radius)) {
      const int color = average(static_cast<int>(area.left), static_cast<int>(area.top));
      WalkInPlace(bmp, [&](int, int x, int y) { putpixel(bmp, x, y, color); });
      return;
   }
   // Every average reads the unblurred picture, pixels outside the clip
   // included: the results go to a scratch bitmap first.
   BITMAP* scratch = create_bitmap_ex(bitmap_color_depth(bmp), static_cast<int>(area.Width()),
                                      static_cast<int>(area.Height()));
   if (!scratch) {
      return;
   }
   const int left = static_cast<int>(area.left);
   const int top = static_cast<int>(area.top);
   for (int y = top; y <= area.bottom; ++y) {
      for (int x = left; x <= area.right; ++x) {
         putpixel(scratch, x - left, y - top, average(x, y));
      }
   }
   // Pixel by pixel, not blit: blit keeps to the clip rectangle even while
   // clipping is turned off.
   WalkInPlace(bmp,
               [&](int, int x, int y) { putpixel(bmp, x, y, getpixel(scratch, x - left, y - top)); });
   destroy_bitmap(scratch);
}

void BlurredBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, int radius) {
   if (radius < 1) {
      return;
   }
   int dest_index = ColorDepthIndex(bitmap_color_depth(dest));
   const float side = BlurSide(radius);
   // From a destination pixel to its source pixel; in 64 bits, since the
   // corners given may lie at opposite ends of the int range (the clipped
   // ones never do).
   const long long ox = static_cast<long long>(sx) - dx;
   const long long oy = static_cast<long long>(sy) - dy;
   auto average = [&](int x, int y) {
      return AverageAreaColorAtDepth(src, static_cast<float>(x + ox - radius), static_cast<float>(y + oy - radius),
                                     side, side, dest_index);
   };
   const bool whole = BlurCoversTheWholeSource(src->w, src->h, radius);
   bool have_whole = false;
   int whole_color = 0;
   WalkBlit(src, dest, sx, sy, dx, dy, w, h, ACQUIRE_NEVER, [&](int, int x, int y) {
      if (!whole) {
         putpixel(dest, x, y, average(x, y));
         return;
      }
      if (!have_whole) {
         whole_color = average(x, y);
         have_whole = true;
      }
      putpixel(dest, x, y, whole_color);
   });
}

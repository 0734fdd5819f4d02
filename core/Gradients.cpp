#include "core/Gradients.h"

#include <algorithm>
#include <cmath>

#include <allegro.h>

#include "core/ColorDepth.h"
#include "core/Drawing.h"
#include "core/Saturate.h"

namespace {

// Channels of one colour as doubles, stepped once per line so rounding
// accumulates as repeated addition; packed by truncation.
struct ChannelRun {
   double value[4];
   double step[4];

   ChannelRun(const int start[4], const int end[4], long long lines) {
      for (int c = 0; c < 4; ++c) {
         value[c] = start[c];
         step[c] = lines > 1 ? static_cast<double>(end[c] - start[c]) / static_cast<double>(lines - 1) : 0.0;
      }
   }
   void Advance() {
      for (int c = 0; c < 4; ++c) {
         value[c] += step[c];
      }
   }
   // Moves past k lines that are not drawn, in one step.
   void Skip(long long k) {
      for (int c = 0; c < 4; ++c) {
         value[c] += static_cast<double>(k) * step[c];
      }
   }
   int Channel(int c) const { return static_cast<int>(value[c]); }
};

// Decodes and packs at one bitmap's depth.
struct DepthCodec {
   int index;

   explicit DepthCodec(BITMAP* bmp) : index(ColorDepthIndex(bitmap_color_depth(bmp))) {}

   bool Valid() const { return index < NUM_COLOR_DEPTHS; }
   void Decode(int color, int out[4]) const {
      out[0] = depth_function_table.getr[index](color);
      out[1] = depth_function_table.getg[index](color);
      out[2] = depth_function_table.getb[index](color);
      out[3] = 0;
   }
   int Pack(const ChannelRun& run) const {
      return depth_function_table.makecol[index](run.Channel(0), run.Channel(1), run.Channel(2));
   }
   // The colour at position k of d steps between two decoded colours.
   int PackAt(const int start[4], const int end[4], int k, int d) const {
      int ch[3];
      for (int c = 0; c < 3; ++c) {
         ch[c] = static_cast<int>(start[c] + static_cast<double>(k) * (end[c] - start[c]) / d);
      }
      return depth_function_table.makecol[index](ch[0], ch[1], ch[2]);
   }
};

// Two colours decoded at one bitmap's depth; nothing is decoded at a depth
// the table does not know.
struct DecodedEnds {
   DepthCodec codec;
   int start[4] = {0, 0, 0, 0};
   int end[4] = {0, 0, 0, 0};

   DecodedEnds(BITMAP* bmp, int c1, int c2) : codec(bmp) {
      if (codec.Valid()) {
         codec.Decode(c1, start);
         codec.Decode(c2, end);
      }
   }
   bool Valid() const { return codec.Valid(); }
   int PackAt(int k, int d) const { return codec.PackAt(start, end, k, d); }
};

void Decode32(int color, int out[4]) {
   out[0] = (color >> _rgb_r_shift_32) & 0xFF;
   out[1] = (color >> _rgb_g_shift_32) & 0xFF;
   out[2] = (color >> _rgb_b_shift_32) & 0xFF;
   out[3] = (color >> _rgb_a_shift_32) & 0xFF;
}

// The RGBA forms draw on 32-bit bitmaps; makeacol would pack for Allegro's
// current depth, which need not be 32 at the time.
int Pack32(const ChannelRun& run) {
   return makeacol32(run.Channel(0), run.Channel(1), run.Channel(2), run.Channel(3));
}

enum class Lines { Columns, Rows, Rings };

int LineCount(const Rectangle& r, Lines lines) {
   switch (lines) {
      case Lines::Columns: return r.w;
      case Lines::Rows: return r.h;
      case Lines::Rings: return (std::min(r.w, r.h) + 1) / 2;
   }
   return 0;
}

void DrawLine(BITMAP* bmp, const Rectangle& r, Lines lines, int k, int color) {
   // A rectangle may reach past INT_MAX (its edges stop there): its lines
   // beyond stop there too, on no bitmap, instead of wrapping onto it.
   const int kx = SaturateToInt(static_cast<long long>(r.x) + k);
   const int ky = SaturateToInt(static_cast<long long>(r.y) + k);
   switch (lines) {
      case Lines::Columns: vline(bmp, kx, r.y, r.bry, color); break;
      case Lines::Rows: hline(bmp, r.x, ky, r.brx, color); break;
      case Lines::Rings: rect(bmp, kx, ky, r.brx - k, r.bry - k, color); break;
   }
}

// n lines from c1 to c2 at the bitmap's depth (n = 1: c1 itself).
void PlainGradient(BITMAP* bmp, const Rectangle& r, Lines lines, int n, int c1, int c2) {
   if (n == 1) {
      DrawLine(bmp, r, lines, 0, c1);
      return;
   }
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid() || n < 1) {
      return;
   }
   ChannelRun run(ends.start, ends.end, n);
   for (int k = 0; k < n; ++k) {
      DrawLine(bmp, r, lines, k, ends.codec.Pack(run));
      run.Advance();
   }
}

void RgbaGradient(BITMAP* bmp, const Rectangle& r, Lines lines, int c1, int c2) {
   int n = LineCount(r, lines);
   if (n == 1) {
      DrawLine(bmp, r, lines, 0, c1);
      return;
   }
   int start[4], end[4];
   Decode32(c1, start);
   Decode32(c2, end);
   ChannelRun run(start, end, n);
   for (int k = 0; k < n; ++k) {
      DrawLine(bmp, r, lines, k, Pack32(run));
      run.Advance();
   }
}

int ClampToInt(long long v, int low, int high) {
   return static_cast<int>(std::clamp<long long>(v, low, high));
}

// Ring k of a frame (k = 0 the outermost) is the outline of (left + k,
// top + k) - (right - k, bottom - k); n rings run from c1 to c2. The corners
// are 64-bit, since a frame drawn outside its rectangle may reach past the
// int range. A ring that would cross the middle is not drawn, so the frame
// never leaves its outer rectangle; the rings that remain keep the colours
// they have in a larger rectangle.
void FrameRings(BITMAP* bmp, long long left, long long top, long long right, long long bottom, long long n, int c1,
                int c2) {
   long long last = std::min(n, (std::min(right - left, bottom - top) + 2) / 2) - 1;
   // A ring that encloses the whole bitmap or lies beside it shows nothing;
   // a frame far thicker than the bitmap would spend its time on them.
   long long first = std::max(0LL, std::min({-left, -top, right - (bmp->w - 1), bottom - (bmp->h - 1)}));
   last = std::min({last, (bmp->w - 1) - left, right, (bmp->h - 1) - top, bottom});
   if (first > last) {
      return;
   }
   // Corners far outside the bitmap are pulled in to just outside it, which
   // changes no pixel drawn.
   auto ring = [&](long long k, int color) {
      rect(bmp, ClampToInt(left + k, -1, bmp->w), ClampToInt(top + k, -1, bmp->h),
           ClampToInt(right - k, -1, bmp->w), ClampToInt(bottom - k, -1, bmp->h), color);
   };
   if (n == 1) {
      ring(0, c1);
      return;
   }
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid()) {
      return;
   }
   ChannelRun run(ends.start, ends.end, n);
   run.Skip(first);
   for (long long k = first; k <= last; ++k) {
      ring(k, ends.codec.Pack(run));
      run.Advance();
   }
}

// The largest radius whose circle (DoCircleNoGaps) can still touch the
// bitmap from (x, y): its pixels lie at most 1.5 inside the radius.
long long ReachOfCircles(BITMAP* bmp, int x, int y) {
   double dx = std::max(std::fabs(static_cast<double>(x)), std::fabs(static_cast<double>(x) - (bmp->w - 1)));
   double dy = std::max(std::fabs(static_cast<double>(y)), std::fabs(static_cast<double>(y) - (bmp->h - 1)));
   return static_cast<long long>(std::ceil(std::hypot(dx, dy))) + 2;
}

// Recolours the pixels of the rectangle that are not the mask colour, through
// the driver's own pixel access; color_at(px, py) gives the new colour.
template <typename ColorAt>
void RecolorUnmasked(BITMAP* bmp, int left, int top, int right, int bottom, ColorAt color_at) {
   int mask = bitmap_mask_color(bmp);
   for (int py = top; py <= bottom; ++py) {
      for (int px = left; px <= right; ++px) {
         if (bmp->vtable->getpixel(bmp, px, py) != mask) {
            bmp->vtable->putpixel(bmp, px, py, color_at(px, py));
         }
      }
   }
}

// Brackets driver access; memory bitmaps have no acquire.
struct Acquired {
   BITMAP* bmp;
   explicit Acquired(BITMAP* b) : bmp(b) {
      if (bmp->vtable->acquire) bmp->vtable->acquire(bmp);
   }
   ~Acquired() {
      if (bmp->vtable->release) bmp->vtable->release(bmp);
   }
};

}  // namespace

void Rectangle::GradientLeftRight(BITMAP* bmp, int left, int right) const {
   PlainGradient(bmp, *this, Lines::Columns, w, left, right);
}

void Rectangle::GradientRightLeft(BITMAP* bmp, int right, int left) const {
   GradientLeftRight(bmp, left, right);
}

void Rectangle::GradientTopBottom(BITMAP* bmp, int top, int bottom) const {
   PlainGradient(bmp, *this, Lines::Rows, h, top, bottom);
}

void Rectangle::GradientBottomTop(BITMAP* bmp, int bottom, int top) const {
   GradientTopBottom(bmp, top, bottom);
}

void Rectangle::GradientOutIn(BITMAP* bmp, int outer, int inner) const {
   PlainGradient(bmp, *this, Lines::Rings, LineCount(*this, Lines::Rings), outer, inner);
}

void Rectangle::GradientInOut(BITMAP* bmp, int inner, int outer) const {
   GradientOutIn(bmp, outer, inner);
}

void Rectangle::GradientFrame(BITMAP* bmp, int thickness, int outer, int inner) const {
   // An empty rectangle has no edge to frame, inside or out.
   if (w <= 0 || h <= 0 || thickness == 0) {
      return;
   }
   if (thickness < 0) {
      // Grown by t - 1 on every side with the colours exchanged: the given
      // outer colour lands on the rectangle's own edge, the inner colour
      // t - 1 pixels outside it.
      long long t = -static_cast<long long>(thickness);
      FrameRings(bmp, x - (t - 1), y - (t - 1), brx + (t - 1), bry + (t - 1), t, inner, outer);
      return;
   }
   FrameRings(bmp, x, y, brx, bry, thickness, outer, inner);
}

void Rectangle::GradientLeftRightRGBA(BITMAP* bmp, int left, int right) const {
   RgbaGradient(bmp, *this, Lines::Columns, left, right);
}

void Rectangle::GradientTopBottomRGBA(BITMAP* bmp, int top, int bottom) const {
   RgbaGradient(bmp, *this, Lines::Rows, top, bottom);
}

void Rectangle::GradientOutInRGBA(BITMAP* bmp, int outer, int inner) const {
   RgbaGradient(bmp, *this, Lines::Rings, outer, inner);
}

void Rectangle::MaskedGradientLeftRight(BITMAP* bmp, int c1, int c2) const {
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid()) {
      return;
   }
   int d = w == 1 ? 1 : w - 1;
   Acquired lock(bmp);
   RecolorUnmasked(bmp, x, y, brx, bry, [&](int px, int) { return ends.PackAt(px - x, d); });
}

void Rectangle::MaskedGradientTopBottom(BITMAP* bmp, int c1, int c2) const {
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid()) {
      return;
   }
   int d = h < 2 ? 1 : h - 1;
   Acquired lock(bmp);
   for (int py = y; py <= bry; ++py) {
      int color = ends.PackAt(py - y, d);
      RecolorUnmasked(bmp, x, py, brx, py, [color](int, int) { return color; });
   }
}

void Rectangle::MaskedGradientOutIn(BITMAP* bmp, int c1, int c2) const {
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid()) {
      return;
   }
   int n = (std::min(w, h) + 1) / 2;
   int d = std::max(n - 1, 1);
   Acquired lock(bmp);
   for (int k = 0; k < n; ++k) {
      int color = ends.PackAt(k, d);
      auto same = [color](int, int) { return color; };
      int left = x + k, top = y + k, right = brx - k, bottom = bry - k;
      RecolorUnmasked(bmp, left, top, right, top, same);
      RecolorUnmasked(bmp, left, bottom, right, bottom, same);
      RecolorUnmasked(bmp, left, top, left, bottom, same);
      RecolorUnmasked(bmp, right, top, right, bottom, same);
   }
}

void DrawGradientLeftRight(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2) {
   Rectangle(x, y, w, h).GradientLeftRight(bmp, c1, c2);
}

void DrawGradientRightLeft(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2) {
   Rectangle(x, y, w, h).GradientRightLeft(bmp, c1, c2);
}

void DrawGradientTopBottom(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2) {
   Rectangle(x, y, w, h).GradientTopBottom(bmp, c1, c2);
}

void DrawGradientBottomTop(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2) {
   Rectangle(x, y, w, h).GradientBottomTop(bmp, c1, c2);
}

void DrawGradientOutIn(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2) {
   Rectangle(x, y, w, h).GradientOutIn(bmp, c1, c2);
}

void DrawGradientInOut(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2) {
   Rectangle(x, y, w, h).GradientInOut(bmp, c1, c2);
}

void DrawGradientFrame(BITMAP* bmp, int x, int y, int w, int h, int thickness, int c1, int c2) {
   Rectangle(x, y, w, h).GradientFrame(bmp, thickness, c1, c2);
}

void GradientRing(BITMAP* bmp, int x, int y, int r1, int r2, int c1, int c2) {
   if (r1 > r2) {
      return;
   }
   int index = ColorDepthIndex(bitmap_color_depth(bmp));
   if (index >= NUM_COLOR_DEPTHS) {
      return;
   }
   // A negative radius has no circle (RingFill draws nothing for it either),
   // and circles past the bitmap's far corner show nothing; the colours
   // still run over r1 .. r2.
   long long first = std::max(r1, 0);
   long long last = std::min<long long>(r2, ReachOfCircles(bmp, x, y));
   if (first > last) {
      return;
   }
   MakeColFunc makecol_at_depth = depth_function_table.makecol[index];
   const int start[4] = {getr(c1), getg(c1), getb(c1), 0};
   const int end[4] = {getr(c2), getg(c2), getb(c2), 0};
   ChannelRun run(start, end, static_cast<long long>(r2) - r1 + 1);
   run.Skip(first - r1);
   for (long long radius = first; radius <= last; ++radius) {
      int color = makecol_at_depth(run.Channel(0), run.Channel(1), run.Channel(2));
      DoCircleNoGaps(bmp, x, y, static_cast<int>(radius), color, bmp->vtable->putpixel);
      run.Advance();
   }
}

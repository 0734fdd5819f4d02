#include "core/Gradients.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <allegro.h>

#include "core/AcquiredBitmap.h"
#include "core/ColorDepth.h"
#include "core/DrawableArea.h"
#include "core/Drawing.h"

namespace {

// The value after count additions of step, each rounded as the additions
// one after another round them, in a number of operations that does not
// grow with count: the colour of a line must be the same whether the lines
// before it were drawn or skipped.
//
// Within one binade [2^(e-1), 2^e) the doubles are the multiples of one
// unit, and a sum that lands inside it rounds to one of them: the fraction
// of a unit in the step rounds the same way from every start, except for a
// tie, which rounds to the even multiple, and a value reached so is even
// and stays so. Once an addition from inside a binade has landed inside
// it, the additions after it add the same amount for as long as their sums
// keep a unit away from the binade's ends; the rest are taken one by one.
double RepeatedSum(double value, double step, long long count) {
   while (count > 0) {
      const double previous = value;
      value += step;
      --count;
      if (value == previous) {
         return value;  // an addition that changes nothing never will
      }
      if (count == 0 || !std::isfinite(value) || std::fabs(value) < DBL_MIN) {
         continue;
      }
      int exponent = 0;
      std::frexp(value, &exponent);
      const double unit = std::ldexp(1.0, exponent - 53);
      const double low = std::ldexp(1.0, exponent - 1) + unit;
      const double high = std::ldexp(1.0, exponent) - unit;
      auto inside = [&](double v) {
         return (v > 0) == (value > 0) && std::fabs(v) >= low && std::fabs(v) <= high;
      };
      const double next = value + step;
      if (!inside(previous) || !inside(next) || next == value) {
         continue;
      }
      // Both multiples of the unit inside the binade: the difference is
      // exact, and so are the counts of units below.
      const double increment = next - value;
      const bool growing = (increment > 0) == (value > 0);
      const double room = growing ? high - std::fabs(value) : std::fabs(value) - low;
      const long long room_units = static_cast<long long>(room / unit);
      const long long increment_units = static_cast<long long>(std::fabs(increment) / unit);
      const long long steps = std::min(count, room_units / increment_units);
      value += static_cast<double>(steps) * increment;
      count -= steps;
   }
   return value;
}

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
   // Moves past k lines that are not drawn, to exactly the values k
   // Advance calls give, without taking them one by one.
   void Skip(long long k) {
      for (int c = 0; c < 4; ++c) {
         value[c] = RepeatedSum(value[c], step[c], k);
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
   int PackAt(const int start[4], const int end[4], long long k, long long d) const {
      int ch[3];
      for (int c = 0; c < 3; ++c) {
         ch[c] = static_cast<int>(start[c] + static_cast<double>(k) * (end[c] - start[c]) / static_cast<double>(d));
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
   int PackAt(long long k, long long d) const { return codec.PackAt(start, end, k, d); }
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

int ClampToInt(long long v, long long low, long long high) {
   return static_cast<int>(std::clamp<long long>(v, low, high));
}

// Gradients walk only the lines and pixels that can touch the drawable area:
// a rectangle of any size costs no more than the bitmap it is drawn on.
// Coordinates far outside are pulled in to one pixel outside the area, which
// changes no pixel drawn and keeps the library's own arithmetic on them
// within the int range.
int AreaX(const DrawableArea& a, long long x) {
   return ClampToInt(x, a.left - 1, a.right + 1);
}

int AreaY(const DrawableArea& a, long long y) {
   return ClampToInt(y, a.top - 1, a.bottom + 1);
}

enum class Lines { Columns, Rows, Rings };

long long LineCount(const Rectangle& r, Lines lines) {
   switch (lines) {
      case Lines::Columns: return r.w;
      case Lines::Rows: return r.h;
      case Lines::Rings: return (std::min(r.w, r.h) + 1LL) / 2;
   }
   return 0;
}

// Lines first .. last of the n a rectangle has, those that can touch the
// area; none when first > last. Line k is column x + k, row y + k or ring
// k, the outline of (x + k, y + k) - (brx - k, bry - k): the rings before
// first enclose the whole area, those after last lie beside it, and every
// ring between crosses it.
struct LineSpan {
   long long first, last;
};

LineSpan VisibleLines(const Rectangle& r, Lines lines, long long n, const DrawableArea& a) {
   const LineSpan none = {0, -1};
   if (a.Empty()) {
      return none;
   }
   long long first = 0;
   long long last = n - 1;
   // A column runs from y to bry and a row from x to brx in either order,
   // as Allegro draws them: a rectangle of no height still draws its
   // columns between the two.
   switch (lines) {
      case Lines::Columns:
         if (std::min(r.y, r.bry) > a.bottom || std::max(r.y, r.bry) < a.top) return none;
         first = std::max(first, a.left - r.x);
         last = std::min(last, a.right - r.x);
         break;
      case Lines::Rows:
         if (std::min(r.x, r.brx) > a.right || std::max(r.x, r.brx) < a.left) return none;
         first = std::max(first, a.top - r.y);
         last = std::min(last, a.bottom - r.y);
         break;
      case Lines::Rings:
         first = std::max(first, std::min({a.left - r.x, a.top - r.y, r.brx - a.right, r.bry - a.bottom}));
         last = std::min({last, a.right - r.x, r.brx - a.left, a.bottom - r.y, r.bry - a.top});
         break;
   }
   return {first, last};
}

void DrawLine(BITMAP* bmp, const Rectangle& r, Lines lines, long long k, const DrawableArea& a, int color) {
   switch (lines) {
      case Lines::Columns: vline(bmp, AreaX(a, r.x + k), AreaY(a, r.y), AreaY(a, r.bry), color); break;
      case Lines::Rows: hline(bmp, AreaX(a, r.x), AreaY(a, r.y + k), AreaX(a, r.brx), color); break;
      case Lines::Rings:
         rect(bmp, AreaX(a, r.x + k), AreaY(a, r.y + k), AreaX(a, r.brx - k), AreaY(a, r.bry - k), color);
         break;
   }
}

// A gradient of one line draws it in the first colour as it is.
void DrawOnlyLine(BITMAP* bmp, const Rectangle& r, Lines lines, int color) {
   const DrawableArea area(bmp);
   const LineSpan span = VisibleLines(r, lines, 1, area);
   if (span.first <= span.last) {
      DrawLine(bmp, r, lines, 0, area, color);
   }
}

// Draws the visible ones of n lines running from start to end, each in the
// colour of its place among all n; pack(run) packs a line's colour.
template <typename Pack>
void DrawVisibleLines(BITMAP* bmp, const Rectangle& r, Lines lines, long long n, const int start[4],
                      const int end[4], Pack pack) {
   const DrawableArea area(bmp);
   const LineSpan span = VisibleLines(r, lines, n, area);
   if (span.first > span.last) {
      return;
   }
   ChannelRun run(start, end, n);
   run.Skip(span.first);
   for (long long k = span.first; k <= span.last; ++k) {
      DrawLine(bmp, r, lines, k, area, pack(run));
      run.Advance();
   }
}

// n lines from c1 to c2 at the bitmap's depth (n = 1: c1 itself).
void PlainGradient(BITMAP* bmp, const Rectangle& r, Lines lines, long long n, int c1, int c2) {
   if (n == 1) {
      DrawOnlyLine(bmp, r, lines, c1);
      return;
   }
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid() || n < 1) {
      return;
   }
   DrawVisibleLines(bmp, r, lines, n, ends.start, ends.end,
                    [&](const ChannelRun& run) { return ends.codec.Pack(run); });
}

void RgbaGradient(BITMAP* bmp, const Rectangle& r, Lines lines, int c1, int c2) {
   const long long n = LineCount(r, lines);
   if (n == 1) {
      DrawOnlyLine(bmp, r, lines, c1);
      return;
   }
   int start[4], end[4];
   Decode32(c1, start);
   Decode32(c2, end);
   DrawVisibleLines(bmp, r, lines, n, start, end, Pack32);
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
// the driver's own pixel access; color_at(px, py) gives the new colour. Only
// the part inside the area is walked: the driver would clip the rest
// anyway, and a rectangle that ends at INT_MAX must not be walked past it.
template <typename ColorAt>
void RecolorUnmasked(BITMAP* bmp, const DrawableArea& area, long long left, long long top, long long right,
                     long long bottom, ColorAt color_at) {
   const int mask = bitmap_mask_color(bmp);
   const int x1 = static_cast<int>(std::max(left, area.left));
   const int x2 = static_cast<int>(std::min(right, area.right));
   const int y1 = static_cast<int>(std::max(top, area.top));
   const int y2 = static_cast<int>(std::min(bottom, area.bottom));
   for (int py = y1; py <= y2; ++py) {
      for (int px = x1; px <= x2; ++px) {
         if (bmp->vtable->getpixel(bmp, px, py) != mask) {
            bmp->vtable->putpixel(bmp, px, py, color_at(px, py));
         }
      }
   }
}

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
   const long long d = w == 1 ? 1 : w - 1LL;
   const DrawableArea area(bmp);
   AcquiredBitmap lock(bmp);
   RecolorUnmasked(bmp, area, x, y, brx, bry,
                   [&](int px, int) { return ends.PackAt(static_cast<long long>(px) - x, d); });
}

void Rectangle::MaskedGradientTopBottom(BITMAP* bmp, int c1, int c2) const {
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid()) {
      return;
   }
   const long long d = h < 2 ? 1 : h - 1LL;
   const DrawableArea area(bmp);
   AcquiredBitmap lock(bmp);
   for (long long py = std::max<long long>(y, area.top); py <= std::min<long long>(bry, area.bottom); ++py) {
      const int color = ends.PackAt(py - y, d);
      RecolorUnmasked(bmp, area, x, py, brx, py, [color](int, int) { return color; });
   }
}

void Rectangle::MaskedGradientOutIn(BITMAP* bmp, int c1, int c2) const {
   DecodedEnds ends(bmp, c1, c2);
   if (!ends.Valid()) {
      return;
   }
   const long long n = LineCount(*this, Lines::Rings);
   const long long d = std::max(n - 1, 1LL);
   const DrawableArea area(bmp);
   const LineSpan span = VisibleLines(*this, Lines::Rings, n, area);
   AcquiredBitmap lock(bmp);
   for (long long k = span.first; k <= span.last; ++k) {
      const int color = ends.PackAt(k, d);
      auto same = [color](int, int) { return color; };
      const long long left = x + k, top = y + k, right = brx - k, bottom = bry - k;
      RecolorUnmasked(bmp, area, left, top, right, top, same);
      RecolorUnmasked(bmp, area, left, bottom, right, bottom, same);
      RecolorUnmasked(bmp, area, left, top, left, bottom, same);
      RecolorUnmasked(bmp, area, right, top, right, bottom, same);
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

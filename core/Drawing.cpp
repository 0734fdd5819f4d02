#include "core/Drawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include <allegro.h>

#include "core/AcquiredBitmap.h"
#include "core/DrawableArea.h"

namespace {

// Error terms of the midpoint circle Allegro traces for one radius, along the
// octant from the top (cx = 0, cy = radius) to the diagonal. In 64 bits:
// they reach twice the radius, past the int range for a radius above
// INT_MAX / 2.
struct MidpointTracker {
   long long df;
   long long d_e;
   long long d_se;

   explicit MidpointTracker(long long radius) : df(1 - radius), d_e(3), d_se(5 - 2 * radius) {}

   // The terms as they stand on reaching (cx, cy): each is a closed sum of
   // its position (df = (cx + 1)^2 + cy^2 - cy - radius^2, d_e = 2 cx + 3,
   // d_se = 2 (cx - cy) + 5), so a trace can start at any column of the
   // octant and go on exactly as one started at the top.
   MidpointTracker(long long radius, long long cx, long long cy)
      : df((cx + 1) * (cx + 1) - radius * radius + (cy * cy - cy)), d_e(2 * cx + 3), d_se(2 * (cx - cy) + 5) {}

   // Advances one column; true when the circle steps one row inward.
   bool Step() {
      bool inward = df >= 0;
      if (inward) {
         df += d_se;
         d_se += 4;
      } else {
         df += d_e;
         d_se += 2;
      }
      d_e += 2;
      return inward;
   }
};

// floor(sqrt(v)) for 0 <= v < 2^63, exact where the double root is not.
long long FloorSqrt(long long v) {
   unsigned long long s = static_cast<unsigned long long>(std::sqrt(static_cast<double>(v)));
   const unsigned long long u = static_cast<unsigned long long>(v);
   while (s > 0 && s * s > u) --s;
   while ((s + 1) * (s + 1) <= u) ++s;
   return static_cast<long long>(s);
}

// The midpoint circle of one radius in closed form, so that any part of it
// is found without tracing from the top: a circle of radius INT_MAX has
// half a billion columns in its octant, and only the few that can show
// need working out. Squares of the radius fit in 64 bits.
//
// Along the octant the method keeps, at column a, the row b with
// b(b - 1) < r^2 - a^2 <= b(b + 1): the midpoint below b lies inside the
// circle and the one above outside. It plots the columns 0 .. Last(), those
// not yet past the diagonal (a <= b).
class MidpointCircle {
public:
   explicit MidpointCircle(long long radius) : r(radius), last(FindLast()) {}

   long long Last() const { return last; }

   // The row of column a, for 0 <= a <= radius.
   long long Row(long long a) const {
      const long long q = r * r - a * a;
      const long long s = FloorSqrt(q);
      return q <= s * s + s ? s : s + 1;
   }

   // The error terms on reaching column a, for a <= Last(); past the
   // octant's end (where its row no longer follows the closed form) by
   // stepping on from there, as a trace that never stopped would.
   MidpointTracker TrackerAt(long long a, long long* row) const {
      const long long start = std::min(a, last);
      long long cy = Row(start);
      MidpointTracker tracker(r, start, cy);
      for (long long cx = start; cx < a; ++cx) {
         if (tracker.Step()) --cy;
      }
      *row = cy;
      return tracker;
   }

   // The largest |x| of the circle's pixels on row offset k, 0 <= k <= r:
   // the octant's column-k pixel on the steep side, else the last column
   // whose row is still k (a^2 < r^2 - k(k - 1)).
   long long OuterX(long long k) const {
      if (k <= last) return Row(k);
      return FloorSqrt(r * r - k * k + k - 1);
   }

   // The smallest x >= 0 of the circle's pixels on row offset k,
   // 0 <= k <= r: the first column whose row has come down to k when it is
   // still in the octant and on that row, else the steep side's pixel.
   long long InnerX(long long k) const {
      const long long rest = r * r - k * k - k - 1;
      const long long first = rest < 0 ? 0 : FloorSqrt(rest) + 1;
      if (first <= last && Row(first) == k) return first;
      return Row(k);
   }

private:
   long long r;
   long long last;

   // Columns are plotted while a <= Row(a); Row never rises, so that holds
   // for a prefix of the columns.
   long long FindLast() const {
      long long lo = 0, hi = r;
      while (lo < hi) {
         const long long mid = lo + (hi - lo + 1) / 2;
         if (mid <= Row(mid)) {
            lo = mid;
         } else {
            hi = mid - 1;
         }
      }
      return lo;
   }
};

// The eight mirror images of the octant point (a, b) around (x, y), each
// visited once. A centre near the int limits has images past them, on no
// bitmap and in no int: those are left out.
template <typename Plot>
void ForSymmetricPoints(long long x, long long y, long long a, long long b, Plot plot) {
   auto image = [&](long long px, long long py) {
      if (px >= INT_MIN && px <= INT_MAX && py >= INT_MIN && py <= INT_MAX) {
         plot(static_cast<int>(px), static_cast<int>(py));
      }
   };
   image(x + a, y + b);
   if (a != 0) image(x - a, y + b);
   if (b != 0) image(x + a, y - b);
   if (a != 0 && b != 0) image(x - a, y - b);
   if (a != b) {
      image(x + b, y + a);
      if (a != 0) image(x + b, y - a);
      if (b != 0) image(x - b, y + a);
      if (a != 0 && b != 0) image(x - b, y - a);
   }
}

// The octant columns 0 .. last some of whose images around (x, y) can land
// in the box: x + a or x - a among its columns, or y + a or y - a among its
// rows. Disjoint ascending runs, each at most as long as the box is wide
// or high, so a walk over them follows the box, not the radius.
std::vector<std::pair<long long, long long>> ColumnsThatShow(long long x, long long y, long long last,
                                                              const DrawableArea& box) {
   std::vector<std::pair<long long, long long>> runs = {
      {box.left - x, box.right - x}, {x - box.right, x - box.left},
      {box.top - y, box.bottom - y}, {y - box.bottom, y - box.top}};
   for (auto& run : runs) {
      run.first = std::max(run.first, 0LL);
      run.second = std::min(run.second, last);
   }
   runs.erase(std::remove_if(runs.begin(), runs.end(), [](const auto& run) { return run.first > run.second; }),
              runs.end());
   std::sort(runs.begin(), runs.end());
   std::vector<std::pair<long long, long long>> merged;
   for (const auto& run : runs) {
      if (!merged.empty() && run.first <= merged.back().second + 1) {
         merged.back().second = std::max(merged.back().second, run.second);
      } else {
         merged.push_back(run);
      }
   }
   return merged;
}

// One horizontal span of hline, from and to in either order as hline takes
// them, cut to the box; nothing when it misses the box.
void SpanInBox(BITMAP* bmp, const DrawableArea& box, long long from, long long row, long long to, int color) {
   if (from > to) std::swap(from, to);
   from = std::max(from, box.left);
   to = std::min(to, box.right);
   if (row < box.top || row > box.bottom || from > to) {
      return;
   }
   hline(bmp, static_cast<int>(from), static_cast<int>(row), static_cast<int>(to), color);
}

}  // namespace

void Rectangle::DrawInnerFrame(BITMAP* bmp, int thickness, int color) const {
   int t = thickness;
   rectfill(bmp, x, y, brx, y + t - 1, color);
   rectfill(bmp, x, y + t, x + t - 1, bry - t, color);
   rectfill(bmp, brx - t + 1, y + t, brx, bry - t, color);
   rectfill(bmp, x, bry - t + 1, brx, bry, color);
}

void Rectangle::RoundedFill(BITMAP* bmp, int radius, int color) const {
   int r = radius;
   circlefill(bmp, x + r, y + r, r, color);
   circlefill(bmp, brx - r, y + r, r, color);
   circlefill(bmp, x + r, bry - r, r, color);
   circlefill(bmp, brx - r, bry - r, r, color);
   rectfill(bmp, x, y + r, x + r, bry - r, color);
   rectfill(bmp, brx, y + r, brx - r, bry - r, color);
   rectfill(bmp, x + r, y, brx - r, bry, color);
}

void Rectangle::RoundedOutline(BITMAP* bmp, int radius, int color) const {
   int r = radius;
   // Allegro's arc of radius 0 from 192 to 256 paints the pixels left and
   // right of its centre, one of them outside the rectangle; without corners
   // the four lines alone are the whole border.
   if (r > 0) {
      arc(bmp, brx - r, y + r, itofix(0), itofix(64), r, color);
      arc(bmp, x + r, y + r, itofix(64), itofix(128), r, color);
      arc(bmp, x + r, bry - r, itofix(128), itofix(192), r, color);
      arc(bmp, brx - r, bry - r, itofix(192), itofix(256), r, color);
   }
   hline(bmp, x + r, y, brx - r, color);
   hline(bmp, x + r, bry, brx - r, color);
   vline(bmp, x, y + r, bry - r, color);
   vline(bmp, brx, y + r, bry - r, color);
}

void Rectangle::DottedOutline(BITMAP* bmp, int color, bool phase) const {
   int s = phase ? 0 : 1;
   for (int px = x + s; px < x + w; px += 2) {
      putpixel(bmp, px, y, color);
      putpixel(bmp, px, y + h - 1, color);
   }
   for (int py = y + s; py < y + h; py += 2) {
      putpixel(bmp, x, py, color);
      putpixel(bmp, x + w - 1, py, color);
   }
}

void Rectangle::DrawRectButtonUp(BITMAP* bmp, int face, int shadow) const {
   rectfill(bmp, x + 2, y + 2, x + w - 1, y + h - 1, shadow);
   rectfill(bmp, x, y, x + w - 3, y + h - 3, face);
}

void Rectangle::DrawRectButtonDown(BITMAP* bmp, int face, int shadow) const {
   rectfill(bmp, x + 2, y + 2, x + w - 1, y + h - 1, shadow);
   rectfill(bmp, x + 1, y + 1, x + w - 2, y + h - 2, face);
}

void Rectangle::DrawCircleButtonUp(BITMAP* bmp, int radius, int face, int shadow) const {
   int cx = x + w / 2;
   int cy = y + h / 2;
   circlefill(bmp, cx, cy, radius, shadow);
   circlefill(bmp, cx + 1, cy + 1, radius - 1, shadow);
   circlefill(bmp, cx - 1, cy - 1, radius - 2, face);
}

void Rectangle::DrawCircleButtonDown(BITMAP* bmp, int radius, int face, int shadow) const {
   int cx = x + w / 2;
   int cy = y + h / 2;
   circlefill(bmp, cx, cy, radius, shadow);
   circlefill(bmp, cx, cy, radius - 2, face);
}

void Rectangle::DrawRoundedButtonUp(BITMAP* bmp, int corner_radius, int face, int shadow) const {
   Rectangle(x + 2, y + 2, w - 2, h - 2).RoundedFill(bmp, corner_radius, shadow);
   Rectangle(x, y, w - 2, h - 2).RoundedFill(bmp, corner_radius, face);
}

void Rectangle::DrawRoundedButtonDown(BITMAP* bmp, int corner_radius, int face, int shadow) const {
   Rectangle(x + 2, y + 2, w - 2, h - 2).RoundedFill(bmp, corner_radius, shadow);
   Rectangle(x + 1, y + 1, w - 2, h - 2).RoundedFill(bmp, corner_radius, face);
}

void Rectangle::DrawEllipseButtonUp(BITMAP* bmp, int face, int shadow) const {
   int hw = w / 2;
   int hh = h / 2;
   ellipsefill(bmp, x + hw + 1, y + hh + 1, hw - 1, hh - 1, shadow);
   ellipsefill(bmp, x + hw - 1, y + hh - 1, hw - 2, hh - 2, face);
}

void Rectangle::DrawEllipseButtonDown(BITMAP* bmp, int face, int shadow) const {
   int hw = w / 2;
   int hh = h / 2;
   ellipsefill(bmp, x + hw, y + hh, hw - 1, hh - 1, shadow);
   ellipsefill(bmp, x + hw, y + hh, hw - 2, hh - 2, face);
}

namespace {

void DrawArrow(const Rectangle& area, BITMAP* bmp, int bg, int outline, int fill, int x1, int y1, int x2,
               int y2, int x3, int y3) {
   area.Fill(bmp, bg);
   triangle(bmp, x1, y1, x2, y2, x3, y3, fill);
   TriangleOutline(bmp, x1, y1, x2, y2, x3, y3, outline);
}

}  // namespace

void Rectangle::DrawUpArrow(BITMAP* bmp, int bg, int outline, int fill) const {
   DrawArrow(*this, bmp, bg, outline, fill, x + w / 2, y + h / 5, x + w / 5, y + (4 * h) / 5,
             x + (4 * w) / 5, y + (4 * h) / 5);
}

void Rectangle::DrawRightArrow(BITMAP* bmp, int bg, int outline, int fill) const {
   DrawArrow(*this, bmp, bg, outline, fill, x + (4 * w) / 5, y + h / 2, x + w / 5, y + h / 5, x + w / 5,
             y + (4 * h) / 5);
}

void Rectangle::DrawDownArrow(BITMAP* bmp, int bg, int outline, int fill) const {
   DrawArrow(*this, bmp, bg, outline, fill, x + w / 2, y + (4 * h) / 5, x + w / 5, y + h / 5,
             x + (4 * w) / 5, y + h / 5);
}

void Rectangle::DrawLeftArrow(BITMAP* bmp, int bg, int outline, int fill) const {
   DrawArrow(*this, bmp, bg, outline, fill, x + w / 5, y + h / 2, x + (4 * w) / 5, y + h / 5,
             x + (4 * w) / 5, y + (4 * h) / 5);
}

void TriangleOutline(BITMAP* bmp, int x1, int y1, int x2, int y2, int x3, int y3, int color) {
   line(bmp, x1, y1, x2, y2, color);
   line(bmp, x2, y2, x3, y3, color);
   line(bmp, x3, y3, x1, y1, color);
}

void DoCircleNoGaps(BITMAP* bmp, int x, int y, int radius, int d,
                    void (*proc)(BITMAP* bmp, int px, int py, int d)) {
   auto plot = [&](int px, int py) { proc(bmp, px, py, d); };
   long long cx = 0;
   long long cy = radius;
   // A second tracker follows the circle of radius - 1; where it has stepped
   // inward more often than this one, the two circles leave a gap pixel.
   MidpointTracker outer(radius);
   MidpointTracker inner(radius - 1LL);
   int gaps = (inner.df >= 0 ? 1 : 0) + (outer.df < 0 ? 1 : 0);
   do {
      ForSymmetricPoints(x, y, cx, cy, plot);
      if (outer.Step()) {
         --cy;
         --gaps;
      }
      if (inner.Step()) {
         ++gaps;
      }
      ++cx;
      if (gaps > 1 && radius > 1 && cx <= cy - 1) {
         ForSymmetricPoints(x, y, cx, cy - 1, plot);
      }
   } while (cx <= cy);
}

void RingFill(BITMAP* bmp, int x, int y, int r_in, int r_out, int color) {
   if (r_out < 0 || r_in > r_out) {
      return;
   }
   const DrawableArea box(bmp);
   if (box.Empty()) {
      return;
   }
   // Only the rows and columns that can touch the box are worked out, each
   // from the closed form: nothing is kept per row of the ring, whose
   // radius may be anything up to INT_MAX, and the work follows the box.
   const MidpointCircle outer(r_out);
   const long long cx = x;
   const long long cy = y;
   const long long first_row = std::max(box.top, cy - r_out);
   const long long last_row = std::min(box.bottom, cy + r_out);
   if (first_row <= last_row) {
      const MidpointCircle inner(std::max(r_in, 0));
      for (long long row = first_row; row <= last_row; ++row) {
         const long long k = row < cy ? cy - row : row - cy;
         const long long xo = outer.OuterX(k);
         // Every row of the inner circle holds some of its pixels; radius 0
         // is the centre pixel alone.
         if (r_in >= 0 && k <= r_in) {
            const long long xi = inner.InnerX(k);
            SpanInBox(bmp, box, cx - xo, row, cx - xi, color);
            SpanInBox(bmp, box, cx + xi, row, cx + xo, color);
         } else {
            SpanInBox(bmp, box, cx - xo, row, cx + xo, color);
         }
      }
   }
   if (r_in > 1) {
      // Where the circle of radius r_in - 1 steps inward ahead of the one
      // of r_in, the two leave a pixel between them: the gap counter of a
      // trace from the top is the difference of their rows.
      auto plot = [&](int px, int py) {
         if (box.Contains(px, py)) {
            putpixel(bmp, px, py, color);
         }
      };
      const MidpointCircle edge(r_in);
      const MidpointCircle below(r_in - 1LL);
      for (const auto& run : ColumnsThatShow(cx, cy, edge.Last(), box)) {
         long long edge_row = 0, below_row = 0;
         MidpointTracker edge_tracker = edge.TrackerAt(run.first, &edge_row);
         MidpointTracker below_tracker = below.TrackerAt(run.first, &below_row);
         for (long long col = run.first; col <= run.second; ++col) {
            if (col < edge_row && edge_row - below_row >= 2) {
               ForSymmetricPoints(cx, cy, col, edge_row - 1, plot);
            }
            if (edge_tracker.Step()) --edge_row;
            if (below_tracker.Step()) --below_row;
         }
      }
   }
}

void ClippedCircle(BITMAP* bmp, int x, int y, int radius, int color) {
   const DrawableArea box(bmp);
   if (radius < 0 || box.Empty()) {
      return;
   }
   const MidpointCircle circle(radius);
   auto plot = [&](int px, int py) {
      if (box.Contains(px, py)) {
         putpixel(bmp, px, py, color);
      }
   };
   AcquiredBitmap acquired(bmp);
   // Each column of the octant is visited once, so each pixel is drawn once,
   // as Allegro draws it (a translucent or XOR mode shows the difference).
   for (const auto& run : ColumnsThatShow(x, y, circle.Last(), box)) {
      long long row = 0;
      MidpointTracker tracker = circle.TrackerAt(run.first, &row);
      for (long long col = run.first; col <= run.second; ++col) {
         ForSymmetricPoints(x, y, col, row, plot);
         if (tracker.Step()) --row;
      }
   }
}

void ClippedCircleFill(BITMAP* bmp, int x, int y, int radius, int color) {
   const DrawableArea box(bmp);
   if (radius < 0 || box.Empty()) {
      return;
   }
   const MidpointCircle circle(radius);
   const long long cy = y;
   const long long first_row = std::max(box.top, cy - radius);
   const long long last_row = std::min(box.bottom, cy + radius);
   AcquiredBitmap acquired(bmp);
   // One span per row, from the outline's leftmost pixel on it to its
   // rightmost, as Allegro fills.
   for (long long row = first_row; row <= last_row; ++row) {
      const long long half = circle.OuterX(row < cy ? cy - row : row - cy);
      SpanInBox(bmp, box, x - half, row, x + half, color);
   }
}

#include "core/Drawing.h"

#include <climits>
#include <vector>

#include <allegro.h>

#include "core/Saturate.h"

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

// Per row offset -radius .. radius: the largest |x| of the circle's pixels on
// that row (outer) or the smallest non-negative x (inner). Radius 0 is the
// centre pixel alone.
std::vector<int> CircleRowExtent(int radius, bool largest) {
   std::vector<int> extent(2 * radius + 1, largest ? -1 : 2 * radius + 2);
   auto note = [&](int px, int py) {
      int& slot = extent[py + radius];
      if (largest) {
         if (px < 0) px = -px;
         if (px > slot) slot = px;
      } else if (px >= 0 && px < slot) {
         slot = px;
      }
   };
   int cx = 0;
   int cy = radius;
   MidpointTracker tracker(radius);
   do {
      ForSymmetricPoints(0, 0, cx, cy, note);
      if (tracker.Step()) {
         --cy;
      }
      ++cx;
   } while (cx <= cy);
   return extent;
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
   std::vector<int> outer = CircleRowExtent(r_out, true);
   std::vector<int> inner;
   if (r_in >= 0) {
      inner = CircleRowExtent(r_in, false);
   }
   // Spans worked out in 64 bits: around a centre near the int limits a
   // row past them is on no bitmap, and a span's end past them stops there
   // without losing any pixel that exists.
   auto span = [&](long long from, long long row, long long to) {
      if (row >= INT_MIN && row <= INT_MAX) {
         hline(bmp, SaturateToInt(from), static_cast<int>(row), SaturateToInt(to), color);
      }
   };
   for (int dy = -r_out; dy <= r_out; ++dy) {
      const long long cx = x;
      const long long row = static_cast<long long>(y) + dy;
      int xo = outer[dy + r_out];
      bool has_inner = r_in >= 0 && dy >= -r_in && dy <= r_in && inner[dy + r_in] <= r_in;
      if (has_inner) {
         int xi = inner[dy + r_in];
         span(cx - xo, row, cx - xi);
         span(cx + xi, row, cx + xo);
      } else {
         span(cx - xo, row, cx + xo);
      }
   }
   if (r_in > 1) {
      auto plot = [&](int px, int py) { putpixel(bmp, px, py, color); };
      int cx = 0;
      int cy = r_in;
      MidpointTracker outer_edge(r_in);
      MidpointTracker inner_edge(r_in - 1);
      int gaps = 1;
      while (cx <= cy) {
         if (cx < cy && gaps >= 2) {
            ForSymmetricPoints(x, y, cx, cy - 1, plot);
         }
         if (outer_edge.Step()) {
            --cy;
            --gaps;
         }
         if (inner_edge.Step()) {
            ++gaps;
         }
         ++cx;
      }
   }
}

#include "core/Circle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <allegro.h>

#include "core/Drawing.h"
#include "core/Rectangle.h"
#include "core/Saturate.h"

Circle::Circle() : x(0), y(0), radius(0) {}

Circle::Circle(int x, int y, int radius) : x(x), y(y), radius(radius) {}

bool Circle::Contains(int px, int py) const {
   // In double: the distance from a centre near one int limit to a point
   // near the other does not fit an int.
   double dx = static_cast<double>(px) - x;
   double dy = static_cast<double>(py) - y;
   float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
   // The radius as it is: past 2^24 a float would round it, and INT_MAX
   // would reach one pixel further.
   return static_cast<double>(radius) >= d;
}

void Circle::MoveBy(int dx, int dy) {
   SetCenter(SaturateToInt(static_cast<long long>(x) + dx), SaturateToInt(static_cast<long long>(y) + dy));
}

namespace {

// Allegro's circle routines trace the whole circle, some six driver calls
// per pixel of radius wherever the clip is (seconds for a radius of 2^29),
// and test it against the clip with sums such as x + radius + 1 in int,
// which wrap for a circle that reaches past the int range (radius INT_MAX
// draws nothing). With clipping off they write wherever the circle goes,
// past the bitmap's memory too. They draw the circles no larger than the
// clip is wide and high, away from the limits, and with clipping off those
// inside the bitmap; the clipped walk draws the same pixels for the rest.
// A negative radius has no circle: Allegro would draw a cross or a line for
// it, which the circle neither contains nor bounds.
bool AllegroDrawsWell(BITMAP* bmp, int x, int y, int radius) {
   const long long r = radius;
   const long long reach = r + 1;
   if (r < 0 || x - reach < INT_MIN || x + reach > INT_MAX || y - reach < INT_MIN || y + reach > INT_MAX) {
      return false;
   }
   if (!bmp->clip) {
      return x - r >= 0 && y - r >= 0 && x + r < bmp->w && y + r < bmp->h;
   }
   const long long clip_w = bmp->cr - static_cast<long long>(bmp->cl);
   const long long clip_h = bmp->cb - static_cast<long long>(bmp->ct);
   return r <= std::max(clip_w, 0LL) + std::max(clip_h, 0LL);
}

}  // namespace

void Circle::Draw(BITMAP* bmp, int color) const {
   if (AllegroDrawsWell(bmp, x, y, radius)) {
      circle(bmp, x, y, radius, color);
   } else {
      ClippedCircle(bmp, x, y, radius, color);
   }
}

void Circle::Fill(BITMAP* bmp, int color) const {
   if (AllegroDrawsWell(bmp, x, y, radius)) {
      circlefill(bmp, x, y, radius, color);
   } else {
      ClippedCircleFill(bmp, x, y, radius, color);
   }
}

std::vector<Rectangle*> Circle::BoundingRectangles() const {
   const long long r = radius;
   if (r < 0) {
      // No pixel: an empty rectangle, as wide as the radius says.
      return {new Rectangle(SaturateToInt(x - r), SaturateToInt(y - r), SaturateToInt(2 * r + 1),
                            SaturateToInt(2 * r + 1))};
   }
   // Each corner stops at the int limits on its own, so the rectangle still
   // holds every pixel of a circle that reaches past them.
   Rectangle* box = new Rectangle();
   box->SetCorners(SaturateToInt(x - r), SaturateToInt(y - r), SaturateToInt(x + r), SaturateToInt(y + r));
   return {box};
}

AreaBase* Circle::Clone() const {
   return new Circle(x, y, radius);
}

void Circle::SetCenter(int new_x, int new_y) {
   x = new_x;
   y = new_y;
}

void Circle::SetRadius(int r) {
   radius = r < 0 ? 0 : r;
}

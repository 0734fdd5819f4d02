#include "core/Circle.h"

#include <cmath>

#include <allegro.h>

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

void Circle::Draw(BITMAP* bmp, int color) const {
   circle(bmp, x, y, radius, color);
}

void Circle::Fill(BITMAP* bmp, int color) const {
   circlefill(bmp, x, y, radius, color);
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

#include "core/Circle.h"

#include <cmath>

#include <allegro.h>

#include "core/Rectangle.h"

Circle::Circle() : x(0), y(0), radius(0) {}

Circle::Circle(int x, int y, int radius) : x(x), y(y), radius(radius) {}

bool Circle::Contains(int px, int py) const {
   double dx = px - x;
   double dy = py - y;
   float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
   return static_cast<float>(radius) >= d;
}

void Circle::MoveBy(int dx, int dy) {
   SetCenter(x + dx, y + dy);
}

void Circle::Draw(BITMAP* bmp, int color) const {
   circle(bmp, x, y, radius, color);
}

void Circle::Fill(BITMAP* bmp, int color) const {
   circlefill(bmp, x, y, radius, color);
}

std::vector<Rectangle*> Circle::BoundingRectangles() const {
   return {new Rectangle(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)};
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

/*
 * Models a triangular area from three integer corners. ComputeAngles, run by the constructor and
 * SetCorners, caches each edge's direction, whether the corners are distinct and off one line, and
 * which way the triangle turns; Contains and Fill rely on that cache. MoveBy shifts corners
 * without recomputing, since a shift changes no direction or turn.
 */
#include "core/Triangle.h"

#include <algorithm>
#include <cmath>

#include <allegro.h>

#include "core/Rectangle.h"

namespace {

// Brings an angle difference into (-pi, pi].
double NormalizeTurn(double turn) {
   // One step each way suffices: the argument is a difference of two atan2 results, so it lies
   // within [-2pi, 2pi]; 3pi/2 becomes -pi/2.
   if (turn <= -M_PI) {
      turn += 2.0 * M_PI;
   }
   if (turn > M_PI) {
      turn -= 2.0 * M_PI;
   }
   return turn;
}

}  // namespace

Triangle::Triangle(int x1, int y1, int x2, int y2, int x3, int y3)
   : x1(x1), y1(y1), x2(x2), y2(y2), x3(x3), y3(y3), angles{0.0, 0.0, 0.0},
     positive_turn(false), distinct(false), valid(false) {
   ComputeAngles();
}

void Triangle::SetCorners(int nx1, int ny1, int nx2, int ny2, int nx3, int ny3) {
   x1 = nx1;
   y1 = ny1;
   x2 = nx2;
   y2 = ny2;
   x3 = nx3;
   y3 = ny3;
   ComputeAngles();
}

void Triangle::CheckCorners() {
   bool same12 = x1 == x2 && y1 == y2;
   bool same23 = x2 == x3 && y2 == y3;
   bool same31 = x3 == x1 && y3 == y1;
   distinct = !(same12 || same23 || same31);
   valid = distinct;
}

void Triangle::ComputeAngles() {
   CheckCorners();
   if (!distinct) {
      // Coincident corners leave angles and positive_turn as they were; valid is false, so
      // Contains and Fill never read them.
      return;
   }
   angles[0] = std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1));
   angles[1] = std::atan2(static_cast<double>(y3 - y2), static_cast<double>(x3 - x2));
   angles[2] = std::atan2(static_cast<double>(y1 - y3), static_cast<double>(x1 - x3));
   // Collinearity is decided on the exact integer cross product of the first
   // two edges: the difference of two atan2 results is rarely exactly 0 or pi
   // for corners on one line, so a float comparison would let a flat triangle
   // pass as valid.
   long long cross = static_cast<long long>(x2 - x1) * (y3 - y2) -
                     static_cast<long long>(y2 - y1) * (x3 - x2);
   if (cross == 0) {
      valid = false;
   }
   // For (0,0), (2,0), (2,2): cross = 2*2 - 0*0 = 4, so positive_turn is true.
   positive_turn = cross != 0 ? cross > 0 : NormalizeTurn(angles[1] - angles[0]) > 0.0;
}

bool Triangle::Contains(int px, int py) const {
   if (!valid) {
      return false;
   }
   const int cx[3] = {x1, x2, x3};
   const int cy[3] = {y1, y2, y3};
   for (int i = 0; i < 3; ++i) {
      // A corner is answered directly: the direction from it to itself would be atan2(0, 0).
      if (px == cx[i] && py == cy[i]) {
         return true;
      }
      double h = NormalizeTurn(std::atan2(static_cast<double>(py - cy[i]), static_cast<double>(px - cx[i])) -
                               angles[i]);
      // The sign of h gives the point's side of edge i; 0, on the edge's line, counts as inside.
      if ((positive_turn && h < 0.0) || (!positive_turn && h > 0.0)) {
         return false;
      }
   }
   return true;
}

void Triangle::MoveBy(int dx, int dy) {
   x1 += dx;
   x2 += dx;
   x3 += dx;
   y1 += dy;
   y2 += dy;
   y3 += dy;
}

void Triangle::Draw(BITMAP* bmp, int color) const {
   line(bmp, x1, y1, x2, y2, color);
   line(bmp, x2, y2, x3, y3, color);
   line(bmp, x3, y3, x1, y1, color);
}

void Triangle::Fill(BITMAP* bmp, int color) const {
   if (valid) {
      triangle(bmp, x1, y1, x2, y2, x3, y3, color);
   }
}

std::vector<Rectangle*> Triangle::BoundingRectangles() const {
   int left = std::min({x1, x2, x3});
   int top = std::min({y1, y2, y3});
   int right = std::max({x1, x2, x3});
   int bottom = std::max({y1, y2, y3});
   // Width and height count both end pixels, so corners on one column give width 1; the caller
   // receives a Rectangle made with new.
   return {new Rectangle(left, top, right - left + 1, bottom - top + 1)};
}

AreaBase* Triangle::Clone() const {
   return new Triangle(x1, y1, x2, y2, x3, y3);
}

/*
 * Numeric helpers for animation frames: angles folded into [0, 360), doubles truncated to int
 * without an undefined conversion, and the turn and scale that bring one picture corner onto a
 * point, which CornerFit reports through NormalizeDegrees.
 */
#include "views/FrameMath.h"

#include <climits>
#include <cmath>

double NormalizeDegrees(double degrees) {
   if (!std::isfinite(degrees)) {
      return 0.0;
   }
   double a = std::fmod(degrees, 360.0);
   if (a < 0.0) {
      a += 360.0;
      // A tiny negative remainder rounds up to a whole turn.
      if (a >= 360.0) {
         a = 0.0;
      }
   }
   return a;
}

int TruncToInt(double value) {
   if (std::isnan(value)) {
      return 0;
   }
   // Saturating at both ends keeps the cast below within the int range.
   if (value >= static_cast<double>(INT_MAX)) {
      return INT_MAX;
   }
   if (value <= static_cast<double>(INT_MIN)) {
      return INT_MIN;
   }
   return static_cast<int>(value);
}

bool CornerFit(int corner, int x, int y, int cx, int cy, int w, int h, double aw, double ah,
               double* rotation, double* scale) {
   double corner_angle = 0.0;
   switch (corner) {
      case 0: corner_angle = std::atan2(-ah, -aw); break;
      case 1: corner_angle = std::atan2(-ah, aw); break;
      case 2: corner_angle = std::atan2(ah, aw); break;
      case 3: corner_angle = std::atan2(ah, -aw); break;
      default: return false;
   }
   // The half sizes are worked in integer division before the conversion, so they round up: w = 5
   // gives 3.
   const double hw = (w + 1) / 2;
   const double hh = (h + 1) / 2;
   const double radius = std::sqrt(hw * hw + hh * hh);
   if (radius == 0.0) {
      return false;
   }
   const double dx = static_cast<double>(x) - cx;
   const double dy = static_cast<double>(y) - cy;
   const double distance = std::sqrt(dx * dx + dy * dy);
   // At the centre itself the direction is taken as 0, which gives scale 0.
   const double direction = distance == 0.0 ? 0.0 : std::atan2(dy, dx);
   *rotation = NormalizeDegrees((direction - corner_angle) * 57.29577951308232);
   *scale = distance / radius;
   return true;
}

/*
 * Clamps a 64-bit value into the int range, ends included.
 */
#include "core/Saturate.h"

#include <climits>

int SaturateToInt(long long value) {
   if (value > INT_MAX) {
      return INT_MAX;
   }
   if (value < INT_MIN) {
      return INT_MIN;
   }
   return static_cast<int>(value);
}

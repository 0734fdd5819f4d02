#include "views/ColorRamps.h"

#include <cmath>

#include <allegro.h>

#include "core/ColorDepth.h"
#include "views/AnimationBase.h"
#include "views/FrameMath.h"

namespace {

double ClampUnit(double v) {
   if (std::isnan(v)) {
      return 0.0;
   }
   if (v > 1.0) {
      v = 1.0;
   }
   if (v < 0.0) {
      v = 0.0;
   }
   return v;
}

// Frame colours must never be the mask colour of the depth makecol packs
// for, or they would vanish when drawn through a masked blit: blue steps
// down until the colour is not the mask. Pure magenta at 24 and 32 bits
// takes one step; 15 and 16 bits keep five bits of blue, and at 8 bits
// Allegro's palette lookup gives index 0 for anything that reads as magenta
// in six bits, so there (255, 0, 254) and its neighbours step on further.
int MakeFrameColor(int r, int g, int b) {
   const int mask = MaskColorForDepth(get_color_depth());
   int color = makecol(r, g, b);
   while (color == mask && b > 0) {
      --b;
      color = makecol(r, g, b);
   }
   return color;
}

}  // namespace

void MakeHsvRamp(AnimationBase* anim, int* colors, double hue, double hue_rate, double sat, double sat_rate,
                 double val, double val_rate, int first, int end) {
   const double step = anim->fps > 0.0 ? 1.0 / anim->fps : 0.0;
   double t = 0.0;
   for (int i = first; i < end; ++i) {
      float h = static_cast<float>(NormalizeDegrees(hue + hue_rate * t));
      // A hue just below a whole turn may round up to 360 as a float.
      if (h >= 360.0f) {
         h = 0.0f;
      }
      const float s = static_cast<float>(ClampUnit(sat + sat_rate * t));
      const float v = static_cast<float>(ClampUnit(val + val_rate * t));
      int r = 0;
      int g = 0;
      int b = 0;
      hsv_to_rgb(h, s, v, &r, &g, &b);
      colors[i] = MakeFrameColor(r, g, b);
      t += step;
   }
}

void MakeRgbRamp(AnimationBase* /*anim*/, int* colors, int color_from, int color_to, int first, int end) {
   int r1 = getr(color_from), g1 = getg(color_from), b1 = getb(color_from);
   int r2 = getr(color_to), g2 = getg(color_to), b2 = getb(color_to);
   if (r1 == 255 && g1 == 0 && b1 == 255) {
      b1 = 254;
   }
   if (r2 == 255 && g2 == 0 && b2 == 255) {
      b2 = 254;
   }
   int steps = end - first - 1;
   if (steps == 0) {
      steps = 1;
   }
   // Each value from its own frame number rather than a running sum, so
   // that rounding never keeps a frame short of a whole step.
   auto channel = [steps](int from, int to, int k) {
      return static_cast<int>(from + static_cast<double>(to - from) * k / steps);
   };
   for (int i = first; i < end; ++i) {
      const int k = i - first;
      colors[i] = MakeFrameColor(channel(r1, r2, k), channel(g1, g2, k), channel(b1, b2, k));
   }
}

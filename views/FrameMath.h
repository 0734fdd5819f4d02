#ifndef VIEWS_FRAMEMATH_H
#define VIEWS_FRAMEMATH_H

// Arithmetic shared by the animation frame setters and drawers.

// Degrees brought into [0, 360): value - trunc(value / 360) * 360, plus 360
// when negative. Worked with fmod so that huge values stay exact; a value
// that is not finite gives 0.
double NormalizeDegrees(double degrees);

// Truncation toward zero into an int; values beyond the int range saturate
// and NaN gives 0, where a plain conversion would be undefined.
int TruncToInt(double value);

// The rotation (degrees in [0, 360)) and scale that put corner 0 (top-left),
// 1 (top-right), 2 (bottom-right) or 3 (bottom-left) of a w x h image,
// pivoted about its centre (cx, cy), onto the point (x, y). The corner's
// angle is measured from (aw, ah). False, with nothing written, for another
// corner number or an image whose half sizes are both 0 (no corner to fit).
bool CornerFit(int corner, int x, int y, int cx, int cy, int w, int h, double aw, double ah,
               double* rotation, double* scale);

#endif

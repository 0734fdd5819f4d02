#ifndef CORE_DRAWING_H
#define CORE_DRAWING_H

#include "core/Rectangle.h"

// The styled drawing members of Rectangle live in core/Drawing.cpp; these are
// the free companions.

void TriangleOutline(BITMAP* bmp, int x1, int y1, int x2, int y2, int x3, int y3, int color);

// Calls proc(bmp, px, py, d) for every pixel of the circle Allegro draws for
// that radius around (x, y), plus the pixels that keep concentric circles of
// consecutive radii free of holes. Around a centre near the int limits the
// pixels past them, which no int can name, are left out.
void DoCircleNoGaps(BITMAP* bmp, int x, int y, int radius, int d,
                    void (*proc)(BITMAP* bmp, int px, int py, int d));

// Fills the ring between two concentric circles (the circles Allegro draws
// for those radii) with horizontal spans. Nothing when r_in > r_out. The
// centre and radii may lie anywhere in the int range: only the rows and
// columns that can touch the clip rectangle are worked out, and nothing is
// kept per row of the ring.
void RingFill(BITMAP* bmp, int x, int y, int r_in, int r_out, int color);

// The circle (outline) and filled circle Allegro draws for that radius
// around (x, y), the same pixels, for any centre and radius in the int
// range: only what can touch the bitmap's clip rectangle (the bitmap when
// clipping is off) is worked out, in time that follows the clip rather
// than the radius. A negative radius draws nothing.
void ClippedCircle(BITMAP* bmp, int x, int y, int radius, int color);
void ClippedCircleFill(BITMAP* bmp, int x, int y, int radius, int color);

#endif

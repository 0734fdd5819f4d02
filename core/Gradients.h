#ifndef CORE_GRADIENTS_H
#define CORE_GRADIENTS_H

#include "core/Rectangle.h"

// The gradient members of Rectangle live in core/Gradients.cpp; these free
// forms build the rectangle (x, y, w, h) and call the member of the same name
// without the leading Draw. A frame of positive thickness stays inside its
// rectangle (rings that would cross the middle are left out), a negative one
// lies outside it, and an empty rectangle gets no frame at all.
//
// The gradients of a rectangle, member or free, walk only the lines (for
// the masked forms, the pixels) that can touch the bitmap's clip rectangle
// (the whole bitmap while clipping is off), each in the colour of its place
// in the whole rectangle; frames and rings walk only those that can touch
// the bitmap. A rectangle of any size, up to the int limits, costs no more
// than the part of it that shows.
void DrawGradientLeftRight(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2);
void DrawGradientRightLeft(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2);
void DrawGradientTopBottom(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2);
void DrawGradientBottomTop(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2);
void DrawGradientOutIn(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2);
void DrawGradientInOut(BITMAP* bmp, int x, int y, int w, int h, int c1, int c2);
void DrawGradientFrame(BITMAP* bmp, int x, int y, int w, int h, int thickness, int c1, int c2);

// Concentric circles of radius r1 .. r2 around (x, y) without holes between
// them, coloured from c1 (radius r1) to c2 (radius r2). The end colours are
// decoded at Allegro's current colour depth, each circle is packed at the
// bitmap's depth. Nothing when r1 > r2; a negative radius has no circle,
// though the colours still run from r1.
void GradientRing(BITMAP* bmp, int x, int y, int r1, int r2, int c1, int c2);

#endif

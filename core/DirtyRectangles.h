#ifndef CORE_DIRTYRECTANGLES_H
#define CORE_DIRTYRECTANGLES_H

#include <list>

#include "core/Rectangle.h"

// Whether the two share at least one pixel.
bool RectanglesOverlap(const Rectangle& a, const Rectangle& b);

// Whether the two cover the same pixels at the same place.
bool SameRectangle(const Rectangle& a, const Rectangle& b);

// The smallest rectangle that holds both.
Rectangle BoundingRectangle(const Rectangle& a, const Rectangle& b);

// Merges the list in place until no two of its rectangles overlap or share a
// whole side, covering exactly the same pixels, and returns a copy of it.
// Lists of fewer than two entries come back unchanged; otherwise rectangles
// of no width or height are dropped first. The pieces come in the order of
// their bottom edges, left to right where those are level. The cost grows
// with the rectangles and the pieces made, times their logarithm, however
// much the rectangles overlap: a whole crowd of members moved costs what
// its size does. Merging works on the edges alone, so rectangles at the int
// limits merge as anywhere else: a piece spanning more than INT_MAX pixels
// keeps its edges and has the size INT_MAX, as Rectangle::SetCorners gives
// it.
std::list<Rectangle> ConsolidateRectangles(std::list<Rectangle>& dirty);

#endif

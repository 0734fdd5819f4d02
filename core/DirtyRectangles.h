#ifndef CORE_DIRTYRECTANGLES_H
#define CORE_DIRTYRECTANGLES_H

#include <list>

#include "core/Rectangle.h"

// Whether the two share at least one pixel.
bool RectanglesOverlap(const Rectangle& a, const Rectangle& b);

// The smallest rectangle that holds both.
Rectangle BoundingRectangle(const Rectangle& a, const Rectangle& b);

// Merges the list in place until no two of its rectangles overlap or share a
// whole side, covering exactly the same pixels, and returns a copy of it.
// Lists of fewer than two entries come back unchanged; otherwise rectangles
// of no width or height are dropped first.
std::list<Rectangle> ConsolidateRectangles(std::list<Rectangle>& dirty);

#endif

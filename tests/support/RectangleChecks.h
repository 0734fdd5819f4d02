#ifndef TESTS_SUPPORT_RECTANGLECHECKS_H
#define TESTS_SUPPORT_RECTANGLECHECKS_H

#include "core/Rectangle.h"

// Expects the rectangle at (x, y), w by h, with its inclusive right and
// bottom edges in step.
void ExpectRectangle(const Rectangle& r, int x, int y, int w, int h);

#endif

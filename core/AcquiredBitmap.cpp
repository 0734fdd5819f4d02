/*
 * Acquires the bitmap on construction and releases it on destruction, tying driver access to
 * scope.
 */
#include "core/AcquiredBitmap.h"

AcquiredBitmap::AcquiredBitmap(BITMAP* acquired) : bmp(acquired) { acquire_bitmap(bmp); }

AcquiredBitmap::~AcquiredBitmap() { release_bitmap(bmp); }

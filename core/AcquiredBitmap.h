#ifndef CORE_ACQUIRED_BITMAP_H
#define CORE_ACQUIRED_BITMAP_H

#include <allegro.h>

// Holds a bitmap acquired for the drawing of one scope, as Allegro's own
// drawing routines bracket driver access, and releases it on every way out.
// Memory bitmaps have no acquire; for them this does nothing.
class AcquiredBitmap {
public:
   explicit AcquiredBitmap(BITMAP* bmp);
   ~AcquiredBitmap();
   AcquiredBitmap(const AcquiredBitmap&) = delete;
   AcquiredBitmap& operator=(const AcquiredBitmap&) = delete;

private:
   BITMAP* bmp;
};

#endif

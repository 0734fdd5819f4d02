#ifndef TESTS_SUPPORT_MASKEDPICTURE_H
#define TESTS_SUPPORT_MASKEDPICTURE_H

#include <allegro.h>

// A see-through picture for tests of depth changes: the bitmap's mask colour
// around a black square at (1, 1) to (2, 2), with a red pixel at (3, 3), at
// the bitmap's own depth. It needs at least 5 x 5 pixels.
void DrawMaskedPicture(BITMAP* bmp);

// Expects of bmp, at whatever depth it is now, what DrawMaskedPicture drew:
// the mask colour at (0, 0) and (4, 1), black that is not the mask at
// (1, 1), red at (3, 3). An 8-bit palette holds black and red exactly.
void ExpectMaskedPicture(BITMAP* bmp);

// Selects the default palette for as long as it lives: Allegro converts to
// and from 8 bits through the current palette.
class DefaultPalette {
public:
   DefaultPalette() { select_palette(default_palette); }
   ~DefaultPalette() { unselect_palette(); }
   DefaultPalette(const DefaultPalette&) = delete;
   DefaultPalette& operator=(const DefaultPalette&) = delete;
};

#endif

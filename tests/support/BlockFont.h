#ifndef TESTS_SUPPORT_BLOCKFONT_H
#define TESTS_SUPPORT_BLOCKFONT_H

#include <memory>

#include <allegro.h>

typedef std::unique_ptr<FONT, decltype(&destroy_font)> OwnedFont;

// A monochrome font of the printable ASCII characters whose glyphs are solid
// blocks of w by h pixels: every pixel of every glyph is drawn, so a test of
// where text lands sees all of it. Grabbed from a grid of glyph cells framed
// in the border colour; null when Allegro cannot grab it.
OwnedFont SolidBlockFont(int w, int h);

#endif

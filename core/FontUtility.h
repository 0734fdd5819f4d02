#ifndef CORE_FONTUTILITY_H
#define CORE_FONTUTILITY_H

#include <allegro.h>

// A widget always has a font to measure and draw with. A null font given
// where the widget has none yet (at construction) means Allegro's built-in
// `font`; a null font given later keeps the font the widget has.
FONT* ChosenFont(FONT* given, FONT* current = nullptr);

// The height of one row of text in f with pad pixels above and below it,
// at least 1: rows are placed and hit by dividing by it, and a font of
// height 0 would leave nothing to divide by.
int TextRowHeight(FONT* f, int pad);

#endif

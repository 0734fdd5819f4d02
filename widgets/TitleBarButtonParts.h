#ifndef WIDGETS_TITLEBARBUTTONPARTS_H
#define WIDGETS_TITLEBARBUTTONPARTS_H

#include "core/input/InputGroup.h"
#include "core/Rectangle.h"
#include "widgets/Button.h"

// What the title bar's buttons share: they are pressed by the mouse alone
// and drawn as a frame with an icon inside, in one colour.

// A hot key that never fires: no key produces code 0.
InputGroup TitleButtonNoHotKey();

// Whether the left mouse button went down this frame (also the bar's drag
// start).
bool TitleBarLeftPress();

// The box the icon is drawn in, inside a button's frame.
struct TitleButtonIconBox {
   int lx, rx, ty, by;
   explicit TitleButtonIconBox(const Rectangle& r);
};

// The colour of a title-bar button's frame and icon, by whether its window
// is active.
int TitleButtonColor(const Button& button);

// Outlines a title-bar button drawn at offset (x, y); returns the icon box
// inside it.
TitleButtonIconBox DrawTitleButtonFrame(const Button& button, BITMAP* bmp, int x, int y);

#endif

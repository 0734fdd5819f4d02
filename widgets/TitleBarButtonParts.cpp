/*
 * Gives the title bar's buttons a shared hot key, press test, frame colour and outline, with the
 * icon box inside it.
 */
#include "widgets/TitleBarButtonParts.h"

#include "core/input/Input.h"

InputGroup TitleButtonNoHotKey() {
   return InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, 0));
}

bool TitleBarLeftPress() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

// Insets a fifth on each side: a 20-pixel frame at x gives lx = x + 4 and rx = x + 16.
TitleButtonIconBox::TitleButtonIconBox(const Rectangle& r)
   : lx(r.x + r.w / 5), rx(r.x + (8 * r.w) / 10), ty(r.y + r.h / 5), by(r.y + (8 * r.h) / 10) {}

int TitleButtonColor(const Button& button) {
   const bool window_active = button.parent && (button.parent->flags & HASFOCUS);
   return (*button.wcols)[window_active ? 1 : 3].color;
}

TitleButtonIconBox DrawTitleButtonFrame(const Button& button, BITMAP* bmp, int x, int y) {
   Rectangle r = button.area;
   r.MoveBy(x, y);
   rect(bmp, r.x, r.y, r.brx, r.bry, TitleButtonColor(button));
   return TitleButtonIconBox(r);
}

#ifndef WIDGETS_SCROLLBUTTON_H
#define WIDGETS_SCROLLBUTTON_H

#include <string>

#include "widgets/Button.h"

enum ScrollDirection { SCROLL_UP = 0, SCROLL_RIGHT = 1, SCROLL_DOWN = 2, SCROLL_LEFT = 3 };

// A spring button that draws an arrow pointing up, right, down or left.
class ScrollButton : public Button {
public:
   int direction;

   ScrollButton(std::string name, int direction, Rectangle area, unsigned int flags);

   void SetDirection(int direction);

   void DisplayOn(BITMAP* bmp, int x, int y) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
};

#endif

/*
 * Draws a spring button as an arrow in one of four directions, taking its colours from the
 * widget's colorset, and leaves pressing and springing back to Button.
 */
#include "widgets/ScrollButton.h"

#include <utility>

#include "core/input/Input.h"

ScrollButton::ScrollButton(std::string name, int arrow_direction, Rectangle position, unsigned int widget_flags)
   : Button(std::move(name), RECTANGLE_BTN, SPRING_BTN, ::font, std::string(), InputGroup(Input()), position,
            widget_flags),
     direction(arrow_direction) {
   // The minimum matches AbsMinWidth and AbsMinHeight, both fixed at 10 pixels.
   SetMinDimensions(10, 10);
}

void ScrollButton::SetDirection(int arrow_direction) {
   direction = arrow_direction;
   SetRedrawFlag();
}

void ScrollButton::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      Rectangle r = area;
      r.MoveBy(x, y);
      const WidgetColorset& cols = *wcols;
      const int bg = cols[3].color;
      // Pressed, the outline and fill colours swap, so the arrow looks pushed in; colour 3 stays
      // the background.
      const int outline = up ? cols[0].color : cols[2].color;
      const int fill = up ? cols[2].color : cols[0].color;
      switch (direction) {
      case SCROLL_UP:
         r.DrawUpArrow(bmp, bg, outline, fill);
         break;
      case SCROLL_RIGHT:
         r.DrawRightArrow(bmp, bg, outline, fill);
         break;
      case SCROLL_DOWN:
         r.DrawDownArrow(bmp, bg, outline, fill);
         break;
      case SCROLL_LEFT:
         r.DrawLeftArrow(bmp, bg, outline, fill);
         break;
      // Any other direction draws nothing, yet the redraw flag still clears.
      default:
         break;
      }
   }
   ClearRedrawFlag();
}

int ScrollButton::AbsMinWidth() {
   return 10;
}

int ScrollButton::AbsMinHeight() {
   return 10;
}

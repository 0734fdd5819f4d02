// A list box and a button in a window: a double click on a row prints it,
// and the button or the window's close button ends the program.
#include <cstdio>

#include <allegro.h>

#include "core/setup/AllegroSetup.h"
#include "core/input/InputState.h"
#include "core/TickTimer.h"
#include "views/ListBox.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

int main() {
   if (!SetupAllegro(true, true, true)) return 1;
   set_color_depth(32);
   if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) return 1;
   show_mouse(screen);

   // The container first: its members go before it at the end.
   WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
   if (!gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)) return 1;
   ListBox list("list", font, false, Rectangle(10, 10, 180, 120), DEFAULT_WIDGET_FLAGS);
   list << "apple" << "pear" << "plum";
   Button quit("quit", RECTANGLE_BTN, SPRING_BTN, font, "Quit", InputGroup(), Rectangle(210, 10, 100, 30),
               DEFAULT_WIDGET_FLAGS);
   gui << list << quit;

   if (StartTickerTicks(TIMER_UNITS_PER_SECOND / 60) != 0) return 1;
   SetTickerCount(0);
   ResetInputState();
   const WidgetMsg quit_clicked(&quit, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   const WidgetMsg row_picked(&list, TOPIC_LISTBOX, LISTBOX_DOUBLE_CLICK_SELECT);
   bool done = false;
   while (!done && !close_requested) {
      if (gui.HasChangesToShow()) {
         scare_mouse();
         gui.DisplayOn(screen, 0, 0);
         unscare_mouse();
      }
      while (GetTickerCount() < 1 && !close_requested) rest(1);
      const double dt = TakeElapsedSeconds();
      UpdateInputState(dt);
      gui.Update(dt);
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      while (gui.HasMessages()) {
         const WidgetMsg msg = gui.TakeNextMessage();
         if (msg == quit_clicked) done = true;
         if (msg == row_picked) std::printf("%s\n", list.GetSelection().c_str());
      }
   }
   return 0;
}
END_OF_MAIN()

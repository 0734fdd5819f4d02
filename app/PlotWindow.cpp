#include "app/PlotWindow.h"

#include <exception>
#include <string>

#include <allegro.h>

#include "app/Plotter.h"
#include "core/setup/AllegroSetup.h"
#include "core/resources/BitmapHandler.h"
#include "core/loading/ImageFile.h"
#include "core/input/InputGroup.h"
#include "core/input/InputState.h"
#include "core/Log.h"
#include "core/TextFormat.h"
#include "core/TickTimer.h"
#include "engine/CustomFunction.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

int plot_save_count = 1;

namespace {

// 60.001 ticks a second in Allegro's timer units of 1/1193181 s.
const int kPlotTickerTicks = 19886;

// Keeps Allegro's pointer off the screen while a frame is shown, and gives
// the screen back on every way out, a throwing graph included.
class ScreenDrawing {
public:
   ScreenDrawing() {
      scare_mouse();
      acquire_bitmap(screen);
   }
   ~ScreenDrawing() {
      release_bitmap(screen);
      unscare_mouse();
   }
   ScreenDrawing(const ScreenDrawing&) = delete;
   ScreenDrawing& operator=(const ScreenDrawing&) = delete;
};

void RunPlotLoop(CustomFunction* function, const std::string& variable, double xmin, double xmax,
                 double ymin, double ymax) {
   // Nothing polled while the console waited for a line: a click or key made
   // on the window meanwhile is not meant for the graph.
   ResetInputState();
   // Declared in this order so that they are destroyed save button, quit
   // button, graph, container; the container owns none of the three.
   WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
   if (!gui.SetupBitmapHandlers(0, MEMORY, SOLID)) {
      WriteConsole("Error allocating gui's bitmap handlers.\n");
      return;
   }

   Plotter plotter("plotter", Rectangle(0, 0, SCREEN_W, SCREEN_H));
   plotter.SetFunction(function);
   plotter.SetView(xmin, xmax, ymin, ymax);
   plotter.variable = variable;

   Button quit_button("quitbtn", RECTANGLE_BTN, SPRING_BTN, font, "",
                      InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ESC)), Rectangle(0, 0, 1, 1),
                      DEFAULT_WIDGET_FLAGS);
   Button save_button("savebtn", RECTANGLE_BTN, SPRING_BTN, font, "",
                      Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_S) &&
                          Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL),
                      Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   // Hidden but still enabled: their conditions keep firing.
   quit_button.SetVisibilityState(false);
   save_button.SetVisibilityState(false);

   gui << plotter << quit_button << save_button;

   if (StartTickerTicks(kPlotTickerTicks) != 0) {
      WriteConsole("Error setting up timer.\n");
      return;
   }
   SetTickerCount(0);

   const WidgetMsg quit_click(&quit_button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   const WidgetMsg save_click(&save_button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   while (!close_requested) {
      // The buffer goes to the screen only when something in it changed:
      // showing an unchanged one costs a copy of the whole window, here and
      // in the X server, 60 times a second. The screen keeps the picture
      // meanwhile; Allegro's X11 driver repaints an uncovered window from
      // its own copy of the screen, without asking us.
      if (gui.HasChangesToShow()) {
         ScreenDrawing drawing;
         gui.DisplayOn(screen, 0, 0);
      }
      // Sleeps rather than spins until the timer thread has counted a tick.
      while (GetTickerCount() < 1 && !close_requested) {
         rest(1);
      }
      const double dt = TakeElapsedSeconds();
      UpdateInputState(dt);
      gui.Update(dt);
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      while (gui.HasMessages()) {
         const WidgetMsg msg = gui.TakeNextMessage();
         if (msg == quit_click) {
            // Whatever is still queued goes with the container.
            return;
         }
         if (msg == save_click) {
            SaveNextPlotPicture(gui.buffer.bmp);
         }
      }
   }
}

}  // namespace

int SavePlotPicture(const char* filename, BITMAP* bmp) {
   std::string reason;
   if (!SaveOpaqueImageFile(filename, bmp, nullptr, reason)) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, reason.c_str());
      return -1;
   }
   return 0;
}

void SaveNextPlotPicture(BITMAP* bmp) {
   const std::string file_name = FormatString("plot%i.png", plot_save_count);
   // The number is used up whether or not the save works.
   ++plot_save_count;
   if (SavePlotPicture(file_name.c_str(), bmp) != 0) {
      WriteConsole(std::string("save_bitmap failed - allegro reports ") + allegro_error + " (" + file_name +
                   ")\n");
   }
}

void RunPlotWindow(CustomFunction* function, std::string variable, double xmin, double xmax,
                   double ymin, double ymax) {
   // After a failed mode change whose restore failed too there is no screen
   // to draw on, and Allegro would crash on the first blit.
   if (screen == nullptr || gfx_driver == nullptr) {
      WriteConsole("plot : No graphics mode is set. Set one with change_res(width,height) first.\n");
      return;
   }
   try {
      RunPlotLoop(function, variable, xmin, xmax, ymin, ymax);
   } catch (const std::exception& e) {
      // The graph's own errors (a function that cannot be evaluated, a
      // refused view) have been logged where they arose; the window closes
      // and the console goes on.
      std::string reason = e.what();
      while (!reason.empty() && reason.back() == '\n') {
         reason.pop_back();
      }
      LogLine("RunPlotWindow - plot window closed after an error: " + reason);
   }
   // Nothing runs on the ticker between plot windows; the next one starts
   // it again.
   StopTicker();
}

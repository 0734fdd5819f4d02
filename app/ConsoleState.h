#ifndef APP_CONSOLESTATE_H
#define APP_CONSOLESTATE_H

#include <ostream>
#include <string>

#include "core/setup/GfxModeHandler.h"
#include "engine/FunctionBase.h"

class CustomFunction;

// The view the plot window opens with; xmin < xmax and ymin < ymax always.
struct PlotRange {
   double xmin = -10.0;
   double xmax = 10.0;
   double ymin = -10.0;
   double ymax = 10.0;
};

// Sets a graphics mode from driver, width, height, depth and change mode.
using ModeSetter = bool (*)(int driver, int w, int h, int depth, int crm_mode);

// Shows the plot window for a registered definition and returns once it has
// closed.
using PlotWindowRunner = void (*)(CustomFunction* function, std::string variable, double xmin,
                                  double xmax, double ymin, double ymax);

// What the console dialogue keeps for the whole run, handed to every command
// handler. User functions are not here: the engine's user_function_set owns
// them.
struct ConsoleState {
   valuemap variables;
   PlotRange range;
   GfxModeData mode{};  // the graphics mode last asked for
   bool quit = false;
   std::string line;    // the line being handled, without its newline

   // Where the dialogue goes and what it drives; the program wires these to
   // standard output, change_res and the plot window, tests to fakes.
   std::ostream* out = nullptr;
   ModeSetter set_mode = nullptr;
   PlotWindowRunner run_plot = nullptr;
   void (*show_prompt)() = nullptr;

   // One line of the dialogue, newline added. Written and flushed under the
   // output lock, so a log line from one of Allegro's threads can never land
   // in the middle of it.
   void Print(const std::string& text) const;
   // Text without a newline (the prompt), flushed so it shows before the
   // program waits for input.
   void PrintText(const std::string& text) const;
};

#endif

/*
 * Handles "plot NAME" by checking the named user function and handing it, with the stored range,
 * to the plot window.
 */
#include "app/PlotCommand.h"

#include <cstring>

#include "app/ConsoleInput.h"
#include "engine/CustomFunction.h"

void HandlePlot(const std::string& line, ConsoleState& state) {
   std::string name;
   // The name must start right after "plot ", so a second blank makes it count as missing.
   if (!ReadNameOrReport(line, std::strlen("plot "), state, "plot : Error reading function name.",
                         "plot : Function names may have at most 1023 characters.", &name)) {
      return;
   }
   // The messages are put together as strings: a name may be far longer
   // than any fixed formatting buffer.
   auto found = user_function_set.find(name);
   if (found == user_function_set.end()) {
      state.Print("plot : Function '" + name + "' not found!");
      return;
   }
   CustomFunction* function = found->second;
   if (function->inputs.size() > 1) {
      state.Print("plot : Number of input variables for '" + name + "' not equal to 0 or 1!");
      return;
   }
   // A one-input function is sampled through its only input; zero inputs give an empty variable.
   std::string variable = function->inputs.empty() ? std::string() : *function->inputs.begin();
   // Either hook may be null, and is then skipped.
   if (state.run_plot) {
      const PlotRange& r = state.range;
      state.run_plot(function, variable, r.xmin, r.xmax, r.ymin, r.ymax);
   }
   if (state.show_prompt) {
      state.show_prompt();
   }
}

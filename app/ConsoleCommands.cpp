/*
 * Holds the console's named commands and their handlers. FindConsoleCommand walks the table in its
 * order and returns the first entry whose word is a byte prefix of the line. The caller passes the
 * whole line to that handler, which parses what follows the word itself. Handlers change the
 * shared ConsoleState (variables, range, mode, quit flag) or user_function_set, and report only
 * through state.Print.
 */
#include "app/ConsoleCommands.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "app/ConsoleInput.h"
#include "app/HelpTexts.h"
#include "app/PlotCommand.h"
#include "core/TextFormat.h"
#include "engine/CustomFunction.h"

namespace {

// A line shorter than word compares unequal, so "hel" does not begin with "help".
bool BeginsWith(const std::string& line, const char* word) {
   return line.compare(0, std::strlen(word), word) == 0;
}

void PrintHelpText(const HelpText& text, ConsoleState& state) {
   for (const std::string& line : text.Lines()) {
      state.Print(line);
   }
}

std::string Rule() {
   return std::string(79, '-');
}

}  // namespace

// Built once, on the first call. Words are matched as written, trailing space and '(' included, so
// "plot" alone matches nothing. Because a word need not end the line, "exit_now = 1" goes to
// HandleExit, not to the assignment path.
const std::vector<ConsoleCommand>& ConsoleCommands() {
   static const std::vector<ConsoleCommand> commands{
      {"exit", HandleExit},
      {"help", HandleHelp},
      {"clear", HandleClear},
      {"variables", HandleVariables},
      {"functions", HandleFunctions},
      {"change_res(", HandleChangeRes},
      {"set range(", HandleSetRange},
      {"plot ", HandlePlot},
   };
   return commands;
}

const ConsoleCommand* FindConsoleCommand(const std::string& line) {
   for (const ConsoleCommand& command : ConsoleCommands()) {
      if (BeginsWith(line, command.word)) {
         return &command;
      }
   }
   return nullptr;
}

void HandleExit(const std::string&, ConsoleState& state) {
   state.Print("Select output window to quit.");
   state.quit = true;
}

void HandleHelp(const std::string& line, ConsoleState& state) {
   // The line began with "help", so size 4 is exactly "help". "help " with nothing after it falls
   // through to the error.
   if (line.size() == 4) {
      PrintHelpText(CommandListHelp(), state);
      return;
   }
   if (line.size() > 5) {
      for (const HelpTopic& topic : HelpTopics()) {
         if (BeginsWith(line, topic.command)) {
            PrintHelpText(*topic.text, state);
            return;
         }
      }
   }
   state.Print("Unknown help command!");
}

void HandleClear(const std::string& line, ConsoleState& state) {
   // Only the bare word clears both stores. The longer forms match by prefix, and anything else,
   // such as "clearx", is refused.
   if (line == "clear") {
      state.variables.clear();
      ClearUserFunctions();
   } else if (BeginsWith(line, "clear variables")) {
      state.variables.clear();
   } else if (BeginsWith(line, "clear functions")) {
      ClearUserFunctions();
   } else {
      state.Print("Unknown clear command!");
   }
}

void HandleVariables(const std::string&, ConsoleState& state) {
   state.Print("Currently stored variable values :");
   state.Print(Rule());
   if (state.variables.empty()) {
      state.Print("No stored variables.");
      return;
   }
   // The store is ordered by name, byte-wise.
   for (const auto& [name, value] : state.variables) {
      state.Print(name + " = " + FormatNumber(value));
   }
}

void HandleFunctions(const std::string&, ConsoleState& state) {
   state.Print("Currently defined custom functions :");
   state.Print(Rule());
   if (user_function_set.empty()) {
      state.Print("No custom functions defined.");
      return;
   }
   for (const auto& entry : user_function_set) {
      state.Print(entry.second->DefinitionString());
   }
}

void HandleChangeRes(const std::string& line, ConsoleState& state) {
   int w = 0, h = 0;
   // Parsing starts right after the '('. The closing ')' and anything after the height are not
   // checked, so "change_res(640,480" is accepted.
   if (!ParseResolution(line.substr(std::strlen("change_res(")), &w, &h)) {
      state.Print("Improper call to change_res.");
      return;
   }
   if (w < 1 || h < 1) {
      state.Print("When calling change_res, width and height must be greater than zero.");
      return;
   }
   // The mode is updated before the call, so the new size is asked for with the current driver and
   // depth. old_mode is the way back.
   GfxModeData old_mode = state.mode;
   state.mode.w = w;
   state.mode.h = h;
   // change_res refuses sizes an X11 window cannot have as a failed change,
   // so they take the same road back to the old mode.
   if (state.set_mode && state.set_mode(state.mode.driver, w, h, state.mode.depth, CRM_DIRECT)) {
      return;
   }
   // Reached when set_mode is missing or refuses the new size. If the restore also fails,
   // state.mode keeps the refused size.
   state.Print("Restoring old mode...");
   if (state.set_mode &&
       state.set_mode(old_mode.driver, old_mode.w, old_mode.h, old_mode.depth, CRM_DIRECT)) {
      state.mode = old_mode;
   } else {
      state.Print("Couldn't restore old mode! A graphics mode must be set before calling 'plot'.");
   }
}

void HandleSetRange(const std::string& line, ConsoleState& state) {
   double v[4];
   if (!ParseRange(line.substr(std::strlen("set range(")), v)) {
      state.Print("Error reading range values!");
      return;
   }
   // The ends may come in either order: "set range(5,-5,0,1)" stores x from -5 to 5.
   if (v[0] > v[1]) {
      std::swap(v[0], v[1]);
   }
   if (v[2] > v[3]) {
      std::swap(v[2], v[3]);
   }
   // Finite ends can still be a width no double holds (-1e308 to 1e308);
   // the graph's scales would then be nonsense.
   if (!std::isfinite(v[1] - v[0]) || !std::isfinite(v[3] - v[2])) {
      state.Print("Error reading range values!");
      return;
   }
   if (v[0] == v[1] || v[2] == v[3]) {
      state.Print("set range : Range error! Range must be non-zero!");
      return;
   }
   // Stored only after every check has passed, so a refused line leaves the previous range in
   // place.
   state.range = PlotRange{v[0], v[1], v[2], v[3]};
   // The text carries a newline of its own, so an empty line follows it.
   state.Print(FormatString("Graph range is now x {%lg , %lg} y {%lg , %lg}\n", v[0], v[1], v[2], v[3]));
}

#include "app/Console.h"

#include <memory>

#include <allegro.h>

#include "app/ConsoleCommands.h"
#include "app/ConsoleInput.h"
#include "core/AllegroSetup.h"
#include "core/TextFormat.h"
#include "engine/CustomFunction.h"
#include "engine/Function.h"

void ShowConsolePrompt() {
   // Drawing on a missing screen would crash Allegro.
   if (!screen) {
      return;
   }
   clear_to_color(screen, makecol(0, 0, 0));
   textout_centre_ex(screen, font, "Enter input on console window.", SCREEN_W / 2,
                     SCREEN_H / 2 - text_height(font) / 2, makecol(255, 255, 255), -1);
}

LineKind ClassifyLine(const std::string& line) {
   if (line.find('=') == std::string::npos) {
      return LineKind::EXPRESSION;
   }
   if (line.find('(') == std::string::npos) {
      return LineKind::ASSIGNMENT;
   }
   return LineKind::DEFINITION;
}

void HandleExpressionLine(const std::string& line, ConsoleState& state) {
   try {
      auto function = std::make_unique<Function>(line);
      double result = 0.0;
      switch (function->Evaluate(state.variables, &result)) {
         case EVAL_SUCCESS:
            state.Print(FormatNumber(result));
            break;
         case EVAL_UNDEFINED:
            state.Print("The result of '" + function->text + "' is undefined.");
            break;
         default:
            state.Print("An error occurred while evaluating '" + function->text + "'");
            break;
      }
   } catch (...) {
      // The engine has logged what went wrong.
   }
}

void HandleAssignmentLine(const std::string& line, ConsoleState& state) {
   std::size_t length = ScanName(line, 0);
   if (length == 0) {
      state.Print("Error reading variable name. See 'help naming' for help.");
      return;
   }
   if (length > kMaxNameLength) {
      state.Print("Error reading variable name. Names may have at most 1023 characters.");
      return;
   }
   std::string name = line.substr(0, length);
   if (user_function_set.count(name)) {
      state.Print(name + " is a named function. You cannot use that name for a variable at this time.");
      return;
   }
   // Whatever stands between the name and the '=' is not looked at.
   std::size_t equals = line.find('=');
   if (equals + 1 == line.size()) {
      state.variables.erase(name);
      return;
   }
   try {
      auto function = std::make_unique<Function>(line.substr(equals + 1));
      double result = 0.0;
      switch (function->Evaluate(state.variables, &result)) {
         case EVAL_SUCCESS:
            state.variables[name] = result;
            break;
         case EVAL_UNDEFINED:
            state.Print("Result of '" + function->text + "' is undefined.");
            break;
         default:
            state.Print("Error evaluating '" + function->text + "'");
            break;
      }
   } catch (...) {
   }
}

void HandleDefinitionLine(const std::string& line, ConsoleState& state) {
   try {
      // Once built, the definition belongs to user_function_set; a failed
      // one is released by the failed construction itself.
      CustomFunction* definition = new CustomFunction(line);
      state.Print("Function '" + definition->name + "' registered.");
   } catch (...) {
   }
}

void HandleConsoleLine(const std::string& line, ConsoleState& state) {
   if (const ConsoleCommand* command = FindConsoleCommand(line)) {
      command->handler(line, state);
      return;
   }
   switch (ClassifyLine(line)) {
      case LineKind::EXPRESSION:
         HandleExpressionLine(line, state);
         break;
      case LineKind::ASSIGNMENT:
         HandleAssignmentLine(line, state);
         break;
      case LineKind::DEFINITION:
         HandleDefinitionLine(line, state);
         break;
   }
}

void RunConsoleLoop(std::istream& in, ConsoleState& state) {
   while (!close_requested && !state.quit) {
      state.PrintText(">");
      if (!ReadConsoleLine(in, state.line)) {
         // Ends the prompt's line, so whatever is printed next starts clean.
         state.PrintText("\n");
         break;
      }
      HandleConsoleLine(state.line, state);
   }
}

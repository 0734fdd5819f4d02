#include "app/Console.h"

#include <allegro.h>

#include "app/ConsoleCommands.h"
#include "app/ConsoleInput.h"
#include "core/setup/AllegroSetup.h"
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

namespace {

// The outcome of evaluating one text with the variable store.
struct Evaluation {
   bool completed = false;  // false: the engine raised an error and has logged it
   int status = EVAL_ERROR;
   double result = 0.0;
};

// Builds a Function from text (the text it keeps is text unchanged),
// evaluates it with the variable store and deletes it again. The engine's
// errors end here: it has logged them, and the line is dropped.
Evaluation EvaluateText(const std::string& text, const ConsoleState& state) {
   Evaluation evaluation;
   try {
      Function function(text);
      evaluation.status = function.Evaluate(state.variables, &evaluation.result);
      evaluation.completed = true;
   } catch (...) {
   }
   return evaluation;
}

}  // namespace

void HandleExpressionLine(const std::string& line, ConsoleState& state) {
   Evaluation evaluation = EvaluateText(line, state);
   if (!evaluation.completed) {
      return;
   }
   switch (evaluation.status) {
      case EVAL_SUCCESS:
         state.Print(FormatNumber(evaluation.result));
         break;
      case EVAL_UNDEFINED:
         state.Print("The result of '" + line + "' is undefined.");
         break;
      default:
         state.Print("An error occurred while evaluating '" + line + "'");
         break;
   }
}

void HandleAssignmentLine(const std::string& line, ConsoleState& state) {
   std::string name;
   if (!ReadNameOrReport(line, 0, state, "Error reading variable name. See 'help naming' for help.",
                         "Error reading variable name. Names may have at most 1023 characters.", &name)) {
      return;
   }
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
   const std::string text = line.substr(equals + 1);
   Evaluation evaluation = EvaluateText(text, state);
   if (!evaluation.completed) {
      return;
   }
   switch (evaluation.status) {
      case EVAL_SUCCESS:
         state.variables[name] = evaluation.result;
         break;
      case EVAL_UNDEFINED:
         state.Print("Result of '" + text + "' is undefined.");
         break;
      default:
         state.Print("Error evaluating '" + text + "'");
         break;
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

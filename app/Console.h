#ifndef APP_CONSOLE_H
#define APP_CONSOLE_H

#include <istream>
#include <string>

#include "app/ConsoleState.h"

// Clears the screen to black and writes "Enter input on console window." in
// its middle. Does nothing while no graphics mode is set.
void ShowConsolePrompt();

// The three kinds of line that are not named commands.
enum class LineKind { EXPRESSION, ASSIGNMENT, DEFINITION };

// No '=': an expression; an '=' and no '(': an assignment; both: a
// definition.
LineKind ClassifyLine(const std::string& line);

// The handlers of the three kinds. Engine errors are caught here: the engine
// has logged them, the line is dropped and the state keeps its contents.
void HandleExpressionLine(const std::string& line, ConsoleState& state);
void HandleAssignmentLine(const std::string& line, ConsoleState& state);
void HandleDefinitionLine(const std::string& line, ConsoleState& state);

// Hands one line to the first named command that begins it, otherwise to
// the handler of its kind.
void HandleConsoleLine(const std::string& line, ConsoleState& state);

// Prompts, reads and handles lines until "exit", the window's close request
// or the end of input. The close request is seen between lines only.
void RunConsoleLoop(std::istream& in, ConsoleState& state);

#endif

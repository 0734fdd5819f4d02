#ifndef APP_CONSOLECOMMANDS_H
#define APP_CONSOLECOMMANDS_H

#include <string>
#include <vector>

#include "app/ConsoleState.h"

// A named console command: the line is handed to it when it begins with
// word, compared over exactly the word's length, byte for byte.
struct ConsoleCommand {
   const char* word;
   void (*handler)(const std::string& line, ConsoleState& state);
};

// Every named command in the order lines are matched against them.
const std::vector<ConsoleCommand>& ConsoleCommands();

// The first command whose word begins line; null when none does.
const ConsoleCommand* FindConsoleCommand(const std::string& line);

// The handlers. Each prints its own lines and raises nothing.
void HandleExit(const std::string& line, ConsoleState& state);
void HandleHelp(const std::string& line, ConsoleState& state);
void HandleClear(const std::string& line, ConsoleState& state);
void HandleVariables(const std::string& line, ConsoleState& state);
void HandleFunctions(const std::string& line, ConsoleState& state);
void HandleChangeRes(const std::string& line, ConsoleState& state);
void HandleSetRange(const std::string& line, ConsoleState& state);

#endif

#ifndef APP_PLOTCOMMAND_H
#define APP_PLOTCOMMAND_H

#include <string>

#include "app/ConsoleState.h"

// "plot NAME": checks that NAME is a registered user function of zero or one
// variable, then shows it in the plot window over the stored range and draws
// the console-prompt screen again when the window closes.
void HandlePlot(const std::string& line, ConsoleState& state);

#endif

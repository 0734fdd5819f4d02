#ifndef TESTS_SUPPORT_COMMAND_H
#define TESTS_SUPPORT_COMMAND_H

#include <string>
#include <vector>

// Runs the helper programs of the tests (the build's tools, xdotool, import)
// with their arguments as they are, no shell between: a path with a space
// or a quote in it stays one argument and runs nothing else. A name without
// a slash is looked up on PATH.

// Runs argv and waits for it; its exit code, or -1 when it could not be
// started or was ended by a signal. A quiet run sends its standard output
// and error to /dev/null.
int RunCommand(const std::vector<std::string>& argv, bool quiet = false);

// Runs argv quietly and gives its standard output; false when it could not
// be started or did not exit with 0.
bool CommandOutput(const std::vector<std::string>& argv, std::string& output);

#endif

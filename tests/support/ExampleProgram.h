#ifndef TESTS_SUPPORT_EXAMPLEPROGRAM_H
#define TESTS_SUPPORT_EXAMPLEPROGRAM_H

#include <string>

#include <gtest/gtest.h>

#include "support/ProgramRunner.h"

// Checks shared by the tests of the example programs, which the README
// quotes and which a test runs as they are.

// The text at readme_path holds the file at program_path whole, as a cpp
// block: the program a reader copies is the one that was built and tested.
::testing::AssertionResult QuotesWhole(const std::string& readme_path, const std::string& program_path);

// Sends the window titled title a close request, as its close button does,
// with the tool at close_tool (it waits up to 10 s for the window). False
// when the tool failed.
bool RequestWindowClose(const std::string& close_tool, const std::string& title);

// Sends the close request as above and waits up to 10 s for the program
// that runner started to end: it must end by itself, with exit code 0.
::testing::AssertionResult CloseRequestEndsTheProgram(ProgramRunner& runner, const std::string& close_tool,
                                                      const std::string& title);

#endif

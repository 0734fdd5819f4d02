#ifndef TESTS_SUPPORT_CONSOLEFIXTURE_H
#define TESTS_SUPPORT_CONSOLEFIXTURE_H

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Console.h"
#include "engine/CustomFunction.h"
#include "support/LogCapture.h"

// A console whose dialogue and log go to strings of their own, so a test can
// tell what the console printed from what the engine logged. The user
// functions a test registers are deleted after it.
class ConsoleFixture : public ::testing::Test {
protected:
   ConsoleFixture() { state.out = &console; }
   void TearDown() override { ClearUserFunctions(); }

   // Hands line over as the console loop does and returns what was printed
   // for it; the log then holds only what was logged for it.
   std::string Run(const std::string& line) {
      console.str("");
      log.Clear();
      Handle(line);
      return console.str();
   }
   virtual void Handle(const std::string& line) { HandleConsoleLine(line, state); }

   LogCapture log;
   std::ostringstream console;
   ConsoleState state;
};

#endif

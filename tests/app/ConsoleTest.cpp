/*
 * Tests the line interpreter. ClassifyLine sorts lines into kinds, ConsoleLines feeds single lines
 * and compares the printed text and the stored variables and functions, and ConsoleLoop runs
 * RunConsoleLoop over a scripted stream. The close request is a global flag shared with the loop,
 * so ConsoleLoop saves and lowers it in SetUp and puts it back in TearDown. When a line prints
 * nothing to the console, the tests check that the engine's log holds the reason.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Console.h"
#include "core/setup/AllegroSetup.h"
#include "engine/CustomFunction.h"
#include "support/ConsoleFixture.h"

namespace {

using ConsoleLines = ConsoleFixture;

// The console loop over a script. The loop also ends on the program's close
// request, a flag the library never clears: each test starts with it down
// and puts back what it found.
class ConsoleLoop : public ConsoleFixture {
protected:
   // exchange reads the old value and lowers the flag in one step.
   void SetUp() override { saved_close_request = close_requested.exchange(false); }
   void TearDown() override {
      close_requested.store(saved_close_request);
      ConsoleFixture::TearDown();
   }

   // Loads the script into the stream and returns everything the loop printed, prompts included.
   std::string RunLoop(const std::string& script) {
      in.str(script);
      RunConsoleLoop(in, state);
      return console.str();
   }

   std::istringstream in;

private:
   bool saved_close_request = false;
};

}  // namespace

// Any "=" makes a line an assignment, and an "=" together with a "(" anywhere makes it a
// definition, so "x = (1" and "y = sin(x)" are definitions. A "(" without "=" is still an
// expression, as is the empty line.
TEST(ClassifyLine, EqualsAndParenthesisAnywhereDecideTheKind) {
   struct Case {
      std::string line;
      LineKind kind;
   };
   std::vector<Case> cases{
      {"x + y", LineKind::EXPRESSION},
      {"", LineKind::EXPRESSION},
      {"sin(x)", LineKind::EXPRESSION},
      {"x = 5", LineKind::ASSIGNMENT},
      {"x =", LineKind::ASSIGNMENT},
      {"2x = 3", LineKind::ASSIGNMENT},
      {"y = sin(x)", LineKind::DEFINITION},
      {"f(x) = x^2", LineKind::DEFINITION},
      {"x = (1", LineKind::DEFINITION},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(ClassifyLine(c.line), c.kind) << c.line;
   }
}

// Whole numbers below 1000 print plainly, while 1000 prints as "1e3" and 1234 as "1.234e3". An
// undefined result quotes the whole line. The lines that print nothing are checked against the log
// instead: " exit" with its leading blank is no command, just an unknown variable.
TEST_F(ConsoleLines, ExpressionsPrintTheirValueOrWhyThereIsNone) {
   state.variables = {{"x", 5.0}};
   struct Case {
      std::string line;
      std::string output;
   };
   std::vector<Case> cases{
      {"x", "5\n"},
      {"x*2", "10\n"},
      {"1234", "1.234e3\n"},
      {"1000", "1e3\n"},
      {"100", "100\n"},
      {"0.001", "1e-3\n"},
      {"1/0", "The result of '1/0' is undefined.\n"},
      {"sqrt(0 - 1)", "The result of 'sqrt(0 - 1)' is undefined.\n"},
      {" exit", ""},  // not a command: a missing variable, logged by the engine
      {"Exit", ""},
      {"", ""},
      {"x + q", ""},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Run(c.line), c.output) << c.line;
      if (c.output.empty()) {
         EXPECT_FALSE(log.Text().empty()) << "the engine logs why '" << c.line << "' failed";
      }
   }
}

// The name is read from the start of the line, and text between it and "=" is ignored: "x y = 3"
// sets x. "x =" erases x, while "q =" for an unknown name changes nothing. The undefined-result
// message quotes everything after "=", its blank included. A name of 1023 characters is accepted
// and one of 1024 refused.
TEST_F(ConsoleLines, AssignmentsStoreEraseOrRefuse) {
   struct Case {
      std::string line;
      std::string output;
      valuemap after;
   };
   const valuemap kStart{{"x", 5.0}};
   std::string longest(1023, 'n');
   std::string too_long(1024, 'n');
   std::vector<Case> cases{
      {"x = 7", "", {{"x", 7.0}}},
      {"y = x*2", "", {{"x", 5.0}, {"y", 10.0}}},
      {"x y = 3", "", {{"x", 3.0}}},
      {"_a1 = 2", "", {{"_a1", 2.0}, {"x", 5.0}}},
      {"x =", "", {}},
      {"q =", "", kStart},
      {"x = ", "", kStart},  // a blank text: the engine refuses it
      {"x = 1/0", "Result of ' 1/0' is undefined.\n", kStart},
      {"x = q", "", kStart},
      {"2x = 3", "Error reading variable name. See 'help naming' for help.\n", kStart},
      {" x = 3", "Error reading variable name. See 'help naming' for help.\n", kStart},
      {"= 3", "Error reading variable name. See 'help naming' for help.\n", kStart},
      {longest + " = 1", "", {{longest, 1.0}, {"x", 5.0}}},
      {too_long + " = 1", "Error reading variable name. Names may have at most 1023 characters.\n", kStart},
   };
   for (const Case& c : cases) {
      state.variables = kStart;
      EXPECT_EQ(Run(c.line), c.output) << c.line;
      EXPECT_EQ(state.variables, c.after) << c.line;
   }
}

// A function's name is refused both for storing a value and for erasing.
TEST_F(ConsoleLines, NamesOfUserFunctionsCannotBeVariables) {
   EXPECT_EQ(Run("f(x) = x^2"), "Function 'f' registered.\n");
   EXPECT_EQ(Run("f = 3"), "f is a named function. You cannot use that name for a variable at this time.\n");
   EXPECT_EQ(Run("f ="), "f is a named function. You cannot use that name for a variable at this time.\n");
   EXPECT_TRUE(state.variables.empty());
}

// The failed redefinition (its body uses an unknown y) keeps the old f, so f(4) is still 16. "y =
// sin(x)" is a definition by its characters but is neither registered nor stored. A leading blank
// is accepted for definitions, and a call with the wrong number of arguments prints nothing.
TEST_F(ConsoleLines, DefinitionsRegisterOrLeaveEverythingAsItWas) {
   EXPECT_EQ(Run("f(x) = x^2"), "Function 'f' registered.\n");
   EXPECT_EQ(Run("f(3)"), "9\n");
   EXPECT_EQ(Run("f(x) = y"), "");
   EXPECT_FALSE(log.Text().empty());
   EXPECT_EQ(Run("f(4)"), "16\n");
   EXPECT_EQ(Run("y = sin(x)"), "");
   EXPECT_EQ(user_function_set.size(), 1u);
   EXPECT_TRUE(state.variables.empty());
   EXPECT_EQ(Run(" g(a,b) = a + b"), "Function 'g' registered.\n");
   EXPECT_EQ(Run("g(1, 2)"), "3\n");
   EXPECT_EQ(Run("g(1)"), "");
}

// Traces: g(4) = half(4) + 1 = 3, k(3) = half(4) = 2 and m(6,5) = half(6) * 5 = 15. The refused
// redefinitions of g print nothing and leave the old g, so g(4) is still 3. With y = 8, g(y) * 2 +
// k(y) = 5 * 2 + half(9) = 14.5.
TEST_F(ConsoleLines, DefinitionsCallOthersWithTheirOwnVariableNames) {
   EXPECT_EQ(Run("half(x) = x/2"), "Function 'half' registered.\n");
   struct Case {
      const char* line;
      const char* output;
   };
   std::vector<Case> cases = {
      {"g(y) = half(y) + 1", "Function 'g' registered.\n"},
      {"g(4)", "3\n"},
      {"k(t) = half(t+1)", "Function 'k' registered.\n"},
      {"k(3)", "2\n"},
      {"m(a,b) = half(a)*b", "Function 'm' registered.\n"},
      {"m(6,5)", "15\n"},
      {"c() = half(3)", "Function 'c' registered.\n"},
      // Its body uses no x, just as if it were a number.
      {"g(x) = half(2)", ""},
      {"g(x) = 5", ""},
      {"g(4)", "3\n"},
      // A stored variable as the argument of a call.
      {"y = 8", ""},
      {"half(y)", "4\n"},
      {"g(y) * 2 + k(y)", "14.5\n"},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Run(c.line), c.output) << c.line;
   }
   // half, g, k, m and c; each refused redefinition added nothing.
   EXPECT_EQ(user_function_set.size(), 5u);
   double result = 0.0;
   // c evaluated directly through the registry: half(3) gives 1.5.
   ASSERT_EQ(user_function_set.at("c")->Evaluate(state.variables, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 1.5);
}

// A ">" is printed before each line is read. "x = 2" prints nothing and "x" prints 2, while the
// last "x" is never read, so no prompt follows the exit message.
TEST_F(ConsoleLoop, EndsOnExitAndIgnoresLaterLines) {
   EXPECT_EQ(RunLoop("x = 2\nx\nexit now\nx\n"), ">>2\n>Select output window to quit.\n");
   EXPECT_TRUE(state.quit);
}

// "\r\n" ends a line like "\n", and the last line needs no newline. At the end of input, the final
// prompt gets a newline of its own.
TEST_F(ConsoleLoop, EndsAtEndOfInputAndFinishesThePromptLine) {
   EXPECT_EQ(RunLoop("1+1\r\n2+2"), ">2\n>4\n>\n");
   EXPECT_FALSE(state.quit);
}

// With the flag already up, not even a prompt is printed and the line stays unread in the stream.
TEST_F(ConsoleLoop, CloseRequestIsSeenBeforeEveryLine) {
   close_requested = true;
   EXPECT_EQ(RunLoop("1+1\n"), "");
   std::string rest;
   EXPECT_TRUE(std::getline(in, rest)) << "no line may be read after the request";
}

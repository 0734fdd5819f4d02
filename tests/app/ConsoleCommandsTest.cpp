/*
 * Tests the table of named console commands and each command's handler, with no window and no line
 * classification in the way. NamedCommand routes every line through FindConsoleCommand straight to
 * the handler with the fixture's state, and each case compares what Run returns with the exact
 * text a user sees. The change_res cases replace state.set_mode with FakeSetMode, which records
 * its calls and answers from a queue, both kept in file-level vectors that each case resets. The
 * set range and change_res cases also reset the state they read before every line, so one case's
 * result never feeds the next.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "app/ConsoleCommands.h"
#include "engine/CustomFunction.h"
#include "support/ConsoleFixture.h"

namespace {

// Hands each line straight to the named command it begins with.
class NamedCommand : public ConsoleFixture {
protected:
   // Looks the line up by its start; a line that names no command fails the test instead of being
   // dropped, and the handler runs only when one was found.
   void Handle(const std::string& line) override {
      const ConsoleCommand* command = FindConsoleCommand(line);
      EXPECT_NE(command, nullptr) << line;
      if (command) {
         command->handler(line, state);
      }
   }
};

// The 79-dash rule that the variables and functions listings print under their headings.
const std::string kRule(79, '-');

}  // namespace

// The order in which lookup tries the words. Each word carries the character that must follow it:
// "change_res(" needs its parenthesis and "plot " its space.
TEST(ConsoleCommandTable, WordsInMatchingOrder) {
   std::vector<std::string> words;
   for (const ConsoleCommand& command : ConsoleCommands()) {
      words.push_back(command.word);
   }
   std::vector<std::string> expected{"exit",      "help",        "clear",      "variables",
                                     "functions", "change_res(", "set range(", "plot "};
   EXPECT_EQ(words, expected);
}

// Matching is a case-sensitive test of the line's very start: "exitnow" is exit, but " exit" and
// "Exit" are not. "plot" alone lacks the space of "plot ", and in "change_res (1,2)" the
// parenthesis does not follow the word directly, so neither is a command.
TEST(ConsoleCommandTable, LineGoesToFirstWordItBeginsWith) {
   struct Case {
      std::string line;
      const char* word;  // null: not a named command
   };
   std::vector<Case> cases{
      {"exit", "exit"},
      {"exitnow", "exit"},
      {" exit", nullptr},
      {"Exit", nullptr},
      {"exi", nullptr},
      {"helper", "help"},
      {"help", "help"},
      {"clearly", "clear"},
      {"variablesXYZ", "variables"},
      {"functions", "functions"},
      {"change_res(1,2)", "change_res("},
      {"change_res", nullptr},
      {"change_res (1,2)", nullptr},
      {"set range(1,2,3,4)", "set range("},
      {"set range", nullptr},
      {"plot f", "plot "},
      {"plot", nullptr},
      {"plotf", nullptr},
      {"", nullptr},
      {"x = 5", nullptr},
   };
   for (const Case& c : cases) {
      const ConsoleCommand* command = FindConsoleCommand(c.line);
      if (c.word) {
         ASSERT_NE(command, nullptr) << c.line;
         EXPECT_STREQ(command->word, c.word) << c.line;
      } else {
         EXPECT_EQ(command, nullptr) << c.line;
      }
   }
}

// Whatever follows "exit" is ignored; the handler prints the hint and raises the quit flag.
TEST_F(NamedCommand, ExitSaysHowToQuitAndSetsTheQuitFlag) {
   EXPECT_EQ(Run("exit and more"), "Select output window to quit.\n");
   EXPECT_TRUE(state.quit);
}

// The bare word gives the 21-line command list. Anything longer must be a space and then text that
// begins with a topic name: "help functionsXYZ" still gives the functions topic. "help " with
// nothing after it, "helpx", "help orde" and "help Order" are all unknown.
TEST_F(NamedCommand, HelpChoosesByLengthThenByTopicPrefix) {
   struct Case {
      std::string line;
      std::string first_line;
      std::size_t line_count;
   };
   std::vector<Case> cases{
      {"help", "Valid commands", 21},
      {"help ", "Unknown help command!", 1},
      {"helpx", "Unknown help command!", 1},
      {"help f", "Unknown help command!", 1},
      {"help functions", "Available built in functions are (exp denotes a valid expression) :", 24},
      {"help functionsXYZ", "Available built in functions are (exp denotes a valid expression) :", 24},
      {"help naming", "Rules for naming variables and functions :", 6},
      {"help order", "Evaluation order of statements :", 9},
      {"help orde", "Unknown help command!", 1},
      {"help Order", "Unknown help command!", 1},
   };
   for (const Case& c : cases) {
      std::string out = Run(c.line);
      EXPECT_EQ(out.substr(0, out.find('\n')), c.first_line) << c.line;
      // Every printed line ends in a newline, so counting newlines counts lines; with the first
      // line, this tells the texts apart.
      EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), c.line_count) << c.line;
   }
}

// The bare word clears both sets, and "clear variables" or "clear functions" followed by anything
// clears only that one. A missing space or an unknown word prints the error and clears nothing.
TEST_F(NamedCommand, ClearEmptiesWhatItNames) {
   struct Case {
      std::string line;
      std::string output;
      bool variables_left;
      bool functions_left;
   };
   std::vector<Case> cases{
      {"clear", "", false, false},
      {"clear variables", "", false, true},
      {"clear variables now", "", false, true},
      {"clear functions", "", true, false},
      {"clearvariables", "Unknown clear command!\n", true, true},
      {"clear ", "Unknown clear command!\n", true, true},
      {"clear all", "Unknown clear command!\n", true, true},
   };
   for (const Case& c : cases) {
      // Each case starts from one variable and one function, so each result shows exactly what the
      // command removed.
      state.variables = {{"x", 1.0}};
      ClearUserFunctions();
      // Construction alone makes the definition show up in user_function_set, as the check below
      // relies on.
      new CustomFunction("f(x) = x");
      EXPECT_EQ(Run(c.line), c.output) << c.line;
      EXPECT_EQ(!state.variables.empty(), c.variables_left) << c.line;
      EXPECT_EQ(!user_function_set.empty(), c.functions_left) << c.line;
   }
}

TEST_F(NamedCommand, VariablesAreListedByteWiseWithTheConsoleNumberFormat) {
   EXPECT_EQ(Run("variables"), "Currently stored variable values :\n" + kRule + "\nNo stored variables.\n");
   state.variables = {{"b", 1234.0}, {"_a", 0.5}, {"B", -2.5}, {"a1", 0.001}};
   EXPECT_EQ(Run("variablesXYZ"), "Currently stored variable values :\n" + kRule +
                                     "\nB = -2.5\n_a = 0.5\na1 = 1e-3\nb = 1.234e3\n");
}

TEST_F(NamedCommand, FunctionsAreListedByNameAsTheirDefinitions) {
   EXPECT_EQ(Run("functions"),
             "Currently defined custom functions :\n" + kRule + "\nNo custom functions defined.\n");
   // Registered in reverse order on purpose: the listing sorts by name, so f is printed first.
   new CustomFunction("g(a,b) = a + b");
   new CustomFunction("f(x) = x^2");
   EXPECT_EQ(Run("functions"),
             "Currently defined custom functions :\n" + kRule + "\nf(x) = x ^ 2\ng(a,b) = a + b\n");
   // Calls of other definitions are listed with the caller's own names.
   new CustomFunction("k(t) = f(t+1) * g(t, 2)");
   // A definition with no parameters whose call of f has a constant argument.
   new CustomFunction("c() = f(3)");
   // Definitions are printed again from their tokens: binary operators and commas get a blank on
   // each side ("g(t , 2)"), but parentheses get none ("f(t + 1)").
   EXPECT_EQ(Run("functions"), "Currently defined custom functions :\n" + kRule +
                                  "\nc() = f(3)\nf(x) = x ^ 2\ng(a,b) = a + b\nk(t) = f(t + 1) * g(t , 2)\n");
}

namespace {

// Stands in for change_res: records each call and answers from a script.
struct ModeCall {
   // The arguments of one call of the mode setter. operator== compares all five through std::tie,
   // so whole vectors of calls can be compared with EXPECT_EQ.
   int driver, w, h, depth, crm;
   bool operator==(const ModeCall& o) const {
      return std::tie(driver, w, h, depth, crm) == std::tie(o.driver, o.w, o.h, o.depth, o.crm);
   }
};
// Calls are recorded in order; answers are used from the front, and each case refills them.
std::vector<ModeCall> mode_calls;
std::vector<bool> mode_answers;

// Has the same signature as state.set_mode. When the script has run out it answers true. With
// answers {false, true}, the first call (the new size) fails and the second (the old mode)
// succeeds.
bool FakeSetMode(int driver, int w, int h, int depth, int crm) {
   mode_calls.push_back({driver, w, h, depth, crm});
   bool answer = mode_answers.empty() ? true : mode_answers.front();
   if (!mode_answers.empty()) {
      mode_answers.erase(mode_answers.begin());
   }
   return answer;
}

}  // namespace

// Width and height are read as C integers, so 0x400 becomes 1024, and a missing closing
// parenthesis is accepted. A blank in place of the comma, or before it, or a value beyond int
// makes the call improper. Zero or negative sizes are refused before any mode call. A failed
// switch is followed by a call with the old mode. When that also fails, the state keeps the new
// 1024 x 768 and the message warns that a mode must be set before plotting.
TEST_F(NamedCommand, ChangeResSetsTheSizeOrRestoresTheOldMode) {
   const int D = GFX_AUTODETECT_WINDOWED;
   const ModeCall kOld{D, 800, 600, 32, CRM_DIRECT};
   struct Case {
      std::string line;
      std::vector<bool> answers;
      std::string output;
      std::vector<ModeCall> calls;
      int w, h;  // the current mode afterwards
   };
   std::vector<Case> cases{
      {"change_res(1024,768)", {true}, "", {{D, 1024, 768, 32, CRM_DIRECT}}, 1024, 768},
      {"change_res(0x400,0x300)", {true}, "", {{D, 1024, 768, 32, CRM_DIRECT}}, 1024, 768},
      {"change_res( 640, 480", {true}, "", {{D, 640, 480, 32, CRM_DIRECT}}, 640, 480},
      {"change_res(1024 768)", {}, "Improper call to change_res.\n", {}, 800, 600},
      {"change_res(1024 ,768)", {}, "Improper call to change_res.\n", {}, 800, 600},
      {"change_res(4294967296,768)", {}, "Improper call to change_res.\n", {}, 800, 600},
      {"change_res(0,600)", {}, "When calling change_res, width and height must be greater than zero.\n", {}, 800, 600},
      {"change_res(800,-1)", {}, "When calling change_res, width and height must be greater than zero.\n", {}, 800, 600},
      {"change_res(1024,768)", {false, true}, "Restoring old mode...\n",
       {{D, 1024, 768, 32, CRM_DIRECT}, kOld}, 800, 600},
      {"change_res(1024,768)", {false, false},
       "Restoring old mode...\nCouldn't restore old mode! A graphics mode must be set before calling 'plot'.\n",
       {{D, 1024, 768, 32, CRM_DIRECT}, kOld}, 1024, 768},
   };
   // The fake setter stays in place for the whole test; the mode is reset to 800 x 600 x 32 before
   // each case so that kOld is what a restore must ask for.
   state.set_mode = FakeSetMode;
   for (const Case& c : cases) {
      state.mode = GfxModeData{D, 800, 600, 32};
      mode_calls.clear();
      mode_answers = c.answers;
      EXPECT_EQ(Run(c.line), c.output) << c.line;
      EXPECT_EQ(mode_calls, c.calls) << c.line;
      EXPECT_EQ(state.mode.driver, D) << c.line;
      EXPECT_EQ(state.mode.w, c.w) << c.line;
      EXPECT_EQ(state.mode.h, c.h) << c.line;
      EXPECT_EQ(state.mode.depth, 32) << c.line;
   }
}

// The four values are sorted into min and max per axis: (5,1,2,-2) gives x {1 , 5} and y {-2 , 2}.
// Axes whose two ends are equal are refused with the range error. Values that cannot be read, are
// not finite or overflow leave the default. So do spans too wide for a double: 1e308 minus -1e308
// is beyond the largest double.
TEST_F(NamedCommand, SetRangeKeepsFiniteOrderedNonEmptyRanges) {
   struct Case {
      std::string line;
      std::string output;
      PlotRange range;  // afterwards
   };
   // A default-constructed range: what every refused case must leave in place.
   const PlotRange kDefault;
   std::vector<Case> cases{
      {"set range(5,1,2,-2)", "Graph range is now x {1 , 5} y {-2 , 2}\n\n", {1, 5, -2, 2}},
      {"set range(-1 1 -2 2)", "Graph range is now x {-1 , 1} y {-2 , 2}\n\n", {-1, 1, -2, 2}},
      {"set range(0.5,1e3,-0.25,3)", "Graph range is now x {0.5 , 1000} y {-0.25 , 3}\n\n", {0.5, 1000, -0.25, 3}},
      {"set range(1,2,3,4", "Graph range is now x {1 , 2} y {3 , 4}\n\n", {1, 2, 3, 4}},
      {"set range(1,1,0,1)", "set range : Range error! Range must be non-zero!\n", kDefault},
      {"set range(0,1,2,2)", "set range : Range error! Range must be non-zero!\n", kDefault},
      {"set range(1,2,3)", "Error reading range values!\n", kDefault},
      {"set range(1 , , 2 , 3 , 4)", "Error reading range values!\n", kDefault},
      {"set range(inf,1,2,3)", "Error reading range values!\n", kDefault},
      {"set range(0,1,nan,3)", "Error reading range values!\n", kDefault},
      {"set range(0,1e400,2,3)", "Error reading range values!\n", kDefault},
      {"set range()", "Error reading range values!\n", kDefault},
      {"set range(-1e308,1e308,0,1)", "Error reading range values!\n", kDefault},
      {"set range(0,1,1e308,-1e308)", "Error reading range values!\n", kDefault},
   };
   // Each case starts from the default range, so a refused line shows up as an unchanged range.
   for (const Case& c : cases) {
      state.range = PlotRange();
      EXPECT_EQ(Run(c.line), c.output) << c.line;
      EXPECT_EQ(state.range.xmin, c.range.xmin) << c.line;
      EXPECT_EQ(state.range.xmax, c.range.xmax) << c.line;
      EXPECT_EQ(state.range.ymin, c.range.ymin) << c.line;
      EXPECT_EQ(state.range.ymax, c.range.ymax) << c.line;
   }
}

// End-to-end: the real evaluator under a private Xvfb, driven through its
// standard input, its standard output compared with what a user must see.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HelpTexts.h"
#include "support/Command.h"
#include "support/ProgramRunner.h"
#include "support/PlotScreen.h"

namespace {

// Printed once after setup. StartAtPrompt waits for it followed by the first ">", and Dialogue
// cuts the output after it.
const char* const kWelcome =
   "Welcome to the function evaluator!\n"
   "Type 'help' to list available commands.\n"
   "Enter input at prompt (>).\n"
   "\n";

// Ends every line with a newline, as the program prints help texts.
std::string Lines(const std::vector<std::string>& lines) {
   std::string text;
   for (const std::string& line : lines) {
      text += line + "\n";
   }
   return text;
}

std::string Help(const HelpText& text) {
   return Lines(text.Lines());
}

// Topics in table order; the session pairs 0 with functions, 1 with naming and 2 with order.
const HelpText& Topic(std::size_t i) {
   return *HelpTopics()[i].text;
}

const std::string kRule(79, '-');

// One console line and what the program prints for it before its next
// prompt. Steps whose output holds log lines of the graphics layer give the
// console's own lines as pieces that must appear in this order.
struct Step {
   std::string input;
   std::string output;
   // When not empty, output is not compared; each piece must be found after the end of the
   // previous one.
   std::vector<std::string> pieces;
};

// Text printed after the welcome block, the dialogue proper.
std::string Dialogue(const std::string& output) {
   // Returns an empty string when the welcome never appeared, so the comparison fails instead of
   // reading past the end.
   std::size_t at = output.find(kWelcome);
   return at == std::string::npos ? std::string() : output.substr(at + std::string(kWelcome).size());
}

// Starts the program and waits for its first prompt.
void StartAtPrompt(ProgramRunner& runner) {
   ASSERT_TRUE(runner.Start());
   ASSERT_TRUE(runner.WaitForOutput(std::string(kWelcome) + ">", 30)) << runner.Output();
}

// Sends each step's line and compares what comes back before the next prompt.
void RunSteps(ProgramRunner& runner, const std::vector<Step>& steps) {
   for (const Step& step : steps) {
      // The output length before sending, so only this step's reply is compared.
      std::size_t from = runner.Output().size();
      ASSERT_TRUE(runner.Send(step.input + "\n"));
      // The reply is complete once the output has grown and ends in the next ">".
      bool prompted = runner.WaitUntil(
         [from](const std::string& out) { return out.size() > from && out.back() == '>'; }, 30);
      ASSERT_TRUE(prompted) << "no prompt after: " << step.input << "\n" << runner.Output().substr(from);
      // The reply without that trailing ">".
      std::string got = runner.Output().substr(from, runner.Output().size() - from - 1);
      if (step.pieces.empty()) {
         EXPECT_EQ(got, step.output) << "line: " << step.input;
      } else {
         std::size_t at = 0;
         for (const std::string& piece : step.pieces) {
            // On a miss, at stays where it was, so the later pieces are still searched for and
            // reported.
            std::size_t found = got.find(piece, at);
            EXPECT_NE(found, std::string::npos) << "line: " << step.input << "\nmissing: " << piece
                                                << "\nin:\n" << got;
            if (found != std::string::npos) {
               at = found + piece.size();
            }
         }
      }
   }
}

}  // namespace

// The setup log lines come first and in this order: Allegro's start, the 800 x 600 change_res, its
// success, and then the welcome. After that only the reply to exit is printed.
TEST(EvaluatorProgram, StartsWithSetupLinesThenWelcomeAndPrompt) {
   ProgramRunner runner;
   ASSERT_TRUE(runner.Start());
   runner.Send("exit\n");
   ProgramResult result = runner.Finish(60);
   ASSERT_FALSE(result.timed_out);
   EXPECT_EQ(result.exit_code, 0) << result.output << result.errors;
   const std::string& out = result.output;
   std::size_t setup = out.find("$$$ Allegro initialization successful.");
   std::size_t mode = out.find("Starting change_res(2 (GFX_AUTODETECT_WINDOWED) , 800 , 600 , ");
   std::size_t mode_done = out.find("    Success changing to new resolution");
   std::size_t welcome = out.find(kWelcome);
   ASSERT_NE(setup, std::string::npos) << out;
   ASSERT_NE(mode, std::string::npos) << out;
   ASSERT_NE(mode_done, std::string::npos) << out;
   ASSERT_NE(welcome, std::string::npos) << out;
   EXPECT_LT(setup, mode);
   EXPECT_LT(mode, mode_done);
   EXPECT_LT(mode_done, welcome);
   EXPECT_EQ(Dialogue(out), ">Select output window to quit.\n");
}

// Without a display, the program fails to start, exits with 1, and prints neither the welcome nor
// any prompt.
TEST(EvaluatorProgram, WithoutADisplayTheStartFailsWithExitCodeOne) {
   ProgramRunner runner;
   ASSERT_TRUE(runner.Start(false));
   runner.Send("exit\n");
   ProgramResult result = runner.Finish(60);
   ASSERT_FALSE(result.timed_out);
   EXPECT_EQ(result.exit_code, 1) << result.output << result.errors;
   EXPECT_NE(result.output.find("Allegro initialization failed"), std::string::npos) << result.output;
   EXPECT_EQ(result.output.find("Welcome"), std::string::npos) << result.output;
   EXPECT_EQ(result.output.find(">"), std::string::npos) << result.output;
}

TEST(EvaluatorProgram, SessionThroughEveryCommandAndMessage) {
   std::string name_too_long(1024, 'v');
   // Trace: "x = 1/0" leaves x at 5, and "x y = 3" sets x to 3, so "_y1 = x + 0.5" gives 3.5 as
   // listed. "plot g" is refused because g has two parameters. change_res(70000,600) fails and
   // restores 1024 x 768, the mode set by the step before.
   std::vector<Step> steps{
      {"help", Help(CommandListHelp()), {}},
      {"help ", "Unknown help command!\n", {}},
      {"help functionsXYZ", Help(Topic(0)), {}},
      {"help naming", Help(Topic(1)), {}},
      {"help order", Help(Topic(2)), {}},
      {"help f", "Unknown help command!\n", {}},
      {"variables", "Currently stored variable values :\n" + kRule + "\nNo stored variables.\n", {}},
      {"functions", "Currently defined custom functions :\n" + kRule + "\nNo custom functions defined.\n", {}},
      {"x = 5", "", {}},
      {"x", "5\n", {}},
      {"x*2", "10\n", {}},
      {"1234", "1.234e3\n", {}},
      {"1000", "1e3\n", {}},
      {"100", "100\n", {}},
      {"0.001", "1e-3\n", {}},
      {"-2.5", "-2.5\n", {}},
      {"x = 1/0", "Result of ' 1/0' is undefined.\n", {}},
      {"1/0", "The result of '1/0' is undefined.\n", {}},
      {"x", "5\n", {}},
      {"f(x) = x^2", "Function 'f' registered.\n", {}},
      {"f(3)", "9\n", {}},
      {"f = 3", "f is a named function. You cannot use that name for a variable at this time.\n", {}},
      {"2x = 3", "Error reading variable name. See 'help naming' for help.\n", {}},
      {" x = 3", "Error reading variable name. See 'help naming' for help.\n", {}},
      {name_too_long + " = 1", "Error reading variable name. Names may have at most 1023 characters.\n", {}},
      {"x y = 3", "", {}},
      {"_y1 = x + 0.5", "", {}},
      {"variablesXYZ", "Currently stored variable values :\n" + kRule + "\n_y1 = 3.5\nx = 3\n", {}},
      {"g(a,b) = a + b", "Function 'g' registered.\n", {}},
      {"functions", "Currently defined custom functions :\n" + kRule + "\nf(x) = x ^ 2\ng(a,b) = a + b\n", {}},
      {"clearvariables", "Unknown clear command!\n", {}},
      {"clear variables now", "", {}},
      {"variables", "Currently stored variable values :\n" + kRule + "\nNo stored variables.\n", {}},
      {"plot  f", "plot : Error reading function name.\n", {}},
      {"plot h", "plot : Function 'h' not found!\n", {}},
      {"plot g", "plot : Number of input variables for 'g' not equal to 0 or 1!\n", {}},
      {"clear functions", "", {}},
      {"functions", "Currently defined custom functions :\n" + kRule + "\nNo custom functions defined.\n", {}},
      {"z = 1", "", {}},
      {"k(t) = t", "Function 'k' registered.\n", {}},
      {"clear", "", {}},
      {"variables", "Currently stored variable values :\n" + kRule + "\nNo stored variables.\n", {}},
      {"functions", "Currently defined custom functions :\n" + kRule + "\nNo custom functions defined.\n", {}},
      {"set range(5,1,2,-2)", "Graph range is now x {1 , 5} y {-2 , 2}\n\n", {}},
      {"set range(-1 1 -2 2)", "Graph range is now x {-1 , 1} y {-2 , 2}\n\n", {}},
      {"set range(1,1,0,1)", "set range : Range error! Range must be non-zero!\n", {}},
      {"set range(1,2,3)", "Error reading range values!\n", {}},
      {"set range(1 , , 2 , 3 , 4)", "Error reading range values!\n", {}},
      {"set range(0,inf,0,1)", "Error reading range values!\n", {}},
      {"set range(0,1,nan,1)", "Error reading range values!\n", {}},
      {"change_res(1024 768)", "Improper call to change_res.\n", {}},
      {"change_res(1024 ,768)", "Improper call to change_res.\n", {}},
      {"change_res(0,600)", "When calling change_res, width and height must be greater than zero.\n", {}},
      {"change_res(99999999999,600)", "Improper call to change_res.\n", {}},
      {"change_res(0x400,0x300)", "", {"Starting change_res(2 (GFX_AUTODETECT_WINDOWED) , 1024 , 768 , ",
                                        "    Success changing to new resolution\n"}},
      {"change_res(70000,600)", "", {"Restoring old mode...\n",
                                      "Starting change_res(2 (GFX_AUTODETECT_WINDOWED) , 1024 , 768 , ",
                                      "    Success changing to new resolution\n"}},
      {"1+1", "2\n", {}},
   };
   ProgramRunner runner;
   StartAtPrompt(runner);
   RunSteps(runner, steps);
   // Still exit, matched by its prefix.
   runner.Send("exitnow\n");
   ProgramResult result = runner.Finish(30);
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   // The last 30 characters are exactly the exit message and its newline.
   EXPECT_EQ(result.output.substr(result.output.size() - 30), "Select output window to quit.\n");
}

TEST(EvaluatorProgram, ExitIgnoresTheRestOfItsLineAndEveryLaterLine) {
   // 1+1 is never handled: the dialogue ends with the exit message.
   ProgramResult result = ProgramRunner::Run("exit right now\n1+1\n");
   ASSERT_FALSE(result.timed_out);
   EXPECT_EQ(result.exit_code, 0);
   EXPECT_EQ(Dialogue(result.output), ">Select output window to quit.\n");
}

TEST(EvaluatorProgram, EndOfInputEndsTheProgramNormally) {
   struct Case {
      std::string script;
      std::string dialogue;
   };
   // At end of input the program exits with 0 after printing one last ">" and a newline; an empty
   // script prints only that.
   std::vector<Case> cases{
      {"x = 2\nx*3\n", ">>6\n>\n"},
      {"x = 2\r\nx*3\r\n", ">>6\n>\n"},  // lines written on Windows
      {"x = 2\nx*3", ">>6\n>\n"},         // a last line without its newline
      {"", ">\n"},
   };
   for (const Case& c : cases) {
      ProgramResult result = ProgramRunner::Run(c.script);
      ASSERT_FALSE(result.timed_out) << c.script;
      EXPECT_EQ(result.exit_code, 0) << c.script << result.errors;
      EXPECT_EQ(Dialogue(result.output), c.dialogue) << c.script;
   }
}

TEST(EvaluatorProgram, VeryLongLinesAreReadWhole) {
   // Were the line cut into pieces, the pieces would be handled as lines of
   // their own and print messages.
   std::string tail(200000, 'x');
   // Both lines match by prefix: the first prints the order topic and the second the empty
   // variables listing.
   ProgramResult result = ProgramRunner::Run("help order" + tail + "\nvariables" + tail + "\n");
   ASSERT_FALSE(result.timed_out);
   EXPECT_EQ(result.exit_code, 0);
   EXPECT_EQ(Dialogue(result.output), ">" + Help(Topic(2)) + ">Currently stored variable values :\n" + kRule +
                                         "\nNo stored variables.\n>\n");
}

// The close request prints the callback line at once, but the program stays blocked in its read.
// It handles that one line, prints 2, and ends without another prompt.
TEST(EvaluatorProgram, CloseRequestEndsTheProgramAfterTheLineBeingRead) {
   ProgramRunner runner;
   StartAtPrompt(runner);
   ASSERT_EQ(RunCommand({TOOL_close_window, "evaluator", "10"}), 0);
   ASSERT_TRUE(runner.WaitForOutput("Close Program callback called.\n", 30)) << runner.Output();
   // Still blocked in the read: the request is seen once this line is done.
   EXPECT_TRUE(runner.Running());
   runner.Send("1+1\n");
   ASSERT_TRUE(runner.WaitForOutput("Close Program callback called.\n2\n", 30)) << runner.Output();
   ProgramResult result = runner.Finish(30);
   ASSERT_FALSE(result.timed_out);
   EXPECT_EQ(result.exit_code, 0);
   // No further prompt and nothing read after the request.
   std::string out = result.output;
   // Ends in the 2 with no ">" after it.
   EXPECT_EQ(out.substr(out.size() - 2), "2\n");
}

// After the definition the prompt appears and the plot window opens. Closing it ends the program
// with nothing more sent, and no prompt follows the callback line.
TEST(EvaluatorProgram, CloseRequestDuringAPlotEndsTheProgramWithoutAnotherLine) {
   ProgramRunner runner;
   StartAtPrompt(runner);
   runner.Send("f(x) = x^2\nplot f\n");
   ASSERT_TRUE(runner.WaitForOutput("Function 'f' registered.\n>", 30)) << runner.Output();
   ASSERT_TRUE(WaitForPlotWindow("evaluator", 30)) << runner.Output();
   ASSERT_EQ(RunCommand({TOOL_close_window, "evaluator", "10"}), 0);
   // Standard input stays open: the program must end on the request alone.
   bool ended = runner.WaitUntil([&runner](const std::string&) { return !runner.Running(); }, 30);
   EXPECT_TRUE(ended) << runner.Output();
   ProgramResult result = runner.Finish(30);
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   std::string out = result.output;
   EXPECT_NE(out.find("Close Program callback called.\n"), std::string::npos) << out;
   // rfind finds the last registration, so everything after it is checked: one prompt and the
   // callback line.
   EXPECT_EQ(out.substr(out.rfind("registered.\n")), "registered.\n>Close Program callback called.\n") << out;
}

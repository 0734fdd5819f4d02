/*
 * Tests the plot command with the plot window and the prompt replaced by fakes that record each
 * call. SetUp puts the fakes into the shared state and clears the records. Each test defines
 * functions with new CustomFunction, runs lines through the fixture's Run and compares the printed
 * errors. It also checks which function, variable and range reached the window, and how many
 * prompts followed.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlotCommand.h"
#include "engine/CustomFunction.h"
#include "support/ConsoleFixture.h"

namespace {

// Stands in for the plot window: records what it was asked to show.
struct PlotCall {
   CustomFunction* function;
   std::string variable;
   double xmin, xmax, ymin, ymax;
};
// These records are globals because the state takes plain function pointers, which cannot capture
// a test object.
std::vector<PlotCall> plot_calls;
int prompts_shown = 0;

void FakePlotWindow(CustomFunction* function, std::string variable, double xmin, double xmax, double ymin,
                    double ymax) {
   plot_calls.push_back({function, variable, xmin, xmax, ymin, ymax});
}

void FakePrompt() {
   ++prompts_shown;
}

// Hands each line straight to the plot command, with the window and the
// prompt screen faked.
class PlotCommand : public ConsoleFixture {
protected:
   void SetUp() override {
      state.run_plot = FakePlotWindow;
      state.show_prompt = FakePrompt;
      plot_calls.clear();
      prompts_shown = 0;
   }
   // Every line goes to HandlePlot with the fixture's state, so range and fakes set on state take
   // effect.
   void Handle(const std::string& line) override { HandlePlot(line, state); }
};

}  // namespace

TEST_F(PlotCommand, RefusesNamesThatAreMissingUnknownOrOfTooManyVariables) {
   // Two variables, so plotting g must be refused.
   new CustomFunction("g(a,b) = a + b");
   // The 1024-character name fails the length check, while the 1023-character one passes it and
   // fails only the lookup.
   std::string too_long(1024, 'f');
   struct Case {
      std::string line;
      std::string output;
   };
   std::vector<Case> cases{
      {"plot ", "plot : Error reading function name.\n"},
      {"plot  f", "plot : Error reading function name.\n"},
      {"plot 2f", "plot : Error reading function name.\n"},
      {"plot h", "plot : Function 'h' not found!\n"},
      {"plot h(x) and more", "plot : Function 'h' not found!\n"},
      {"plot g", "plot : Number of input variables for 'g' not equal to 0 or 1!\n"},
      {"plot " + too_long, "plot : Function names may have at most 1023 characters.\n"},
      {"plot " + std::string(1023, 'f'), "plot : Function '" + std::string(1023, 'f') + "' not found!\n"},
   };
   for (const Case& c : cases) {
      // Only the first 20 characters are shown, so the long names do not flood the failure
      // message.
      EXPECT_EQ(Run(c.line), c.output) << c.line.substr(0, 20);
   }
   // No refused line may reach the window or the prompt.
   EXPECT_TRUE(plot_calls.empty());
   EXPECT_EQ(prompts_shown, 0);
}

TEST_F(PlotCommand, CountsTheVariablesADefinitionUsesThroughItsCalls) {
   new CustomFunction("half(x) = x / 2");
   new CustomFunction("g(y) = half(y) + 1");
   // c takes no variable and calls half with a constant, so it counts as zero variables and plots
   // with an empty variable.
   new CustomFunction("c() = half(3)");
   // half(a) * b uses two variables, so m is refused even though half has one.
   new CustomFunction("m(a,b) = half(a) * b");
   EXPECT_EQ(Run("plot g"), "");
   EXPECT_EQ(Run("plot c"), "");
   EXPECT_EQ(Run("plot m"), "plot : Number of input variables for 'm' not equal to 0 or 1!\n");
   ASSERT_EQ(plot_calls.size(), 2u);
   EXPECT_EQ(plot_calls[0].function, user_function_set.at("g"));
   EXPECT_EQ(plot_calls[0].variable, "y");
   EXPECT_EQ(plot_calls[1].function, user_function_set.at("c"));
   EXPECT_EQ(plot_calls[1].variable, "");
}

TEST_F(PlotCommand, ShowsTheFunctionOverTheStoredRangeThenThePrompt) {
   new CustomFunction("f(x) = x^2");
   new CustomFunction("c() = 2");
   // The stored range must reach the window unchanged.
   state.range = PlotRange{1, 5, -2, 2};
   // A name followed by its parameter list is accepted like the bare name.
   EXPECT_EQ(Run("plot f(x)"), "");
   EXPECT_EQ(Run("plot c"), "");
   ASSERT_EQ(plot_calls.size(), 2u);
   EXPECT_EQ(plot_calls[0].function, user_function_set.at("f"));
   EXPECT_EQ(plot_calls[0].variable, "x");
   EXPECT_EQ(plot_calls[0].xmin, 1);
   EXPECT_EQ(plot_calls[0].xmax, 5);
   EXPECT_EQ(plot_calls[0].ymin, -2);
   EXPECT_EQ(plot_calls[0].ymax, 2);
   EXPECT_EQ(plot_calls[1].function, user_function_set.at("c"));
   EXPECT_EQ(plot_calls[1].variable, "");
   // Each of the two plots shows the prompt once.
   EXPECT_EQ(prompts_shown, 2);
}

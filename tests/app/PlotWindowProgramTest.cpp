// End-to-end: "plot" in the real evaluator under a private Xvfb, the window
// driven with xdotool, the saved pictures read back by their pixels.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/Command.h"
#include "support/PlotPng.h"
#include "support/PlotScreen.h"
#include "support/ProgramRunner.h"
#include "support/Xdo.h"

namespace {

using Clock = std::chrono::steady_clock;

const Rgb kBlack(0, 0, 0);

// Leaves the plot window with Escape and, once the console answers again,
// ends the program with "exit".
ProgramResult EscapeAndExit(ProgramRunner& runner) {
   PressKey("Escape");
   EXPECT_TRUE(SendAndWaitForPrompt(runner, "1+1")) << "no prompt after Escape";
   runner.Send("exit\n");
   return runner.Finish(30);
}

void StartAtPrompt(ProgramRunner& runner) {
   ASSERT_TRUE(runner.Start());
   ASSERT_TRUE(runner.WaitForOutput("Enter input at prompt (>).\n\n>", 30)) << runner.Output();
   ASSERT_TRUE(WaitForPointerPlaced("evaluator", 10));
}

TEST(PlotWindowProgramDrive, PlotSavesNumberedPicturesAndEscapeReturnsToTheConsole) {
   ProgramRunner runner;
   StartAtPrompt(runner);
   const std::string dir = runner.WorkDir();
   // Undefined left of 0, the constant 5 right of it.
   ASSERT_TRUE(SendAndWaitForPrompt(runner, "h(x) = sqrt(x) / sqrt(x) + 4"));

   // The plot command prints nothing while the window runs.
   const std::size_t before_plot = runner.Output().size();
   ASSERT_TRUE(runner.Send("plot h\n"));
   ASSERT_TRUE(EnterPlotWindow("evaluator", 600, 450)) << runner.Output();
   ASSERT_TRUE(SaveByControlS(dir + "/plot1.png")) << runner.Output();
   PressKey("Escape");
   ASSERT_TRUE(runner.WaitUntil(
       [before_plot](const std::string& out) { return out.size() > before_plot && out.back() == '>'; }, 10))
       << "no prompt after Escape";

   // Back at the console the window shows the console-prompt screen.
   const std::string shot = dir + "/shot.png";
   if (CaptureWindow("evaluator", shot)) {
      PngPicture screen;
      ASSERT_TRUE(screen.Load(shot)) << screen.error;
      EXPECT_EQ(screen.At(5, 5), kBlack);
      EXPECT_EQ(screen.At(600, 450), kBlack);
      bool white_near_centre = false;
      for (int y = 290; y < 310 && !white_near_centre; ++y) {
         for (int x = 250; x < 550 && !white_near_centre; ++x) {
            white_near_centre = screen.At(x, y) == Rgb(255, 255, 255);
         }
      }
      EXPECT_TRUE(white_near_centre);
   }

   // The numbering goes on through the next plot window.
   ASSERT_TRUE(runner.Send("plot h(x)\n"));
   ASSERT_TRUE(EnterPlotWindow("evaluator", 600, 450)) << runner.Output();
   ASSERT_TRUE(SaveByControlS(dir + "/plot2.png"));
   ASSERT_TRUE(SaveByControlS(dir + "/plot3.png"));
   ProgramResult result = EscapeAndExit(runner);
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   EXPECT_FALSE(std::filesystem::exists(dir + "/plot4.png"));

   ExpectUndefinedThenFive(dir + "/plot1.png");
   PngPicture third;
   ASSERT_TRUE(third.Load(dir + "/plot3.png")) << third.error;
   EXPECT_TRUE(third.FullyOpaque());
   EXPECT_EQ(third.At(600, 149), kPlotCurve);
}

TEST(PlotWindowProgramDrive, DragAndWheelChangeTheSavedView) {
   ProgramRunner runner;
   StartAtPrompt(runner);
   const std::string dir = runner.WorkDir();
   ASSERT_TRUE(SendAndWaitForPrompt(runner, "c() = 5"));
   ASSERT_TRUE(runner.Send("plot c\n"));
   ASSERT_TRUE(EnterPlotWindow("evaluator", 400, 300)) << runner.Output();
   Drag("evaluator", {{420, 315}, {440, 330}});
   Pause(0.2);
   ASSERT_TRUE(SaveByControlS(dir + "/plot1.png"));
   Xdo("click 5");
   Pause(0.3);
   ASSERT_TRUE(SaveByControlS(dir + "/plot2.png"));
   ProgramResult result = EscapeAndExit(runner);
   EXPECT_EQ(result.exit_code, 0);

   // x -11..9 and y -9..11 after the drag: axes at column 440 and row 330,
   // the constant 5 on row 179.
   PngPicture panned;
   ASSERT_TRUE(panned.Load(dir + "/plot1.png")) << panned.error;
   EXPECT_EQ(panned.FirstRowInColumn(5, kPlotAxes), 330);
   EXPECT_EQ(panned.At(440, 5), kPlotAxes);
   EXPECT_EQ(panned.At(439, 5), kPlotBackground);
   EXPECT_EQ(panned.FirstRowInColumn(100, kPlotCurve), 179);

   // One notch down zooms out by 1.5 about (-1, 1): x -16..14, y -14..16.
   PngPicture wide;
   ASSERT_TRUE(wide.Load(dir + "/plot2.png")) << wide.error;
   EXPECT_NEAR(wide.FirstRowInColumn(5, kPlotAxes), 320, 1);
   EXPECT_NEAR(wide.FirstRowInColumn(100, kPlotCurve), 219, 1);
}

TEST(PlotWindowProgramDrive, AFailedSaveIsReportedAndUsesUpItsNumber) {
   ProgramRunner runner;
   StartAtPrompt(runner);
   const std::string dir = runner.WorkDir();
   // A folder in the way: the first picture cannot be written.
   std::filesystem::create_directory(dir + "/plot1.png");
   ASSERT_TRUE(SendAndWaitForPrompt(runner, "f(x) = x"));
   ASSERT_TRUE(runner.Send("plot f\n"));
   ASSERT_TRUE(EnterPlotWindow("evaluator", 600, 450)) << runner.Output();
   Chord({"ctrl"}, "s");
   ASSERT_TRUE(runner.WaitForOutput("save_bitmap failed - allegro reports ", 10)) << runner.Output();
   EXPECT_TRUE(SaveByControlS(dir + "/plot2.png"));
   ProgramResult result = EscapeAndExit(runner);
   EXPECT_EQ(result.exit_code, 0);
   EXPECT_TRUE(std::filesystem::is_directory(dir + "/plot1.png"));
   PngPicture second;
   ASSERT_TRUE(second.Load(dir + "/plot2.png")) << second.error;
   EXPECT_TRUE(second.FullyOpaque());
}

TEST(PlotWindowProgramDrive, TheCloseButtonEndsThePlotWindowAndThenTheProgram) {
   ProgramRunner runner;
   StartAtPrompt(runner);
   ASSERT_TRUE(SendAndWaitForPrompt(runner, "f(x) = x^2"));
   const std::size_t before_plot = runner.Output().size();
   ASSERT_TRUE(runner.Send("plot f\n"));
   ASSERT_TRUE(WaitForPlotWindow("evaluator", 30)) << runner.Output();
   ASSERT_EQ(RunCommand({TOOL_close_window, "evaluator", "10"}), 0);
   // Standard input stays open: the program must end by itself.
   const auto start = Clock::now();
   while (runner.Running() && std::chrono::duration<double>(Clock::now() - start).count() < 10) {
      Pause(0.05);
   }
   EXPECT_FALSE(runner.Running()) << "still running after the close request";
   ProgramResult result = runner.Finish(10);
   EXPECT_FALSE(result.timed_out);
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   // No prompt follows the plot command.
   EXPECT_EQ(result.output.find('>', before_plot), std::string::npos) << result.output.substr(before_plot);
}

// While the console waits for a line nothing polls the window, yet Allegro
// hears what is done on it: Control and S, then a click on the pixel of the
// hidden quit button. Neither is meant for the graph that opens later: no
// picture is saved, the window stays open and the first save is plot1.png.
TEST(PlotWindowProgramDrive, WhatIsDoneOnTheWindowWhileTheConsoleWaitsReachesNothing) {
   ProgramRunner runner;
   StartAtPrompt(runner);
   const std::string dir = runner.WorkDir();
   ASSERT_TRUE(SendAndWaitForPrompt(runner, "f(x) = x"));
   PointerAt("evaluator", 0, 0);
   Pause(0.2);
   Chord({"ctrl"}, "s");
   Xdo("click 1");
   Pause(0.2);
   ASSERT_TRUE(runner.Send("plot f\n"));
   ASSERT_TRUE(EnterPlotWindow("evaluator", 600, 450)) << runner.Output();
   Pause(0.5);
   EXPECT_FALSE(std::filesystem::exists(dir + "/plot1.png"));
   EXPECT_TRUE(SaveByControlS(dir + "/plot1.png")) << "the window closed, or the number was used up";
   ProgramResult result = EscapeAndExit(runner);
   EXPECT_EQ(result.exit_code, 0) << result.errors;
}

}  // namespace

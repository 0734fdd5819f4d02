// The example program of the README, built and run as it is under a private
// Xvfb and driven with xdotool, and the README's copy of it checked against
// its source.
#include <cstdio>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "support/ExampleProgram.h"
#include "support/PlotPng.h"
#include "support/PlotScreen.h"
#include "support/ProgramRunner.h"
#include "support/Xdo.h"

namespace {

// The window is titled after the program's file.
const char kTitle[] = "ButtonAndList";

// Where the example puts its widgets: the list box at (10, 10) with rows of
// 12 pixels from 1 pixel inside its top, the button at (210, 10), 100 x 30.
// Its window is 640 x 480: Allegro moves the pointer to the window's centre
// only once the pointer is inside, and a fresh server starts it at the
// screen's centre, which this window covers.
int RowY(int row) { return 10 + 1 + 6 + 12 * row; }
const int kRowX = 50;
const int kQuitX = 260;
const int kQuitY = 25;

// Waits until the window shows a frame: the container's background beside
// the widgets, where a fresh window is black. The loop polls its input from
// then on.
bool WaitForFirstFrame(const std::string& picture_path, double seconds) {
   for (double waited = 0.0; waited < seconds; waited += 0.1) {
      PngPicture picture;
      if (CaptureWindow(kTitle, picture_path) && picture.Load(picture_path) &&
          picture.At(400, 300) == kPlotBackground) {
         return true;
      }
      Pause(0.1);
   }
   return false;
}

// A plain click, press and release back to back as a touchpad tap sends
// them: both may fall between two frames.
void ClickAt(int x, int y) {
   PointerAt(kTitle, x, y);
   Pause(0.15);
   Xdo("click 1");
}

// Two plain clicks well within the double-click time (half a second from
// press to press), however slowly the machine starts xdotool; they may fall
// between the same two frames.
bool DoubleClickAt(int x, int y) {
   PointerAt(kTitle, x, y);
   Pause(0.15);
   return DoubleClick();
}

class ButtonAndListDrive : public ::testing::Test {
protected:
   void SetUp() override {
      ASSERT_TRUE(runner.Start());
      const std::string picture_path = runner.WorkDir() + "/window.png";
      ASSERT_TRUE(WaitForFirstFrame(picture_path, 30)) << runner.Output();
      std::remove(picture_path.c_str());
      ASSERT_TRUE(WaitForPointerPlaced(kTitle, 10));
   }

   ProgramRunner runner{EXAMPLE_ButtonAndList};
};

TEST_F(ButtonAndListDrive, ADoubleClickedRowIsPrintedAndTheButtonEndsTheProgram) {
   // A single click selects without printing.
   ClickAt(kRowX, RowY(0));
   Pause(0.6);
   EXPECT_TRUE(DoubleClickAt(kRowX, RowY(1)));
   Pause(0.3);
   ClickAt(kQuitX, kQuitY);
   const ProgramResult result = runner.Finish(10);
   EXPECT_FALSE(result.timed_out) << "the button did not end the program";
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   // Start-up lines of the library come first; what the program prints
   // reaches the pipe when it ends.
   const std::size_t printed = result.output.find("\npear\n");
   ASSERT_NE(printed, std::string::npos) << result.output;
   EXPECT_EQ(result.output.substr(printed), "\npear\n");
   EXPECT_EQ(result.output.find("apple"), std::string::npos);
}

// Down held on the focused list moves the choice on with the server's key
// repeat, past the next row, as a held letter types again in a text field;
// Enter then prints the row reached, as a double click would.
TEST_F(ButtonAndListDrive, AHeldDownMovesTheChoiceOnAtTheKeyRepeat) {
   ClickAt(kRowX, RowY(0));
   Pause(0.6);
   Xdo("keydown Down");
   Pause(1.5);
   Xdo("keyup Down");
   Pause(0.3);
   PressKey("Return");
   Pause(0.3);
   ClickAt(kQuitX, kQuitY);
   const ProgramResult result = runner.Finish(10);
   EXPECT_FALSE(result.timed_out) << "the button did not end the program";
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   // One step from apple would print pear.
   const std::size_t printed = result.output.find("\nplum\n");
   ASSERT_NE(printed, std::string::npos) << result.output;
   EXPECT_EQ(result.output.substr(printed), "\nplum\n");
}

TEST_F(ButtonAndListDrive, TheWindowsCloseButtonEndsTheProgram) {
   EXPECT_TRUE(CloseRequestEndsTheProgram(runner, TOOL_close_window, kTitle));
}

TEST(ButtonAndListExample, TheReadmeQuotesTheProgramWhole) {
   EXPECT_TRUE(QuotesWhole(EVALUATOR_SOURCE_DIR "/README.md",
                           EVALUATOR_SOURCE_DIR "/examples/ButtonAndList.cpp"));
}

}  // namespace

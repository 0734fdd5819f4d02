// The plot window inside the test process, on a private Xvfb, driven with
// xdotool from a second thread while the main thread runs the frame loop.
#include "app/PlotWindow.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>
#include <loadpng.h>

#include "core/setup/AllegroSetup.h"
#include "core/Log.h"
#include "engine/CustomFunction.h"
#include "engine/FunctionNames.h"
#include "support/Command.h"
#include "support/FreshProcess.h"
#include "support/PlotPng.h"
#include "support/PlotScreen.h"
#include "support/WindowDriveTest.h"
#include "support/Xdo.h"

namespace {

using Clock = std::chrono::steady_clock;

class PlotWindowDriveTest : public WindowDriveTest {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_NO_FATAL_FAILURE(OpenWindow(800, 600, true));
      loadpng_init();

      std::string templ = (std::filesystem::temp_directory_path() / "plot-drive-XXXXXX").string();
      std::vector<char> buf(templ.begin(), templ.end());
      buf.push_back('\0');
      ASSERT_NE(mkdtemp(buf.data()), nullptr);
      dir = buf.data();
      old_dir = std::filesystem::current_path();
      std::filesystem::current_path(dir);
   }
   void TearDown() override {
      ClearUserFunctions();
      WindowDriveTest::TearDown();
      if (!old_dir.empty()) {
         std::filesystem::current_path(old_dir);
      }
      std::error_code ec;
      if (!dir.empty()) {
         std::filesystem::remove_all(dir, ec);
      }
   }

   CustomFunction* Define(const std::string& line, const std::string& name) {
      new CustomFunction(line);
      return user_function_set.at(name);
   }

   // Runs the window on this thread while driver acts on it from another.
   // Returns the seconds the window stayed open. Should the window not close
   // within limit seconds, a close request ends it so the test cannot hang.
   double RunDriven(CustomFunction* f, const std::string& variable, double x0, double x1, double y0,
                    double y1, const std::function<void()>& driver, double limit = 40.0) {
      std::atomic<bool> done{false};
      std::thread thread([&] {
         driver();
         const auto start = Clock::now();
         while (!done && std::chrono::duration<double>(Clock::now() - start).count() < limit) {
            Pause(0.05);
         }
         if (!done) {
            watchdog_fired = true;
            close_requested = true;
         }
      });
      const auto start = Clock::now();
      RunPlotWindow(f, variable, x0, x1, y0, y1);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      done = true;
      thread.join();
      return seconds;
   }

   // Where the window saves its picture number n.
   std::string Picture(int n) const { return dir + "/plot" + std::to_string(n) + ".png"; }

   std::string dir;
   std::filesystem::path old_dir;
   bool watchdog_fired = false;
};

TEST_F(PlotWindowDriveTest, ControlSSavesNumberedOpaquePicturesAndEscapeCloses) {
   // Undefined left of 0, the constant 5 right of it.
   CustomFunction* h = Define("h(x) = sqrt(x) / sqrt(x) + 4", "h");
   const int first = plot_save_count;
   RunDriven(h, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(EnterPlotWindow(OwnWindowTitle(), 600, 450));
      SaveByControlS(Picture(first));
      Chord({"shift", "ctrl"}, "s");
      Chord({}, "s");
      Chord({"alt", "ctrl"}, "s");
      SaveByControlS(Picture(first + 1));
      PressKey("Escape");
   });
   EXPECT_FALSE(watchdog_fired) << "Escape did not close the window";
   EXPECT_EQ(plot_save_count, first + 2);
   EXPECT_FALSE(std::filesystem::exists(Picture(first + 2)));

   ExpectUndefinedThenFive(Picture(first));
}

// xdotool sends Control down, S down, Control up and S up back to back, as
// a quick hand can: all four may fall between two frames.
TEST_F(PlotWindowDriveTest, ControlAndSTappedAtOnceSave) {
   CustomFunction* f = Define("f(x) = x", "f");
   const int first = plot_save_count;
   bool saved = false;
   RunDriven(f, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(EnterPlotWindow(OwnWindowTitle(), 600, 450));
      Xdo("key ctrl+s");
      saved = WaitForFile(Picture(first), 10);
      PressKey("Escape");
   });
   EXPECT_FALSE(watchdog_fired) << "Escape did not close the window";
   EXPECT_TRUE(saved) << "xdotool key ctrl+s saved nothing";
   EXPECT_EQ(plot_save_count, first + 1);
}

TEST_F(PlotWindowDriveTest, DragPansAndWheelZoomsAboutTheCentre) {
   CustomFunction* c = Define("c(x) = x * 0 + 5", "c");
   const int first = plot_save_count;
   RunDriven(c, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(EnterPlotWindow(OwnWindowTitle(), 400, 300));
      Drag(OwnWindowTitle(), {{420, 315}, {440, 330}});
      Pause(0.2);
      SaveByControlS(Picture(first));
      Xdo("click 4");
      Pause(0.3);
      SaveByControlS(Picture(first + 1));
      Xdo("click 5");
      Pause(0.1);
      Xdo("click 5");
      Pause(0.3);
      SaveByControlS(Picture(first + 2));
      PressKey("Escape");
   });
   EXPECT_FALSE(watchdog_fired);

   // Dragged 40 right and 30 down at 1/40 and 1/30 units a pixel: the view
   // is x -11..9, y -9..11, so the axes sit at column 440 and row 330.
   PngPicture panned;
   ASSERT_TRUE(panned.Load(Picture(first))) << panned.error;
   EXPECT_EQ(panned.FirstRowInColumn(5, kPlotAxes), 330);
   EXPECT_EQ(panned.At(440, 5), kPlotAxes);
   EXPECT_EQ(panned.At(439, 5), kPlotBackground);
   // The curve y = 5: screen y 600 - 14 * 30 = 180, drawn on row 179.
   EXPECT_EQ(panned.FirstRowInColumn(100, kPlotCurve), 179);

   // One notch up zooms in by 1.5 about the centre (-1, 1): x -7.667..5.667
   // at 60 pixels a unit, y -5.667..7.667 at 45.
   PngPicture zoomed;
   ASSERT_TRUE(zoomed.Load(Picture(first + 1))) << zoomed.error;
   const int axis_row = zoomed.FirstRowInColumn(5, kPlotAxes);
   EXPECT_NEAR(axis_row, 345, 1);
   EXPECT_EQ(zoomed.At(460, 5) == kPlotAxes || zoomed.At(459, 5) == kPlotAxes, true);
   const int curve_row = zoomed.FirstRowInColumn(100, kPlotCurve);
   EXPECT_NEAR(curve_row, 120, 1);

   // Two notches down: 1.5 squared wider than the zoomed view, 1.5 times the
   // panned one: x -16..14, y -14..16 at 26.67 and 20 pixels a unit.
   PngPicture wide;
   ASSERT_TRUE(wide.Load(Picture(first + 2))) << wide.error;
   EXPECT_NEAR(wide.FirstRowInColumn(5, kPlotAxes), 320, 1);
   EXPECT_NEAR(wide.FirstRowInColumn(100, kPlotCurve), 219, 1);
}

// The hot-key buttons lie hidden in the top-left corner: a click there is a
// click on the graph, and the window stays open until Escape.
TEST_F(PlotWindowDriveTest, APressOnTheTopLeftPixelLeavesTheWindowOpen) {
   CustomFunction* f = Define("f(x) = x", "f");
   const double seconds = RunDriven(f, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(WaitForPlotWindow(OwnWindowTitle(), 30));
      PointerAt(OwnWindowTitle(), 0, 0);
      Pause(0.2);
      Xdo("click 1");
      Pause(1.5);
      PressKey("Escape");
   }, 20.0);
   EXPECT_FALSE(watchdog_fired) << "Escape did not close the window";
   EXPECT_GE(seconds, 1.5) << "the press closed the window";
}

// Control and S fire the hidden save button, which takes no focus; still
// nothing but its hot key fires it: neither a click where it lies nor Enter
// or Space. Tab hands the focus on to the graph.
TEST_F(PlotWindowDriveTest, AfterASaveOnlyControlSSavesAndTabHandsTheFocusToTheGraph) {
   CustomFunction* f = Define("f(x) = x", "f");
   const int first = plot_save_count;
   bool other_saved = true;
   RunDriven(f, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(EnterPlotWindow(OwnWindowTitle(), 600, 450));
      SaveByControlS(Picture(first));
      PointerAt(OwnWindowTitle(), 0, 0);
      Pause(0.2);
      Xdo("click 1");
      PointerAt(OwnWindowTitle(), 600, 450);
      Pause(0.2);
      PressKey("Return");
      PressKey("space");
      other_saved = WaitForFile(Picture(first + 1), 1.5);
      PressKey("Tab");
      Pause(0.2);
      SaveByControlS(Picture(first + 1 + (other_saved ? 1 : 0)));
      PressKey("Escape");
   });
   EXPECT_FALSE(watchdog_fired) << "the window did not stay open until Escape";
   EXPECT_FALSE(other_saved) << "a click, Enter or Space saved";
   EXPECT_EQ(plot_save_count, first + 2);
   // The graph has the focus: its outline is marked in the axes' white.
   PngPicture picture;
   ASSERT_TRUE(picture.Load(Picture(first + 1))) << picture.error;
   for (const auto& at : std::vector<std::pair<int, int>>{{600, 0}, {0, 450}, {600, 599}, {799, 450}}) {
      EXPECT_EQ(picture.At(at.first, at.second), kPlotAxes) << at.first << "," << at.second;
   }
   EXPECT_EQ(picture.At(600, 1), kPlotBackground);
}

// Reads the window back as the X server shows it; the saved pictures come
// from the buffer and cannot tell whether the screen got it.
PngPicture CaptureScreen(const std::string& path) {
   PngPicture picture;
   if (!CaptureWindow(OwnWindowTitle(), path)) {
      picture.error = "no capture of the window";
   } else {
      picture.Load(path);
   }
   std::remove(path.c_str());
   return picture;
}

TEST_F(PlotWindowDriveTest, APanAfterSeveralIdleSecondsReachesTheScreen) {
   CustomFunction* c = Define("c(x) = x * 0 + 5", "c");
   PngPicture idle;
   PngPicture panned;
   PngPicture later;
   RunDriven(c, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(EnterPlotWindow(OwnWindowTitle(), 400, 300));
      Pause(3.0);
      idle = CaptureScreen(dir + "/idle.png");
      Drag(OwnWindowTitle(), {{420, 315}, {440, 330}});
      Pause(0.3);
      panned = CaptureScreen(dir + "/panned.png");
      Pause(2.0);
      later = CaptureScreen(dir + "/later.png");
      PressKey("Escape");
   });
   EXPECT_FALSE(watchdog_fired);

   // Before: the axes cross at the centre.
   ASSERT_EQ(idle.width, 800) << idle.error;
   EXPECT_EQ(idle.FirstRowInColumn(5, kPlotAxes), 300);
   EXPECT_EQ(idle.At(400, 5), kPlotAxes);
   // Dragged 40 right and 30 down: the view is x -11..9, y -9..11.
   for (const PngPicture* picture : {&panned, &later}) {
      ASSERT_EQ(picture->width, 800) << picture->error;
      EXPECT_EQ(picture->FirstRowInColumn(5, kPlotAxes), 330);
      EXPECT_EQ(picture->At(440, 5), kPlotAxes);
      EXPECT_EQ(picture->At(400, 5), kPlotBackground);
      EXPECT_EQ(picture->FirstRowInColumn(100, kPlotCurve), 179);
   }
}

TEST_F(PlotWindowDriveTest, AnIdleWindowIsNotSentAgainButAnUncoveredOneIsRepainted) {
   CustomFunction* c = Define("c(x) = x * 0 + 5", "c");
   PngPicture painted;
   PngPicture uncovered;
   bool covered = false;
   RunDriven(c, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(EnterPlotWindow(OwnWindowTitle(), 400, 300));
      EXPECT_EQ(RunCommand({TOOL_cover_window, OwnWindowTitle(), "paint"}), 0);
      Pause(0.5);
      painted = CaptureScreen(dir + "/painted.png");
      covered = RunCommand({TOOL_cover_window, OwnWindowTitle(), "uncover"}) == 0;
      Pause(0.5);
      uncovered = CaptureScreen(dir + "/uncovered.png");
      PressKey("Escape");
   });
   EXPECT_FALSE(watchdog_fired);

   // Nothing changed, so nothing was sent: the stranger's red stays.
   const Rgb red(255, 0, 0);
   ASSERT_EQ(painted.width, 800) << painted.error;
   EXPECT_EQ(painted.At(100, 100), red);
   EXPECT_EQ(painted.At(400, 5), red);
   // Uncovering makes Allegro repaint the window from its own copy of the
   // screen, which holds the graph.
   ASSERT_TRUE(covered);
   ASSERT_EQ(uncovered.width, 800) << uncovered.error;
   EXPECT_EQ(uncovered.At(100, 100), kPlotBackground);
   EXPECT_EQ(uncovered.At(400, 5), kPlotAxes);
   EXPECT_EQ(uncovered.FirstRowInColumn(100, kPlotCurve), 149);
}

double ProcessCpuSeconds() {
   rusage usage{};
   getrusage(RUSAGE_SELF, &usage);
   return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

TEST_F(PlotWindowDriveTest, AnIdleWindowSleepsBetweenFrames) {
   CustomFunction* f = Define("f(x) = x^2", "f");
   double cpu = 0.0;
   const double wall = 3.0;
   RunDriven(f, "x", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(WaitForPlotWindow(OwnWindowTitle(), 30));
      const double before = ProcessCpuSeconds();
      Pause(wall);
      cpu = ProcessCpuSeconds() - before;
      PressKey("Escape");
   });
   EXPECT_FALSE(watchdog_fired);
   // A loop that spun would use a whole core; showing 60 frames a second
   // takes a small part of one.
   EXPECT_LT(cpu / wall, 0.6) << cpu << " s of processor time in " << wall << " s";
}

TEST_F(PlotWindowDriveTest, ACloseRequestEndsTheWindowAtOnce) {
   CustomFunction* c = Define("k() = 2", "k");
   const double seconds = RunDriven(c, "", -10, 10, -10, 10, [&] {
      EXPECT_TRUE(WaitForPlotWindow(OwnWindowTitle(), 30));
      EXPECT_EQ(RunCommand({TOOL_close_window, OwnWindowTitle(), "5"}), 0);
   });
   EXPECT_FALSE(watchdog_fired) << "the close request did not end the window";
   EXPECT_TRUE(close_requested);
   EXPECT_LT(seconds, 10.0);
}

TEST_F(PlotWindowDriveTest, AFunctionThatCannotBeEvaluatedClosesTheWindowWithALogLine) {
   CustomFunction* f = Define("f(x) = x * 2", "f");
   std::ostringstream log;
   std::ostream* old = GetLog();
   SetLog(&log);
   // Sampled through a variable it does not have, f throws at once.
   RunDriven(f, "t", -10, 10, -10, 10, [] {}, 10.0);
   SetLog(old);
   EXPECT_FALSE(watchdog_fired) << "the window stayed open";
   EXPECT_NE(log.str().find("RunPlotWindow - plot window closed after an error"), std::string::npos)
       << log.str();
}

TEST_F(PlotWindowDriveTest, AZeroRangeIsRefusedWithoutOpeningTheWindow) {
   CustomFunction* f = Define("f(x) = x", "f");
   std::ostringstream log;
   std::ostream* old = GetLog();
   SetLog(&log);
   RunDriven(f, "x", 1, 1, -10, 10, [] {}, 10.0);
   SetLog(old);
   EXPECT_FALSE(watchdog_fired);
   EXPECT_NE(log.str().find("Plotter::SetView - x range is 0.0!"), std::string::npos) << log.str();
}

}  // namespace

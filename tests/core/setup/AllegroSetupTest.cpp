/*
 * Tests the Allegro setup layer: the desktop figures before any check, the close callback with its
 * flag and log line, the assert handler, the message hook, the trace handler, and SetupAllegro
 * with no display and under a shared Xvfb. The fixtures save and put back the global
 * close_requested flag around each test. Xvfb tests compare the captured log, line by line, with
 * the sequence SetupLog builds from the module lines each call should add. Tests that must start
 * from an untouched process run through ExpectInFreshProcess, or return early when
 * HandedToOwnProcess reports true.
 */
#include "core/setup/AllegroSetup.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/GfxModeHandler.h"
#include "core/input/InputLatch.h"
#include "support/Command.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/NoLocale.h"
#include "support/SharedXvfb.h"
#include "support/TempFolder.h"

namespace {

// Filled by CaptureMessage while it is the message hook; each test that reads it clears it first.
std::vector<std::string> captured_messages;

// Matches the MessageHook signature so it can be passed to SetMessageHook.
void CaptureMessage(const std::string& text) {
   captured_messages.push_back(text);
}

// The Xvfb desktop figures, which the full-setup test also reads back through GetDesktopInfo.
const std::string desktop_line = "$$$ Desktop resolution and color depth determined to be 1024 X 768 X 32";
// Logged only when the mouse is asked for without the timer, before the timer's own success line.
const std::string timer_for_mouse_line =
   "### Allegro mouse routines need the timer module installed, installing allegro timer.";
const std::string timer_line = "$$$ Allegro timer initialization successful.";
const std::string mouse_line = "$$$ Allegro mouse initialization successful. The mouse in use has 3 buttons.";

// What a successful setup logs under Xvfb: Allegro, the close button and the
// desktop, then the given module lines, then an empty line.
std::vector<std::string> SetupLog(const std::vector<std::string>& modules) {
   std::vector<std::string> lines = {
      "$$$ Allegro initialization successful.",
      "$$$ Close button callback successfully set.",
      desktop_line,
   };
   lines.insert(lines.end(), modules.begin(), modules.end());
   lines.push_back("");
   return lines;
}

// The close request is the program's one flag, never cleared by the
// library: each test starts with it down and puts back what it found.
class AllegroSetupHeadless : public ::testing::Test {
protected:
   // exchange returns the old value and lowers the flag in one step, so the test sees it down and
   // TearDown can restore it.
   void SetUp() override { saved_close_request = close_requested.exchange(false); }
   void TearDown() override { close_requested.store(saved_close_request); }

private:
   bool saved_close_request = false;
};

TEST_F(AllegroSetupHeadless, DesktopFiguresAreUnknownBeforeAnyCheck) {
   // The figures, once a check has found them, stay for the rest of the
   // process, and nothing can clear them: only a process that never checked
   // shows the state before the first check.
   ExpectInFreshProcess([] {
      EXPECT_EQ(DesktopWidth(), -1);
      EXPECT_EQ(DesktopHeight(), -1);
      EXPECT_EQ(DesktopColorDepth(), -1);
      EXPECT_FALSE(DesktopInfoKnown());
      // Sentinel values show that a failed GetDesktopInfo leaves its outputs untouched.
      int w = 7, h = 8, d = 9;
      EXPECT_FALSE(GetDesktopInfo(&w, &h, &d));
      EXPECT_EQ(w, 7);
      EXPECT_EQ(h, 8);
      EXPECT_EQ(d, 9);
      // Without Allegro there is nothing to ask, and no crash.
      EXPECT_FALSE(CheckDesktopInfo());
   });
}

TEST_F(AllegroSetupHeadless, CloseCallbackSetsTheFlagAndLogs) {
   LogCapture log;
   EXPECT_FALSE(close_requested.load());
   CloseProgramCallback();
   EXPECT_TRUE(close_requested.load());
   EXPECT_EQ(log.Text(), "Close Program callback called.\n");
}

// 8 threads times 200 calls gives 1600 lines; any interleaved write would show up as a merged or
// broken line and fail the equality.
TEST_F(AllegroSetupHeadless, CloseCallbackLinesFromManyThreadsStayWhole) {
   LogCapture log;
   std::vector<std::thread> threads;
   for (int t = 0; t < 8; ++t) {
      threads.emplace_back([] {
         for (int i = 0; i < 200; ++i) {
            CloseProgramCallback();
         }
      });
   }
   for (std::thread& t : threads) {
      t.join();
   }
   std::vector<std::string> lines = log.Lines();
   ASSERT_EQ(lines.size(), 1600u);
   for (const std::string& line : lines) {
      ASSERT_EQ(line, "Close Program callback called.");
   }
}

TEST_F(AllegroSetupHeadless, AssertHandlerLogsOneLineAndLetsAllegroGoOn) {
   LogCapture log;
   EXPECT_EQ(AllegroAssertHandler("Assert failed at line 12 of gfx.c"), 0);
   EXPECT_EQ(log.Text(), "Assert failed at line 12 of gfx.c\n");
}

TEST_F(AllegroSetupHeadless, MessageHookTakesTheTextVerbatim) {
   captured_messages.clear();
   SetMessageHook(CaptureMessage);
   // The text holds % and format specifiers, so an exact match shows ShowMessage does not use it
   // as a format string.
   ShowMessage("100% %s %d done");
   SetMessageHook(nullptr);
   ASSERT_EQ(captured_messages.size(), 1u);
   EXPECT_EQ(captured_messages[0], "100% %s %d done");
   // Passing nullptr removes the hook, and the getter reports it as nullptr.
   EXPECT_EQ(GetMessageHook(), nullptr);
}

TEST_F(AllegroSetupHeadless, TraceOutputStaysOutOfTheWorkingDirectory) {
   TempFolder folder;
   std::error_code error;
   const std::filesystem::path old_dir = std::filesystem::current_path(error);
   ASSERT_FALSE(error) << error.message();
   // Moves into an empty temp folder, so any allegro.log the trace writes would appear there.
   std::filesystem::current_path(folder.Path(), error);
   ASSERT_FALSE(error) << error.message();
   InstallTraceHandler();
   al_trace("traced %d\n", 1);
   // Checked before the directory is restored, because the relative name refers to the current
   // directory.
   const bool exists = access("allegro.log", F_OK) == 0;
   // Restored before the expectation, so a failing check does not leave the process in the temp
   // folder.
   std::filesystem::current_path(old_dir, error);
   ASSERT_FALSE(error) << error.message();
   EXPECT_FALSE(exists);
}

TEST(AllegroSetupNoDisplay, FailedStartIsReportedEveryTimeWithoutASecondInit) {
   if (HandedToOwnProcess()) {
      return;
   }
   // Without DISPLAY the X11 start cannot succeed; this changes the environment of the whole
   // process.
   unsetenv("DISPLAY");
   LogCapture log;
   EXPECT_FALSE(SetupAllegro(true, true, true));
   std::vector<std::string> lines = log.Lines();
   ASSERT_EQ(lines.size(), 1u);
   // rfind with position 0 is a prefix test; Allegro's own error text follows the prefix.
   EXPECT_EQ(lines[0].rfind("### Allegro initialization failed. Allegro reports : ", 0), 0u);
   log.Clear();
   // Even with every module off, the second call logs exactly one failure line again.
   EXPECT_FALSE(SetupAllegro(false, false, false));
   EXPECT_EQ(log.Lines().size(), 1u);
}

class AllegroSetupXvfb : public ::testing::Test {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_TRUE(StartSharedXvfb());
   }
};

TEST_F(AllegroSetupXvfb, FullSetupLogsEveryStepThenASecondCallReusesAllegro) {
   LogCapture log;
   // The arguments are keyboard, timer and mouse, in that order, as the later single-module tests
   // show.
   ASSERT_TRUE(SetupAllegro(true, true, true));
   const std::vector<std::string> expect = SetupLog({
      "$$$ Allegro keyboard initialization successful.",
      timer_line,
      mouse_line,
   });
   EXPECT_EQ(log.Lines(), expect);
   int w = 0, h = 0, d = 0;
   EXPECT_TRUE(GetDesktopInfo(&w, &h, &d));
   EXPECT_EQ(w, 1024);
   EXPECT_EQ(h, 768);
   EXPECT_EQ(d, 32);
   // Null output pointers are accepted and only the known state is reported.
   EXPECT_TRUE(GetDesktopInfo(nullptr, nullptr, nullptr));
   EXPECT_EQ(DesktopWidth(), 1024);

   log.Clear();
   // Allegro is already up, so only the module lines differ: the timer is installed again for the
   // mouse, and the mouse reports that it is already set up.
   ASSERT_TRUE(SetupAllegro(false, false, true));
   const std::vector<std::string> again = SetupLog({
      timer_for_mouse_line,
      timer_line,
      "### Allegro mouse initialization already completed. No need to call it again.",
   });
   EXPECT_EQ(log.Lines(), again);
}

TEST_F(AllegroSetupXvfb, SetupWithoutTimerOrMouseInstallsNeither) {
   LogCapture log;
   ASSERT_TRUE(SetupAllegro(false, false, false));
   const std::vector<std::string> expect = SetupLog({});
   EXPECT_EQ(log.Lines(), expect);
   // Allegro's driver globals stay null for modules that were never installed.
   EXPECT_EQ(timer_driver, nullptr);
   EXPECT_EQ(keyboard_driver, nullptr);
}

TEST_F(AllegroSetupXvfb, MouseWithoutTimerInstallsTheTimerToo) {
   LogCapture log;
   ASSERT_TRUE(SetupAllegro(false, false, true));
   const std::vector<std::string> expect = SetupLog({timer_for_mouse_line, timer_line, mouse_line});
   EXPECT_EQ(log.Lines(), expect);
   EXPECT_NE(timer_driver, nullptr);
}

// A program that polls the keyboard itself still gets every click.
TEST_F(AllegroSetupXvfb, MouseWithoutTheKeyboardStillLatchesTheButtons) {
   LogCapture log;
   // Keyboard off, timer and mouse on: the latch callback must still be installed as Allegro's
   // mouse_callback.
   ASSERT_TRUE(SetupAllegro(false, true, true));
   EXPECT_EQ(keyboard_driver, nullptr);
   EXPECT_EQ(mouse_callback, InputLatchMouseCallback);
}

TEST_F(AllegroSetupXvfb, WindowCloseButtonRaisesTheCloseRequest) {
   SetMessageHook(CaptureMessage);
   ASSERT_TRUE(SetupAllegro(true, true, true));
   // A titled window has to exist so the close tool can find it by name.
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 32, CRM_DIRECT));
   set_window_title("close-request-test");
   LogCapture log;
   EXPECT_FALSE(close_requested.load());
   ASSERT_EQ(RunCommand({TOOL_close_window, "close-request-test", "10"}), 0);
   // Polls for up to 500 times 10 ms, because the close arrives asynchronously from the window
   // system.
   for (int waited = 0; waited < 500 && !close_requested.load(); ++waited) {
      rest(10);
   }
   EXPECT_TRUE(close_requested.load());
   EXPECT_TRUE(log.HasLine("Close Program callback called."));
   SetMessageHook(nullptr);
}



// Allegro takes its file-name encoding from the locale, ASCII with none, and
// would then turn any other letter of a name into one that does not exist.
TEST_F(AllegroSetupXvfb, FileNamesPassUnconvertedWithoutALocale) {
   // Saved here and put back at the end, since the encoding is process-wide Allegro state.
   const int saved_encoding = get_filename_encoding();
   {
      NoLocale no_locale;
      // What Allegro's start takes from no locale, should it have started
      // already in this process.
      set_filename_encoding(U_ASCII);
      // Runs while no locale is set; the scope ends before the check below.
      ASSERT_TRUE(SetupAllegro(false, false, false));
   }
   // Setup must leave the file-name encoding equal to the string format, so names are passed
   // through without conversion.
   EXPECT_EQ(get_filename_encoding(), get_uformat());
   set_filename_encoding(saved_encoding);
}

TEST_F(AllegroSetupXvfb, GraphicsToDesktopSetsTheDesktopModeAndABuffer) {
   ASSERT_TRUE(SetupAllegro(true, true, true));
   LogCapture log;
   BITMAP* buffer = nullptr;
   // On failure the captured log is printed to show which step went wrong.
   ASSERT_TRUE(SetGraphicsToDesktop(&buffer)) << log.Text();
   ASSERT_NE(buffer, nullptr);
   const std::vector<std::string> expect = {
      "Using desktop resolution and color depth of 1024 X 768 X 32.",
      "Graphics mode set to (GFX_AUTODETECT_FULLSCREEN , 1024 , 768 , 0 , 0)",
      "Buffer allocated successfully. Width = 1024 , Height = 768 , Color Depth = 32",
      "Graphics mode set successfully and buffer ready.",
   };
   EXPECT_EQ(log.Lines(), expect);
   EXPECT_EQ(SCREEN_W, 1024);
   destroy_bitmap(buffer);
}

TEST_F(AllegroSetupXvfb, GraphicsToDesktopWithoutABufferPointerKeepsTheMode) {
   ASSERT_TRUE(SetupAllegro(true, true, true));
   LogCapture log;
   // A null buffer pointer makes the call fail after the mode is already set; the screen stays, as
   // the last check shows.
   EXPECT_FALSE(SetGraphicsToDesktop(nullptr));
   std::vector<std::string> lines = log.Lines();
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[2], "The address passed for buffer allocation is a NULL pointer. Buffer will not be allocated.");
   EXPECT_EQ(lines[3], "Set Graphics to Desktop function failed.");
   EXPECT_NE(screen, nullptr);
}

}  // namespace

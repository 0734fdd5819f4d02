// What Allegro's set-up leaves in place for failing surroundings: signals the
// process was started ignoring, the signals that stop a program, and an X
// server that goes away. Each case starts Allegro in a process of its own
// (Allegro stays installed, and its signal handlers with it).
#include "core/setup/AllegroSetup.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <allegro.h>
#include <gtest/gtest.h>
#include <xalleg.h>

#include "support/FreshProcess.h"
#include "support/SharedXvfb.h"
#include "support/XvfbServer.h"

namespace {

// A death test's statement runs in a copy of this program started afresh
// from main, so nothing Allegro or an earlier test started is up there.
class FreshDeathTests {
public:
   FreshDeathTests() : style(GTEST_FLAG_GET(death_test_style)) { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
   ~FreshDeathTests() { GTEST_FLAG_SET(death_test_style, style); }
   FreshDeathTests(const FreshDeathTests&) = delete;
   FreshDeathTests& operator=(const FreshDeathTests&) = delete;

private:
   std::string style;
};

void (*HandlerOf(int sig))(int) {
   struct sigaction action;
   sigaction(sig, nullptr, &action);
   return action.sa_handler;
}

void SetDisposition(int sig, void (*handler)(int)) {
   struct sigaction action = {};
   action.sa_handler = handler;
   sigemptyset(&action.sa_mask);
   sigaction(sig, &action, nullptr);
}

TEST(AllegroSetupSignals, SignalsIgnoredAtStartStayIgnoredAndGraphicsGoOn) {
   ExpectInFreshProcess([] {
      SetDisposition(SIGINT, SIG_IGN);
      SetDisposition(SIGQUIT, SIG_IGN);
      SetDisposition(SIGTERM, SIG_DFL);
      ASSERT_TRUE(StartSharedXvfb());
      ASSERT_TRUE(SetupAllegro(true, true, true));
      EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
      EXPECT_EQ(HandlerOf(SIGQUIT), SIG_IGN);
      // Only what was ignored stays so: a stop signal with the default
      // disposition still gets Allegro's shutdown.
      EXPECT_NE(HandlerOf(SIGTERM), SIG_IGN);
      EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);

      raise(SIGINT);
      raise(SIGQUIT);
      ASSERT_NE(system_driver, nullptr) << "a signal ignored at start shut Allegro down";
      set_color_depth(32);
      EXPECT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0), 0) << allegro_error;
   });
}

class AllegroSetupStopSignal : public ::testing::TestWithParam<int> {};

// Allegro's handler cannot shut Allegro down while Allegro's lock is held
// (its input thread takes it every few milliseconds, drawing to the window
// takes it too) and raises the signal again instead: the program must still
// end by that signal, not by an abort.
TEST_P(AllegroSetupStopSignal, EndsTheProgramByTheSignalWhileAllegroIsLocked) {
   const int sig = GetParam();
   FreshDeathTests fresh;
   EXPECT_EXIT(
      {
         SetDisposition(sig, SIG_DFL);
         XvfbServer xvfb;
         if (!xvfb.Start() || !SetupAllegro(true, true, true)) {
            std::_Exit(3);
         }
         XLOCK();
         raise(sig);
         XUNLOCK();
         std::_Exit(4);
      },
      ::testing::KilledBySignal(sig), "");
}

std::string SignalName(const ::testing::TestParamInfo<int>& info) {
   return info.param == SIGINT ? "Interrupt" : "Terminate";
}

INSTANTIATE_TEST_SUITE_P(Signals, AllegroSetupStopSignal, ::testing::Values(SIGINT, SIGTERM), SignalName);

// The main thread draws into the window while the X server goes away under
// it; whichever thread meets the broken connection, the program ends with
// Xlib's line and status 1, and what it wrote to standard output reaches it.
// The crash this guards against showed in one run out of one to three.
TEST(AllegroSetupLostDisplay, EndsWithStatusOneAndFlushedOutputWhileDrawing) {
   FreshDeathTests fresh;
   for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1));
      EXPECT_EXIT(
         {
            // A program's own exit handlers (static destructors, a log
            // closed) run after Allegro's, which were registered later: the
            // process lives on a moment after Allegro has shut down.
            std::atexit([] { usleep(300 * 1000); });
            XvfbServer xvfb;
            if (!xvfb.Start() || !SetupAllegro(true, true, true)) {
               std::_Exit(3);
            }
            set_color_depth(32);
            if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0) != 0) {
               std::_Exit(3);
            }
            // Standard output goes to standard error, which the death test
            // reads; the line written here waits in stdout's buffer.
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            std::printf("result before the loss");
            xvfb.Stop();
            const auto start = std::chrono::steady_clock::now();
            for (int colour = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(20); ++colour) {
               clear_to_color(screen, makecol(colour & 255, 0, 0));
               rest(1);
            }
            std::_Exit(4);
         },
         ::testing::ExitedWithCode(1),
         "X connection to :[0-9]+ broken.*result before the loss|result before the loss.*X connection to :[0-9]+ broken");
   }
}

}  // namespace

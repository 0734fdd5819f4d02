// End-to-end: the real evaluator under a private Xvfb when its surroundings
// fail: the X server goes away under it, signals arrive that it was started
// ignoring or not, or it is killed outright.
#include <signal.h>
#include <sys/shm.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PlotScreen.h"
#include "support/ProgramRunner.h"
#include "support/SharedMemorySegments.h"
#include "support/Xdo.h"

namespace {

// A fault of this kind showed in one run out of one to three: each case
// runs the program this many times.
const int kRuns = 5;

// Gives the signals a disposition in this process while the program starts,
// which it inherits across fork and exec: a shell starting a job with '&'
// ignores SIGINT and SIGQUIT that way. A test run from such a job would pass
// its own ignored signals on, so the default case is set as well.
class DispositionWhileStarting {
public:
   DispositionWhileStarting(const std::vector<int>& signals, void (*handler)(int)) {
      for (int sig : signals) {
         struct sigaction action = {};
         action.sa_handler = handler;
         sigemptyset(&action.sa_mask);
         sigaction(sig, &action, &old[sig]);
      }
   }
   ~DispositionWhileStarting() {
      for (auto& [sig, action] : old) {
         sigaction(sig, &action, nullptr);
      }
   }
   DispositionWhileStarting(const DispositionWhileStarting&) = delete;
   DispositionWhileStarting& operator=(const DispositionWhileStarting&) = delete;

private:
   std::map<int, struct sigaction> old;
};

// Starts the program with the given disposition of signals, waits for its
// first prompt and defines f.
void StartWithF(ProgramRunner& runner, const std::vector<int>& signals, void (*handler)(int)) {
   {
      DispositionWhileStarting disposition(signals, handler);
      ASSERT_TRUE(runner.Start());
   }
   ASSERT_TRUE(runner.WaitForOutput("Enter input at prompt (>).\n\n>", 30)) << runner.Output();
   ASSERT_TRUE(WaitForPointerPlaced("evaluator", 10));
   ASSERT_TRUE(SendAndWaitForPrompt(runner, "f(x) = x^2"));
}

void OpenPlotWindow(ProgramRunner& runner) {
   ASSERT_TRUE(runner.Send("plot f\n"));
   ASSERT_TRUE(WaitForPlotWindow("evaluator", 20)) << runner.Output();
}

// Waits until the program ends by itself (its input stays open, so it is not
// the end of input that ends it), then collects the result.
ProgramResult WaitForItsEnd(ProgramRunner& runner, double seconds) {
   runner.WaitUntil([](const std::string&) { return false; }, seconds);
   return runner.Finish(5);
}

// The shared memory segments through which the running program draws its
// window, checked to be its user's alone. Taken while it runs: once it has
// gone, a segment it left can be told from another only by its id.
std::vector<int> WindowSegmentsOf(ProgramRunner& runner) {
   const std::vector<int> ids = SegmentsMappedBy(runner.Pid());
   EXPECT_FALSE(ids.empty()) << "the window is drawn through no shared memory";
   for (int id : ids) {
      const std::optional<SharedMemorySegment> segment = FindSegment(id);
      if (!segment) {
         ADD_FAILURE() << "segment " << id << " is mapped but not listed";
         continue;
      }
      EXPECT_EQ(segment->mode & 077, 0u) << "segment " << id << " is open to others: " << std::oct << segment->mode;
      EXPECT_TRUE(segment->mode & SHM_DEST) << "segment " << id << " is not marked for removal";
   }
   return ids;
}

// Every case table here names its rows by their name field.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
   return info.param.name;
}

struct Place {
   const char* name;
   bool in_plot_window;
};

void PrintTo(const Place& place, std::ostream* out) {
   *out << place.name;
}

const Place kPlaces[] = {{"AtThePrompt", false}, {"InThePlotWindow", true}};

class LostDisplayDrive : public ::testing::TestWithParam<Place> {};

TEST_P(LostDisplayDrive, EndsWithStatusOneAndItsOutputWithoutACrash) {
   for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1));
      ProgramRunner runner;
      ASSERT_NO_FATAL_FAILURE(StartWithF(runner, {}, SIG_DFL));
      ASSERT_TRUE(SendAndWaitForPrompt(runner, "f(3)"));
      if (GetParam().in_plot_window) {
         ASSERT_NO_FATAL_FAILURE(OpenPlotWindow(runner));
      }
      const std::vector<int> segments = WindowSegmentsOf(runner);
      const std::string display = runner.Display();
      runner.StopDisplay();
      const ProgramResult result = WaitForItsEnd(runner, 20);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.signal, 0) << result.errors;
      EXPECT_EQ(result.exit_code, 1) << result.errors;
      EXPECT_NE(result.errors.find("X connection to " + display + " broken"), std::string::npos)
          << result.errors;
      EXPECT_NE(result.output.find(">9\n>"), std::string::npos) << result.output;
      EXPECT_EQ(SegmentsLeft(segments, runner.Pid(), 5), std::vector<int>())
          << "the window's shared memory outlived the program";
   }
}

INSTANTIATE_TEST_SUITE_P(Places, LostDisplayDrive, ::testing::ValuesIn(kPlaces), RowName<Place>);

TEST(InheritedSignalDrive, SignalsIgnoredAtStartStayIgnoredAndGraphicsGoOn) {
   ProgramRunner runner;
   ASSERT_NO_FATAL_FAILURE(StartWithF(runner, {SIGINT, SIGQUIT}, SIG_IGN));
   const std::vector<int> ignored = {SIGINT, SIGQUIT};
   for (int sig : ignored) {
      ASSERT_EQ(kill(runner.Pid(), sig), 0);
   }
   ASSERT_TRUE(SendAndWaitForPrompt(runner, "f(3)"));
   ASSERT_NO_FATAL_FAILURE(OpenPlotWindow(runner));
   for (int sig : ignored) {
      ASSERT_EQ(kill(runner.Pid(), sig), 0);
   }
   ASSERT_TRUE(EnterPlotWindow("evaluator", 400, 300)) << runner.Output();
   EXPECT_TRUE(runner.Running());
   PressKey("Escape");
   EXPECT_TRUE(SendAndWaitForPrompt(runner, "1+1")) << "no prompt after Escape";
   runner.Send("exit\n");
   const ProgramResult result = runner.Finish(30);
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   EXPECT_EQ(result.output.find("No graphics mode is set"), std::string::npos) << result.output;
   EXPECT_NE(result.output.find(">9\n>"), std::string::npos) << result.output;
   EXPECT_NE(result.output.find(">2\n>"), std::string::npos) << result.output;
   EXPECT_EQ(result.errors.find("Shutting down Allegro"), std::string::npos) << result.errors;
}

// With the default disposition Ctrl+C (SIGINT) and SIGTERM end the program
// at once, killed by that signal (status 130 and 143 in a shell), wherever
// it is.
struct StopCase {
   const char* name;
   int signal;
   bool in_plot_window;
};

void PrintTo(const StopCase& c, std::ostream* out) {
   *out << c.name;
}

const StopCase kStopCases[] = {
   {"InterruptAtThePrompt", SIGINT, false},
   {"TerminateAtThePrompt", SIGTERM, false},
   {"InterruptInThePlotWindow", SIGINT, true},
   {"TerminateInThePlotWindow", SIGTERM, true},
};

class StopSignalDrive : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignalDrive, EndsTheProgramByTheSignal) {
   const StopCase& c = GetParam();
   for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1));
      ProgramRunner runner;
      ASSERT_NO_FATAL_FAILURE(StartWithF(runner, {SIGINT, SIGQUIT, SIGTERM}, SIG_DFL));
      if (c.in_plot_window) {
         ASSERT_NO_FATAL_FAILURE(OpenPlotWindow(runner));
      }
      const std::vector<int> segments = WindowSegmentsOf(runner);
      ASSERT_EQ(kill(runner.Pid(), c.signal), 0);
      const ProgramResult result = WaitForItsEnd(runner, 10);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.signal, c.signal) << "exit code " << result.exit_code << "\n" << result.errors;
      // Ended by the signal, Allegro may not have shut down.
      EXPECT_EQ(SegmentsLeft(segments, runner.Pid(), 5), std::vector<int>())
          << "the window's shared memory outlived the program";
   }
}

INSTANTIATE_TEST_SUITE_P(Cases, StopSignalDrive, ::testing::ValuesIn(kStopCases), RowName<StopCase>);

// A program killed outright (a test runner's time limit, the out-of-memory
// killer) runs nothing of its own: its window's shared memory must go with it
// all the same, wherever it was, and be nobody else's while it runs.
struct KillCase {
   const char* name;
   bool in_plot_window;
   const char* line;  // sent before the kill, waiting for the prompt after it
};

void PrintTo(const KillCase& c, std::ostream* out) {
   *out << c.name;
}

const KillCase kKillCases[] = {
   {"AtThePrompt", false, nullptr},
   {"InThePlotWindow", true, nullptr},
   {"AfterChangeRes", false, "change_res(640,480)"},
};

class KilledProgramDrive : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledProgramDrive, LeavesNoSharedMemoryAndSharedNoneWithOthers) {
   const KillCase& c = GetParam();
   ProgramRunner runner;
   ASSERT_NO_FATAL_FAILURE(StartWithF(runner, {}, SIG_DFL));
   if (c.line) {
      ASSERT_TRUE(SendAndWaitForPrompt(runner, c.line)) << runner.Output();
   }
   if (c.in_plot_window) {
      ASSERT_NO_FATAL_FAILURE(OpenPlotWindow(runner));
   }
   const std::vector<int> segments = WindowSegmentsOf(runner);
   ASSERT_EQ(kill(runner.Pid(), SIGKILL), 0);
   const ProgramResult result = WaitForItsEnd(runner, 10);
   EXPECT_EQ(result.signal, SIGKILL);
   EXPECT_EQ(SegmentsLeft(segments, runner.Pid(), 5), std::vector<int>())
       << "the window's shared memory outlived the program";
}

INSTANTIATE_TEST_SUITE_P(Places, KilledProgramDrive, ::testing::ValuesIn(kKillCases), RowName<KillCase>);

// Whether every segment the running program pid has mapped (one at least)
// is its user's alone and marked for removal.
bool WindowMemoryPrivate(pid_t pid) {
   const std::vector<int> ids = SegmentsMappedBy(pid);
   for (int id : ids) {
      const std::optional<SharedMemorySegment> segment = FindSegment(id);
      if (!segment || (segment->mode & 077) || !(segment->mode & SHM_DEST)) {
         return false;
      }
   }
   return !ids.empty();
}

// An example of the README sets its mode with set_gfx_mode itself, as a
// program on the library may: its window's memory is made private at its
// first frame all the same.
TEST(KilledExampleDrive, LeavesNoSharedMemoryThoughItSetItsOwnMode) {
   ProgramRunner runner(EXAMPLE_ButtonAndList);
   ASSERT_TRUE(runner.Start());
   bool made_private = false;
   for (double waited = 0; waited < 30 && runner.Running() && !made_private; waited += 0.1) {
      made_private = WindowMemoryPrivate(runner.Pid());
      if (!made_private) {
         Pause(0.1);
      }
   }
   ASSERT_TRUE(made_private) << "its window's memory was not made private";
   const std::vector<int> segments = SegmentsMappedBy(runner.Pid());
   ASSERT_EQ(kill(runner.Pid(), SIGKILL), 0);
   const ProgramResult result = WaitForItsEnd(runner, 10);
   EXPECT_EQ(result.signal, SIGKILL);
   EXPECT_EQ(SegmentsLeft(segments, runner.Pid(), 5), std::vector<int>())
       << "the window's shared memory outlived the program";
}

}  // namespace

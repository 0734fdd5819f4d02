#include "support/FreshProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

extern char** environ;

namespace {

// The copy prints no test results of its own: its failures go to standard
// error, which the death test shows when the copy exits with 1. Only the
// results from the first-th on are the copy's own.
bool ReportFailures(int first = 0) {
   const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
   bool failed = false;
   for (int i = first; i < result->total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result->GetTestPartResult(i);
      if (part.failed()) {
         std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                      part.message());
         failed = true;
      }
   }
   return failed;
}

// The copy's exit code when body skipped the test, and the mark before the
// reason it writes last to standard error, for the test here to skip with.
const int kSkippedCode = 77;
const char kSkipMark[] = "skipped in the fresh process: ";

// Exits the copy: 1 after a failure, kSkippedCode after a skip, else 0.
void ExitWithResult() {
   if (ReportFailures()) {
      std::exit(1);
   }
   const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
   if (result->Skipped()) {
      std::fprintf(stderr, "\n%s", kSkipMark);
      for (int i = 0; i < result->total_part_count(); ++i) {
         if (result->GetTestPartResult(i).skipped()) {
            std::fprintf(stderr, "%s\n", result->GetTestPartResult(i).message());
         }
      }
      std::exit(kSkippedCode);
   }
   std::exit(0);
}

// Matches any output and keeps it, so that a skip's reason reaches the test.
class KeepsOutput {
public:
   using is_gtest_matcher = void;
   explicit KeepsOutput(std::string* output) : output(output) {}
   bool MatchAndExplain(const std::string& text, std::ostream*) const {
      *output = text;
      return true;
   }
   void DescribeTo(std::ostream* os) const { *os << "any output"; }
   void DescribeNegationTo(std::ostream* os) const { *os << "no output"; }

private:
   std::string* output;
};

// Runs this program with only the named test; returns its wait status, or
// -1 when it could not be started.
int RunOnly(const std::string& test) {
   std::string filter = "--gtest_filter=" + test;
   char program[] = "/proc/self/exe";
   char* argv[] = {program, filter.data(), nullptr};
   std::fflush(stdout);
   std::fflush(stderr);
   pid_t pid;
   if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
      return -1;
   }
   int status = 0;
   while (waitpid(pid, &status, 0) < 0) {
   }
   return status;
}

}  // namespace

void ExpectInFreshProcess(const std::function<void()>& body) {
   // "threadsafe" starts the copy afresh from main; the default "fast" style
   // only forks, and the fork would inherit everything started so far.
   const std::string style = GTEST_FLAG_GET(death_test_style);
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   int code = -1;
   std::string output;
   const auto passed_or_skipped = [&code](int status) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return code == 0 || code == kSkippedCode;
   };
   EXPECT_EXIT(
      {
         body();
         ExitWithResult();
      },
      passed_or_skipped, KeepsOutput(&output));
   GTEST_FLAG_SET(death_test_style, style);
   if (code == kSkippedCode) {
      const std::string::size_type mark = output.rfind(kSkipMark);
      std::string reason = mark == std::string::npos ? "" : output.substr(mark + sizeof kSkipMark - 1);
      while (!reason.empty() && reason.back() == '\n') {
         reason.pop_back();
      }
      GTEST_SKIP() << reason;
   }
}

void ExpectInForkedChild(const std::function<void()>& body) {
   const int first = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
   std::fflush(stdout);
   std::fflush(stderr);
   const pid_t pid = fork();
   if (pid == 0) {
      body();
      std::fflush(stdout);
      // _exit: the exit handlers, the leak check among them, are this
      // process's, and run when it ends.
      _exit(ReportFailures(first) ? 1 : 0);
   }
   ASSERT_GT(pid, 0) << "cannot fork: " << std::strerror(errno);
   int status = -1;
   while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
   }
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the forked part of the test failed (wait status " << status << "); its failures are above";
}

bool HandedToOwnProcess() {
   const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
   if (unit->test_to_run_count() <= 1) {
      return false;
   }
   const ::testing::TestInfo* info = unit->current_test_info();
   const std::string test = std::string(info->test_suite_name()) + "." + info->name();
   const int status = RunOnly(test);
   // A fatal failure (FAIL returns only from the lambda): called from SetUp,
   // it keeps GoogleTest from running the body here, where nothing the body
   // needs (a server, Allegro, a window) was started.
   if (status == -1) {
      [&test] { FAIL() << "could not start a copy of the test program for " << test; }();
   } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      [&test, status] {
         FAIL() << test << " failed in its own process (wait status " << status << "); its output is above";
      }();
   } else {
      // GTEST_SKIP returns from the function it stands in.
      [] { GTEST_SKIP() << "passed in its own process"; }();
   }
   return true;
}

#include "support/FreshProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

extern char** environ;

namespace {

// The copy prints no test results of its own: its failures go to standard
// error, which the death test shows when the copy exits with 1.
bool ReportFailures() {
   const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
   bool failed = false;
   for (int i = 0; i < result->total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result->GetTestPartResult(i);
      if (part.failed()) {
         std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                      part.message());
         failed = true;
      }
   }
   return failed;
}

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
   EXPECT_EXIT(
      {
         body();
         std::exit(ReportFailures() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
   GTEST_FLAG_SET(death_test_style, style);
}

bool HandedToOwnProcess() {
   const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
   if (unit->test_to_run_count() <= 1) {
      return false;
   }
   const ::testing::TestInfo* info = unit->current_test_info();
   const std::string test = std::string(info->test_suite_name()) + "." + info->name();
   const int status = RunOnly(test);
   if (status == -1) {
      ADD_FAILURE() << "could not start a copy of the test program for " << test;
   } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << test << " failed in its own process (wait status " << status << "); its output is above";
   } else {
      // GTEST_SKIP returns from the function it stands in.
      [] { GTEST_SKIP() << "passed in its own process"; }();
   }
   return true;
}

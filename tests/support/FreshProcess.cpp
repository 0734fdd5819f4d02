#include "support/FreshProcess.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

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

// Built with the sanitizers, a program carries the leak suppressions of
// tests/lsan.supp in itself. The leak check at its end must not depend on a
// file named in LSAN_OPTIONS: LeakSanitizer reads that only when the program
// ends, when a test may have become a user who cannot read it (a clone in a
// private folder), and a blank in its path stops every program at start.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// Weak: a program without the function still links, and fails below.
extern "C" const char* __lsan_default_suppressions() __attribute__((weak));

namespace {

// The suppression lines of the file, without comments and blank lines.
std::vector<std::string> FileSuppressions() {
   std::ifstream file(std::string(EVALUATOR_SOURCE_DIR) + "/tests/lsan.supp");
   std::vector<std::string> lines;
   for (std::string line; std::getline(file, line);) {
      if (!line.empty() && line[0] != '#') {
         lines.push_back(line);
      }
   }
   return lines;
}

}  // namespace
#endif

TEST(LeakSuppressions, TheProgramCarriesEveryLineOfTheFile) {
#ifndef __SANITIZE_ADDRESS__
   GTEST_SKIP() << "built without the sanitizers: no leak check to suppress anything";
#else
   const std::vector<std::string> lines = FileSuppressions();
   ASSERT_FALSE(lines.empty()) << "tests/lsan.supp cannot be read or holds no suppression";
   const bool carries = __lsan_default_suppressions != nullptr;
   ASSERT_TRUE(carries) << "the program carries no leak suppressions";
   const std::string carried = __lsan_default_suppressions();
   for (const std::string& line : lines) {
      EXPECT_NE(carried.find(line + "\n"), std::string::npos) << line;
   }
#endif
}

// Built with the sanitizers, a program carries the leak suppressions of
// tests/lsan.supp in itself. The leak check at its end must not depend on a
// file named in LSAN_OPTIONS: LeakSanitizer reads that only when the program
// ends, when a test may have become a user who cannot read it (a clone in a
// private folder), and a blank in its path stops every program at start.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>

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

// Whether the sanitizer options of this run turn the leak check off.
bool LeakCheckTurnedOff() {
   for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
      const char* options = std::getenv(name);
      if (options != nullptr && std::string(options).find("detect_leaks=0") != std::string::npos) {
         return true;
      }
   }
   return false;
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

// Every bitmap is made by Allegro, the ones the library or loadpng (on a
// damaged file) might drop among them: a suppression that covers what is
// allocated through Allegro would let the sanitizer run pass over any such
// leak.
TEST(LeakSuppressions, ABitmapDroppedThroughAllegroIsReported) {
#ifndef __SANITIZE_ADDRESS__
   GTEST_SKIP() << "built without the sanitizers: no leak check to report anything";
#else
   if (LeakCheckTurnedOff()) {
      GTEST_SKIP() << "the leak check is turned off in this run's sanitizer options";
   }
   ExpectInFreshProcess([] {
      StartHeadlessAllegro();
      ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "something leaked before the bitmap was dropped";
      // Made on a thread of its own, so that no copy of the pointer stays
      // on this thread's stack, and kept only scrambled, where the leak
      // check does not see a pointer; freed after the check, so that the
      // check at the end of this process finds nothing.
      const std::uintptr_t scramble = 0x5A5A5A5A5A5A5A5Au;
      std::uintptr_t scrambled = 0;
      std::thread([&scrambled, scramble] {
         scrambled = reinterpret_cast<std::uintptr_t>(create_bitmap_ex(32, 64, 64)) ^ scramble;
      }).join();
      ASSERT_NE(scrambled, scramble) << "no bitmap made";
      EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "a dropped bitmap passes the leak check unreported";
      destroy_bitmap(reinterpret_cast<BITMAP*>(scrambled ^ scramble));
   });
#endif
}

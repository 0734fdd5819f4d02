/*
 * Tests the log and the two types that write to it. The log starts at std::cout, SetLog moves it
 * (nullptr drops lines), and OpenLogFile points it at log_file, appending or truncating, only when
 * the file opens. LogLine keeps each line whole across threads, and a TalvenError logs its text
 * once when built. Tests that move the log put the old stream back with SetLog before anything
 * else.
 */
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/Indenter.h"
#include "core/Log.h"
#include "core/TalvenError.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// A path that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
   std::ifstream in(path);
   std::stringstream ss;
   ss << in.rdbuf();
   return ss.str();
}

}  // namespace

TEST(Log, StartsAtStandardOutput) {
   EXPECT_EQ(GetLog(), &std::cout);
}

TEST(Log, FailedOpenLeavesLogWhereItWas) {
   std::ostream* before = GetLog();
   EXPECT_FALSE(OpenLogFile("/nonexistent-dir/x/log.txt", "header", false));
   EXPECT_EQ(GetLog(), before);
}

TEST(Log, OpenLogFileAppendsOrTruncates) {
   std::ostream* before = GetLog();
   const TempFolder folder;
   const std::string path = folder.File("log.txt");
   {
      std::ofstream seed(path);
      seed << "old line\n";
   }
   ASSERT_TRUE(OpenLogFile(path, "appended header", true));
   EXPECT_EQ(GetLog(), &log_file);
   // The flush puts the header written through log_file on disk before ReadFile reads the file.
   log_file.flush();
   EXPECT_EQ(ReadFile(path), "old line\nappended header\n");

   ASSERT_TRUE(OpenLogFile(path, "fresh header", false));
   LogLine("a line");
   // No flush here: the test expects LogLine's line to reach the file by itself.
   EXPECT_EQ(ReadFile(path), "fresh header\na line\n");
   // The log is moved off log_file before the file is closed.
   SetLog(before);
   log_file.close();
}

TEST(Log, LinesFromManyThreadsStayWhole) {
   LogCapture capture;
   std::vector<std::thread> threads;
   for (int t = 0; t < 4; ++t) {
      threads.emplace_back([t] {
         for (int i = 0; i < 200; ++i) {
            LogLine(std::string(50, static_cast<char>('a' + t)));
         }
      });
   }
   for (auto& th : threads) {
      th.join();
   }
   std::istringstream lines(capture.Text());
   std::string line;
   int count = 0;
   while (std::getline(lines, line)) {
      ASSERT_EQ(line.size(), 50u);
      // find_first_not_of(line[0]) is npos only when all 50 characters are one thread's letter, so
      // a line mixed from two threads fails.
      EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos) << line;
      ++count;
   }
   // 4 threads of 200 lines each make 800.
   EXPECT_EQ(count, 800);
}

TEST(Indenter, ConstructorsClampAndBuildSpaces) {
   // Level -4 is held at 0 and 0 spaces a level at 1, and level 0 builds no spaces.
   Indenter clamped(-4, 0);
   EXPECT_EQ(clamped.level, 0);
   EXPECT_EQ(clamped.num_spaces, 1);
   EXPECT_EQ(clamped.spaces, "");

   Indenter two(2, 3);
   std::ostringstream os;
   os << two;
   // 2 levels of 3 spaces give 6; after ++ it is 3 levels, 9 spaces.
   EXPECT_EQ(os.str(), "      ");
   ++two;
   EXPECT_EQ(two.spaces, std::string(9, ' '));
}

TEST(Indenter, DecrementStopsAtZeroAndPostfixYieldsItself) {
   Indenter ind(1, 3);
   // Three decrements from level 1 stop at 0, not -2.
   --ind;
   ind--;
   --ind;
   EXPECT_EQ(ind.level, 0);
   EXPECT_EQ(ind.spaces, "");
   Indenter& same = ind++;
   EXPECT_EQ(&same, &ind);
   EXPECT_EQ(same.level, 1);
}

TEST(TalvenError, LogsItsTextOnceWhenMade) {
   LogCapture capture;
   TalvenError e("Plotter::SetView - x range is 0.0!\n");
   // The log shows the text and one more newline after the text's own.
   EXPECT_EQ(capture.Text(), "Plotter::SetView - x range is 0.0!\n\n");
   EXPECT_STREQ(e.what(), "Plotter::SetView - x range is 0.0!\n");
   TalvenError copy = e;
   EXPECT_EQ(capture.Text(), "Plotter::SetView - x range is 0.0!\n\n");
   EXPECT_EQ(copy.message, e.message);
}

// With no log stream the lines go nowhere, not to standard output, which
// stays the program's own.
TEST(Log, NullStreamDropsTheLines) {
   std::ostream* before = GetLog();
   std::ostringstream out;
   // std::cout writes into out for a while, so out shows whatever reaches standard output; only
   // "kept" should.
   std::streambuf* cout_buffer = std::cout.rdbuf(out.rdbuf());
   SetLog(nullptr);
   EXPECT_EQ(GetLog(), nullptr);
   LogLine("dropped");
   const TalvenError dropped("dropped too\n");
   SetLog(&std::cout);
   LogLine("kept");
   SetLog(before);
   std::cout.rdbuf(cout_buffer);
   EXPECT_EQ(out.str(), "kept\n");
}

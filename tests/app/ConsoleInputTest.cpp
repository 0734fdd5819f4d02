/*
 * Tests the low-level readers of console input. ReadConsoleLine takes lines from a stream, and
 * ScanName measures a name from a given start. ParseResolution and ParseRange read the argument
 * text that follows "change_res(" and "set range(". Each test is a table of input text and
 * expected result. For ParseRange, the table also shows that a failed parse writes nothing to its
 * outputs.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConsoleInput.h"

// Exactly one trailing carriage return is removed per line, so "1\r\r\n" gives "1\r". A
// 100000-character line comes back whole, an empty line is kept, and a last line without a newline
// is still returned.
TEST(ReadConsoleLine, ReadsEveryLineWholeAndStripsOneCarriageReturn) {
   std::string long_line(100000, 'a');
   std::istringstream in("x = 5\r\n" + long_line + "\n\n1\r\r\nlast");
   std::vector<std::string> lines;
   std::string line;
   while (ReadConsoleLine(in, line)) {
      lines.push_back(line);
   }
   std::vector<std::string> expected{"x = 5", long_line, "", "1\r", "last"};
   EXPECT_EQ(lines, expected);
}

TEST(ReadConsoleLine, EmptyInputGivesNoLine) {
   std::istringstream in("");
   std::string line = "untouched";
   EXPECT_FALSE(ReadConsoleLine(in, line));
}

// start is where scanning begins; length is the expected name length, 0 when there is no name
// there.
struct NameCase {
   std::string text;
   std::size_t start;
   std::size_t length;
};

// Returns 0 when the first character is neither a letter nor an underscore (a digit, a blank or a
// non-ASCII byte) and 0 when start is past the end, as 7 is in "abc". A non-ASCII byte also ends a
// name, so "ab" followed by one gives 2.
TEST(ScanName, ReadsUnderscoreOrLetterThenWordCharacters) {
   std::vector<NameCase> cases{
      {"x = 5", 0, 1},
      {"_a1_B2 = 3", 0, 6},
      {"x y = 3", 0, 1},
      {"2x = 3", 0, 0},
      {" x = 3", 0, 0},
      {"plot f(x)", 5, 1},
      {"plot  f", 5, 0},
      {"plot ", 5, 0},
      {"abc", 7, 0},
      {"\xc3\xa9t\xc3\xa9", 0, 0},  // letters outside ASCII are not name characters
      {"ab\xc3\xa9", 0, 2},
   };
   for (const NameCase& c : cases) {
      EXPECT_EQ(ScanName(c.text, c.start), c.length) << c.text;
   }
   // ScanName has no length cap: 5000 characters are measured whole, so the 1023-character limit
   // on assignments is not enforced here.
   std::string huge(5000, 'n');
   EXPECT_EQ(ScanName(huge + "=1", 0), huge.size());
}

struct ResolutionCase {
   std::string text;
   bool ok;
   int w;
   int h;
};

// Numbers are C integers: "0x" is hex, a leading 0 is octal ("010" is 8) and signs are allowed.
// The comma must follow the first number at once, but blanks may come before the second. The
// closing parenthesis is optional and anything after it is ignored. Zero and negative values pass
// here, since the command refuses them itself. Values outside int fail, but 2147483647 passes.
TEST(ParseResolution, ReadsTwoCIntegersWithCommaRightAfterTheFirst) {
   std::vector<ResolutionCase> cases{
      {"1024,768)", true, 1024, 768},
      {"1024,768", true, 1024, 768},
      {"  1024,  768)", true, 1024, 768},
      {"0x400,0x300)", true, 1024, 768},
      {"010,+20)", true, 8, 20},
      {"-5,600)", true, -5, 600},
      {"0,600)", true, 0, 600},
      {"1024,768) trailing", true, 1024, 768},
      {"1024 768)", false, 0, 0},
      {"1024 ,768)", false, 0, 0},
      {"1024,)", false, 0, 0},
      {",768)", false, 0, 0},
      {"", false, 0, 0},
      {"99999999999,600)", false, 0, 0},
      {"800,-99999999999)", false, 0, 0},
      {"2147483647,2147483647)", true, 2147483647, 2147483647},
   };
   for (const ResolutionCase& c : cases) {
      int w = 0, h = 0;
      EXPECT_EQ(ParseResolution(c.text, &w, &h), c.ok) << c.text;
      if (c.ok) {
         EXPECT_EQ(w, c.w) << c.text;
         EXPECT_EQ(h, c.h) << c.text;
      }
   }
}

struct RangeCase {
   std::string text;
   bool ok;
   double v[4];
};

// Blanks and then any number of commas may separate the numbers, so "1,,,2,3,4" passes, but in "1
// , , 2" a blank comes between two commas and the parse fails. Text after the fourth number is
// ignored, and the values keep their order. inf, nan, -infinity and an overflowing 1e999 all fail.
TEST(ParseRange, ReadsFourFiniteNumbersSeparatedByBlanksThenCommas) {
   std::vector<RangeCase> cases{
      {"-10,10,-10,10)", true, {-10, 10, -10, 10}},
      {"-1 1 -2 2)", true, {-1, 1, -2, 2}},
      {"5,1,2,-2)", true, {5, 1, 2, -2}},
      {" 1 , 2 , 3 , 4 )", true, {1, 2, 3, 4}},
      {"1,,,2,3,4)", true, {1, 2, 3, 4}},
      {"1.5e1 , -2.25 , .5 , 3e-2", true, {15, -2.25, 0.5, 0.03}},
      {"1,2,3,4 anything", true, {1, 2, 3, 4}},
      {"1,2,3)", false, {}},
      {"1 , , 2 , 3 , 4)", false, {}},
      {"a,2,3,4)", false, {}},
      {"", false, {}},
      {"inf,1,2,3)", false, {}},
      {"1,nan,2,3)", false, {}},
      {"1,2,-infinity,3)", false, {}},
      {"1,2,3,1e999)", false, {}},
   };
   for (const RangeCase& c : cases) {
      // The 7s show any write: a failed parse must leave all four values alone, even those read
      // before the failure.
      double v[4] = {7, 7, 7, 7};
      EXPECT_EQ(ParseRange(c.text, v), c.ok) << c.text;
      for (int i = 0; i < 4; ++i) {
         EXPECT_DOUBLE_EQ(v[i], c.ok ? c.v[i] : 7.0) << c.text << " value " << i;
      }
   }
}

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "core/TextFormat.h"

TEST(FormatString, FormatsLongResultsWhole) {
   std::string name(5000, 'n');
   std::string result = FormatString("VariableFunction::Evaluate - %s not found in valuemap!", name.c_str());
   EXPECT_EQ(result, "VariableFunction::Evaluate - " + name + " not found in valuemap!");
   EXPECT_EQ(FormatString("%d-%s", 42, "x"), "42-x");
}

struct NumberCase {
   double value;
   const char* text;
};

class FormatNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTable, GivesTheConsoleTextForm) {
   EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
   Examples, FormatNumberTable,
   ::testing::Values(NumberCase{0, "0"}, NumberCase{5, "5"}, NumberCase{10, "10"}, NumberCase{100, "100"},
                     NumberCase{999, "999"}, NumberCase{1000, "1e3"}, NumberCase{1234, "1.234e3"},
                     NumberCase{1234.5, "1.2345e3"}, NumberCase{1500, "1.5e3"}, NumberCase{4096, "4.096e3"},
                     NumberCase{12.5, "12.5"}, NumberCase{250.75, "250.75"}, NumberCase{-2.5, "-2.5"},
                     NumberCase{-1500, "-1.5e3"}, NumberCase{0.5, "0.5"}, NumberCase{0.0625, "0.0625"},
                     NumberCase{0.01, "0.01"}, NumberCase{0.001, "1e-3"}, NumberCase{0.0078125, "7.8125e-3"},
                     NumberCase{0.1, "0.10000000000000001"}, NumberCase{1.0 / 3.0, "0.33333333333333331"},
                     NumberCase{1e20, "1e20"}, NumberCase{1e30, "1e30"}, NumberCase{-1e-300, "-1e-300"},
                     NumberCase{std::numeric_limits<double>::infinity(), "inf"},
                     NumberCase{-std::numeric_limits<double>::infinity(), "-inf"},
                     NumberCase{std::numeric_limits<double>::quiet_NaN(), "nan"}));

TEST(FormatNumber, NeverShowsASmallExponent) {
   for (double x : {3.0, 31.0, 314.0, 3141.0, 0.3, 0.031, 0.0031, 7e-5, 12345678.0}) {
      std::string text = FormatNumber(x);
      size_t e = text.find('e');
      if (e != std::string::npos) {
         int exponent = std::stoi(text.substr(e + 1));
         EXPECT_TRUE(exponent > 2 || exponent < -2) << text;
      }
   }
}

struct NormalizeCase {
   const char* text;
   const char* normal;
};

TEST(NormalizeNumberText, ReadsPrintfNotation) {
   std::vector<NormalizeCase> cases = {
      {"1e+030", "1e30"},        {"100000000000000000000", "1e20"}, {"0.0078125", "7.8125e-3"},
      {"1.5e-005", "1.5e-5"},    {"-0.25", "-0.25"},                {"2.50000", "2.5"},
      {"1e+999999999999", "1e999999999"},
      // After the noted '-', the '+' and the zeros, the exponent reads as
      // scanf's "%i" would: blanks, a sign of its own, a base prefix.
      {"1e-+5", "1e-5"},         {"3e 9", "3e9"},                   {"949-e+-60", "9.49e-58"},
      {"2E++0403", "2e259"},     {"5e0x10", "5"},                   {"7e+00-4", "7e-4"},
   };
   for (const auto& c : cases) {
      EXPECT_EQ(NormalizeNumberText(c.text), c.normal) << c.text;
   }
   EXPECT_EQ(AssembleNumberText("15", 1, 3), "1.5e3");
   EXPECT_EQ(AssembleNumberText("25", 0, -3), ".25e-3");
   EXPECT_EQ(AssembleNumberText("5", 3, 0), "5");
}

TEST(FindClosingParenthesis, SkipsNestedAndUnmatchedLeadingClose) {
   EXPECT_EQ(FindClosingParenthesis("a)"), -1);
   EXPECT_EQ(FindClosingParenthesis("(a)"), 2);
   EXPECT_EQ(FindClosingParenthesis("f(g(x))+1"), 6);
   EXPECT_EQ(FindClosingParenthesis("(("), -1);
   EXPECT_EQ(FindClosingParenthesis(""), -1);
}

TEST(TextSearches, GiveOffsetsFromTheStart) {
   EXPECT_EQ(ReverseFindOffset("abc", 2, 'a'), -2);
   EXPECT_EQ(ReverseFindOffset("abc", 2, 'c'), 0);
   EXPECT_EQ(ReverseFindOffset("abc", 2, 'z'), 1);
   EXPECT_EQ(ReverseFindOffset("abc", -1, 'a'), 1);
   EXPECT_EQ(FindCharOffset("a=b", 1, '='), 0);
   EXPECT_EQ(FindCharOffset("a=b", 2, '='), -1);
   EXPECT_EQ(FindCharOffset("a=b", 7, '='), -1);
   EXPECT_EQ(FindStringOffset("abcabc", 1, "ca"), 1);
   EXPECT_EQ(FindStringOffset("abcabc", 0, "cx"), -1);
   EXPECT_EQ(FindStringOffset("abc", 2, "cd"), -1);
}

// A search from before the text finds nothing, as ReverseFindOffset finds
// nothing before position 0, and never reads ahead of the text. The text
// sits on the heap, where a read before it is caught, and inside a larger
// buffer whose bytes before it would match.
TEST(TextSearches, StartBeforeTheTextFindsNothing) {
   // Too long for the string's own storage: it lives on the heap.
   const std::string heap_text = "x=y=" + std::string(40, 'z');
   const char buffer[] = "==ab==";
   const char* inside = buffer + 2;  // "ab==", with "==" ahead of it
   struct Case {
      const char* text;
      int start;
   };
   const Case cases[] = {{heap_text.c_str(), -1}, {heap_text.c_str(), -3}, {heap_text.c_str(), INT_MIN},
                         {inside, -1},            {inside, -2},            {inside, INT_MIN + 1}};
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::string(c.text).substr(0, 4) << " from " << c.start);
      EXPECT_EQ(FindCharOffset(c.text, c.start, '='), -1);
      EXPECT_EQ(FindStringOffset(c.text, c.start, "="), -1);
      EXPECT_EQ(FindStringOffset(c.text, c.start, "=="), -1);
   }
   // From 0 the same searches still find the text's own signs.
   EXPECT_EQ(FindCharOffset(inside, 0, '='), 2);
   EXPECT_EQ(FindStringOffset(heap_text.c_str(), 0, "y="), 2);
}

// A reverse search from at or past the end of the text searches back from
// its last character and reads nothing after the text; the terminating
// '\0' is not one of its characters, as for the forward searches. The text
// sits in a heap block of exactly its size, where a read past it is caught.
TEST(TextSearches, ReverseSearchFromPastTheEndReadsOnlyTheText) {
   const std::string text = "f$1$^2$^x";  // length 9
   std::unique_ptr<char[]> block(new char[text.size() + 1]);
   std::memcpy(block.get(), text.c_str(), text.size() + 1);
   const char* s = block.get();
   struct Case {
      int pos;
      char c;
      int expected;
   };
   const Case cases[] = {
      {8, 'x', 0},        {9, 'x', -1},       {10, 'x', -2},      {INT_MAX, 'x', 8 - INT_MAX},
      {9, '^', -2},       {12, '$', -6},      {INT_MAX, 'f', -INT_MAX}, {9, 'z', 1},
      {INT_MAX, 'z', 1},  {9, '\0', 1},       {8, '\0', 1},       {INT_MAX, '\0', 1},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "'" << c.c << "' from " << c.pos);
      EXPECT_EQ(ReverseFindOffset(s, c.pos, c.c), c.expected);
   }
   // The empty text has nothing to find from anywhere.
   const char empty[] = "";
   for (int pos : {0, 1, INT_MAX}) {
      EXPECT_EQ(ReverseFindOffset(empty, pos, 'a'), 1) << pos;
      EXPECT_EQ(ReverseFindOffset(empty, pos, '\0'), 1) << pos;
   }
}

TEST(PathFunctions, FollowBackslashSeparators) {
   EXPECT_EQ(FileNameFromPath("D:\\dir\\file.txt"), "file.txt");
   EXPECT_EQ(FileNameFromPath("file.txt"), "file.txt");
   EXPECT_EQ(FileNameFromPath("D:\\dir\\"), "");
   EXPECT_EQ(FileNameFromPath("a/b"), "a/b");
   EXPECT_EQ(FileNameFromPath(""), "");
   EXPECT_EQ(FileExtension("D:\\my.dir\\file"), "dir\\file");
   EXPECT_EQ(FileExtension("name."), "");
   EXPECT_EQ(FileExtension("plot1.png"), "png");
   EXPECT_EQ(FileExtension(""), "");
   EXPECT_EQ(FixSlashes("C:/a/b\\c"), "C:\\a\\b\\c");
}

TEST(StripTrailingSeparator, RemovesOneSeparatorInPlace) {
   std::string twice = "C:\\dir\\\\";
   EXPECT_EQ(StripTrailingSeparator(twice), "C:\\dir\\");
   EXPECT_EQ(twice, "C:\\dir\\");
   std::string slash = "a/";
   EXPECT_EQ(StripTrailingSeparator(slash), "a");
   std::string empty;
   EXPECT_EQ(StripTrailingSeparator(empty), "");
}

TEST(SplitString, KeepsEmptyPieces) {
   using Pieces = std::list<std::string>;
   EXPECT_EQ(SplitString("a;;b", ';'), (Pieces{"a", "", "b"}));
   EXPECT_EQ(SplitString("", ';'), (Pieces{""}));
   EXPECT_EQ(SplitString("a;", ';'), (Pieces{"a", ""}));
   EXPECT_EQ(SplitString(std::string("a;b\0;c", 7), ';'), (Pieces{"a", "b"}));
}

TEST(DisplayText, KeepsUtf8AndShowsOtherBytesAsLatin1) {
   struct Case {
      std::string text;
      std::string shown;
   };
   const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"", ""},
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      // The first and the last two-byte characters, U+0080 and U+07FF.
      {"\xC2\x80|\xDF\xBF", "\xC2\x80|\xDF\xBF"},
      // Latin-1 e acute.
      {"caf\xE9.txt", "caf\xC3\xA9.txt"},
      // A six-byte form of the old UTF-8 rules: every byte on its own.
      {"\xFD\xB5\xB5\xB5\xB5\xB5x", "\xC3\xBD\xC2\xB5\xC2\xB5\xC2\xB5\xC2\xB5\xC2\xB5x"},
      // A sequence cut by the end, or by a plain character.
      {"ab\xC3", "ab\xC3\x83"},
      {"\xE2\x82x", "\xC3\xA2\xC2\x82x"},
      // Overlong, surrogate and past U+10FFFF.
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(DisplayText(c.text), c.shown) << c.text;
   }
}

/*
 * Checks the fixed help texts: the command list's title, dashed rule, line count and two sample
 * lines, then each help topic's command word, line count, title, rule and last line, compared in
 * the stored topic order against a table indexed in step with it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HelpTexts.h"

TEST(HelpTexts, CommandListHasTitleRuleAndNineteenLines) {
   std::vector<std::string> lines = CommandListHelp().Lines();
   // 21 lines are the title, the rule and the nineteen command lines the test name counts.
   ASSERT_EQ(lines.size(), 21u);
   EXPECT_EQ(lines[0], "Valid commands");
   // The command list's rule is 77 dashes, while every topic's rule is 79.
   EXPECT_EQ(lines[1], std::string(77, '-'));
   EXPECT_EQ(lines[5], "help naming             : Display acceptable naming conventions for");
   EXPECT_EQ(lines[20], "                           : adds them together.");
}

TEST(HelpTexts, TopicsAreTriedInOrderWithTheirTexts) {
   const std::vector<HelpTopic>& topics = HelpTopics();
   ASSERT_EQ(topics.size(), 3u);
   struct Expected {
      std::string command;
      std::size_t lines;
      std::string title;
      std::string last;
   };
   // Entry i must match topic i, so reordering HelpTopics breaks this table.
   std::vector<Expected> expected{
      {"help functions", 24, "Available built in functions are (exp denotes a valid expression) :",
       "arc tangent 2     : atan2(y,x)"},
      {"help naming", 6, "Rules for naming variables and functions :",
       "   or upper or lower case letters."},
      {"help order", 9, "Evaluation order of statements :",
       "7) Finally, addition and subtraction are performed in order from left to right."},
   };
   for (std::size_t i = 0; i < topics.size(); ++i) {
      std::vector<std::string> lines = topics[i].text->Lines();
      EXPECT_EQ(topics[i].command, expected[i].command);
      // Stops before lines[0] or back() is read on a short text, and names the failing topic.
      ASSERT_EQ(lines.size(), expected[i].lines) << expected[i].command;
      EXPECT_EQ(lines[0], expected[i].title);
      EXPECT_EQ(lines[1], std::string(79, '-'));
      EXPECT_EQ(lines.back(), expected[i].last);
   }
   // The naming rule keeps the blank at the end of its fifth line.
   EXPECT_EQ(topics[1].text->Lines()[4],
             "2) After 1) is satisfied, variables may then contain underscores, numerals, ");
}

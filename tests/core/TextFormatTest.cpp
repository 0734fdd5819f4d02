#include <gtest/gtest.h>

#include "core/TextFormat.h"

TEST(FormatString, FormatsLongResultsWhole) {
   std::string name(5000, 'n');
   std::string result = FormatString("VariableFunction::Evaluate - %s not found in valuemap!", name.c_str());
   EXPECT_EQ(result, "VariableFunction::Evaluate - " + name + " not found in valuemap!");
   EXPECT_EQ(FormatString("%d-%s", 42, "x"), "42-x");
}

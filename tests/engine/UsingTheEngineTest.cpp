// The engine used as a library, as the README shows it: the function below,
// between the two marker lines, is quoted there word for word, and the cases
// here are what the README says it gets.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FailingFolder.h"
#include "support/LogCapture.h"

// ---- quoted in the README from here ----
#include "core/TalvenError.h"
#include "engine/Function.h"

// One value of an expression, or why there is none.
struct Outcome {
   int status = EVAL_ERROR;  // EVAL_SUCCESS, EVAL_UNDEFINED or EVAL_ERROR
   double value = 0.0;       // set only with EVAL_SUCCESS
   std::string error;        // the engine's message, when it refused
};

// Parses text once, then evaluates it with the variable x at each of xs.
std::vector<Outcome> EvaluateAt(const std::string& text, const std::vector<double>& xs) {
   std::vector<Outcome> outcomes;
   try {
      Function f(text);  // the parsed tree, freed with f
      for (double x : xs) {
         Outcome o;
         o.status = f.Evaluate(valuemap{{"x", x}}, &o.value);
         outcomes.push_back(o);
      }
   } catch (const TalvenError& e) {
      // Refused text, or a name that the values lack. The message (most
      // end with a newline) has gone to the log too.
      outcomes.assign(1, Outcome{EVAL_ERROR, 0.0, e.message});
   }
   return outcomes;
}
// ---- to here ----

namespace {

struct Expected {
   int status;
   double value;
};

struct Case {
   std::string text;
   std::vector<double> xs;
   std::vector<Expected> values;  // empty when the engine refuses the text
   std::string error;
};

TEST(UsingTheEngine, ValuesUndefinedResultsAndErrorsComeAsTheReadmeSays) {
   // 1 + 1 + ... + 10: 4096 characters, 2057.
   std::string longest = "1";
   std::string too_long = "1";
   for (int i = 0; i < 2047; ++i) {
      longest += "+ 1";
      too_long += "+1";
   }
   longest += "0";
   too_long += "01";
   const std::vector<Case> cases = {
      {"x^2 + 1", {0, 1.5, -3}, {{EVAL_SUCCESS, 1}, {EVAL_SUCCESS, 3.25}, {EVAL_SUCCESS, 10}}, ""},
      {"sqrt(x)", {-1, 4}, {{EVAL_UNDEFINED, 0}, {EVAL_SUCCESS, 2}}, ""},
      {"1/x", {0, 2}, {{EVAL_UNDEFINED, 0}, {EVAL_SUCCESS, 0.5}}, ""},
      {"8/2*4", {0}, {{EVAL_SUCCESS, 1}}, ""},
      {"(x", {1}, {}, "Function::ParseCheck - Unmatched opening parenthesis at index 1!\n"},
      {"foo(x)", {1}, {}, "Function::ParseVariables - function foo is undefined!\n"},
      // Not every message ends with a newline.
      {"y + 1", {1}, {}, "VariableFunction::Evaluate - y not found in valuemap!"},
      // 4096 characters besides the blanks are taken, 4097 are not.
      {longest, {0}, {{EVAL_SUCCESS, 2057}}, ""},
      {too_long, {0}, {}, "Function::ParseCheck - Expression of 4097 characters is longer than 4096 characters!\n"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.text.substr(0, 20));
      LogCapture log;
      const std::vector<Outcome> outcomes = EvaluateAt(c.text, c.xs);
      if (!c.error.empty()) {
         ASSERT_EQ(outcomes.size(), 1u);
         EXPECT_EQ(outcomes[0].status, EVAL_ERROR);
         EXPECT_EQ(outcomes[0].error, c.error);
         // The log adds a line end, also after one the message has.
         EXPECT_EQ(log.Text(), c.error + "\n");
         continue;
      }
      ASSERT_EQ(outcomes.size(), c.values.size());
      EXPECT_EQ(log.Text(), "");
      for (size_t i = 0; i < outcomes.size(); ++i) {
         EXPECT_EQ(outcomes[i].status, c.values[i].status) << i;
         if (c.values[i].status == EVAL_SUCCESS) {
            EXPECT_DOUBLE_EQ(outcomes[i].value, c.values[i].value) << i;
         }
         EXPECT_EQ(outcomes[i].error, "");
      }
   }
}

TEST(UsingTheEngine, TheReadmeQuotesTheCodeAboveWhole) {
   const std::string source = ReadBytes(EVALUATOR_SOURCE_DIR "/tests/engine/UsingTheEngineTest.cpp");
   const std::string begin = "// ---- quoted in the README from here ----\n";
   const std::string end = "// ---- to here ----\n";
   const size_t from = source.find(begin);
   const size_t to = source.find(end);
   ASSERT_NE(from, std::string::npos);
   ASSERT_NE(to, std::string::npos);
   const std::string quoted = source.substr(from + begin.size(), to - from - begin.size());
   EXPECT_NE(ReadBytes(EVALUATOR_SOURCE_DIR "/README.md").find("```cpp\n" + quoted + "```\n"), std::string::npos)
      << "README.md must quote the lines between the markers of this file exactly, in a cpp block";
}

}  // namespace

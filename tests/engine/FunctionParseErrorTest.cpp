/*
 * Checks that the expression parser refuses bad text with one TalvenError whose message is also
 * the only text logged, and that overlong or deeply nested input is refused by its limits rather
 * than worked through. Each refused case goes through ExpectParseError, which builds a Function
 * inside a LogCapture and compares both the exception text and the captured log. The fixture
 * clears registered user functions after every test, so functions made in one test cannot change
 * how names parse in another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TalvenError.h"
#include "engine/CustomFunction.h"
#include "engine/Function.h"
#include "support/LogCapture.h"

namespace {

// One refused input: the text handed to Function, and the exact message expected from the
// exception and, with one more newline, from the log.
struct ErrorCase {
   std::string text;
   std::string message;
};

// Each failing line must raise one TalvenError whose text is also the one
// thing written to the log (a message ending in "\n" leaves an empty line).
void ExpectParseError(const ErrorCase& c) {
   // Only the first 60 characters go into the trace, so failures for the megabyte-long inputs
   // below stay readable.
   SCOPED_TRACE(c.text.substr(0, 60));
   // The capture is made before parsing so that every line the parser writes lands in it; it puts
   // the previous log back when it leaves scope.
   LogCapture log;
   try {
      Function f(c.text);
      // Reaching this line means the text parsed; the printed tree shows what it was read as.
      ADD_FAILURE() << "parsed to " << f.ToString();
   } catch (const TalvenError& e) {
      // Only TalvenError is caught here; any other exception escapes to the test framework and
      // fails the test.
      EXPECT_EQ(std::string(e.what()), c.message);
   }
   // Checked whether or not anything was thrown; the expected log is the message plus one newline,
   // so a message already ending in a newline expects an empty line after it.
   EXPECT_EQ(log.Text(), c.message + "\n");
}

// TearDown removes the user functions registered by CustomFunction, so z and f from
// UserFunctionCallFaults are gone before the next test parses.
class FunctionParseError : public ::testing::Test {
protected:
   void TearDown() override {
      ClearUserFunctions();
   }
};

}  // namespace

TEST_F(FunctionParseError, EveryFaultGivesItsOneMessage) {
   // In "x # y" the '#' sits at index 2, counting the blank; this message has no trailing newline,
   // unlike most below.
   const std::string foreign = "Function::ParseCheck - Foreign character '#' found at index 2 in parse string!";
   // ParseFinal messages show the parser's rewritten text, in which pieces already read stand as
   // $fN$ symbols: "1.5.3" reports "$f0$.3", with 1.5 read and ".3" left over, and a literal '$'
   // in the input is refused as foreign.
   std::vector<ErrorCase> cases = {
      {"(()", "Function::ParseCheck - Unmatched opening parenthesis at index 2!\n"},
      {"((x)", "Function::ParseCheck - Unmatched opening parenthesis at index 2!\n"},
      {"())", "Function::ParseCheck - Unmatched closing parenthesis at index 3!\n"},
      {")(", "Function::ParseCheck - Unmatched closing parenthesis at index 1!\n"},
      {"x # y", foreign},
      {"(x#", "Function::ParseCheck - Unmatched opening parenthesis at index 1!\n"},
      {"x$f0$", "Function::ParseCheck - Foreign character '$' found at index 2 in parse string!"},
      {"2x", "Function::ParseFinal - $f0$$f1$ is not a valid function symbol!\n"},
      {".5", "Function::ParseFinal - .5 failed to read a valid function symbol!\n"},
      {"2*.5", "Function::GetLeftAndRightTerms - character after index is not a $!\n"},
      {"1.5.3", "Function::ParseFinal - $f0$.3 is not a valid function symbol!\n"},
      {"1,2", "Function::ParseFinal - $f0$,2 is not a valid function symbol!\n"},
      {"*2", "Function::GetLeftAndRightTerms - character before index is not a $!\n"},
      {"2*", "Function::GetLeftAndRightTerms - character after index is not a $!\n"},
      {"+x", "Function::GetLeftAndRightTerms - character before index is not a $!\n"},
      {"g(x)", "Function::ParseVariables - function g is undefined!\n"},
      {"Sin(x)", "Function::ParseVariables - function Sin is undefined!\n"},
      {"", "Function::ParseFinal -  failed to read a valid function symbol!\n"},
      {"   ", "Function::ParseFinal -  failed to read a valid function symbol!\n"},
      {"3*(2x)", "Function::ParseFinal - $f0$$f1$ is not a valid function symbol!\n"},
      {"log10(1,2)", "Function::ParseFunctionCalls - Function log10 passed two arguments, but was not found!\n"},
      {"Log10(1)", "Function::ParseVariables - function Log10 is undefined!\n"},
      {"sin(1,2)", "Function::ParseFunctionCalls - Function sin passed two arguments, but was not found!\n"},
      {"pow(2)",
       "Function::ParseFunctionCalls - Function pow passed one argument, but was not found in unary functions!\n"},
      {"sin(1,2,3)", "Function::ParseFunctionCalls - Function sin passed 3 arguments, and was not found!\n"},
      {"atan2(pow(2,3),1)", "Function::ParseCheck - Unmatched opening parenthesis at index 4!\n"},
      {"sin()", "Function::ParseArgumentListSymbols - Did not read function symbol correctly!\n"},
      {"sin(,)", "Function::ParseArgumentListSymbols - Did not read function symbol correctly!\n"},
      {"sin(1,)", "Function::ParseArgumentListSymbols - Did not read function symbol correctly!\n"},
      {"sin", "Function sin called without arguments list! No parenthesis!\n"},
      {"sin+1", "Function sin called without arguments list! No parenthesis!\n"},
      {"sin(x)(y)", "Function::ParseFunctionArguments - parenthesis group not part of function call found!\n"},
      {"--x", "Function::ParseFunctionArguments - Lies! Lies!\n"},
      {"-.5", "Function::ParseFunctionArguments - Unexpected argument '.' to negation function at index 1!\n"},
      {"0x1", "Function::ParseFinal - $f0$$f1$ is not a valid function symbol!\n"},
      {"2e", "Function::ParseFinal - $f0$$f1$ is not a valid function symbol!\n"},
      {"inf", "VariableFunction::Evaluate - inf not found in valuemap!"},
   };
   for (const auto& c : cases) {
      // "inf" parses without error, so ExpectParseError would report it as parsed; its error only
      // comes when it is evaluated.
      if (c.text == "inf") {
         // "inf" is a name, not a number: it parses and then asks for its value.
         Function f(c.text);
         // The capture starts after parsing, so the log must hold only the evaluation's message.
         LogCapture log;
         double result = 0.0;
         // With an empty valuemap the name has no value, so Evaluate throws instead of returning a
         // status.
         EXPECT_THROW(f.Evaluate(valuemap(), &result), TalvenError);
         EXPECT_EQ(log.Text(), c.message + "\n");
         continue;
      }
      ExpectParseError(c);
   }
}

TEST_F(FunctionParseError, UserFunctionCallFaults) {
   // Constructing a CustomFunction registers it by name; these objects are not deleted in the
   // test, and TearDown clears the user functions afterwards.
   CustomFunction* none = new CustomFunction("z() = 2");
   (void)none;
   // f takes one parameter, which is the count the message for f(1,2) reports.
   new CustomFunction("f(x) = 2*x");
   std::vector<ErrorCase> cases = {
      {"z()", "Function::ParseArgumentListSymbols - Did not read function symbol correctly!\n"},
      {"z", "Function z called without arguments list! No parenthesis!\n"},
      {"1 + f(1,2)", "CustomFunction::CustomFunction - f function takes 1 arguments, but was passed 2 arguments!"},
   };
   for (const auto& c : cases) {
      ExpectParseError(c);
   }
}

TEST_F(FunctionParseError, LongLinesAreRefusedQuickly) {
   std::string megabyte;
   megabyte.reserve(1 << 20);
   // Appends "x+" until the text reaches 2^20 characters, then closes with "x": 1048577 characters
   // of valid expression, so only the length check can refuse it.
   while (megabyte.size() < (1u << 20)) {
      megabyte += "x+";
   }
   megabyte += "x";
   ExpectParseError({megabyte, "Function::ParseCheck - Expression of 1048577 characters is longer than 4096 "
                               "characters!\n"});
   // A megabyte name followed by an unmatched '(' also has 1048577 characters, and the length
   // message is the one that comes out, not the parenthesis one.
   std::string long_name(1 << 20, 'n');
   ExpectParseError({long_name + "(", "Function::ParseCheck - Expression of 1048577 characters is longer than 4096 "
                                      "characters!\n"});
   // Blanks do not count.
   Function padded(std::string(1 << 20, ' ') + "x + 1");
   double result = 0.0;
   // 2^20 leading blanks do not count toward the limit, so "x + 1" parses and x = 1 gives 2.
   EXPECT_EQ(padded.Evaluate({{"x", 1.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 2.0);
}

TEST_F(FunctionParseError, LongestAcceptedLinesParseAndEvaluate) {
   // A flat chain of operators at the length limit builds the deepest tree
   // the parser accepts; it must evaluate, print and free without trouble.
   std::vector<std::string> operators = {"+", "-", "*", "/", "^"};
   for (const std::string& op : operators) {
      SCOPED_TRACE(op);
      std::string text = "1";
      // Appends op and "1" while two more characters still fit; with the limit of 4096 the text
      // grows 1, 3, 5 and so on and stops at 4095.
      while (text.size() + 2 <= static_cast<size_t>(MAX_EXPRESSION_LENGTH)) {
         text += op + "1";
      }
      Function f(text);
      double result = 0.0;
      // The value differs per operator, so only the status is checked.
      EXPECT_EQ(f.Evaluate(valuemap(), &result), EVAL_SUCCESS);
      EXPECT_FALSE(f.ToString().empty());
      // Cloning and then freeing the copy through unique_ptr exercises copying and deleting the
      // deep tree.
      std::unique_ptr<FunctionBase> copy(f.Clone());
   }
   // Many distinct variables: every node copies the names below it.
   std::string names = "a0";
   valuemap values = {{"a0", 1.0}};
   // Each term "+aN" adds three or more characters; six characters of headroom leave room for a
   // next term with up to four digits.
   for (int i = 1; names.size() + 6 <= static_cast<size_t>(MAX_EXPRESSION_LENGTH); ++i) {
      names += "+a" + std::to_string(i);
      values["a" + std::to_string(i)] = 1.0;
   }
   Function sum(names);
   double total = 0.0;
   EXPECT_EQ(sum.Evaluate(values, &total), EVAL_SUCCESS);
   // Every variable is 1, so the sum equals the number of names, which is values.size().
   EXPECT_EQ(total, static_cast<double>(values.size()));
}

TEST_F(FunctionParseError, DeepNestingIsRefusedNotOverflowed) {
   // MAX_NESTING_DEPTH - 1 groups around x are accepted and evaluate to x.
   std::string ok = std::string(MAX_NESTING_DEPTH - 1, '(') + "x" + std::string(MAX_NESTING_DEPTH - 1, ')');
   Function nested(ok);
   double result = 0.0;
   EXPECT_EQ(nested.Evaluate({{"x", 4.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 4.0);

   std::string calls;
   for (int i = 0; i < MAX_NESTING_DEPTH - 1; ++i) {
      calls += "sqrt(";
   }
   calls += "1" + std::string(MAX_NESTING_DEPTH - 1, ')');
   // Nested sqrt calls to the same depth parse too; sqrt of 1 stays 1 at every level.
   Function nested_calls(calls);
   EXPECT_EQ(nested_calls.Evaluate(valuemap(), &result), EVAL_SUCCESS);

   const std::string too_deep = "Function::Parse - Expression nested deeper than 100 levels!\n";
   ExpectParseError({std::string(2000, '(') + "x" + std::string(2000, ')'), too_deep});
   // MAX_NESTING_DEPTH groups behind "1+" are refused: one level more than the first case
   // accepted.
   ExpectParseError({"1+" + std::string(MAX_NESTING_DEPTH, '(') + "x" + std::string(MAX_NESTING_DEPTH, ')'),
                     too_deep});
   std::string deep_calls;
   for (int i = 0; i < 500; ++i) {
      // Each "-sin(" adds a negation and a call; 500 of them go far past the limit and must be
      // refused by the depth check rather than by running out of stack.
      deep_calls += "-sin(";
   }
   deep_calls += "1" + std::string(500, ')');
   ExpectParseError({deep_calls, too_deep});
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/TalvenError.h"
#include "engine/BinaryFunction.h"
#include "engine/ConstantFunction.h"
#include "engine/CustomFunction.h"
#include "engine/Function.h"
#include "engine/UnaryFunction.h"
#include "engine/VariableFunction.h"
#include "support/LogCapture.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Outcome {
   int status = -1;
   double value = 0.0;
   std::string error;  // the message of a TalvenError, if one was raised
};

Outcome EvaluateOnce(CustomFunction* f, const valuemap& values) {
   Outcome outcome;
   outcome.value = -12345.0;
   try {
      outcome.status = f->Evaluate(values, &outcome.value);
   } catch (const TalvenError& e) {
      outcome.error = e.what();
   }
   return outcome;
}

// The plain walk against the flattened body: the same status, the same
// bits of the value (NaNs included), the same error, and the result left
// alone when the status is not a success.
void ExpectSameOutcome(CustomFunction* f, const valuemap& values, const std::string& what) {
   SCOPED_TRACE(what);
   LogCapture log;
   CustomFunction::use_compiled_bodies = false;
   Outcome walked = EvaluateOnce(f, values);
   CustomFunction::use_compiled_bodies = true;
   // The first evaluation walks the tree too; the second flattens the body.
   EvaluateOnce(f, values);
   Outcome flat = EvaluateOnce(f, values);
   ASSERT_NE(f->Compiled(), nullptr);
   EXPECT_EQ(flat.status, walked.status);
   EXPECT_EQ(flat.error, walked.error);
   EXPECT_EQ(std::memcmp(&flat.value, &walked.value, sizeof(double)), 0) << flat.value << " vs " << walked.value;
}

class CompiledBodyTest : public ::testing::Test {
protected:
   void TearDown() override {
      CustomFunction::use_compiled_bodies = true;
      ClearUserFunctions();
   }
};

}  // namespace

TEST_F(CompiledBodyTest, GivesTheValuesAndStatusesOfTheTreeWalk) {
   // Helpers called by the definitions below; some of them leave their
   // domain for some arguments, so a call's early stop is exercised.
   std::vector<std::string> helpers = {
      "half(x) = x / 2",
      "root(x) = sqrt(x)",
      "pair(x,y) = x - y * 2",
      "same(x,x) = x",
   };
   for (const std::string& line : helpers) {
      new CustomFunction(line);
   }
   std::vector<std::string> bodies = {
      "x + 1",
      "1 - x",
      "x * x",
      "2 / x",
      "x / 0",
      "x / (x - x)",
      "-x",
      "-(-x) + -(1) * -sqrt(x)",
      "sqrt(x)",
      "log(x) + ln(x)",
      "log10(x)",
      "asin(x) * acos(x)",
      "atan(x) + tan(x)",
      "ceil(x) - floor(x)",
      "fabs(x)",
      "x ^ 3 - 2 * x ^ 2 + x - 5",
      "pow(x, 0.5)",
      "2 ^ x",
      "x ^ -1",
      "(x) ^ (2)",
      "fmod(x, 3) + fmod(3, x)",
      "logb(x, 2) + logb(8, x)",
      "atan2(x, 1) - atan2(1, x)",
      "sin(x) ^ 2 + cos(x) ^ 2 * 3 - x / 7",
      "sqrt(x * x + 1) / (1 + fabs(x))",
      "sin(x) * cos(x) * 3 - x / 7",
      "half(x) + root(x)",
      "root(half(x)) * 3",
      "same(x, 2 * x) + same(1 / x, 2)",
      "root(root(x - 1)) - half(half(x))",
      "sqrt(-1) + root(x)",
      "root(x) + 1 / 0",
      // Intermediate values held side by side, and bodies of a leaf alone.
      "(x + 1) * (x + 2) - (x + 3) / (x - 4) + sqrt(x) * (fabs(x) - 1)",
      "((x * 2 - 1) * (x * 3 + 1)) / (((x - 1) * 2) * (x + 1)) + -(x * x)",
      "x",
      "half(x)",
      // Domain edges of '^': zero and negative bases, whole and broken powers.
      "(-x) ^ 3 + (x - 1) ^ 0.5",
      "x ^ x",
      "0 ^ x",
      "x ^ 0",
      "(x - 2) ^ -2",
      "x ^ 2147483648 + (-1) ^ x",
   };
   std::vector<double> arguments = {-2.0, -1.0, -0.0, 0.0, 0.25, 1.0, 2.0, 3.0, 1e300, -1e-300, kInf, -kInf, kNaN};
   for (size_t i = 0; i < bodies.size(); ++i) {
      CustomFunction* f = new CustomFunction("f" + std::to_string(i) + "(x) = " + bodies[i]);
      for (double x : arguments) {
         ExpectSameOutcome(f, {{"x", x}}, bodies[i] + " at x = " + std::to_string(x));
      }
   }
   // Two parameters, in either order, and a repeated one.
   std::vector<std::string> two_bodies = {
      "pair(y, x) / x + y ^ x",
      "pair(root(x), 1 / y)",
      "pair(1 / x, root(y))",
      "pair(x, y) + pair(2, 3) - pair(half(y), x)",
   };
   for (size_t i = 0; i < two_bodies.size(); ++i) {
      CustomFunction* two = new CustomFunction("two" + std::to_string(i) + "(x,y) = " + two_bodies[i]);
      for (double x : arguments) {
         for (double y : {-1.0, 0.0, 2.5, kNaN}) {
            ExpectSameOutcome(two, {{"x", x}, {"y", y}},
                              two_bodies[i] + " at " + std::to_string(x) + ", " + std::to_string(y));
         }
      }
   }
   // No parameters: the value is a constant, or made of constants.
   for (const char* line : {"c0() = 2.5", "c1() = -(2 ^ 0.5)", "c2() = sqrt(-1)"}) {
      ExpectSameOutcome(new CustomFunction(line), {}, line);
   }
   // Definitions that call others with variables of their own names, one
   // calling another, and calls whose arguments hold no variable at all.
   std::vector<std::string> composed = {
      "o0(t) = half(t) + 1",
      "o1(t) = root(half(t + 1)) * 3",
      "o2(a,b) = pair(b, a) + half(a) * b",
      "o3(t) = same(t, 2 * t) / half(t)",
      "o4(s) = o0(s) - o1(half(s)) + o2(s, 3)",
      "o5(y,x) = pair(x, y) - o2(y, half(x))",
      "o6(t) = half(4) + root(-1 * t) + pair(1, 2) * t",
   };
   for (const std::string& line : composed) {
      CustomFunction* f = new CustomFunction(line);
      for (double x : arguments) {
         // The first parameter takes x, a second one a value that goes with it.
         valuemap values = {{f->parameters[0], x}};
         if (f->parameters.size() > 1) {
            values[f->parameters[1]] = x == 0.0 ? 2.5 : -1.0 / x;
         }
         ExpectSameOutcome(f, values, line + " at " + std::to_string(x));
      }
   }
   ExpectSameOutcome(new CustomFunction("o7() = half(3) + pair(root(2), half(1))"), {}, "no parameters");
   CustomFunction* repeated = new CustomFunction("rep(x,x) = x * 10");
   ExpectSameOutcome(repeated, {{"x", 3.0}}, "repeated parameter");
   // A call node in a parsed line flattens its own copy the same way.
   Function line("pair(root(3), 1) + two0(2, 3)");
   CustomFunction* call = dynamic_cast<CustomFunction*>(dynamic_cast<BinaryFunction*>(line.root)->left);
   ASSERT_NE(call, nullptr);
   ExpectSameOutcome(call, {}, "call node");
   // Arguments that are variables of the caller, bare and in parentheses,
   // beside one that is an expression; the caller may lack one of them.
   Function variables("pair(b, ((a))) + two1(a * b, c)");
   for (CustomFunction* node : {dynamic_cast<CustomFunction*>(dynamic_cast<BinaryFunction*>(variables.root)->left),
                                dynamic_cast<CustomFunction*>(dynamic_cast<BinaryFunction*>(variables.root)->right)}) {
      ASSERT_NE(node, nullptr);
      ExpectSameOutcome(node, {{"a", 2.0}, {"b", -3.0}, {"c", 0.0}}, "variable arguments");
      ExpectSameOutcome(node, {{"a", 2.0}, {"b", 4.0}, {"c", -1.0}}, "variable arguments");
      ExpectSameOutcome(node, {{"a", 2.0}, {"c", 1.0}}, "b missing");
      ExpectSameOutcome(node, {{"a", 2.0}, {"b", 1.0}}, "c missing");
   }
}

TEST_F(CompiledBodyTest, ErrorsAndMissingVariablesComeOutAsFromTheTree) {
   // Bodies no definition line can make: a Function without a tree, and a
   // variable that is no parameter.
   auto empty = [] {
      Function* f = new Function("x");
      f->Clear();
      return f;
   };
   // A call stops at its first argument that does not succeed: the later
   // ones, an error or a variable nobody has, are never reached.
   new CustomFunction("p(x,y) = x + y");
   auto call_of_p = [](FunctionBase* first, FunctionBase* second) {
      return new CustomFunction("p", std::vector<FunctionBase*>{first, second}, false);
   };
   struct Case {
      const char* what;
      FunctionBase* body;
   };
   std::vector<Case> cases = {
      {"call stops before an error",
       call_of_p(new SquareRootFunction(new ConstantFunction(-1)), empty())},
      {"call stops before a missing variable",
       call_of_p(new SquareRootFunction(new VariableFunction("x")), new VariableFunction("nowhere"))},
      {"call meets an error first", call_of_p(empty(), new SquareRootFunction(new ConstantFunction(-1)))},
      {"error", new AddFunction(new VariableFunction("x"), empty())},
      {"undefined and error", new AddFunction(new SquareRootFunction(new ConstantFunction(-1)), empty())},
      {"negated error", new NegateFunction(empty())},
      {"error then missing", new MultiplyFunction(empty(), new VariableFunction("y"))},
      {"missing", new AddFunction(new VariableFunction("x"), new VariableFunction("y"))},
      {"missing on the left", new SubtractFunction(new VariableFunction("y"), new ConstantFunction(1))},
   };
   for (const Case& c : cases) {
      // Made from ready parts, the definition belongs to the test.
      std::unique_ptr<CustomFunction> f(
         new CustomFunction(std::string("e_") + c.what, {"x"}, {new Function("x")}, c.body));
      ExpectSameOutcome(f.get(), {{"x", 1.0}}, c.what);
      ExpectSameOutcome(f.get(), {{"x", -1.0}}, c.what);
   }
}

TEST_F(CompiledBodyTest, ArgumentsStillComeFromTheCallersValues) {
   CustomFunction* f = new CustomFunction("f(x) = x * 2");
   double result = 0.0;
   for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(f->Evaluate({{"x", i}}, &result), EVAL_SUCCESS);
      EXPECT_EQ(result, 2.0 * i);
   }
   ASSERT_NE(f->Compiled(), nullptr);
   LogCapture log;
   EXPECT_THROW(f->Evaluate({{"y", 1.0}}, &result), TalvenError);
   EXPECT_EQ(log.Text(), "VariableFunction::Evaluate - x not found in valuemap!\n");
   // The argument count is checked before the flattened body runs.
   f->num_args = 2;
   EXPECT_THROW(f->Evaluate({{"x", 1.0}}, &result), TalvenError);
   f->num_args = 1;
}

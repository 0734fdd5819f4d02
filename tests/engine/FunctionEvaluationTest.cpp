/*
 * Exercises the expression engine end to end: text is parsed into a Function tree and evaluated
 * against a valuemap of named variables. Each evaluation is checked for a status code and, on
 * success, a value. A shared helper compares results exactly for NaN, infinities and signed zeros
 * and within a relative tolerance otherwise. It also requires that an unsuccessful evaluation
 * leave the output untouched. Other tests cover variable collection, clones outliving their
 * source, how Terms and Contains walk the tree, and how a tree released by Clear makes enclosing
 * nodes report EVAL_ERROR ahead of EVAL_UNDEFINED.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/TalvenError.h"
#include "engine/BinaryFunction.h"
#include "engine/ConstantFunction.h"
#include "engine/Function.h"
#include "engine/FunctionNames.h"
#include "engine/UnaryFunction.h"
#include "engine/VariableFunction.h"
#include "support/LogCapture.h"

namespace {

// Quiet NaN and infinity serve both as expected results and, bound to variables, as inputs to the
// domain cases.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One expression with its expected status and, for successful cases, its expected value.
struct EvaluationCase {
   const char* text;
   int status;
   double value;  // checked only with EVAL_SUCCESS; NaN means "expect NaN"
};

// Parses the text afresh and evaluates it once; SCOPED_TRACE tags every failure with the
// expression so a table entry can be located.
void ExpectEvaluates(const EvaluationCase& c, const valuemap& values) {
   SCOPED_TRACE(c.text);
   Function f(c.text);
   // Sentinel that no case expects, so an unsuccessful status can be shown to leave the output
   // untouched.
   double result = -12345.0;
   int status = f.Evaluate(values, &result);
   EXPECT_EQ(status, c.status);
   if (c.status != EVAL_SUCCESS) {
      EXPECT_EQ(result, -12345.0) << "an unsuccessful evaluation must not write the result";
   } else if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(result)) << result;
   } else if (std::isinf(c.value) || c.value == 0.0) {
      EXPECT_EQ(result, c.value);
      EXPECT_EQ(std::signbit(result), std::signbit(c.value));
   } else {
      // Relative tolerance: an expected 16 allows a difference of 1.6e-11, an expected 0.0625
      // allows 6.25e-14.
      EXPECT_NEAR(result, c.value, 1e-12 * std::fabs(c.value));
   }
}

}  // namespace

TEST(FunctionEvaluation, PrecedenceFollowsTheLanguage) {
   // "xy" is bound so that "x y" yields 7, showing spaces are dropped before names are read; "x_"
   // shows an underscore stays part of a name, so "x_-1" is 5-1.
   valuemap values = {{"x", 3.0}, {"x_", 5.0}, {"y", 2.0}, {"xy", 7.0}};
   // The expected values encode the grammar: "8/2*4" is 8/(2*4)=1, so * binds tighter than /;
   // "2^3^2" is 2^9=512, right associative; "2/4/8" and "5-2+1" group from the left; "-2^2" is 4,
   // so unary minus binds tighter than ^; "1e999" overflows to infinity and still succeeds.
   std::vector<EvaluationCase> cases = {
      {"8/2*4", EVAL_SUCCESS, 1},      {"8*4/2", EVAL_SUCCESS, 16},       {"-2^2", EVAL_SUCCESS, 4},
      {"2^3^2", EVAL_SUCCESS, 512},    {"2/4/8", EVAL_SUCCESS, 0.0625},   {"5-2+1", EVAL_SUCCESS, 4},
      {"2^-1", EVAL_SUCCESS, 0.5},     {"2--1", EVAL_SUCCESS, 3},         {"2-3", EVAL_SUCCESS, -1},
      {"x-1", EVAL_SUCCESS, 2},        {"x_-1", EVAL_SUCCESS, 4},         {"-x^2", EVAL_SUCCESS, 9},
      {"-x*2", EVAL_SUCCESS, -6},      {"-x+1", EVAL_SUCCESS, -2},        {"-sqrt(4)*2", EVAL_SUCCESS, -4},
      {"2*-x", EVAL_SUCCESS, -6},      {"-(x)", EVAL_SUCCESS, -3},        {"sin(-x)", EVAL_SUCCESS, std::sin(-3.0)},
      {"--sin(x)", EVAL_SUCCESS, std::sin(3.0)},                          {"(1+2)*3", EVAL_SUCCESS, 9},
      {"2*(x+y)^2", EVAL_SUCCESS, 50}, {" x +  1 ", EVAL_SUCCESS, 4},     {"x y", EVAL_SUCCESS, 7},
      {"1e5", EVAL_SUCCESS, 100000},   {"2e-3", EVAL_SUCCESS, 0.002},     {"3.", EVAL_SUCCESS, 3},
      {"1e+5", EVAL_SUCCESS, 100000},  {"2.5E+2", EVAL_SUCCESS, 250},     {"2^-x", EVAL_SUCCESS, 0.125},
      {"2^-(1)", EVAL_SUCCESS, 0.5},   {"2^-sqrt(4)", EVAL_SUCCESS, 0.25},
      {"atan2(1,2)+sin(x)", EVAL_SUCCESS, std::atan2(1.0, 2.0) + std::sin(3.0)},
      {"sin(x)^2+cos(x)^2*3-x/7", EVAL_SUCCESS,
       std::pow(std::sin(3.0), 2) + std::pow(std::cos(3.0), 2) * 3 - 3.0 / 7},
      {"fmod(7,3)", EVAL_SUCCESS, 1},  {"log(100)", EVAL_SUCCESS, 2},     {"logb(8,2)", EVAL_SUCCESS, 3},
      {"log10(100)", EVAL_SUCCESS, 2}, {"log10(1e-3)", EVAL_SUCCESS, -3},
      {"pow(2,10)", EVAL_SUCCESS, 1024},                                  {"fabs(-2)", EVAL_SUCCESS, 2},
      {"atan2(1,1)", EVAL_SUCCESS, M_PI / 4},                             {"ceil(1.5)+floor(-1.5)", EVAL_SUCCESS, 0},
      {"1e999", EVAL_SUCCESS, kInf},
   };
   for (const auto& c : cases) {
      ExpectEvaluates(c, values);
   }
}

TEST(FunctionEvaluation, DomainRulesGiveUndefined) {
   // Signed zero and NaN enter through variables so each domain rule sees exactly those values.
   valuemap values = {{"nan", kNaN}, {"z", 0.0}, {"nz", -0.0}};
   // The cases show that an overflowing quotient such as 1/1e-320 succeeds as infinity while any
   // zero divisor is undefined. A NaN argument passes through ln and tan as success but makes pow
   // with a negative base undefined. A negative base takes -2147483648 as an exponent but not 3e9
   // or 1/3.
   std::vector<EvaluationCase> cases = {
      {"sqrt(-1)", EVAL_UNDEFINED, 0},         {"sqrt(0)", EVAL_SUCCESS, 0.0},
      {"sqrt(nz)", EVAL_SUCCESS, -0.0},        {"asin(1)", EVAL_SUCCESS, M_PI / 2},
      {"acos(-1)", EVAL_SUCCESS, M_PI},        {"asin(1.0000001)", EVAL_UNDEFINED, 0},
      {"acos(-1.5)", EVAL_UNDEFINED, 0},       {"ln(0)", EVAL_UNDEFINED, 0},
      {"log(0)", EVAL_UNDEFINED, 0},           {"ln(-2)", EVAL_UNDEFINED, 0},
      {"log10(0)", EVAL_UNDEFINED, 0},         {"log10(nz)", EVAL_UNDEFINED, 0},
      {"ln(nz)", EVAL_UNDEFINED, 0},           {"ln(nan)", EVAL_SUCCESS, kNaN},
      {"1/0", EVAL_UNDEFINED, 0},              {"0/0", EVAL_UNDEFINED, 0},
      {"5/nz", EVAL_UNDEFINED, 0},             {"1/1e-320", EVAL_SUCCESS, kInf},
      {"fmod(5,0)", EVAL_UNDEFINED, 0},        {"fmod(-7,3)", EVAL_SUCCESS, -1},
      {"pow(0,0)", EVAL_UNDEFINED, 0},         {"pow(0,-1)", EVAL_UNDEFINED, 0},
      {"pow(nz,-1)", EVAL_UNDEFINED, 0},       {"pow(0,2)", EVAL_SUCCESS, 0.0},
      {"pow(-2,3)", EVAL_SUCCESS, -8},         {"pow(-8,1/3)", EVAL_UNDEFINED, 0},
      {"pow(-2,3e9)", EVAL_UNDEFINED, 0},      {"pow(-2,-2147483648)", EVAL_SUCCESS, std::pow(-2.0, -2147483648.0)},
      {"pow(-2,nan)", EVAL_UNDEFINED, 0},      {"logb(8,2)", EVAL_SUCCESS, 3},
      {"logb(1,10)", EVAL_SUCCESS, 0.0},       {"logb(8,1)", EVAL_UNDEFINED, 0},
      {"logb(0,2)", EVAL_UNDEFINED, 0},        {"logb(8,-2)", EVAL_UNDEFINED, 0},
      {"atan2(1,0)", EVAL_SUCCESS, M_PI / 2},  {"atan2(0,-1)", EVAL_SUCCESS, M_PI},
      {"-(1/0)", EVAL_UNDEFINED, 0},           {"sin(sqrt(-1))+1", EVAL_UNDEFINED, 0},
      {"tan(nan)", EVAL_SUCCESS, kNaN},
   };
   for (const auto& c : cases) {
      ExpectEvaluates(c, values);
   }
}

// Evaluation goes on past an undefined left operand, so the missing right variable still raises
// the TalvenError, and the exact log text shows the message was written once.
TEST(FunctionEvaluation, MissingVariableThrowsOnceEvenAfterAnUndefinedLeftOperand) {
   Function f("sqrt(-1) + y");
   LogCapture log;
   double result = 7.0;
   try {
      f.Evaluate(valuemap(), &result);
      FAIL() << "expected a TalvenError";
   } catch (const TalvenError& e) {
      EXPECT_STREQ(e.what(), "VariableFunction::Evaluate - y not found in valuemap!");
   }
   EXPECT_EQ(log.Text(), "VariableFunction::Evaluate - y not found in valuemap!\n");
   // The throw happens before any result is written, so the caller's 7.0 survives.
   EXPECT_EQ(result, 7.0);
}

TEST(FunctionEvaluation, InputsNameTheVariables) {
   Function f("x*y+x");
   // inputs holds each variable once although x appears twice, and num_args matches its size here.
   EXPECT_EQ(f.inputs, (std::set<std::string>{"x", "y"}));
   EXPECT_EQ(f.num_args, 2);
   Function g("3+4");
   EXPECT_TRUE(g.inputs.empty());
   EXPECT_EQ(g.num_args, 0);
   Function h(" x ");
   // text keeps the original spacing, while parse_string holds the rewritten form used for
   // parsing.
   EXPECT_EQ(h.text, " x ");
   EXPECT_EQ(h.parse_string, "$f0$");
   EXPECT_EQ(h.num_args, 1);
}

TEST(FunctionEvaluation, CloneIsIndependentOfItsSource) {
   // The source is destroyed before the copy is evaluated, so the copy must own every node; 2^2 +
   // sin(0) gives exactly 4.
   auto source = std::make_unique<Function>("x^2 + sin(y)");
   std::unique_ptr<FunctionBase> copy(source->Clone());
   source.reset();
   double result = 0.0;
   ASSERT_EQ(copy->Evaluate({{"x", 2.0}, {"y", 0.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 4.0);
   EXPECT_EQ(static_cast<Function*>(copy.get())->text, "x^2 + sin(y)");
}

TEST(FunctionEvaluation, TermsAndContainsFollowTheTree) {
   Function f("(a+b)*c");
   // The root multiplies a group (a nested Function) by c.
   std::vector<FunctionBase*> terms = f.Terms();
   // Terms lists nodes below the root with a group's own operands ahead of the group, and never
   // the root itself.
   ASSERT_EQ(terms.size(), 4u);
   EXPECT_EQ(terms[0]->ToString(), "a");
   EXPECT_EQ(terms[1]->ToString(), "b");
   EXPECT_EQ(terms[2]->ToString(), "a + b");
   EXPECT_EQ(terms[3]->ToString(), "c");
   for (FunctionBase* term : terms) {
      EXPECT_TRUE(f.Contains(term));
      // Contains means strict containment: no node contains itself, including the root.
      EXPECT_FALSE(term->Contains(term));
   }
   EXPECT_TRUE(f.Contains(f.root));
   EXPECT_FALSE(f.root->Contains(f.root));
   Function constant("2");
   EXPECT_TRUE(constant.Terms().empty());
   EXPECT_TRUE(constant.IsConstant());
   EXPECT_FALSE(f.IsConstant());
   // CanEvaluate succeeds only when every input has a value; dropping c makes it false.
   EXPECT_TRUE(f.CanEvaluate({{"a", 1}, {"b", 1}, {"c", 1}}));
   EXPECT_FALSE(f.CanEvaluate({{"a", 1}, {"b", 1}}));
}

TEST(FunctionEvaluation, CopyOfFunctionWithoutTextIsRefused) {
   LogCapture log;
   EXPECT_THROW(Function(static_cast<Function*>(nullptr)), TalvenError);
   // The constructor logs its message, ending in a blank line, before throwing.
   EXPECT_EQ(log.Text(), "Function::Function(Function* f) -  f is NULL!\n\n");
}

TEST(FunctionEvaluation, EveryBuiltInNameIsCallable) {
   for (const char* name : unary_function_names) {
      // 0.5 lies inside every unary domain, including asin, acos, sqrt and the logarithms, so each
      // name must succeed.
      Function f(std::string(name) + "(0.5)");
      double result = 0.0;
      EXPECT_EQ(f.Evaluate(valuemap(), &result), EVAL_SUCCESS) << name;
   }
   for (const char* name : binary_function_names) {
      // With (0.5, 2), logb gives -1 and pow gives 0.25; neither argument hits a domain rule.
      Function f(std::string(name) + "(0.5, 2)");
      double result = 0.0;
      EXPECT_EQ(f.Evaluate(valuemap(), &result), EVAL_SUCCESS) << name;
   }
   // Converting to std::string makes the comparison by content instead of by pointer.
   auto as_strings = [](const std::set<const char*, CStringLess>& names) {
      return std::set<std::string>(names.begin(), names.end());
   };
   EXPECT_EQ(as_strings(unary_function_names),
             (std::set<std::string>{"ceil", "floor", "sin", "cos", "tan", "asin", "acos", "atan", "sqrt", "fabs",
                                    "log", "log10", "ln"}));
   EXPECT_EQ(as_strings(binary_function_names), (std::set<std::string>{"logb", "atan2", "fmod", "pow"}));
   // The combined set has 13 unary plus 4 binary names, so the two sets share no name.
   EXPECT_EQ(GetFunctionSet().size(), 17u);
}

namespace {

// A Function whose tree has been released: the one node that evaluates to
// EVAL_ERROR.
Function* EmptyFunction() {
   // Clear releases the parsed tree, leaving a root that evaluates to EVAL_ERROR.
   Function* f = new Function("x + 1");
   f->Clear();
   return f;
}

}  // namespace

TEST(FunctionEvaluation, ErrorStatusOutranksUndefinedThroughEveryNode) {
   struct StatusCase {
      const char* what;
      FunctionBase* tree;
      int status;
   };
   // The error wins even when the undefined operand comes first, and "error / 0" shows a failing
   // dividend is reported before the zero-divisor rule applies.
   std::vector<StatusCase> cases = {
      {"empty", EmptyFunction(), EVAL_ERROR},
      {"negated", new NegateFunction(EmptyFunction()), EVAL_ERROR},
      {"sine", new SineFunction(EmptyFunction()), EVAL_ERROR},
      {"undefined + error", new AddFunction(new SquareRootFunction(new ConstantFunction(-1)), EmptyFunction()),
       EVAL_ERROR},
      {"error / 0", new DivideFunction(EmptyFunction(), new ConstantFunction(0)), EVAL_ERROR},
      {"undefined + 1", new AddFunction(new SquareRootFunction(new ConstantFunction(-1)), new ConstantFunction(1)),
       EVAL_UNDEFINED},
   };
   for (const auto& c : cases) {
      // Each tree is owned here so it is deleted after its case, pass or fail.
      std::unique_ptr<FunctionBase> tree(c.tree);
      double result = -12345.0;
      EXPECT_EQ(tree->Evaluate(valuemap(), &result), c.status) << c.what;
      EXPECT_EQ(result, -12345.0) << c.what;
   }
}

TEST(FunctionEvaluation, FunctionWithoutRootRefusesCopiesAndTerms) {
   std::unique_ptr<Function> empty(EmptyFunction());
   EXPECT_TRUE(empty->text.empty());
   EXPECT_EQ(empty->next_symbol, 0u);
   EXPECT_TRUE(empty->lookup_table.empty());
   // The variables of the released tree are still listed.
   EXPECT_EQ(empty->inputs, (std::set<std::string>{"x"}));
   {
      LogCapture log;
      EXPECT_THROW(empty->Terms(), TalvenError);
      EXPECT_EQ(log.Text(), "Function::Terms - root is NULL!\n\n");
   }
   {
      LogCapture log;
      EXPECT_THROW(std::unique_ptr<FunctionBase>(empty->Clone()), TalvenError);
      EXPECT_EQ(log.Text(), "Function::Function(Function* f) - f->root is NULL!\n\n");
   }
   // A copy of a larger tree that holds it fails whole, leaking nothing of
   // the operands it had already copied.
   std::unique_ptr<FunctionBase> sum(new AddFunction(new VariableFunction("y"), empty.release()));
   LogCapture log;
   // Cloning the sum copies the variable, then fails on the emptied operand; the captured log text
   // is not checked here.
   EXPECT_THROW(std::unique_ptr<FunctionBase>(sum->Clone()), TalvenError);
}

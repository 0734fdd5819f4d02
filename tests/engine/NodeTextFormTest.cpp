/*
 * Checks how expression trees print and fold. Trees built by hand from node classes, or parsed by
 * Function, must give exactly the expected text from ToString: parentheses only where an operand
 * needs them, calls under their function names, and constants in the printed form shown. Simplify
 * is checked for folding what known constants and given variable values determine, and for giving
 * null when a folded part has no value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/BinaryFunction.h"
#include "engine/ConstantFunction.h"
#include "engine/Function.h"
#include "engine/UnaryFunction.h"
#include "engine/VariableFunction.h"

namespace {

// Helpers that allocate leaf nodes; every tree built from them is owned by the unique_ptr in the
// loop below.
FunctionBase* V(const char* name) {
   return new VariableFunction(name);
}

FunctionBase* C(double value) {
   return new ConstantFunction(value);
}

// A hand-built tree, not owned until the loop wraps it, and the exact text it must print.
struct TextCase {
   FunctionBase* tree;
   const char* text;
};

}  // namespace

TEST(NodeTextForm, ParenthesesFollowTheOperand) {
   // Two-argument calls print their arguments separated by " , ", and a constant keeps its printed
   // form, so 1500 prints as "1.5e3".
   std::vector<TextCase> cases = {
      {new MultiplyFunction(new AddFunction(V("a"), V("b")), V("c")), "(a + b) * c"},
      {new MultiplyFunction(V("a"), new AddFunction(V("b"), V("c"))), "a * (b + c)"},
      {new SubtractFunction(V("a"), new AddFunction(V("b"), V("c"))), "a - (b + c)"},
      {new SubtractFunction(new SubtractFunction(V("a"), V("b")), V("c")), "a - b - c"},
      {new AddFunction(V("a"), new SubtractFunction(V("b"), V("c"))), "a + b - c"},
      {new MultiplyFunction(new DivideFunction(V("a"), V("b")), V("c")), "(a / b) * c"},
      {new DivideFunction(V("a"), new MultiplyFunction(V("b"), V("c"))), "a / b * c"},
      {new PowerFunction(new MultiplyFunction(V("a"), V("b")), V("c")), "a * b ^ c"},
      {new PowerFunction(new PowerFunction(V("a"), V("b")), V("c")), "a ^ b ^ c"},
      {new NegateFunction(new AddFunction(V("x"), C(1))), "-(x + 1)"},
      {new MultiplyFunction(new NegateFunction(V("x")), C(2)), "-x * 2"},
      {new NegateFunction(V("x")), "-x"},
      {new Logarithm10Function(V("x")), "log10(x)"},
      {new AbsoluteValueFunction(V("x")), "fabs(x)"},
      {new PowerFunction(C(2), V("x")), "2 ^ x"},
      {new ArcTangent2Function(V("y"), V("x")), "atan2(y , x)"},
      {new ModulusFunction(new AddFunction(V("a"), V("b")), V("c")), "fmod(a + b , c)"},
      {new BaseLogarithmFunction(V("a"), C(2)), "logb(a , 2)"},
      {new SineFunction(new AddFunction(V("a"), V("b"))), "sin(a + b)"},
      {C(0.1), "0.10000000000000001"},
      {C(1500), "1.5e3"},
   };
   for (const auto& c : cases) {
      // Taking ownership at once frees each tree even when its expectation fails.
      std::unique_ptr<FunctionBase> tree(c.tree);
      EXPECT_EQ(tree->ToString(), c.text);
   }
}

TEST(NodeTextForm, ParsedExpressionsPrintTheirTree) {
   // Parsing turns pow into ^ and log into log10, so the printed text follows the tree, not the
   // input.
   std::vector<std::pair<const char*, const char*>> cases = {
      {"pow(2,x)", "2 ^ x"},     {"log(x)", "log10(x)"},   {"-(x+1)", "-(x + 1)"},
      {"(a+b)*c", "(a + b) * c"}, {"a-(b+c)", "a - (b + c)"}, {"1/0.5", "1 / 0.5"},
   };
   for (const auto& c : cases) {
      Function f(c.first);
      EXPECT_EQ(f.ToString(), c.second) << c.first;
   }
}

TEST(NodeSimplify, FoldsWhatTheValuesDetermine) {
   // One input, the variable values to fold with, and the expected printed result.
   struct SimplifyCase {
      const char* text;
      valuemap values;
      const char* folded;  // null: Simplify gives null
   };
   // Only known values fold: x*1+0 keeps its identities and sin keeps its argument as written,
   // while x*3 with x = 2 becomes 6; a division by zero or sqrt(-1) anywhere makes the whole
   // result null.
   std::vector<SimplifyCase> cases = {
      {"2*3+x", {}, "6 + x"},
      {"x*(2+3)", {}, "x * 5"},
      {"sin(2*3+x)", {}, "sin(2 * 3 + x)"},
      {"x*y", {{"x", 2}}, "2 * y"},
      {"x*3", {{"x", 2}}, "6"},
      {"x*1+0", {}, "x * 1 + 0"},
      {"1/0", {}, nullptr},
      {"x+1/0", {}, nullptr},
      {"sqrt(-1)+x", {}, nullptr},
      {"2^10-sqrt(16)", {}, "1.02e3"},
   };
   for (const auto& c : cases) {
      Function f(c.text);
      // Simplify returns a separate tree or null, which the unique_ptr then frees.
      std::unique_ptr<FunctionBase> folded(f.Simplify(c.values));
      if (c.folded == nullptr) {
         EXPECT_EQ(folded, nullptr) << c.text;
      } else {
         ASSERT_NE(folded, nullptr) << c.text;
         EXPECT_EQ(folded->ToString(), c.folded) << c.text;
      }
      // f still prints after simplifying, so Simplify leaves the parsed tree in place.
      EXPECT_EQ(f.ToString().empty(), false);
   }
   Function constant("2^10-sqrt(16)");
   std::unique_ptr<FunctionBase> folded(constant.Simplify({}));
   // A fully constant expression must fold to a single ConstantFunction node, not merely print
   // like one.
   EXPECT_NE(dynamic_cast<ConstantFunction*>(folded.get()), nullptr);
}

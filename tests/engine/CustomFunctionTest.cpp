#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/TalvenError.h"
#include "engine/BinaryFunction.h"
#include "engine/ConstantFunction.h"
#include "engine/CustomFunction.h"
#include "engine/Function.h"
#include "support/LogCapture.h"
#include "engine/VariableFunction.h"

namespace {

class CustomFunctionTest : public ::testing::Test {
protected:
   void TearDown() override {
      ClearUserFunctions();
   }

   static CustomFunction* Define(const std::string& line) {
      return new CustomFunction(line);
   }

   static CustomFunction* Registered(const std::string& name) {
      auto it = user_function_set.find(name);
      return it == user_function_set.end() ? nullptr : it->second;
   }

   static double Value(const std::string& expression, const valuemap& values = valuemap()) {
      Function f(expression);
      double result = 0.0;
      EXPECT_EQ(f.Evaluate(values, &result), EVAL_SUCCESS) << expression;
      return result;
   }

   // The line must fail with exactly this message, logged once, and leave
   // the set of definitions as it was.
   static void ExpectDefinitionError(const std::string& line, const std::string& message) {
      SCOPED_TRACE(line.substr(0, 60));
      std::map<std::string, CustomFunction*> before = user_function_set;
      LogCapture log;
      try {
         new CustomFunction(line);
         ADD_FAILURE() << "definition accepted";
      } catch (const TalvenError& e) {
         EXPECT_EQ(std::string(e.what()), message);
      }
      EXPECT_EQ(log.Text(), message + "\n");
      EXPECT_EQ(user_function_set, before);
   }
};

}  // namespace

TEST_F(CustomFunctionTest, DefinitionRegistersListsAndEvaluates) {
   CustomFunction* f = Define("f(x) = x^2");
   EXPECT_EQ(Registered("f"), f);
   EXPECT_EQ(f->num_args, 1);
   EXPECT_EQ(f->inputs, (std::set<std::string>{"x"}));
   EXPECT_EQ(f->DefinitionString(), "f(x) = x ^ 2");
   double result = 0.0;
   ASSERT_EQ(f->Evaluate({{"x", 3.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 9.0);
   EXPECT_EQ(Value("f(3)", {{"x", 100.0}}), 9.0);
   EXPECT_EQ(Value("f(x+1)*2", {{"x", 1.0}}), 8.0);
   // A call's variables are those of its arguments, whatever its
   // definition's parameters are named.
   struct CallCase {
      const char* line;
      std::set<std::string> inputs;
   };
   std::vector<CallCase> calls = {
      {"f(2)", {}},
      {"f(x)", {"x"}},
      {"f(y)", {"y"}},
      {"f(b + a) * c", {"a", "b", "c"}},
      {"f(f(z))", {"z"}},
   };
   for (const CallCase& c : calls) {
      Function call(c.line);
      EXPECT_EQ(call.inputs, c.inputs) << c.line;
      EXPECT_EQ(call.num_args, static_cast<int>(c.inputs.size())) << c.line;
   }

   CustomFunction* dist = Define("dist(x,y) = sqrt(x^2 + y^2)");
   EXPECT_EQ(dist->DefinitionString(), "dist(x,y) = sqrt(x ^ 2 + y ^ 2)");
   EXPECT_EQ(Value("dist(3,4)"), 5.0);
   EXPECT_EQ(dist->ToString(), "dist(x , y)");
}

TEST_F(CustomFunctionTest, DefinitionLineForms) {
   CustomFunction* twice = Define("f(x,x) = x");
   EXPECT_EQ(twice->num_args, 2);
   EXPECT_EQ(Value("f(1, 2)"), 2.0);
   CustomFunction* none = Define("c() = 2");
   double result = 0.0;
   ASSERT_EQ(none->Evaluate({{"q", 1.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 2.0);
   EXPECT_EQ(none->DefinitionString(), "c() = 2");
   Define("  g(x) = x");
   EXPECT_NE(Registered("g"), nullptr);
   CustomFunction* junk = Define("h(x) junk = x");
   EXPECT_EQ(junk->definition, "h(x) junk = x");
   EXPECT_EQ(junk->DefinitionString(), "h(x) = x");
   // A user function hides the built-in of its name.
   Define("sin(t) = t");
   EXPECT_EQ(Value("sin(2)"), 2.0);
   Define("log10(t) = t + 1");
   EXPECT_EQ(Value("log10(100)"), 101.0);
   EXPECT_EQ(Value("log(100)"), 2.0);
}

TEST_F(CustomFunctionTest, ListingsCanBeTypedBack) {
   CustomFunction* lg = Define("lg(x) = log(x) + logb(x, 2) - pow(x, 2) + fmod(x, 3) + atan2(x, 1) - -fabs(x)");
   std::string listing = lg->DefinitionString();
   EXPECT_EQ(listing, "lg(x) = log10(x) + logb(x , 2) - x ^ 2 + fmod(x , 3) + atan2(x , 1) - -fabs(x)");
   CustomFunction* again = Define("again" + listing.substr(2));
   for (double x : {0.5, 2.0, 7.0}) {
      double first = 0.0;
      double second = 0.0;
      ASSERT_EQ(lg->Evaluate({{"x", x}}, &first), EVAL_SUCCESS);
      ASSERT_EQ(again->Evaluate({{"x", x}}, &second), EVAL_SUCCESS);
      EXPECT_EQ(first, second) << x;
   }
}

TEST_F(CustomFunctionTest, DefinitionErrorsLeaveTheSetAlone) {
   Define("f(x) = 2*x");
   struct Case {
      const char* line;
      const char* message;
   };
   std::vector<Case> cases = {
      {"f(x) y", "CustomFunction::Parse - no assignment to a function definition!\n"},
      {"f(x,y) = x", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      {"g(x) = y", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      {"f(x) = y", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      // A call uses the variables of its arguments: none here, one that is
      // no parameter, or not every parameter.
      {"g(x) = f(2)", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      {"g(x) = 5", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      {"g(y) = f(x)", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      {"g(x,y) = f(x)", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      {"g() = f(x)", "CustomFunction::Parse - Argument input set does not match expressions input set!\n"},
      {"2f(x) = x", "CustomFunction::Parse - 2 is an invalid character to start a function name with!\n"},
      {"f x) = x",
       "CustomFunction::Parse - function name must be followed by a variable list enclosed in parenthesis!\n"},
      {"f(x = x", "CustomFunction::Parse - no closing parenthesis for argument list!\n"},
      {"f(1x) = x", "CustomFunction::Parse - Beginning of input variable contains invalid characters!\n"},
      {"f(x y) = x", "CustomFunction::Parse - Invalid character   following variable name at index 3!\n"},
      {"2f(x = (", "Function::ParseCheck - Unmatched opening parenthesis at index 1!\n"},
      {"f(x) = f(x,x)", "CustomFunction::CustomFunction - f function takes 1 arguments, but was passed 2 arguments!"},
   };
   for (const auto& c : cases) {
      ExpectDefinitionError(c.line, c.message);
   }
   // The older f is intact after all of them.
   EXPECT_EQ(Registered("f")->DefinitionString(), "f(x) = 2 * x");
   EXPECT_EQ(Value("f(4)"), 8.0);
}

TEST_F(CustomFunctionTest, DefinitionsMayCallOthersWithVariablesOfAnyName) {
   Define("half(x) = x / 2");
   struct Case {
      const char* line;
      const char* name;
      std::vector<std::string> parameters;
      const char* listing;
      valuemap values;  // for the definition; x is never one of its variables
      double value;
      const char* call;  // the same through a call, where one can be written
   };
   std::vector<Case> cases = {
      {"g(y) = half(y)", "g", {"y"}, "g(y) = half(y)", {{"y", 4.0}, {"x", 100.0}}, 2.0, "g(4)"},
      {"g1(y) = half(y) + 1", "g1", {"y"}, "g1(y) = half(y) + 1", {{"y", 4.0}, {"x", 100.0}}, 3.0, "g1(4)"},
      {"k(t) = half(t+1)", "k", {"t"}, "k(t) = half(t + 1)", {{"t", 3.0}, {"x", 100.0}}, 2.0, "k(3)"},
      {"m(a,b) = half(a)*b", "m", {"a", "b"}, "m(a,b) = half(a) * b", {{"a", 6.0}, {"b", 5.0}}, 15.0, "m(6, 5)"},
      {"c() = half(3)", "c", {}, "c() = half(3)", {{"x", 100.0}}, 1.5, nullptr},
      {"n(u) = half(half(u)) - k(u)", "n", {"u"}, "n(u) = half(half(u)) - k(u)", {{"u", 8.0}}, -2.5, "n(8)"},
      {"p(x) = half(x) * x", "p", {"x"}, "p(x) = half(x) * x", {{"x", 3.0}}, 4.5, "p(3)"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      CustomFunction* f = Define(c.line);
      EXPECT_EQ(Registered(c.name), f);
      EXPECT_EQ(f->parameters, c.parameters);
      EXPECT_EQ(f->inputs, std::set<std::string>(c.parameters.begin(), c.parameters.end()));
      EXPECT_EQ(f->DefinitionString(), c.listing);
      double result = 0.0;
      ASSERT_EQ(f->Evaluate(c.values, &result), EVAL_SUCCESS);
      EXPECT_EQ(result, c.value);
      if (c.call != nullptr) {
         EXPECT_EQ(Value(c.call, {{"x", 100.0}, {"y", -7.0}}), c.value);
      }
   }
   // A caller's variable of a parameter's name reaches the body only
   // through the argument.
   EXPECT_EQ(Value("g(x) + half(y)", {{"x", 10.0}, {"y", 4.0}}), 7.0);
}

TEST_F(CustomFunctionTest, RedefiningACalleeKeepsExistingCallsOfComposedDefinitions) {
   Define("half(x) = x / 2");
   CustomFunction* g = Define("g(y) = half(y) + 1");
   Function old_call("g(4)");
   Define("half(z) = z / 4");
   double result = 0.0;
   // The definition and an existing call keep the body they copied.
   ASSERT_EQ(g->Evaluate({{"y", 4.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 3.0);
   ASSERT_EQ(old_call.Evaluate({}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 3.0);
   EXPECT_EQ(g->DefinitionString(), "g(y) = half(y) + 1");
   // A new call copies g's body, and with it a call of the new half.
   EXPECT_EQ(Value("g(4)"), 2.0);
   std::unique_ptr<FunctionBase> copy(old_call.Clone());
   ASSERT_EQ(copy->Evaluate({}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 2.0);
   EXPECT_TRUE(copy->inputs.empty());
   // A callee of another parameter count refuses new calls of g.
   Define("half(a,b) = a / b");
   LogCapture log;
   EXPECT_THROW(Function("g(4)"), TalvenError);
   EXPECT_EQ(log.Text(),
             "CustomFunction::CustomFunction - half function takes 2 arguments, but was passed 1 arguments!\n");
}

TEST_F(CustomFunctionTest, RedefinitionReplacesButExistingCallsKeepTheirBody) {
   Define("f(x) = 2*x");
   CustomFunction* g = Define("g(x) = f(x) + 1");
   Define("h(x) = f(2) + x");
   Function old_call("f(5)");
   CustomFunction* newer = Define("f(x) = 3*x");
   EXPECT_EQ(Registered("f"), newer);
   EXPECT_EQ(user_function_set.size(), 3u);
   double result = 0.0;
   ASSERT_EQ(old_call.Evaluate({}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 10.0);
   ASSERT_EQ(g->Evaluate({{"x", 1.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 3.0);
   // A new call copies g's body and with it a fresh call of the new f.
   EXPECT_EQ(Value("g(1)"), 4.0);
   std::unique_ptr<FunctionBase> copy(old_call.Clone());
   ASSERT_EQ(copy->Evaluate({}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 15.0);

   Define("f(a,b) = a*b");
   LogCapture log;
   EXPECT_THROW(Function("g(1)"), TalvenError);
   EXPECT_EQ(log.Text(), "CustomFunction::CustomFunction - f function takes 2 arguments, but was passed 1 arguments!\n");
}

TEST_F(CustomFunctionTest, SelfReferenceIsRefusedAndKeepsTheOlderDefinition) {
   struct Case {
      std::vector<const char*> before;
      const char* line;
      const char* message;
   };
   std::vector<Case> cases = {
      {{"f(x) = x^2"}, "f(x) = f(x) + 1",
       "CustomFunction::Register - f would call itself through its own definition!\n"},
      {{"f(x) = x", "g(x) = f(x)"}, "f(x) = g(x)",
       "CustomFunction::Register - f would call itself through its own definition!\n"},
      {{"f(x) = x", "g(x) = 2*f(x)", "h(x) = g(x)+f(1)*x"}, "f(x) = (h(x))",
       "CustomFunction::Register - f would call itself through its own definition!\n"},
      {{"f(x) = x", "g(x) = x"}, "f(x) = g(g(f(x)))",
       "CustomFunction::Register - f would call itself through its own definition!\n"},
   };
   for (const auto& c : cases) {
      ClearUserFunctions();
      for (const char* line : c.before) {
         Define(line);
      }
      std::string old_listing = Registered("f")->DefinitionString();
      ExpectDefinitionError(c.line, c.message);
      EXPECT_EQ(Registered("f")->DefinitionString(), old_listing);
      Function call("f(2)");
      double result = 0.0;
      EXPECT_EQ(call.Evaluate({}, &result), EVAL_SUCCESS);
   }
   // Calling an older definition inside a new one of another name is fine.
   ClearUserFunctions();
   Define("f(x) = x+1");
   Define("g(x) = f(f(f(x)))");
   EXPECT_EQ(Value("g(0)"), 3.0);
}

TEST_F(CustomFunctionTest, CallNodeRefusalLeavesArgumentsToTheCaller) {
   Define("f(x) = 2*x");
   std::unique_ptr<FunctionBase> argument(new ConstantFunction(3));
   std::vector<FunctionBase*> arguments = {argument.get()};
   {
      LogCapture log;
      EXPECT_THROW(CustomFunction("nothing", arguments, false), TalvenError);
      EXPECT_EQ(log.Text(), "CustomFunction::CustomFunction - nothing not found in user function set!\n\n");
   }
   std::vector<FunctionBase*> two = {argument.get(), argument.get()};
   EXPECT_THROW(CustomFunction("f", two, false), TalvenError);
   // Still ours: the call node takes it over only when made.
   CustomFunction* call = new CustomFunction("f", arguments, false);
   argument.release();
   std::unique_ptr<FunctionBase> owned(call);
   double result = 0.0;
   ASSERT_EQ(owned->Evaluate({{"x", 100.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 6.0);
   EXPECT_EQ(owned->ToString(), "f(3)");
   EXPECT_TRUE(owned->inputs.empty());
   // Deleting a call node leaves the set alone.
   owned.reset();
   EXPECT_NE(Registered("f"), nullptr);
}

TEST_F(CustomFunctionTest, FailingCopiesReleaseWhatTheyMade) {
   Define("f(x) = 2*x");
   Define("g(x) = x");
   // The right operand's copy fails once f takes two arguments; the left
   // operand's copy (a call of g) must be released.
   Function line("g(1) + f(1)");
   Function unary("-(g(1) * 2 + f(2))");
   Define("f(x,y) = x*y");
   EXPECT_THROW(std::unique_ptr<FunctionBase>(line.Clone()), TalvenError);
   EXPECT_THROW(std::unique_ptr<FunctionBase>(unary.Clone()), TalvenError);
   // A call node copied with clone true whose body copy fails releases the
   // argument copies it made.
   Define("g(x) = x");
   Define("h(x) = g(x)");
   Function call("h(1+2)");
   Define("g(a,b) = a+b");
   EXPECT_THROW(std::unique_ptr<FunctionBase>(call.Clone()), TalvenError);
}

TEST_F(CustomFunctionTest, UndefinedArgumentStopsTheCall) {
   Define("f(a,b) = a+b");
   Function call("f(sqrt(-1), y)");
   double result = 5.0;
   // y is never asked for: the first argument already failed.
   EXPECT_EQ(call.Evaluate({}, &result), EVAL_UNDEFINED);
   EXPECT_EQ(result, 5.0);
}

TEST_F(CustomFunctionTest, EvaluatingWithWrongArgumentCountThrows) {
   CustomFunction* f = Define("f(x) = x");
   f->num_args = 2;
   LogCapture log;
   double result = 0.0;
   EXPECT_THROW(f->Evaluate({{"x", 1.0}}, &result), TalvenError);
   EXPECT_EQ(log.Text(), "CustomFunction::Evaluate - f function was passed 1 arguments, but takes 2! arguments!\n\n");
   f->num_args = 1;
}

TEST_F(CustomFunctionTest, DefinitionFromBodyTakesItsVariablesAsParameters) {
   CustomFunction* k = new CustomFunction("k", new Function("b*a + 1"));
   EXPECT_EQ(Registered("k"), k);
   EXPECT_EQ(k->parameters, (std::vector<std::string>{"a", "b"}));
   EXPECT_EQ(k->DefinitionString(), "k(a,b) = b * a + 1");
   EXPECT_EQ(Value("k(2,3)"), 7.0);
   // A call in the body adds the variables of its arguments, not the
   // parameter of the definition it calls.
   Define("half(x) = x / 2");
   CustomFunction* h = new CustomFunction("h", new Function("half(b) + a"));
   EXPECT_EQ(h->parameters, (std::vector<std::string>{"a", "b"}));
   EXPECT_EQ(Value("h(1,6)"), 4.0);
}

TEST_F(CustomFunctionTest, SimplifyOfCallsRegistersUnderscoreDefinitions) {
   Define("f(x) = 2*x + 1");
   Function constant_call("f(2)");
   std::unique_ptr<FunctionBase> folded(constant_call.Simplify({}));
   ASSERT_NE(dynamic_cast<ConstantFunction*>(folded.get()), nullptr);
   EXPECT_EQ(folded->ToString(), "5");

   Function open_call("f(y)");
   std::unique_ptr<FunctionBase> partial(open_call.Simplify({}));
   ASSERT_NE(partial, nullptr);
   CustomFunction* f_ = Registered("f_");
   ASSERT_EQ(f_, partial.get());
   EXPECT_EQ(f_->DefinitionString(), "f_(x) = 2 * x + 1");
   double result = 0.0;
   ASSERT_EQ(partial->Evaluate({{"y", 3.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 7.0);

   Define("m(a,b) = a*b");
   Function mixed("m(2, y)");
   std::unique_ptr<FunctionBase> m_(mixed.Simplify({}));
   ASSERT_NE(m_, nullptr);
   EXPECT_EQ(static_cast<CustomFunction*>(m_.get())->DefinitionString(), "m_(b) = 2 * b");

   // A second simplification replaces the registered f_, and clearing the
   // set leaves both trees holding their own: neither is freed twice.
   std::unique_ptr<FunctionBase> again(open_call.Simplify({}));
   EXPECT_EQ(Registered("f_"), again.get());
   ASSERT_EQ(partial->Evaluate({{"y", 1.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, 3.0);
   ClearUserFunctions();
   EXPECT_TRUE(user_function_set.empty());
   ASSERT_EQ(again->Evaluate({{"y", 1.0}}, &result), EVAL_SUCCESS);
   partial.reset();
   again.reset();
   m_.reset();

   // A typed definition of the same name replaces a simplified one the same
   // way, and the tree deleting it later leaves the newer entry alone.
   Define("f(x) = x");
   Function call("f(z)");
   std::unique_ptr<FunctionBase> held(call.Simplify({}));
   CustomFunction* typed = Define("f_(q) = q");
   EXPECT_EQ(Registered("f_"), typed);
   held.reset();
   EXPECT_EQ(Registered("f_"), typed);

   Function undefined_call("f(sqrt(-1) + z)");
   EXPECT_EQ(std::unique_ptr<FunctionBase>(undefined_call.Simplify({})), nullptr);

   // Simplifying a registered definition directly may register a new
   // definition under that definition's own name on the way (here s_, made
   // from the call of s in its body), which replaces the definition being
   // simplified; the result must still be built whole.
   Define("s(x) = x");
   Define("s_(x) = s(x) * 2");
   std::unique_ptr<FunctionBase> result_tree(Registered("s_")->Simplify({}));
   ASSERT_NE(result_tree, nullptr);
   EXPECT_EQ(static_cast<CustomFunction*>(result_tree.get())->name, "s__");
   EXPECT_EQ(Registered("s__"), result_tree.get());
}

TEST_F(CustomFunctionTest, DestructorRemovesOnlyItsOwnEntry) {
   CustomFunction* f = Define("f(x) = x");
   CustomFunction* impostor = new CustomFunction("f", new Function("x"));
   EXPECT_EQ(Registered("f"), impostor);
   (void)f;  // deleted by the registration of the impostor
   delete impostor;
   EXPECT_EQ(Registered("f"), nullptr);
}

TEST_F(CustomFunctionTest, ClearRemovesEveryDefinition) {
   ClearUserFunctions();
   EXPECT_TRUE(user_function_set.empty());
   Define("a(x) = x");
   Define("b(x) = a(x)");
   Define("c() = 1");
   ClearUserFunctions();
   EXPECT_TRUE(user_function_set.empty());
   LogCapture log;
   EXPECT_THROW(Function("a(1)"), TalvenError);
   EXPECT_EQ(log.Text(), "Function::ParseVariables - function a is undefined!\n\n");
}

TEST_F(CustomFunctionTest, DefinitionLinesHaveTheLengthLimitOfAnExpression) {
   // The whole line counts, blanks not: a long parameter list or a long name
   // is refused before anything is parsed.
   auto parameter_list = [](size_t length) {
      std::string list;
      for (int i = 0; list.size() < length; ++i) {
         list += (i == 0 ? "p" : ",p") + std::to_string(i);
      }
      return list;
   };
   std::string parameters = parameter_list(1 << 20);
   std::string line = "f(" + parameters + ") = p0";
   ExpectDefinitionError(line, "CustomFunction::Parse - Definition of " + std::to_string(line.size() - 2) +
                                  " characters is longer than 4096 characters!\n");
   std::string name(1 << 20, 'f');
   ExpectDefinitionError(name + "(x) = x", "CustomFunction::Parse - Definition of 1048581 characters is longer than "
                                           "4096 characters!\n");

   // At the limit a line is accepted, blanks around it or not.
   std::string longest_name(MAX_EXPRESSION_LENGTH - 5, 'g');
   CustomFunction* g = Define("  " + longest_name + "(x) = x ");
   EXPECT_EQ(g->name, longest_name);
   ExpectDefinitionError(longest_name + "g(x)=x", "CustomFunction::Parse - Definition of 4097 characters is longer "
                                                  "than 4096 characters!\n");
   std::string list = parameter_list(1800);
   std::string sum = list;
   std::replace(sum.begin(), sum.end(), ',', '+');
   std::string wide = "w(" + list + ")=" + sum;
   ASSERT_LE(wide.size(), static_cast<size_t>(MAX_EXPRESSION_LENGTH));
   CustomFunction* w = Define(wide);
   EXPECT_EQ(w->parameters.size(), static_cast<size_t>(std::count(list.begin(), list.end(), ',') + 1));
}

TEST_F(CustomFunctionTest, DefinitionBodiesHaveTheNestingLimitOfAnExpression) {
   std::string deepest = std::string(MAX_NESTING_DEPTH - 1, '(') + "x" + std::string(MAX_NESTING_DEPTH - 1, ')');
   Define("f(x) = " + deepest);
   EXPECT_EQ(Value("f(3)"), 3.0);
   ExpectDefinitionError("g(x) = (" + deepest + ")", "Function::Parse - Expression nested deeper than 100 levels!\n");
}

TEST_F(CustomFunctionTest, CallsOfCallsCannotCopyWithoutBound) {
   std::string big = "x";
   while (big.size() < 2000) {
      big += "+x";
   }
   Define("f(x) = " + big);
   std::string calls = "f(x)";
   for (int i = 1; i < 100; ++i) {
      calls += "+f(x)";
   }
   Define("g(x) = " + calls);
   EXPECT_EQ(Value("g(1)"), 100.0 * 1001.0);
   // Each call of g would copy about 200000 nodes: a few are fine, a line
   // that asks for millions is refused before it builds them.
   EXPECT_EQ(Value("g(1)+g(2)"), 300.0 * 1001.0);
   ExpectDefinitionError("h(x) = " + calls.replace(0, std::string::npos, "g(x)+g(x)+g(x)+g(x)+g(x)+g(x)"),
                         "CustomFunction::CustomFunction - Copying the body of g makes the expression larger than "
                         "1000000 nodes!\n");
   // The allowance is per line.
   EXPECT_EQ(Value("g(1)+g(2)"), 300.0 * 1001.0);
}

namespace {

// f1(x) = x, then fN(x) = f<N-1>(x) + 1 up to f<links>; a call fN(0) is N-1.
// Returns the message of the first refused line, empty when all were taken.
std::string DefineChain(int links, const std::string& prefix = "f") {
   LogCapture log;
   try {
      new CustomFunction(prefix + "1(x) = x");
      for (int n = 2; n <= links; ++n) {
         new CustomFunction(prefix + std::to_string(n) + "(x) = " + prefix + std::to_string(n - 1) + "(x) + 1");
      }
   } catch (const TalvenError& e) {
      return e.what();
   }
   return std::string();
}

}  // namespace

TEST_F(CustomFunctionTest, ChainedDefinitionsEndAtTheCallDepthLimit) {
   struct Case {
      int links;
      int unrelated;  // definitions registered before the chain
      const char* message;
   };
   const char* too_deep = "CustomFunction::Register - A call of f101 would go through more than 100 user functions!\n";
   std::vector<Case> cases = {
      {2, 0, ""},
      {MAX_CALL_DEPTH, 0, ""},
      {MAX_CALL_DEPTH, 500, ""},
      {MAX_CALL_DEPTH + 1, 0, too_deep},
      {600, 0, too_deep},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.links);
      ClearUserFunctions();
      for (int i = 0; i < c.unrelated; ++i) {
         Define("u" + std::to_string(i) + "(x) = x*" + std::to_string(i));
      }
      EXPECT_EQ(DefineChain(c.links), c.message);
      int longest = std::min(c.links, MAX_CALL_DEPTH);
      EXPECT_EQ(Registered("f" + std::to_string(longest + 1)), nullptr);
      std::string top = "f" + std::to_string(longest);
      ASSERT_NE(Registered(top), nullptr);
      EXPECT_EQ(Registered(top)->call_depth, longest);
      // The deepest definition evaluates as a definition and as a call.
      double result = 0.0;
      ASSERT_EQ(Registered(top)->Evaluate({{"x", 0.5}}, &result), EVAL_SUCCESS);
      EXPECT_EQ(result, longest - 0.5);
      EXPECT_EQ(Value(top + "(2)"), longest + 1.0);
   }
}

TEST_F(CustomFunctionTest, RedefiningALinkCannotDeepenOldChainsPastTheLimit) {
   ASSERT_EQ(DefineChain(MAX_CALL_DEPTH), "");
   // f1 now calls another function: the existing f100 keeps its copies, but
   // a new call of it would go through 101 and is refused.
   Define("g(x) = x");
   Define("f1(x) = g(x)");
   EXPECT_EQ(Registered("f" + std::to_string(MAX_CALL_DEPTH))->call_depth, MAX_CALL_DEPTH);
   LogCapture log;
   EXPECT_THROW(Function("f100(1)"), TalvenError);
   EXPECT_EQ(log.Text(), "CustomFunction::CustomFunction - A call of f100 goes through more than 100 user "
                         "functions!\n\n");
   EXPECT_EQ(Value("f99(1)"), 99.0);
}

TEST_F(CustomFunctionTest, CopyLimitCountsTheNodesReallyCopied) {
   // Each call of f100 copies about 600 nodes: forty of them in one line are
   // far below the limit, however deep the chain is.
   ASSERT_EQ(DefineChain(MAX_CALL_DEPTH), "");
   std::string line = "f100(1)";
   for (int i = 1; i < 40; ++i) {
      line += "+f100(1)";
   }
   EXPECT_EQ(Value(line), 40.0 * 100.0);
}

TEST_F(CustomFunctionTest, DeepBodiesEndAtTheTreeDepthLimit) {
   // Bodies as deep as a line allows: each link adds about 2000 levels to
   // a call, so the chain reaches the nesting limit long before the limit on
   // calls. The deepest accepted link must evaluate, copy, simplify and be
   // freed without running out of stack.
   std::string ones;
   while (ones.size() + 2 < static_cast<size_t>(MAX_EXPRESSION_LENGTH) - 20) {
      ones += "+1";
   }
   Define("d1(x) = x" + ones);
   std::string refused;
   int n = 2;
   for (; n < 100; ++n) {
      LogCapture log;
      try {
         Define("d" + std::to_string(n) + "(x) = d" + std::to_string(n - 1) + "(x)" + ones);
      } catch (const TalvenError& e) {
         refused = e.what();
         break;
      }
   }
   EXPECT_EQ(refused, "CustomFunction::Register - A call of d" + std::to_string(n) + " would nest deeper than " +
                         std::to_string(MAX_TREE_DEPTH) + " levels!\n");
   std::string deepest = "d" + std::to_string(n - 1);
   CustomFunction* definition = Registered(deepest);
   ASSERT_NE(definition, nullptr);
   EXPECT_LE(definition->depth, MAX_TREE_DEPTH);
   EXPECT_GT(definition->depth, MAX_TREE_DEPTH - 2100);
   double per_link = static_cast<double>(ones.size() / 2);
   double result = 0.0;
   // Evaluated again and again, as a plot does, the body is flattened.
   for (double x : {0.0, 1.0, 2.0}) {
      ASSERT_EQ(definition->Evaluate({{"x", x}}, &result), EVAL_SUCCESS);
      EXPECT_EQ(result, per_link * (n - 1) + x);
   }
   EXPECT_NE(definition->Compiled(), nullptr);
   Function call(deepest + "(1)");
   ASSERT_EQ(call.Evaluate({}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, per_link * (n - 1) + 1);
   std::unique_ptr<FunctionBase> copy(call.Clone());
   ASSERT_EQ(copy->Evaluate({}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, per_link * (n - 1) + 1);
   // Simplifying a call of an unknown argument walks every body.
   Function open_call(deepest + "(y)");
   std::unique_ptr<FunctionBase> simplified(open_call.Simplify({}));
   ASSERT_NE(simplified, nullptr);
   ASSERT_EQ(simplified->Evaluate({{"y", 2.0}}, &result), EVAL_SUCCESS);
   EXPECT_EQ(result, per_link * (n - 1) + 2);
}

TEST_F(CustomFunctionTest, NodesShareOneSetOfFunctionNames) {
   // With many names registered, a set per node would cost memory in
   // proportion to nodes times names.
   for (int i = 0; i < 50; ++i) {
      Define("u" + std::to_string(i) + "(x) = x");
   }
   Define("f(x) = (x + 1)");
   Function line("f(2) * (3 + u7(1))");
   ASSERT_NE(line.function_set, nullptr);
   EXPECT_EQ(line.function_set->size(), 51u + GetFunctionSet().size() - user_function_set.size());
   // The nested Functions of the line share its set; the body copy of a
   // call shares the set of the body it was copied from.
   int nested_count = 0;
   int call_count = 0;
   for (FunctionBase* term : line.Terms()) {
      if (const Function* nested = dynamic_cast<const Function*>(term)) {
         EXPECT_EQ(nested->function_set, line.function_set);
         ++nested_count;
      }
      if (CustomFunction* call = dynamic_cast<CustomFunction*>(term)) {
         EXPECT_EQ(static_cast<Function*>(call->body)->function_set,
                   static_cast<Function*>(Registered(call->name)->body)->function_set);
         ++call_count;
      }
   }
   EXPECT_EQ(nested_count, 3);
   EXPECT_EQ(call_count, 2);
   std::unique_ptr<FunctionBase> copy(line.Clone());
   EXPECT_EQ(static_cast<Function*>(copy.get())->function_set, line.function_set);

   // A change of the registered names is seen by the next parse.
   Define("late(x) = x");
   Function after("late(4)");
   EXPECT_EQ(after.function_set->count("late"), 1u);
   EXPECT_EQ(line.function_set->count("late"), 0u);
   delete Registered("late");
   Define("later(x) = x");
   LogCapture log;
   EXPECT_THROW(Function("late(4)"), TalvenError);
   EXPECT_EQ(Value("later(4)"), 4.0);
}

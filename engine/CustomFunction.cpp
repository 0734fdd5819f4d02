#include "engine/CustomFunction.h"

#include <algorithm>
#include <memory>

#include "core/TalvenError.h"
#include "core/TextFormat.h"
#include "engine/BinaryFunction.h"
#include "engine/ConstantFunction.h"
#include "engine/Function.h"
#include "engine/ParseText.h"
#include "engine/UnaryFunction.h"
#include "engine/VariableFunction.h"

namespace {

using namespace parse_text;

// Names of the definitions whose bodies are being copied right now, innermost
// last. Copying a call node copies its definition's current body, whose call
// nodes copy theirs in turn; a name met twice on this chain would repeat for
// ever and overflow the stack.
std::vector<std::string> bodies_being_copied;

struct BodyCopyGuard {
   explicit BodyCopyGuard(const std::string& name) {
      bodies_being_copied.push_back(name);
   }
   ~BodyCopyGuard() {
      bodies_being_copied.pop_back();
   }
};

// Names of every user function called in the tree (call arguments included,
// the private body copies of call nodes not: copying never reads those).
void CollectCalledNames(FunctionBase* node, std::set<std::string>& names) {
   if (node == nullptr) {
      return;
   }
   if (CustomFunction* call = dynamic_cast<CustomFunction*>(node)) {
      names.insert(call->name);
      for (FunctionBase* argument : call->arguments) {
         CollectCalledNames(argument, names);
      }
   } else if (Function* function = dynamic_cast<Function*>(node)) {
      CollectCalledNames(function->root, names);
   } else if (UnaryFunction* unary = dynamic_cast<UnaryFunction*>(node)) {
      CollectCalledNames(unary->child, names);
   } else if (BinaryFunction* binary = dynamic_cast<BinaryFunction*>(node)) {
      CollectCalledNames(binary->left, names);
      CollectCalledNames(binary->right, names);
   }
}

// What a tree costs to copy and how far it reaches. Call nodes give their
// stored values, so the walk never enters a body.
struct TreeMeasure {
   // Nodes down to the call nodes in it and their arguments: what a copy
   // makes at this level, since each call node copies its own body.
   long nodes = 0;
   // Every node, the bodies of call nodes included: what a copy makes in all.
   long node_count = 0;
   int depth = 0;       // deepest nesting of nodes
   int call_depth = 0;  // longest chain of user functions a call in it goes through
};

TreeMeasure Measure(FunctionBase* node) {
   TreeMeasure measure;
   if (node == nullptr) {
      return measure;
   }
   std::vector<FunctionBase*> operands;
   CustomFunction* call = dynamic_cast<CustomFunction*>(node);
   if (call != nullptr) {
      operands = call->arguments;
   } else if (Function* function = dynamic_cast<Function*>(node)) {
      operands.push_back(function->root);
   } else if (UnaryFunction* unary = dynamic_cast<UnaryFunction*>(node)) {
      operands.push_back(unary->child);
   } else if (BinaryFunction* binary = dynamic_cast<BinaryFunction*>(node)) {
      operands.push_back(binary->left);
      operands.push_back(binary->right);
   }
   measure.nodes = 1;
   measure.node_count = 1;
   measure.depth = 1;
   for (FunctionBase* operand : operands) {
      TreeMeasure below = Measure(operand);
      measure.nodes += below.nodes;
      measure.node_count += below.node_count;
      measure.depth = std::max(measure.depth, below.depth + 1);
      measure.call_depth = std::max(measure.call_depth, below.call_depth);
   }
   if (call != nullptr) {
      // Its own values take its body in (and its arguments, again).
      measure.node_count = call->node_count;
      measure.depth = call->depth;
      measure.call_depth = call->call_depth;
   }
   return measure;
}

int simplify_depth = 0;
// Definitions replaced while a simplification ran, deleted once it is over.
std::vector<CustomFunction*> retired_definitions;

std::set<std::string> UnionOfInputs(const std::vector<FunctionBase*>& nodes) {
   std::set<std::string> names;
   for (FunctionBase* node : nodes) {
      if (node != nullptr) {
         names.insert(node->inputs.begin(), node->inputs.end());
      }
   }
   return names;
}

}  // namespace

CustomFunction::CustomFunction(const std::string& definition_line)
    : body(nullptr), registered(true), held_by_tree(false), call_depth(0), depth(0), node_count(0) {
   try {
      Parse(definition_line);
   } catch (...) {
      // Nothing was registered: the set and any older definition stay.
      Clear();
      throw;
   }
}

CustomFunction::CustomFunction(const std::string& call_name, const std::vector<FunctionBase*>& call_arguments,
                               bool clone)
    : body(nullptr), registered(false), held_by_tree(false), call_depth(0), depth(0), node_count(0) {
   std::map<std::string, CustomFunction*>::iterator it = user_function_set.find(call_name);
   if (it == user_function_set.end()) {
      Fail(FormatString("CustomFunction::CustomFunction - %s not found in user function set!\n", call_name.c_str()));
   }
   CustomFunction* called = it->second;
   name = call_name;
   if (called->num_args != static_cast<int>(call_arguments.size())) {
      Fail(FormatString("CustomFunction::CustomFunction - %s function takes %u arguments, but was passed %u arguments!",
                        name.c_str(), static_cast<unsigned>(called->num_args),
                        static_cast<unsigned>(call_arguments.size())));
   }
   definition = called->definition;
   parameters = called->parameters;
   // Everything that may fail is made first; the given arguments are taken
   // over only once the node is sure to be made.
   std::vector<std::unique_ptr<FunctionBase>> copies;
   std::vector<FunctionBase*> taken = call_arguments;
   if (clone) {
      for (size_t i = 0; i < call_arguments.size(); ++i) {
         copies.emplace_back(call_arguments[i]->Clone());
         taken[i] = copies.back().get();
      }
   }
   if (std::find(bodies_being_copied.begin(), bodies_being_copied.end(), name) != bodies_being_copied.end()) {
      Fail(FormatString("CustomFunction::CustomFunction - %s calls itself through its own definition!\n",
                        name.c_str()));
   }
   // The copy is refused before it is made when the definition's body, with
   // the bodies its calls hold, would take the line past the limit; then
   // only the nodes copied at this level are charged, since each call in the
   // body charges its own copy.
   TreeMeasure source = Measure(called->body);
   if (!CopiedNodesAllowed(source.node_count) || !ChargeCopiedNodes(source.nodes)) {
      Fail(FormatString("CustomFunction::CustomFunction - Copying the body of %s makes the expression larger than %li "
                        "nodes!\n",
                        name.c_str(), MAX_COPIED_NODES_PER_LINE));
   }
   std::unique_ptr<FunctionBase> body_copy;
   {
      BodyCopyGuard guard(name);
      body_copy.reset(called->body->Clone());
   }
   if (!parameters.empty()) {
      for (const std::string& input : body_copy->inputs) {
         if (std::find(parameters.begin(), parameters.end(), input) == parameters.end()) {
            Fail(FormatString("CustomFunction::CustomFunction - %s input variable not found in function parameters. "
                              "The function would fail if called!\n",
                              input.c_str()));
         }
      }
   }
   // Measured on the copy: the calls in it were looked up again and may
   // reach further than those in the definition's own body.
   MeasureReach(body_copy.get(), taken);
   if (call_depth > MAX_CALL_DEPTH) {
      Fail(FormatString("CustomFunction::CustomFunction - A call of %s goes through more than %i user functions!\n",
                        name.c_str(), MAX_CALL_DEPTH));
   }
   if (depth > MAX_TREE_DEPTH) {
      Fail(FormatString("CustomFunction::CustomFunction - A call of %s nests deeper than %i levels!\n", name.c_str(),
                        MAX_TREE_DEPTH));
   }
   num_args = static_cast<int>(call_arguments.size());
   // The variables the call needs from its caller are those of its
   // arguments: the body sees only the parameters bound to them, whatever
   // they are named. A definition whose body calls another is judged by
   // what it really uses, and a call with constant arguments uses nothing.
   inputs = UnionOfInputs(taken);
   arguments = taken;
   for (std::unique_ptr<FunctionBase>& copy : copies) {
      copy.release();
   }
   body = body_copy.release();
}

CustomFunction::CustomFunction(const std::string& new_name, const std::vector<std::string>& new_parameters,
                               const std::vector<FunctionBase*>& new_arguments, FunctionBase* new_body)
    : name(new_name),
      parameters(new_parameters),
      arguments(new_arguments),
      body(new_body),
      registered(true),
      held_by_tree(true),
      call_depth(0),
      depth(0),
      node_count(0) {
   try {
      num_args = static_cast<int>(arguments.size());
      // The variables this node needs from its caller.
      inputs = UnionOfInputs(arguments);
      definition = DefinitionString();
      Register();
   } catch (...) {
      Clear();
      throw;
   }
}

CustomFunction::CustomFunction(const std::string& new_name, Function* new_body)
    : name(new_name), body(new_body), registered(true), held_by_tree(false), call_depth(0), depth(0), node_count(0) {
   try {
      inputs = new_body->inputs;
      for (const std::string& input : inputs) {
         parameters.push_back(input);
         arguments.push_back(nullptr);
         arguments.back() = new Function(input);
      }
      num_args = static_cast<int>(arguments.size());
      definition = DefinitionString();
      Register();
   } catch (...) {
      Clear();
      throw;
   }
}

CustomFunction::~CustomFunction() {
   Clear();
   // Only its own entry: another definition of the name may hold it by now.
   if (registered) {
      std::map<std::string, CustomFunction*>::iterator it = user_function_set.find(name);
      if (it != user_function_set.end() && it->second == this) {
         user_function_set.erase(it);
      }
   }
}

void CustomFunction::Clear() {
   compiled.reset();
   argument_variables.clear();
   evaluations = 0;
   compile_refused = false;
   delete body;
   body = nullptr;
   for (FunctionBase* argument : arguments) {
      delete argument;
   }
   arguments.clear();
   parameters.clear();
}

void CustomFunction::Parse(const std::string& text) {
   Clear();
   definition = text;
   // The same bound as for an expression, over the whole line: the list of
   // parameters would otherwise grow without one.
   size_t length = static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsSpace(c); }));
   if (length > static_cast<size_t>(MAX_EXPRESSION_LENGTH)) {
      Fail(FormatString("CustomFunction::Parse - Definition of %zu characters is longer than %i characters!\n", length,
                        MAX_EXPRESSION_LENGTH));
   }
   size_t equals = text.find('=');
   if (equals == std::string::npos) {
      Fail("CustomFunction::Parse - no assignment to a function definition!\n");
   }
   body = new Function(text.substr(equals + 1));

   size_t pos = 0;
   while (pos < text.size() && IsSpace(text[pos])) {
      ++pos;
   }
   if (!IsNameStart(At(text, pos))) {
      Fail(FormatString("CustomFunction::Parse - %c is an invalid character to start a function name with!\n",
                        At(text, pos)));
   }
   size_t start_length = ReadNameStart(text, pos);
   if (start_length == 0) {
      Fail("CustomFunction::Parse - Lies! Lies!\n");
   }
   size_t name_length = start_length + ReadNameRest(text, pos + start_length);
   name = text.substr(pos, name_length);
   pos += name_length;
   if (At(text, pos) != '(') {
      Fail("CustomFunction::Parse - function name must be followed by a variable list enclosed in parenthesis!\n");
   }
   ++pos;

   if (At(text, pos) != ')') {
      // The next ',' and ')' are remembered until the scan passes them, so a
      // long list costs one walk over the line rather than one per name.
      size_t next_comma = 0;
      size_t next_close = 0;
      bool comma_known = false;
      bool close_known = false;
      while (true) {
         if (!comma_known || (next_comma != std::string::npos && next_comma < pos)) {
            next_comma = text.find(',', pos);
            comma_known = true;
         }
         if (!close_known || (next_close != std::string::npos && next_close < pos)) {
            next_close = text.find(')', pos);
            close_known = true;
         }
         if (next_close == std::string::npos) {
            Fail("CustomFunction::Parse - no closing parenthesis for argument list!\n");
         }
         size_t parameter_start = ReadNameStart(text, pos);
         if (parameter_start == 0) {
            Fail("CustomFunction::Parse - Beginning of input variable contains invalid characters!\n");
         }
         size_t parameter_length = parameter_start + ReadNameRest(text, pos + parameter_start);
         std::string parameter = text.substr(pos, parameter_length);
         pos += parameter_length;
         char after = At(text, pos);
         if (after != ',' && after != ')') {
            Fail(FormatString("CustomFunction::Parse - Invalid character %c following variable name at index %i!\n",
                              after, static_cast<int>(pos)));
         }
         parameters.push_back(parameter);
         arguments.push_back(nullptr);
         arguments.back() = new Function(parameter);
         if (next_comma == std::string::npos || next_close < next_comma) {
            break;
         }
         pos = next_comma + 1;
      }
   }

   num_args = static_cast<int>(parameters.size());
   inputs = UnionOfInputs(arguments);
   if (body->inputs != inputs) {
      Fail("CustomFunction::Parse - Argument input set does not match expressions input set!\n");
   }
   Register();
}

void CustomFunction::Register() {
   // A definition that reaches its own name through the bodies of the
   // definitions it calls could never be copied into a call: refuse it while
   // the older definition is still in place.
   std::set<std::string> pending;
   CollectCalledNames(body, pending);
   std::set<std::string> visited;
   while (!pending.empty()) {
      std::string called = *pending.begin();
      pending.erase(pending.begin());
      if (called == name) {
         Fail(FormatString("CustomFunction::Register - %s would call itself through its own definition!\n",
                           name.c_str()));
      }
      if (!visited.insert(called).second) {
         continue;
      }
      std::map<std::string, CustomFunction*>::iterator it = user_function_set.find(called);
      if (it != user_function_set.end()) {
         CollectCalledNames(it->second->body, pending);
      }
   }

   MeasureReach(body, arguments);
   if (call_depth > MAX_CALL_DEPTH) {
      Fail(FormatString("CustomFunction::Register - A call of %s would go through more than %i user functions!\n",
                        name.c_str(), MAX_CALL_DEPTH));
   }
   if (depth > MAX_TREE_DEPTH) {
      Fail(FormatString("CustomFunction::Register - A call of %s would nest deeper than %i levels!\n", name.c_str(),
                        MAX_TREE_DEPTH));
   }

   std::map<std::string, CustomFunction*>::iterator older = user_function_set.find(name);
   if (older != user_function_set.end() && older->second != this) {
      CustomFunction* replaced = older->second;
      if (replaced->held_by_tree) {
         replaced->registered = false;
         user_function_set.erase(older);
      } else if (simplify_depth > 0) {
         replaced->registered = false;
         user_function_set.erase(older);
         retired_definitions.push_back(replaced);
      } else {
         delete replaced;  // its destructor removes the entry
      }
   }
   user_function_set[name] = this;
}

void CustomFunction::MeasureReach(FunctionBase* reached_body, const std::vector<FunctionBase*>& reached_arguments) {
   TreeMeasure below = Measure(reached_body);
   node_count = 1 + below.node_count;
   call_depth = below.call_depth + 1;
   depth = below.depth + 1;
   for (FunctionBase* argument : reached_arguments) {
      TreeMeasure measure = Measure(argument);
      node_count += measure.node_count;
      call_depth = std::max(call_depth, measure.call_depth);
      depth = std::max(depth, measure.depth + 1);
   }
}

bool CustomFunction::use_compiled_bodies = true;

int CustomFunction::Evaluate(const valuemap& values, double* result) {
   if (!use_compiled_bodies) {
      return EvaluateTree(values, result);
   }
   if (compiled == nullptr && !compile_refused && ++evaluations > 1) {
      compiled = CompiledBody::Compile(*this);
      compile_refused = compiled == nullptr;
      if (compiled != nullptr) {
         FindArgumentVariables();
      }
   }
   if (compiled == nullptr || arguments.size() != static_cast<size_t>(num_args)) {
      return EvaluateTree(values, result);
   }
   for (size_t i = 0; i < arguments.size(); ++i) {
      if (const std::string* variable = argument_variables[i]) {
         valuemap::const_iterator it = values.find(*variable);
         if (it != values.end()) {
            compiled->BindArgument(i, it->second);
            continue;
         }
         // Missing: the node throws, with its own message.
      }
      double value = 0.0;
      int status = arguments[i]->Evaluate(values, &value);
      if (status != EVAL_SUCCESS) {
         return status;
      }
      compiled->BindArgument(i, value);
   }
   return compiled->Run(result);
}

void CustomFunction::FindArgumentVariables() {
   argument_variables.assign(arguments.size(), nullptr);
   for (size_t i = 0; i < arguments.size(); ++i) {
      FunctionBase* node = arguments[i];
      while (Function* function = dynamic_cast<Function*>(node)) {
         node = function->root;
      }
      if (VariableFunction* variable = dynamic_cast<VariableFunction*>(node)) {
         argument_variables[i] = &variable->name;
      }
   }
}

int CustomFunction::EvaluateTree(const valuemap& values, double* result) {
   if (arguments.size() != static_cast<size_t>(num_args) || parameters.size() != arguments.size()) {
      Fail(FormatString("CustomFunction::Evaluate - %s function was passed %u arguments, but takes %u! arguments!\n",
                        name.c_str(), static_cast<unsigned>(arguments.size()), static_cast<unsigned>(num_args)));
   }
   valuemap call_values;
   for (size_t i = 0; i < arguments.size(); ++i) {
      double value = 0.0;
      int status = arguments[i]->Evaluate(values, &value);
      if (status != EVAL_SUCCESS) {
         return status;
      }
      call_values[parameters[i]] = value;
   }
   return body->Evaluate(call_values, result);
}

FunctionBase* CustomFunction::Clone() {
   return new CustomFunction(name, arguments, true);
}

std::vector<FunctionBase*> CustomFunction::Terms() {
   std::vector<FunctionBase*> terms;
   for (FunctionBase* argument : arguments) {
      std::vector<FunctionBase*> below = argument->Terms();
      terms.insert(terms.end(), below.begin(), below.end());
      terms.push_back(argument);
   }
   return terms;
}

bool CustomFunction::Contains(FunctionBase* node) {
   for (FunctionBase* argument : arguments) {
      if (node == argument || argument->Contains(node)) {
         return true;
      }
   }
   return body != nullptr && (node == body || body->Contains(node));
}

bool CustomFunction::IsConstant() {
   for (FunctionBase* argument : arguments) {
      if (!argument->IsConstant()) {
         return false;
      }
   }
   return true;
}

bool CustomFunction::CanEvaluate(const valuemap& values) {
   for (FunctionBase* argument : arguments) {
      if (!argument->CanEvaluate(values)) {
         return false;
      }
   }
   return true;
}

bool CustomFunction::NeedsParentheses() {
   return false;
}

std::string CustomFunction::ToString() {
   std::string text = name + "(";
   for (size_t i = 0; i < arguments.size(); ++i) {
      if (i != 0) {
         text += " , ";
      }
      text += arguments[i]->ToString();
   }
   return text + ")";
}

std::string CustomFunction::DefinitionString() {
   std::string text = name + "(";
   for (size_t i = 0; i < parameters.size(); ++i) {
      if (i != 0) {
         text += ",";
      }
      text += parameters[i];
   }
   return text + ") = " + (body != nullptr ? body->ToString() : std::string());
}

FunctionBase* CustomFunction::Simplify(const valuemap& values) {
   SimplifyScope scope;
   if (CanEvaluate(values)) {
      double value = 0.0;
      if (Evaluate(values, &value) != EVAL_SUCCESS) {
         return nullptr;
      }
      return new ConstantFunction(value);
   }
   std::vector<std::unique_ptr<FunctionBase>> simplified;
   for (FunctionBase* argument : arguments) {
      simplified.emplace_back(argument->Simplify(values));
      if (!simplified.back()) {
         return nullptr;
      }
   }
   valuemap binding;
   std::vector<std::string> remaining_parameters;
   std::vector<std::unique_ptr<FunctionBase>> remaining_arguments;
   for (size_t i = 0; i < simplified.size() && i < parameters.size(); ++i) {
      if (simplified[i]->IsConstant()) {
         double value = 0.0;
         simplified[i]->Evaluate(values, &value);
         binding[parameters[i]] = value;
      } else {
         remaining_parameters.push_back(parameters[i]);
         remaining_arguments.push_back(std::move(simplified[i]));
      }
   }
   std::string new_name = name + "_";
   std::unique_ptr<FunctionBase> simplified_body(body->Simplify(binding));
   if (!simplified_body) {
      return nullptr;
   }
   std::vector<FunctionBase*> taken;
   taken.reserve(remaining_arguments.size());
   for (std::unique_ptr<FunctionBase>& argument : remaining_arguments) {
      taken.push_back(argument.release());
   }
   // The new definition takes the parts over and releases them itself if
   // it is refused.
   return new CustomFunction(new_name, remaining_parameters, taken, simplified_body.release());
}

void ClearUserFunctions() {
   while (!user_function_set.empty()) {
      std::map<std::string, CustomFunction*>::iterator first = user_function_set.begin();
      CustomFunction* definition = first->second;
      if (definition->held_by_tree) {
         // Part of a caller's tree, which deletes it.
         definition->registered = false;
         user_function_set.erase(first);
      } else {
         delete definition;  // its destructor removes the entry
      }
   }
}

SimplifyScope::SimplifyScope() {
   ++simplify_depth;
}

SimplifyScope::~SimplifyScope() {
   if (--simplify_depth == 0) {
      std::vector<CustomFunction*> retired;
      retired.swap(retired_definitions);
      for (CustomFunction* definition : retired) {
         delete definition;
      }
   }
}

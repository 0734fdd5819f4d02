/*
 * A leaf that names one variable. It reads its value from whatever valuemap it is given and has no
 * nodes below it. It folds into a constant only when the name is present in the map.
 */
#include "engine/VariableFunction.h"

#include "core/TalvenError.h"
#include "core/TextFormat.h"
#include "engine/ConstantFunction.h"

VariableFunction::VariableFunction(const std::string& name) : name(name) {
   inputs.insert(name);
}

int VariableFunction::Evaluate(const valuemap& values, double* result) {
   valuemap::const_iterator it = values.find(name);
   if (it == values.end()) {
      // A missing name is an exception, not a status. Callers that may lack the variable test
      // CanEvaluate first, as UnaryFunction::Simplify does.
      throw TalvenError(FormatString("VariableFunction::Evaluate - %s not found in valuemap!", name.c_str()));
   }
   *result = it->second;
   return EVAL_SUCCESS;
}

FunctionBase* VariableFunction::Clone() {
   return new VariableFunction(name);
}

std::vector<FunctionBase*> VariableFunction::Terms() {
   return {};
}

bool VariableFunction::Contains(FunctionBase*) {
   return false;
}

// False even when some map holds the name, since this answers for the tree alone, without any
// values.
bool VariableFunction::IsConstant() {
   return false;
}

bool VariableFunction::CanEvaluate(const valuemap& values) {
   return values.count(name) != 0;
}

bool VariableFunction::NeedsParentheses() {
   return false;
}

std::string VariableFunction::ToString() {
   return name;
}

FunctionBase* VariableFunction::Simplify(const valuemap& values) {
   valuemap::const_iterator it = values.find(name);
   if (it != values.end()) {
      return new ConstantFunction(it->second);
   }
   return Clone();
}

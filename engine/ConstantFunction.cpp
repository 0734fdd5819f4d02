/*
 * A leaf node holding one fixed number: evaluation ignores the value map and always succeeds, and
 * the node has no terms or children.
 */
#include "engine/ConstantFunction.h"

#include "core/TextFormat.h"

ConstantFunction::ConstantFunction(double value) : value(value) {}

int ConstantFunction::Evaluate(const valuemap&, double* result) {
   *result = value;
   return EVAL_SUCCESS;
}

FunctionBase* ConstantFunction::Clone() {
   return new ConstantFunction(value);
}

std::vector<FunctionBase*> ConstantFunction::Terms() {
   return {};
}

bool ConstantFunction::Contains(FunctionBase*) {
   return false;
}

bool ConstantFunction::IsConstant() {
   return true;
}

bool ConstantFunction::CanEvaluate(const valuemap&) {
   return true;
}

bool ConstantFunction::NeedsParentheses() {
   return false;
}

std::string ConstantFunction::ToString() {
   return FormatNumber(value);
}

// Returns a new node rather than this one, so the caller owns and may delete the result.
FunctionBase* ConstantFunction::Simplify(const valuemap&) {
   return new ConstantFunction(value);
}

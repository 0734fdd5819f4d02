/*
 * Gives every two-operand expression node its shared behaviour. The constructor merges the inputs
 * of both operands, and the destructor deletes them. The tree queries recurse into both sides. The
 * protected helpers take one row of binary_operations and from it evaluate, print, simplify or
 * copy the node. Each concrete node class in the header calls these helpers with its own row, so
 * adding an operation needs only a table row.
 */
#include "engine/BinaryFunction.h"

#include <memory>

#include "engine/ConstantFunction.h"

BinaryFunction::BinaryFunction(FunctionBase* left, FunctionBase* right) : left(left), right(right) {
   num_args = 2;
   // The node's inputs are the union of both operands' inputs; a name used on both sides appears
   // once.
   inputs = left->inputs;
   inputs.insert(right->inputs.begin(), right->inputs.end());
}

BinaryFunction::~BinaryFunction() {
   delete left;
   delete right;
}

// Gives every node below this one, but not this node itself: all of the left side's terms, then
// all of the right side's, then the two direct operands.
std::vector<FunctionBase*> BinaryFunction::Terms() {
   std::vector<FunctionBase*> terms = left->Terms();
   std::vector<FunctionBase*> right_terms = right->Terms();
   terms.insert(terms.end(), right_terms.begin(), right_terms.end());
   terms.push_back(left);
   terms.push_back(right);
   return terms;
}

bool BinaryFunction::Contains(FunctionBase* node) {
   if (node == left || node == right) {
      return true;
   }
   return left->Contains(node) || right->Contains(node);
}

bool BinaryFunction::IsConstant() {
   return left->IsConstant() && right->IsConstant();
}

bool BinaryFunction::CanEvaluate(const valuemap& values) {
   return left->CanEvaluate(values) && right->CanEvaluate(values);
}

int BinaryFunction::EvaluateOperation(const BinaryOperation& operation, const valuemap& values, double* result) {
   // Both operands are always evaluated, so a variable missing on the right
   // throws even when the left one is already undefined.
   double l = 0.0;
   double r = 0.0;
   int left_status = left->Evaluate(values, &l);
   int right_status = right->Evaluate(values, &r);
   // An error outranks undefined. For example, an undefined left side and a failing right side
   // give EVAL_ERROR.
   if (left_status != EVAL_SUCCESS || right_status != EVAL_SUCCESS) {
      if (left_status == EVAL_ERROR || right_status == EVAL_ERROR) {
         return EVAL_ERROR;
      }
      return EVAL_UNDEFINED;
   }
   // The domain rule is checked before the value is computed, and *result is written only on
   // success. For example, a divisor of 0 gives EVAL_UNDEFINED and leaves *result untouched.
   if (operation.undefined(l, r)) {
      return EVAL_UNDEFINED;
   }
   *result = operation.value(l, r);
   return EVAL_SUCCESS;
}

std::string BinaryFunction::OperationText(const BinaryOperation& operation) {
   // An operation with no infix text prints as a call, for example "fmod(a , b)".
   if (operation.infix == nullptr) {
      return std::string(operation.call_name) + "(" + left->ToString() + " , " + right->ToString() + ")";
   }
   std::string l = left->ToString();
   std::string r = right->ToString();
   // Only the sides the row marks get parentheses, and only if the operand asks for them. For
   // example, a - (b + c) wraps the right side, while (a + b) - c prints as a + b - c.
   if (operation.wrap_left && left->NeedsParentheses()) {
      l = "(" + l + ")";
   }
   if (operation.wrap_right && right->NeedsParentheses()) {
      r = "(" + r + ")";
   }
   return l + operation.infix + r;
}

FunctionBase* BinaryFunction::SimplifyOperation(const BinaryOperation& operation, const valuemap& values) {
   // When both sides can be evaluated, the node folds to a constant. If that evaluation is
   // undefined or an error, the result is null.
   if (left->CanEvaluate(values) && right->CanEvaluate(values)) {
      double value = 0.0;
      if (Evaluate(values, &value) != EVAL_SUCCESS) {
         return nullptr;
      }
      return new ConstantFunction(value);
   }
   // Each simplified side is held until the new node owns it. A null side or a throw then frees
   // the other side instead of leaking it.
   std::unique_ptr<FunctionBase> l(left->Simplify(values));
   std::unique_ptr<FunctionBase> r(right->Simplify(values));
   if (!l || !r) {
      return nullptr;
   }
   FunctionBase* node = operation.make(l.get(), r.get());
   l.release();
   r.release();
   return node;
}

FunctionBase* BinaryFunction::CloneOperation(const BinaryOperation& operation) {
   // The right copy may fail (a user function call whose definition is gone
   // or changed); the left copy must not leak then.
   std::unique_ptr<FunctionBase> l(left->Clone());
   std::unique_ptr<FunctionBase> r(right->Clone());
   FunctionBase* node = operation.make(l.get(), r.get());
   l.release();
   r.release();
   return node;
}

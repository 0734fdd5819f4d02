/*
 * The shared part of every one-operand node: it owns the child, passes the structural queries
 * straight to it, folds into a constant, and gives each operation class the evaluate and print
 * steps it fills in from its table row. EvaluateOperation evaluates the child first and returns
 * any failing status unchanged. Only then does it apply the row's domain test, so a value outside
 * the domain becomes EVAL_UNDEFINED and is never computed.
 */
#include "engine/UnaryFunction.h"

#include <memory>

#include "engine/ConstantFunction.h"

UnaryFunction::UnaryFunction(FunctionBase* child) : child(child) {
   num_args = 1;
   inputs = child->inputs;
}

UnaryFunction::~UnaryFunction() {
   delete child;
}

std::vector<FunctionBase*> UnaryFunction::Terms() {
   // Descendants come first and the direct child last. For a negation over sin(x) the list is x,
   // then sin(x).
   std::vector<FunctionBase*> terms = child->Terms();
   terms.push_back(child);
   return terms;
}

bool UnaryFunction::Contains(FunctionBase* node) {
   return node == child || child->Contains(node);
}

bool UnaryFunction::IsConstant() {
   return child->IsConstant();
}

bool UnaryFunction::CanEvaluate(const valuemap& values) {
   return child->CanEvaluate(values);
}

bool UnaryFunction::NeedsParentheses() {
   return false;
}

FunctionBase* UnaryFunction::Simplify(const valuemap& values) {
   // Folding happens only when the child can be evaluated, so Evaluate cannot throw for a missing
   // variable here. An undefined value makes the whole result null.
   if (child->CanEvaluate(values)) {
      double value = 0.0;
      if (Evaluate(values, &value) != EVAL_SUCCESS) {
         return nullptr;
      }
      return new ConstantFunction(value);
   }
   return Clone();
}

int UnaryFunction::EvaluateOperation(const UnaryOperation& operation, const valuemap& values, double* result) {
   double v = 0.0;
   int status = child->Evaluate(values, &v);
   if (status != EVAL_SUCCESS) {
      return status;
   }
   if (operation.undefined(v)) {
      return EVAL_UNDEFINED;
   }
   *result = operation.value(v);
   return EVAL_SUCCESS;
}

std::string UnaryFunction::OperationText(const UnaryOperation& operation) {
   if (operation.call_name == nullptr) {
      // The negation sits in front of its operand like an infix operator.
      std::string operand = child->ToString();
      if (child->NeedsParentheses()) {
         operand = "(" + operand + ")";
      }
      return operation.text_name + operand;
   }
   return std::string(operation.text_name) + "(" + child->ToString() + ")";
}

FunctionBase* MakeUnaryOverCopy(FunctionBase* (*make)(FunctionBase*), FunctionBase* child) {
   // The copy is held by unique_ptr while make runs, so it is deleted if make throws. It is
   // released only after make returns, when the new node owns it.
   std::unique_ptr<FunctionBase> copy(child->Clone());
   FunctionBase* node = make(copy.get());
   copy.release();
   return node;
}

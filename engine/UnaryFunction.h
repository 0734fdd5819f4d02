/*
 * Declares the one-operand node and a template that gives each built-in operation its Evaluate,
 * Clone and ToString from its row of unary_operations, picked by kind. Each ENGINE_UNARY_CLASS
 * line makes a named class that is its own Derived. That class points operation at its row when
 * built, and Clone rebuilds it through the row's make function over a copy of the child.
 */
#ifndef ENGINE_UNARYFUNCTION_H
#define ENGINE_UNARYFUNCTION_H

#include "engine/BuiltinFunctions.h"
#include "engine/FunctionBase.h"

// A node of one owned operand.
class UnaryFunction : public FunctionBase {
public:
   // Set once in the constructor and never null, since the constructor reads its inputs; the
   // destructor deletes it.
   FunctionBase* child;
   // The table row of the operation; null in a class of its own making.
   const UnaryOperation* operation = nullptr;

   explicit UnaryFunction(FunctionBase* child);
   ~UnaryFunction() override;

   std::vector<FunctionBase*> Terms() override;
   bool Contains(FunctionBase* node) override;
   bool IsConstant() override;
   bool CanEvaluate(const valuemap& values) override;
   // False for every class here, negation included, so no parent ever wraps one of these nodes in
   // parentheses.
   bool NeedsParentheses() override;
   FunctionBase* Simplify(const valuemap& values) override;

protected:
   int EvaluateOperation(const UnaryOperation& operation, const valuemap& values, double* result);
   std::string OperationText(const UnaryOperation& operation);
};

// Evaluate, Clone and ToString of each operation, from its table row.
template <class Derived, UnaryKind kind>
class UnaryOperationNode : public UnaryFunction {
public:
   explicit UnaryOperationNode(FunctionBase* child) : UnaryFunction(child) {
      operation = &unary_operations[kind];
   }

   int Evaluate(const valuemap& values, double* result) override {
      return EvaluateOperation(unary_operations[kind], values, result);
   }
   FunctionBase* Clone() override;
   std::string ToString() override {
      return OperationText(unary_operations[kind]);
   }
};

// Builds over a copy of child; the copy is released if building fails.
FunctionBase* MakeUnaryOverCopy(FunctionBase* (*make)(FunctionBase*), FunctionBase* child);

template <class Derived, UnaryKind kind>
FunctionBase* UnaryOperationNode<Derived, kind>::Clone() {
   // Builds through the row's make function rather than through Derived's constructor.
   return MakeUnaryOverCopy(unary_operations[kind].make, child);
}

#define ENGINE_UNARY_CLASS(Name, kind)                                 \
   class Name : public UnaryOperationNode<Name, kind> {                \
   public:                                                             \
      explicit Name(FunctionBase* child) : UnaryOperationNode(child) {} \
   };

// Each kind must have a row in unary_operations, because the constructor indexes the table by kind
// without any check.
ENGINE_UNARY_CLASS(NegateFunction, UNARY_NEGATE)
ENGINE_UNARY_CLASS(CeilFunction, UNARY_CEIL)
ENGINE_UNARY_CLASS(FloorFunction, UNARY_FLOOR)
ENGINE_UNARY_CLASS(SineFunction, UNARY_SINE)
ENGINE_UNARY_CLASS(CosineFunction, UNARY_COSINE)
ENGINE_UNARY_CLASS(TangentFunction, UNARY_TANGENT)
ENGINE_UNARY_CLASS(ArcSineFunction, UNARY_ARC_SINE)
ENGINE_UNARY_CLASS(ArcCosineFunction, UNARY_ARC_COSINE)
ENGINE_UNARY_CLASS(ArcTangentFunction, UNARY_ARC_TANGENT)
ENGINE_UNARY_CLASS(SquareRootFunction, UNARY_SQUARE_ROOT)
ENGINE_UNARY_CLASS(AbsoluteValueFunction, UNARY_ABSOLUTE_VALUE)
ENGINE_UNARY_CLASS(Logarithm10Function, UNARY_LOGARITHM_10)
ENGINE_UNARY_CLASS(NaturalLogarithmFunction, UNARY_NATURAL_LOGARITHM)

#undef ENGINE_UNARY_CLASS

#endif

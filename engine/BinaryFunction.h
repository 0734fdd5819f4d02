/*
 * Declares the base class of two-operand nodes and a template that ties each node class to its row
 * of binary_operations through a BinaryKind. A macro then stamps out one named class per
 * operation, and each class adds only a constructor.
 */
#ifndef ENGINE_BINARYFUNCTION_H
#define ENGINE_BINARYFUNCTION_H

#include "engine/BuiltinFunctions.h"
#include "engine/FunctionBase.h"

// A node of two owned operands.
class BinaryFunction : public FunctionBase {
public:
   // Both operands are owned and deleted with the node. Neither may be null, because the
   // constructor reads their inputs.
   FunctionBase* left;
   FunctionBase* right;
   // The table row of the operation; null in a class of its own making.
   const BinaryOperation* operation = nullptr;

   BinaryFunction(FunctionBase* left, FunctionBase* right);
   ~BinaryFunction() override;

   std::vector<FunctionBase*> Terms() override;
   bool Contains(FunctionBase* node) override;
   bool IsConstant() override;
   bool CanEvaluate(const valuemap& values) override;

protected:
   int EvaluateOperation(const BinaryOperation& operation, const valuemap& values, double* result);
   std::string OperationText(const BinaryOperation& operation);
   FunctionBase* SimplifyOperation(const BinaryOperation& operation, const valuemap& values);
   FunctionBase* CloneOperation(const BinaryOperation& operation);
};

// Evaluate, Clone, NeedsParentheses, ToString and Simplify of each operation,
// from its table row.
template <class Derived, BinaryKind kind>
class BinaryOperationNode : public BinaryFunction {
public:
   BinaryOperationNode(FunctionBase* left, FunctionBase* right) : BinaryFunction(left, right) {
      // The row pointer lets a walker of the tree find the kind by pointer arithmetic: the row's
      // offset from binary_operations is the kind.
      operation = &binary_operations[kind];
   }

   int Evaluate(const valuemap& values, double* result) override {
      return EvaluateOperation(binary_operations[kind], values, result);
   }
   FunctionBase* Clone() override {
      return CloneOperation(binary_operations[kind]);
   }
   // A parent's OperationText reads this value to decide whether to wrap this node in parentheses.
   bool NeedsParentheses() override {
      return binary_operations[kind].needs_parentheses;
   }
   std::string ToString() override {
      return OperationText(binary_operations[kind]);
   }
   FunctionBase* Simplify(const valuemap& values) override {
      return SimplifyOperation(binary_operations[kind], values);
   }
};

#define ENGINE_BINARY_CLASS(Name, kind)                                                            \
   class Name : public BinaryOperationNode<Name, kind> {                                           \
   public:                                                                                         \
      Name(FunctionBase* left, FunctionBase* right) : BinaryOperationNode(left, right) {}           \
   };

ENGINE_BINARY_CLASS(AddFunction, BINARY_ADD)
ENGINE_BINARY_CLASS(SubtractFunction, BINARY_SUBTRACT)
ENGINE_BINARY_CLASS(MultiplyFunction, BINARY_MULTIPLY)
ENGINE_BINARY_CLASS(DivideFunction, BINARY_DIVIDE)
ENGINE_BINARY_CLASS(ModulusFunction, BINARY_MODULUS)
ENGINE_BINARY_CLASS(PowerFunction, BINARY_POWER)
ENGINE_BINARY_CLASS(ArcTangent2Function, BINARY_ARC_TANGENT_2)
ENGINE_BINARY_CLASS(BaseLogarithmFunction, BINARY_BASE_LOGARITHM)

#undef ENGINE_BINARY_CLASS

#endif

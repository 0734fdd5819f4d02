/*
 * Declares the leaf node for a numeric constant, answering the FunctionBase queries as a fixed
 * value does.
 */
#ifndef ENGINE_CONSTANTFUNCTION_H
#define ENGINE_CONSTANTFUNCTION_H

#include "engine/FunctionBase.h"

class ConstantFunction : public FunctionBase {
public:
   // Evaluate returns it and ToString formats it; Clone and Simplify copy it into a new node.
   double value;

   explicit ConstantFunction(double value);

   // FunctionBase
   int Evaluate(const valuemap& values, double* result) override;
   FunctionBase* Clone() override;
   std::vector<FunctionBase*> Terms() override;
   bool Contains(FunctionBase* node) override;
   bool IsConstant() override;
   bool CanEvaluate(const valuemap& values) override;
   bool NeedsParentheses() override;
   std::string ToString() override;
   FunctionBase* Simplify(const valuemap& values) override;
};

#endif

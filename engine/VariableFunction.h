/*
 * Declares the leaf node for a named variable. Its only state beyond the base fields is the name,
 * and its copy in inputs is the only entry this node passes upward.
 */
#ifndef ENGINE_VARIABLEFUNCTION_H
#define ENGINE_VARIABLEFUNCTION_H

#include "engine/FunctionBase.h"

class VariableFunction : public FunctionBase {
public:
   std::string name;

   explicit VariableFunction(const std::string& name);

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

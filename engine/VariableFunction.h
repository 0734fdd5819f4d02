#ifndef ENGINE_VARIABLEFUNCTION_H
#define ENGINE_VARIABLEFUNCTION_H

#include "engine/FunctionBase.h"

class VariableFunction : public FunctionBase {
public:
   std::string name;

   explicit VariableFunction(const std::string& name);

   FUNCTIONBASE_OVERRIDES
};

#endif

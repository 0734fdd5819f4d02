#ifndef ENGINE_CONSTANTFUNCTION_H
#define ENGINE_CONSTANTFUNCTION_H

#include "engine/FunctionBase.h"

class ConstantFunction : public FunctionBase {
public:
   double value;

   explicit ConstantFunction(double value);

   FUNCTIONBASE_OVERRIDES
};

#endif

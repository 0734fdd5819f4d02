#ifndef ENGINE_COMPILEDBODY_H
#define ENGINE_COMPILEDBODY_H

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/BuiltinFunctions.h"

class CustomFunction;
class VariableFunction;

// The body of a user function flattened into a list of steps over a stack
// of values, the bodies of the calls in it included. Evaluating it is one
// pass over the steps: no map is built per call and no node is visited.
//
// The results are exactly those of walking the tree. Each step performs the
// operation of the node it stands for, through the same table row, and the
// statuses follow the same rules: every operand of an operator is evaluated
// whatever the other one gave, so a status can be kept as a set of bits
// (undefined, error) over the operands, error outranking undefined; only a
// call stops early, at its first argument that does not succeed, and a step
// after each argument jumps past the call's body then. A variable that is no
// parameter of its call throws from its own node, as in the walk.
class CompiledBody {
public:
   // Null when the body holds a node no step stands for (a node class of
   // another making, a call whose argument count is off): the caller then
   // walks the tree.
   static std::unique_ptr<CompiledBody> Compile(const CustomFunction& function);

   // The value for the parameter at position; a later position naming the
   // same parameter replaces an earlier one, as in a call's map.
   void BindArgument(size_t position, double value) {
      slots[argument_slots[position]] = value;
   }
   // Evaluates the body over the bound arguments. *result is written only
   // with EVAL_SUCCESS. A body can never call the function it belongs to,
   // so the storage is reused from one run to the next.
   int Run(double* result);

private:
   // An operator whose operand is a constant or a parameter takes it from
   // the step (K: a constant, S: a slot; on the right, or with FROM on the
   // left) in place of the stack: fewer steps and no stack traffic. Reading
   // a leaf has no effect of its own, so the order of evaluation is kept.
   enum Code : unsigned char {
      CONSTANT,  // push constant
      LOAD,      // push slots[index]
      MISSING,   // a variable that is no parameter: its node throws
      NO_ROOT,   // a Function without a tree: an error
      NEGATE,
      ADD,
      ADD_K,
      ADD_S,
      ADD_FROM_K,
      ADD_FROM_S,
      SUBTRACT,
      SUBTRACT_K,
      SUBTRACT_S,
      SUBTRACT_FROM_K,
      SUBTRACT_FROM_S,
      MULTIPLY,
      MULTIPLY_K,
      MULTIPLY_S,
      MULTIPLY_FROM_K,
      MULTIPLY_FROM_S,
      DIVIDE,
      DIVIDE_K,
      DIVIDE_S,
      DIVIDE_FROM_K,
      DIVIDE_FROM_S,
      UNARY,  // any other one-operand operation, through its row
      BINARY,  // any other two-operand operation, through its row
      BINARY_K,
      BINARY_S,
      BEGIN_CALL,  // keep the caller's status bits in saved[index]
      BIND,        // pop an argument into slots[index], or jump to target
      END_CALL,    // merge the caller's status bits back
   };

   struct Step {
      Code code;
      int index;
      double constant;
      union {
         const UnaryOperation* unary;
         const BinaryOperation* binary;
         VariableFunction* variable;
         size_t target;  // the END_CALL step a failed argument jumps to
      };
   };

   class Compiler;

   CompiledBody() = default;

   std::vector<Step> steps;
   std::vector<double> slots;
   std::vector<size_t> argument_slots;
   std::vector<int> saved;
   std::vector<double> stack;
};

#endif

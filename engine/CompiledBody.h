#ifndef ENGINE_COMPILEDBODY_H
#define ENGINE_COMPILEDBODY_H

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/BuiltinFunctions.h"

class CustomFunction;
class VariableFunction;

// The body of a user function flattened into a list of steps over an array
// of registers, the bodies of the calls in it included. Evaluating it is one
// pass over the steps: no map is built per call and no node is visited.
//
// The registers hold the parameters of every call (a slot per distinct
// name), the constants of the body, then the intermediate values. A step
// stands for one operator node: it reads its operands from their registers,
// so a constant or a parameter costs no step of its own, and writes its
// value to a register of its own.
//
// The results are exactly those of walking the tree. Each step performs the
// operation of the node it stands for, through the same rules as the node's
// table row, and the statuses follow the same rules: every operand of an
// operator is evaluated whatever the other one gave, so a status can be kept
// as a set of bits (undefined, error) over the operands, error outranking
// undefined; only a call stops early, at its first argument that does not
// succeed, and a step after each argument jumps past the call's body then.
// A variable that is no parameter of its call throws from its own node, as
// in the walk. The steps keep the walk's order, operands before their
// operator and left before right, so such a throw comes where it would.
class CompiledBody {
public:
   // Null when the body holds a node no step stands for (a node class of
   // another making, a call whose argument count is off): the caller then
   // walks the tree.
   static std::unique_ptr<CompiledBody> Compile(const CustomFunction& function);

   // The value for the parameter at position; a later position naming the
   // same parameter replaces an earlier one, as in a call's map.
   void BindArgument(size_t position, double value) {
      registers[argument_slots[position]] = value;
   }
   // Evaluates the body over the bound arguments. *result is written only
   // with EVAL_SUCCESS. A body can never call the function it belongs to,
   // so the storage is reused from one run to the next.
   int Run(double* result);

private:
   // Each reads registers[left] (and registers[right]) and writes
   // registers[target], unless said otherwise.
   enum Code : unsigned char {
      MISSING,  // a variable that is no parameter: its node throws
      NO_ROOT,  // a Function without a tree: an error
      NEGATE,
      ADD,
      SUBTRACT,
      MULTIPLY,
      DIVIDE,
      POWER,
      POWER_WHOLE,  // a constant, whole, positive exponent: defined for every base
      SQUARE_ROOT,
      ABSOLUTE_VALUE,
      SINE,
      COSINE,
      TOTAL_UNARY,  // any other one-operand operation defined everywhere
      UNARY,        // any other one-operand operation, through its row
      BINARY,       // any other two-operand operation, through its row
      BEGIN_CALL,   // keep the caller's status bits in saved[target]
      BIND,         // copy an argument into its slot, or jump
      END_CALL,     // merge the caller's status bits back from saved[target]
   };

   struct Step {
      Code code;
      int target;
      int left;
      int right;
      union {
         const UnaryOperation* unary;
         const BinaryOperation* binary;
         VariableFunction* variable;
         size_t jump;  // the END_CALL step a failed argument jumps to
      };
   };

   class Compiler;

   CompiledBody() = default;

   std::vector<Step> steps;
   std::vector<double> registers;
   std::vector<size_t> argument_slots;
   std::vector<int> saved;
   // The register that holds the body's value once it has run.
   int result_register = 0;
};

#endif

#include "engine/CompiledBody.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/BinaryFunction.h"
#include "engine/ConstantFunction.h"
#include "engine/CustomFunction.h"
#include "engine/Function.h"
#include "engine/UnaryFunction.h"
#include "engine/VariableFunction.h"

namespace {

// Status bits of the operands evaluated so far; the status they make is the
// one the walk would return: error outranks undefined.
const int UNDEFINED_BIT = 1;
const int ERROR_BIT = 2;

int StatusOf(int bits) {
   if (bits & ERROR_BIT) {
      return EVAL_ERROR;
   }
   return bits != 0 ? EVAL_UNDEFINED : EVAL_SUCCESS;
}

// The parameters of one call: the slot each of its parameter names reads.
using Scope = std::vector<std::pair<std::string, int>>;

}  // namespace

// Appends the steps of a tree in evaluation order: operands before their
// operator, a call's arguments (each checked as it is bound) before its body.
class CompiledBody::Compiler {
public:
   explicit Compiler(CompiledBody& program) : program(program) {}

   // A fresh slot for every distinct name of parameters.
   Scope OpenScope(const std::vector<std::string>& parameters) {
      Scope scope;
      for (const std::string& parameter : parameters) {
         if (FindSlot(scope, parameter) < 0) {
            scope.emplace_back(parameter, static_cast<int>(program.slots.size()));
            program.slots.push_back(0.0);
         }
      }
      return scope;
   }

   static int FindSlot(const Scope& scope, const std::string& name) {
      for (const auto& entry : scope) {
         if (entry.first == name) {
            return entry.second;
         }
      }
      return -1;
   }

   bool Emit(FunctionBase* node, const Scope& scope) {
      if (ConstantFunction* constant = dynamic_cast<ConstantFunction*>(node)) {
         Step& step = Push(CONSTANT, 1);
         step.constant = constant->value;
         return true;
      }
      if (VariableFunction* variable = dynamic_cast<VariableFunction*>(node)) {
         int slot = FindSlot(scope, variable->name);
         if (slot >= 0) {
            Push(LOAD, 1).index = slot;
         } else {
            Push(MISSING, 1).variable = variable;
         }
         return true;
      }
      if (Function* function = dynamic_cast<Function*>(node)) {
         if (function->root == nullptr) {
            Push(NO_ROOT, 1);
            return true;
         }
         return Emit(function->root, scope);
      }
      if (UnaryFunction* unary = dynamic_cast<UnaryFunction*>(node)) {
         if (unary->operation == nullptr || !Emit(unary->child, scope)) {
            return false;
         }
         if (unary->operation == &unary_operations[UNARY_NEGATE]) {
            Push(NEGATE, 0);
         } else {
            Push(UNARY, 0).unary = unary->operation;
         }
         return true;
      }
      if (BinaryFunction* binary = dynamic_cast<BinaryFunction*>(node)) {
         return binary->operation != nullptr && EmitBinary(*binary, scope);
      }
      if (CustomFunction* call = dynamic_cast<CustomFunction*>(node)) {
         return EmitCall(*call, scope);
      }
      return false;
   }

   // A constant or a parameter operand goes into the operator's step: on
   // the right for every operator, on the left for the four done in line.
   bool EmitBinary(BinaryFunction& binary, const Scope& scope) {
      static_assert(BINARY_ADD == 0 && BINARY_SUBTRACT == 1 && BINARY_MULTIPLY == 2 && BINARY_DIVIDE == 3,
                    "the operators done in line lead the table");
      // Per operator: on the stack, right K, right S, left K, left S.
      static const Code in_line[4][5] = {
         {ADD, ADD_K, ADD_S, ADD_FROM_K, ADD_FROM_S},
         {SUBTRACT, SUBTRACT_K, SUBTRACT_S, SUBTRACT_FROM_K, SUBTRACT_FROM_S},
         {MULTIPLY, MULTIPLY_K, MULTIPLY_S, MULTIPLY_FROM_K, MULTIPLY_FROM_S},
         {DIVIDE, DIVIDE_K, DIVIDE_S, DIVIDE_FROM_K, DIVIDE_FROM_S},
      };
      const BinaryKind kind = static_cast<BinaryKind>(binary.operation - binary_operations);
      const bool done_in_line = kind <= BINARY_DIVIDE;
      Leaf right = LeafOf(binary.right, scope);
      if (right.kind != Leaf::NONE) {
         if (!Emit(binary.left, scope)) {
            return false;
         }
         Step& step = Push(done_in_line ? in_line[kind][right.kind] : (right.kind == Leaf::CONSTANT ? BINARY_K : BINARY_S),
                           0);
         step.constant = right.constant;
         step.index = right.slot;
         if (!done_in_line) {
            step.binary = binary.operation;
         }
         return true;
      }
      Leaf left = LeafOf(binary.left, scope);
      if (done_in_line && left.kind != Leaf::NONE) {
         if (!Emit(binary.right, scope)) {
            return false;
         }
         Step& step = Push(in_line[kind][left.kind + 2], 0);
         step.constant = left.constant;
         step.index = left.slot;
         return true;
      }
      if (!Emit(binary.left, scope) || !Emit(binary.right, scope)) {
         return false;
      }
      if (done_in_line) {
         Push(in_line[kind][0], -1);
      } else {
         Push(BINARY, -1).binary = binary.operation;
      }
      return true;
   }

   // The caller's bits are kept aside while the arguments and the body run
   // with none, so that the first argument that sets one decides the call.
   bool EmitCall(CustomFunction& call, const Scope& scope) {
      if (call.body == nullptr || call.arguments.size() != static_cast<size_t>(call.num_args) ||
          call.parameters.size() != call.arguments.size()) {
         return false;
      }
      const int saved_index = static_cast<int>(program.saved.size());
      program.saved.push_back(0);
      Push(BEGIN_CALL, 0).index = saved_index;
      Scope inner = OpenScope(call.parameters);
      std::vector<size_t> binds;
      for (size_t i = 0; i < call.arguments.size(); ++i) {
         if (!Emit(call.arguments[i], scope)) {
            return false;
         }
         binds.push_back(program.steps.size());
         Push(BIND, -1).index = FindSlot(inner, call.parameters[i]);
      }
      if (!Emit(call.body, inner)) {
         return false;
      }
      const size_t end = program.steps.size();
      Push(END_CALL, 0).index = saved_index;
      for (size_t bind : binds) {
         program.steps[bind].target = end;
      }
      return true;
   }

   size_t deepest = 0;

private:
   // An operand that can go into its operator's step: a constant, or a
   // variable that is a parameter (one that is not must throw from its
   // node). A Function around such a leaf, as (2) makes, counts too.
   struct Leaf {
      enum Kind { NONE = 0, CONSTANT = 1, SLOT = 2 } kind = NONE;
      double constant = 0.0;
      int slot = 0;
   };

   static Leaf LeafOf(FunctionBase* node, const Scope& scope) {
      Leaf leaf;
      while (Function* function = dynamic_cast<Function*>(node)) {
         node = function->root;
      }
      if (ConstantFunction* constant = dynamic_cast<ConstantFunction*>(node)) {
         leaf.kind = Leaf::CONSTANT;
         leaf.constant = constant->value;
      } else if (VariableFunction* variable = dynamic_cast<VariableFunction*>(node)) {
         leaf.slot = FindSlot(scope, variable->name);
         if (leaf.slot >= 0) {
            leaf.kind = Leaf::SLOT;
         } else {
            leaf.slot = 0;
         }
      }
      return leaf;
   }

   Step& Push(Code code, int stack_change) {
      depth += stack_change;
      deepest = std::max(deepest, static_cast<size_t>(std::max(depth, 0)));
      Step step;
      step.code = code;
      step.index = 0;
      step.constant = 0.0;
      step.target = 0;
      program.steps.push_back(step);
      return program.steps.back();
   }

   CompiledBody& program;
   int depth = 0;
};

std::unique_ptr<CompiledBody> CompiledBody::Compile(const CustomFunction& function) {
   if (function.body == nullptr || function.parameters.size() != function.arguments.size()) {
      return nullptr;
   }
   std::unique_ptr<CompiledBody> program(new CompiledBody());
   Compiler compiler(*program);
   Scope scope = compiler.OpenScope(function.parameters);
   for (const std::string& parameter : function.parameters) {
      program->argument_slots.push_back(static_cast<size_t>(Compiler::FindSlot(scope, parameter)));
   }
   if (!compiler.Emit(function.body, scope)) {
      return nullptr;
   }
   program->stack.resize(compiler.deepest + 1);
   return program;
}

int CompiledBody::Run(double* result) {
   using namespace arithmetic;
   const Step* const first = steps.data();
   const Step* const last = first + steps.size();
   double* const slot = slots.data();
   // The entry above the top of the stack: next[-1] is the top value.
   double* next = stack.data();
   int bits = 0;
   for (const Step* step = first; step != last; ++step) {
      switch (step->code) {
         case CONSTANT:
            *next++ = step->constant;
            break;
         case LOAD:
            *next++ = slot[step->index];
            break;
         case MISSING: {
            // Its own node raises the error, with its own message.
            static const valuemap no_values;
            double value = 0.0;
            step->variable->Evaluate(no_values, &value);
            *next++ = value;
            break;
         }
         case NO_ROOT:
            *next++ = 0.0;
            bits |= ERROR_BIT;
            break;
         case NEGATE:
            next[-1] = Negate(next[-1]);
            break;
         case ADD:
            next[-2] = Add(next[-2], next[-1]);
            --next;
            break;
         case ADD_K:
            next[-1] = Add(next[-1], step->constant);
            break;
         case ADD_S:
            next[-1] = Add(next[-1], slot[step->index]);
            break;
         case ADD_FROM_K:
            next[-1] = Add(step->constant, next[-1]);
            break;
         case ADD_FROM_S:
            next[-1] = Add(slot[step->index], next[-1]);
            break;
         case SUBTRACT:
            next[-2] = Subtract(next[-2], next[-1]);
            --next;
            break;
         case SUBTRACT_K:
            next[-1] = Subtract(next[-1], step->constant);
            break;
         case SUBTRACT_S:
            next[-1] = Subtract(next[-1], slot[step->index]);
            break;
         case SUBTRACT_FROM_K:
            next[-1] = Subtract(step->constant, next[-1]);
            break;
         case SUBTRACT_FROM_S:
            next[-1] = Subtract(slot[step->index], next[-1]);
            break;
         case MULTIPLY:
            next[-2] = Multiply(next[-2], next[-1]);
            --next;
            break;
         case MULTIPLY_K:
            next[-1] = Multiply(next[-1], step->constant);
            break;
         case MULTIPLY_S:
            next[-1] = Multiply(next[-1], slot[step->index]);
            break;
         case MULTIPLY_FROM_K:
            next[-1] = Multiply(step->constant, next[-1]);
            break;
         case MULTIPLY_FROM_S:
            next[-1] = Multiply(slot[step->index], next[-1]);
            break;
         case DIVIDE:
            if (ZeroDivisor(next[-2], next[-1])) {
               bits |= UNDEFINED_BIT;
            }
            next[-2] = Divide(next[-2], next[-1]);
            --next;
            break;
         case DIVIDE_K:
            if (ZeroDivisor(next[-1], step->constant)) {
               bits |= UNDEFINED_BIT;
            }
            next[-1] = Divide(next[-1], step->constant);
            break;
         case DIVIDE_S:
            if (ZeroDivisor(next[-1], slot[step->index])) {
               bits |= UNDEFINED_BIT;
            }
            next[-1] = Divide(next[-1], slot[step->index]);
            break;
         case DIVIDE_FROM_K:
            if (ZeroDivisor(step->constant, next[-1])) {
               bits |= UNDEFINED_BIT;
            }
            next[-1] = Divide(step->constant, next[-1]);
            break;
         case DIVIDE_FROM_S:
            if (ZeroDivisor(slot[step->index], next[-1])) {
               bits |= UNDEFINED_BIT;
            }
            next[-1] = Divide(slot[step->index], next[-1]);
            break;
         case UNARY:
            // Computed even outside the domain: the bit already makes the
            // value one nobody reads, and the math functions only return
            // NaN or an infinity there.
            if (step->unary->undefined(next[-1])) {
               bits |= UNDEFINED_BIT;
            }
            next[-1] = step->unary->value(next[-1]);
            break;
         case BINARY:
            if (step->binary->undefined(next[-2], next[-1])) {
               bits |= UNDEFINED_BIT;
            }
            next[-2] = step->binary->value(next[-2], next[-1]);
            --next;
            break;
         case BINARY_K:
            if (step->binary->undefined(next[-1], step->constant)) {
               bits |= UNDEFINED_BIT;
            }
            next[-1] = step->binary->value(next[-1], step->constant);
            break;
         case BINARY_S:
            if (step->binary->undefined(next[-1], slot[step->index])) {
               bits |= UNDEFINED_BIT;
            }
            next[-1] = step->binary->value(next[-1], slot[step->index]);
            break;
         case BEGIN_CALL:
            saved[step->index] = bits;
            bits = 0;
            break;
         case BIND:
            if (bits != 0) {
               // The argument's value stays as the call's (unread) value.
               step = first + step->target - 1;
            } else {
               slot[step->index] = *--next;
            }
            break;
         case END_CALL:
            bits |= saved[step->index];
            break;
      }
   }
   int status = StatusOf(bits);
   if (status == EVAL_SUCCESS) {
      *result = next[-1];
   }
   return status;
}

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
//
// While compiling, an intermediate value's register is numbered from -1
// down, by how many are in use below it (they are freed in the reverse order
// they were taken, like a stack); once the number of parameter slots and
// constants is known they are moved above those.
class CompiledBody::Compiler {
public:
   explicit Compiler(CompiledBody& program) : program(program) {}

   // A fresh slot for every distinct name of parameters.
   Scope OpenScope(const std::vector<std::string>& parameters) {
      Scope scope;
      for (const std::string& parameter : parameters) {
         if (FindSlot(scope, parameter) < 0) {
            scope.emplace_back(parameter, static_cast<int>(program.registers.size()));
            program.registers.push_back(0.0);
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

   // Appends the steps of node and sets *location to the register that
   // holds its value after them.
   bool Emit(FunctionBase* node, const Scope& scope, int* location) {
      if (ConstantFunction* constant = dynamic_cast<ConstantFunction*>(node)) {
         *location = static_cast<int>(program.registers.size());
         program.registers.push_back(constant->value);
         return true;
      }
      if (VariableFunction* variable = dynamic_cast<VariableFunction*>(node)) {
         *location = FindSlot(scope, variable->name);
         if (*location < 0) {
            *location = TakeIntermediate();
            Push(MISSING, *location).variable = variable;
         }
         return true;
      }
      if (Function* function = dynamic_cast<Function*>(node)) {
         if (function->root == nullptr) {
            *location = TakeIntermediate();
            Push(NO_ROOT, *location);
            return true;
         }
         return Emit(function->root, scope, location);
      }
      if (UnaryFunction* unary = dynamic_cast<UnaryFunction*>(node)) {
         return unary->operation != nullptr && EmitUnary(*unary, scope, location);
      }
      if (BinaryFunction* binary = dynamic_cast<BinaryFunction*>(node)) {
         return binary->operation != nullptr && EmitBinary(*binary, scope, location);
      }
      if (CustomFunction* call = dynamic_cast<CustomFunction*>(node)) {
         return EmitCall(*call, scope, location);
      }
      return false;
   }

   bool EmitUnary(UnaryFunction& unary, const Scope& scope, int* location) {
      const int mark = in_use;
      int operand = 0;
      if (!Emit(unary.child, scope, &operand)) {
         return false;
      }
      const UnaryOperation* operation = unary.operation;
      Code code = UNARY;
      if (operation == &unary_operations[UNARY_NEGATE]) {
         code = NEGATE;
      } else if (operation == &unary_operations[UNARY_SQUARE_ROOT]) {
         code = SQUARE_ROOT;
      } else if (operation == &unary_operations[UNARY_ABSOLUTE_VALUE]) {
         code = ABSOLUTE_VALUE;
      } else if (operation == &unary_operations[UNARY_SINE]) {
         code = SINE;
      } else if (operation == &unary_operations[UNARY_COSINE]) {
         code = COSINE;
      } else if (operation->undefined == arithmetic::Never) {
         code = TOTAL_UNARY;
      }
      in_use = mark;
      *location = TakeIntermediate();
      Step& step = Push(code, *location);
      step.left = operand;
      step.unary = operation;
      return true;
   }

   bool EmitBinary(BinaryFunction& binary, const Scope& scope, int* location) {
      static_assert(BINARY_ADD == 0 && BINARY_SUBTRACT == 1 && BINARY_MULTIPLY == 2 && BINARY_DIVIDE == 3 &&
                       BINARY_POWER == 5,
                    "the operators done in line have these places in the table");
      static const Code in_line[] = {ADD, SUBTRACT, MULTIPLY, DIVIDE, BINARY, POWER};
      const int mark = in_use;
      int left = 0;
      int right = 0;
      if (!Emit(binary.left, scope, &left) || !Emit(binary.right, scope, &right)) {
         return false;
      }
      const size_t kind = static_cast<size_t>(binary.operation - binary_operations);
      Code code = kind < sizeof(in_line) / sizeof(in_line[0]) ? in_line[kind] : BINARY;
      if (code == POWER && WholePositiveConstant(binary.right)) {
         code = POWER_WHOLE;
      }
      in_use = mark;
      *location = TakeIntermediate();
      Step& step = Push(code, *location);
      step.left = left;
      step.right = right;
      step.binary = binary.operation;
      return true;
   }

   // The caller's bits are kept aside while the arguments and the body run
   // with none, so that the first argument that sets one decides the call.
   // The call's value is the body's.
   bool EmitCall(CustomFunction& call, const Scope& scope, int* location) {
      if (call.body == nullptr || call.arguments.size() != static_cast<size_t>(call.num_args) ||
          call.parameters.size() != call.arguments.size()) {
         return false;
      }
      const int mark = in_use;
      const int saved_index = static_cast<int>(program.saved.size());
      program.saved.push_back(0);
      Push(BEGIN_CALL, saved_index);
      Scope inner = OpenScope(call.parameters);
      std::vector<size_t> binds;
      for (size_t i = 0; i < call.arguments.size(); ++i) {
         int argument = 0;
         if (!Emit(call.arguments[i], scope, &argument)) {
            return false;
         }
         binds.push_back(program.steps.size());
         Push(BIND, FindSlot(inner, call.parameters[i])).left = argument;
         in_use = mark;
      }
      if (!Emit(call.body, inner, location)) {
         return false;
      }
      const size_t end = program.steps.size();
      Push(END_CALL, saved_index);
      for (size_t bind : binds) {
         program.steps[bind].jump = end;
      }
      return true;
   }

   // Gives the intermediate values their registers above the slots and
   // constants.
   void PlaceIntermediates(int* result_register) {
      const int first = static_cast<int>(program.registers.size());
      auto place = [first](int& index) {
         if (index < 0) {
            index = first + (-1 - index);
         }
      };
      for (Step& step : program.steps) {
         if (step.code != BEGIN_CALL && step.code != END_CALL) {
            place(step.target);
         }
         place(step.left);
         place(step.right);
      }
      place(*result_register);
      program.registers.resize(program.registers.size() + static_cast<size_t>(most_in_use), 0.0);
   }

private:
   // Whether node is a constant for which the domain rule of '^' holds for
   // no base: positive, whole and within an int.
   static bool WholePositiveConstant(FunctionBase* node) {
      while (Function* function = dynamic_cast<Function*>(node)) {
         node = function->root;
      }
      ConstantFunction* constant = dynamic_cast<ConstantFunction*>(node);
      if (constant == nullptr) {
         return false;
      }
      const double exponent = constant->value;
      return exponent > 0.0 && exponent < 2147483648.0 && static_cast<double>(static_cast<int>(exponent)) == exponent;
   }

   int TakeIntermediate() {
      ++in_use;
      most_in_use = std::max(most_in_use, in_use);
      return -in_use;
   }

   Step& Push(Code code, int target) {
      Step step;
      step.code = code;
      step.target = target;
      step.left = 0;
      step.right = 0;
      step.jump = 0;
      program.steps.push_back(step);
      return program.steps.back();
   }

   CompiledBody& program;
   int in_use = 0;
   int most_in_use = 0;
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
   int result_register = 0;
   if (!compiler.Emit(function.body, scope, &result_register)) {
      return nullptr;
   }
   compiler.PlaceIntermediates(&result_register);
   program->result_register = result_register;
   return program;
}

int CompiledBody::Run(double* result) {
   using namespace arithmetic;
   const Step* const first = steps.data();
   const Step* const last = first + steps.size();
   double* const r = registers.data();
   int bits = 0;
   for (const Step* step = first; step != last; ++step) {
      const double left = r[step->left];
      switch (step->code) {
         case MISSING: {
            // Its own node raises the error, with its own message.
            static const valuemap no_values;
            double value = 0.0;
            step->variable->Evaluate(no_values, &value);
            r[step->target] = value;
            break;
         }
         case NO_ROOT:
            r[step->target] = 0.0;
            bits |= ERROR_BIT;
            break;
         case NEGATE:
            r[step->target] = Negate(left);
            break;
         case ADD:
            r[step->target] = Add(left, r[step->right]);
            break;
         case SUBTRACT:
            r[step->target] = Subtract(left, r[step->right]);
            break;
         case MULTIPLY:
            r[step->target] = Multiply(left, r[step->right]);
            break;
         case DIVIDE: {
            const double right = r[step->right];
            if (ZeroDivisor(left, right)) {
               bits |= UNDEFINED_BIT;
            }
            r[step->target] = Divide(left, right);
            break;
         }
         case POWER: {
            const double right = r[step->right];
            if (PowerUndefined(left, right)) {
               bits |= UNDEFINED_BIT;
            }
            r[step->target] = Power(left, right);
            break;
         }
         case POWER_WHOLE:
            r[step->target] = Power(left, r[step->right]);
            break;
         // A one-operand operation is computed even outside its domain: the
         // bit already makes the value one nobody reads, and the math
         // functions only return NaN or an infinity there.
         case SQUARE_ROOT:
            if (Negative(left)) {
               bits |= UNDEFINED_BIT;
            }
            r[step->target] = SquareRoot(left);
            break;
         case ABSOLUTE_VALUE:
            r[step->target] = AbsoluteValue(left);
            break;
         case SINE:
            r[step->target] = Sine(left);
            break;
         case COSINE:
            r[step->target] = Cosine(left);
            break;
         case TOTAL_UNARY:
            r[step->target] = step->unary->value(left);
            break;
         case UNARY:
            if (step->unary->undefined(left)) {
               bits |= UNDEFINED_BIT;
            }
            r[step->target] = step->unary->value(left);
            break;
         case BINARY: {
            const double right = r[step->right];
            if (step->binary->undefined(left, right)) {
               bits |= UNDEFINED_BIT;
            }
            r[step->target] = step->binary->value(left, right);
            break;
         }
         case BEGIN_CALL:
            saved[step->target] = bits;
            bits = 0;
            break;
         case BIND:
            if (bits != 0) {
               // The body is skipped; the call's (unread) value is whatever
               // its register held.
               step = first + step->jump - 1;
            } else {
               r[step->target] = left;
            }
            break;
         case END_CALL:
            bits |= saved[step->target];
            break;
      }
   }
   int status = StatusOf(bits);
   if (status == EVAL_SUCCESS) {
      *result = r[result_register];
   }
   return status;
}

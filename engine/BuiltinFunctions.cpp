#include "engine/BuiltinFunctions.h"

#include <cmath>
#include <cstring>

#include "engine/BinaryFunction.h"
#include "engine/UnaryFunction.h"

namespace {

template <class Node>
FunctionBase* MakeUnary(FunctionBase* child) {
   return new Node(child);
}

template <class Node>
FunctionBase* MakeBinary(FunctionBase* left, FunctionBase* right) {
   return new Node(left, right);
}

// Every comparison below is an IEEE comparison: false when a NaN takes part,
// so a NaN operand passes the domain tests and comes out as the value.

bool OutsideUnitRange(double v) {
   return v < -1.0 || v > 1.0;
}
bool NotPositive(double v) {
   return v <= 0.0;
}

double Ceil(double v) {
   return std::ceil(v);
}
double Floor(double v) {
   return std::floor(v);
}
double Tangent(double v) {
   return std::tan(v);
}
double ArcSine(double v) {
   return std::asin(v);
}
double ArcCosine(double v) {
   return std::acos(v);
}
double ArcTangent(double v) {
   return std::atan(v);
}
double Logarithm10(double v) {
   return std::log10(v);
}
double NaturalLogarithm(double v) {
   return std::log(v);
}

bool NeverBoth(double, double) {
   return false;
}
bool BaseLogarithmUndefined(double l, double r) {
   return l <= 0.0 || r <= 0.0 || std::log10(r) == 0.0;
}

double Modulus(double l, double r) {
   return std::fmod(l, r);
}
double ArcTangent2(double l, double r) {
   return std::atan2(l, r);
}
double BaseLogarithm(double l, double r) {
   return std::log10(l) / std::log10(r);
}

}  // namespace

using namespace arithmetic;

constexpr UnaryOperation unary_operations[UNARY_KIND_COUNT] = {
   // call name  text name  value             undefined when    node
   {nullptr, "-", Negate, Never, MakeUnary<NegateFunction>},
   {"ceil", "ceil", Ceil, Never, MakeUnary<CeilFunction>},
   {"floor", "floor", Floor, Never, MakeUnary<FloorFunction>},
   {"sin", "sin", Sine, Never, MakeUnary<SineFunction>},
   {"cos", "cos", Cosine, Never, MakeUnary<CosineFunction>},
   {"tan", "tan", Tangent, Never, MakeUnary<TangentFunction>},
   {"asin", "asin", ArcSine, OutsideUnitRange, MakeUnary<ArcSineFunction>},
   {"acos", "acos", ArcCosine, OutsideUnitRange, MakeUnary<ArcCosineFunction>},
   {"atan", "atan", ArcTangent, Never, MakeUnary<ArcTangentFunction>},
   {"sqrt", "sqrt", SquareRoot, Negative, MakeUnary<SquareRootFunction>},
   {"fabs", "fabs", AbsoluteValue, Never, MakeUnary<AbsoluteValueFunction>},
   {"log", "log10", Logarithm10, NotPositive, MakeUnary<Logarithm10Function>},
   {"ln", "ln", NaturalLogarithm, NotPositive, MakeUnary<NaturalLogarithmFunction>},
};

constexpr BinaryOperation binary_operations[BINARY_KIND_COUNT] = {
   // call name  infix  wrap l  wrap r  needs () value  undefined when  node
   {nullptr, " + ", false, false, true, Add, NeverBoth, MakeBinary<AddFunction>},
   {nullptr, " - ", false, true, true, Subtract, NeverBoth, MakeBinary<SubtractFunction>},
   {nullptr, " * ", true, true, false, Multiply, NeverBoth, MakeBinary<MultiplyFunction>},
   {nullptr, " / ", true, true, true, Divide, ZeroDivisor, MakeBinary<DivideFunction>},
   {"fmod", nullptr, false, false, false, Modulus, ZeroDivisor, MakeBinary<ModulusFunction>},
   {"pow", " ^ ", true, true, false, Power, PowerUndefined, MakeBinary<PowerFunction>},
   {"atan2", nullptr, false, false, false, ArcTangent2, NeverBoth, MakeBinary<ArcTangent2Function>},
   {"logb", nullptr, false, false, false, BaseLogarithm, BaseLogarithmUndefined, MakeBinary<BaseLogarithmFunction>},
};

namespace {

// An operation is called by its call name, and also by the name its text
// form shows where that differs (log prints as log10), so that whatever the
// program prints, a listing or a help text, can be typed back. An infix
// operator's text is no call.
bool CalledBy(const UnaryOperation& operation, const char* name) {
   return operation.call_name != nullptr &&
          (strcmp(operation.call_name, name) == 0 || strcmp(operation.text_name, name) == 0);
}

bool CalledBy(const BinaryOperation& operation, const char* name) {
   return operation.call_name != nullptr && strcmp(operation.call_name, name) == 0;
}

template <class Operation, size_t count>
const Operation* FindCalledBy(const Operation (&table)[count], const char* name) {
   for (const Operation& operation : table) {
      if (CalledBy(operation, name)) {
         return &operation;
      }
   }
   return nullptr;
}

}  // namespace

const UnaryOperation* FindUnaryOperation(const char* name) {
   return FindCalledBy(unary_operations, name);
}

const BinaryOperation* FindBinaryOperation(const char* name) {
   return FindCalledBy(binary_operations, name);
}

std::vector<const char*> UnaryCallNames() {
   std::vector<const char*> names;
   for (const UnaryOperation& operation : unary_operations) {
      if (operation.call_name != nullptr) {
         names.push_back(operation.call_name);
         if (strcmp(operation.text_name, operation.call_name) != 0) {
            names.push_back(operation.text_name);
         }
      }
   }
   return names;
}

std::vector<const char*> BinaryCallNames() {
   std::vector<const char*> names;
   for (const BinaryOperation& operation : binary_operations) {
      if (operation.call_name != nullptr) {
         names.push_back(operation.call_name);
      }
   }
   return names;
}

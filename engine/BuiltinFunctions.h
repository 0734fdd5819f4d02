#ifndef ENGINE_BUILTINFUNCTIONS_H
#define ENGINE_BUILTINFUNCTIONS_H

#include <cmath>
#include <vector>

class FunctionBase;

// The operations of the expression language in two tables, one per number
// of operands: how each is called, how it prints, its value and its domain
// rule. The node classes and the parser walk these tables; nothing else
// names an operation.

enum UnaryKind {
   UNARY_NEGATE,
   UNARY_CEIL,
   UNARY_FLOOR,
   UNARY_SINE,
   UNARY_COSINE,
   UNARY_TANGENT,
   UNARY_ARC_SINE,
   UNARY_ARC_COSINE,
   UNARY_ARC_TANGENT,
   UNARY_SQUARE_ROOT,
   UNARY_ABSOLUTE_VALUE,
   UNARY_LOGARITHM_10,
   UNARY_NATURAL_LOGARITHM,
   UNARY_KIND_COUNT
};

struct UnaryOperation {
   const char* call_name;  // the name an expression calls it by; null for the negation
   const char* text_name;  // the name its text form shows
   double (*value)(double v);
   bool (*undefined)(double v);  // true outside the domain
   FunctionBase* (*make)(FunctionBase* child);
};

extern const UnaryOperation unary_operations[UNARY_KIND_COUNT];

enum BinaryKind {
   BINARY_ADD,
   BINARY_SUBTRACT,
   BINARY_MULTIPLY,
   BINARY_DIVIDE,
   BINARY_MODULUS,
   BINARY_POWER,
   BINARY_ARC_TANGENT_2,
   BINARY_BASE_LOGARITHM,
   BINARY_KIND_COUNT
};

struct BinaryOperation {
   const char* call_name;  // the name of its two-argument call form; null for + - * /
   const char* infix;      // " + " etc.; null when it prints as a call "name(l , r)"
   bool wrap_left;         // an operand that asks for parentheses gets them
   bool wrap_right;
   bool needs_parentheses;  // as the operand of an infix operator or a negation
   double (*value)(double l, double r);
   bool (*undefined)(double l, double r);  // true outside the domain
   FunctionBase* (*make)(FunctionBase* left, FunctionBase* right);
};

extern const BinaryOperation binary_operations[BINARY_KIND_COUNT];

// The value and domain rules of the operations the compiled evaluator of
// user function bodies performs in line (the common ones), shared with their
// table rows so that both give the same results. Every comparison is an
// IEEE comparison: false when a NaN takes part, so a NaN operand passes the
// domain tests and comes out as the value.
namespace arithmetic {

// The domain rule of an operation defined everywhere.
inline bool Never(double) {
   return false;
}

inline double Negate(double v) {
   return -v;
}
inline double Add(double l, double r) {
   return l + r;
}
inline double Subtract(double l, double r) {
   return l - r;
}
inline double Multiply(double l, double r) {
   return l * r;
}
inline double Divide(double l, double r) {
   return l / r;
}
// An IEEE comparison: -0 is a zero divisor too, a NaN is not.
inline bool ZeroDivisor(double, double r) {
   return r == 0.0;
}
inline double Power(double l, double r) {
   return std::pow(l, r);
}
// A zero base needs a positive exponent. A negative base needs a whole
// exponent that fits a 32-bit int; a NaN or a whole exponent beyond that
// range counts as not whole.
inline bool PowerUndefined(double l, double r) {
   if (l == 0.0 && r <= 0.0) {
      return true;
   }
   if (l < 0.0) {
      bool representable = r > -2147483649.0 && r < 2147483648.0;
      return !representable || static_cast<double>(static_cast<int>(r)) != r;
   }
   return false;
}
inline double SquareRoot(double v) {
   return std::sqrt(v);
}
inline bool Negative(double v) {
   return v < 0.0;
}
inline double AbsoluteValue(double v) {
   return std::fabs(v);
}
inline double Sine(double v) {
   return std::sin(v);
}
inline double Cosine(double v) {
   return std::cos(v);
}

}  // namespace arithmetic

// The operation an expression calls by name with one or two arguments; null
// when no built-in of that arity has the name. A one-argument operation is
// called by its call name and by its text name (log and log10 alike).
const UnaryOperation* FindUnaryOperation(const char* name);
const BinaryOperation* FindBinaryOperation(const char* name);
// Every name the two lookups above accept, in table order. The tables are
// constant data, ready before any start-up code asks.
std::vector<const char*> UnaryCallNames();
std::vector<const char*> BinaryCallNames();

#endif

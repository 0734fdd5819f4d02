#ifndef ENGINE_FUNCTIONBASE_H
#define ENGINE_FUNCTIONBASE_H

#include <map>
#include <set>
#include <string>
#include <vector>

// Variable name to value: the console's store, a plot's sample variable and
// the parameters of one user function call are each one.
typedef std::map<std::string, double> valuemap;

// Statuses of FunctionBase::Evaluate.
enum {
   EVAL_SUCCESS = 0,    // a value was written to the result
   EVAL_UNDEFINED = 1,  // an argument lies outside an operation's domain
   EVAL_ERROR = 2       // there was nothing to evaluate
};

// The abstract expression node. A node owns its operands; operands are never
// shared between nodes or trees, and a node never changes once built.
class FunctionBase {
public:
   int num_args;
   // Names of the variables below this node, copied when it was built.
   std::set<std::string> inputs;

   FunctionBase() : num_args(0) {}
   FunctionBase(const FunctionBase&) = delete;
   FunctionBase& operator=(const FunctionBase&) = delete;
   virtual ~FunctionBase() = default;

   // *result is written only with EVAL_SUCCESS. A variable missing from
   // values throws TalvenError.
   virtual int Evaluate(const valuemap& values, double* result) = 0;
   // A deep copy owned by the caller.
   virtual FunctionBase* Clone() = 0;
   // The nodes below this one; the pointers are not owned by the caller.
   virtual std::vector<FunctionBase*> Terms() = 0;
   // Whether node lies strictly below this one (compared by address).
   virtual bool Contains(FunctionBase* node) = 0;
   virtual bool IsConstant() = 0;
   virtual bool CanEvaluate(const valuemap& values) = 0;
   // Whether a parent that puts this node beside an infix operator or after
   // a negation wraps it in parentheses.
   virtual bool NeedsParentheses() = 0;
   virtual std::string ToString() = 0;
   // A new tree with every part computable from values folded into a
   // constant, owned by the caller; null when such a part is undefined.
   virtual FunctionBase* Simplify(const valuemap& values) = 0;
};

#endif

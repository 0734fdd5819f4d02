#ifndef ENGINE_CUSTOMFUNCTION_H
#define ENGINE_CUSTOMFUNCTION_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CompiledBody.h"
#include "engine/FunctionBase.h"
#include "engine/FunctionNames.h"

class Function;

// Deepest chain of user functions one call may go through: f1(x) = x, then
// each fN(x) = f<N-1>(x) + 1, makes a call of fN go through N. Every call
// keeps a copy of its definition's body, calls in it included, so a chain
// costs memory in proportion to the square of its length; the limit keeps a
// chain of any length quick to refuse.
const int MAX_CALL_DEPTH = 100;
// Deepest nesting of nodes a call may reach through the bodies it copies.
// Evaluating, copying and deleting a tree recurse once per level; this
// keeps every such walk well inside the stack.
const int MAX_TREE_DEPTH = 10000;

// A user function. One class, two roles: a definition registered by name in
// user_function_set, which owns it; and a call node in an expression tree,
// which owns its argument trees and a private copy of its definition's body.
// Both evaluate alike: each argument in the caller's values, bound to the
// parameter of its position in a fresh map, and the body with that map alone.
class CustomFunction : public FunctionBase {
public:
   std::string definition;
   std::string name;
   std::vector<std::string> parameters;
   std::vector<FunctionBase*> arguments;  // owned
   FunctionBase* body;                    // owned
   bool registered;
   // A definition made by Simplify is part of its caller's tree as well as
   // registered; the tree owns it, so the set only ever unregisters it.
   bool held_by_tree;
   // How many user functions a call of this node goes through (itself
   // included), how deep its nodes nest and how many there are, the bodies
   // it holds included. All are known once the node is made, so a tree that
   // holds it is measured without walking into its body.
   int call_depth;
   int depth;
   long node_count;
   // Whether evaluation may run the flattened body (CompiledBody) in place
   // of walking the tree; the results are the same. Off only to compare the
   // two ways.
   static bool use_compiled_bodies;

   // A definition from a line such as "f(x,y) = x + y".
   explicit CustomFunction(const std::string& definition);
   // A call node. With clone the arguments are copied; without, they are
   // taken over, but only when the node is made: a refused call leaves them
   // to the caller.
   CustomFunction(const std::string& name, const std::vector<FunctionBase*>& arguments, bool clone);
   // A registered definition from ready parts, taken over (made by Simplify).
   CustomFunction(const std::string& name, const std::vector<std::string>& parameters,
                  const std::vector<FunctionBase*>& arguments, FunctionBase* body);
   // A registered definition whose parameters are the body's variable names;
   // the body is taken over.
   CustomFunction(const std::string& name, Function* body);
   ~CustomFunction() override;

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

   // Evaluate by walking the tree node by node, never the flattened body.
   int EvaluateTree(const valuemap& values, double* result);
   // The flattened body, once made; null before and where it cannot be.
   const CompiledBody* Compiled() const {
      return compiled.get();
   }

   // "name(p1,p2) = body", as the console lists definitions.
   std::string DefinitionString();
   void Clear();
   void Parse(const std::string& text);

private:
   // The body flattened once it is evaluated a second time: a console line
   // is evaluated once and never pays for it, a plot samples hundreds of
   // times. The tree never changes once made, so neither does the program.
   std::unique_ptr<CompiledBody> compiled;
   int evaluations = 0;
   bool compile_refused = false;
   // Per argument, made with the program: the name of the variable the
   // argument is (as a definition's are), read straight from the caller's
   // values; null for any other argument, which is evaluated as a tree.
   std::vector<const std::string*> argument_variables;

   // Replaces an older definition of the same name and enters this one.
   void Register();
   void FindArgumentVariables();
   // Sets call_depth and depth for a node over these parts.
   void MeasureReach(FunctionBase* reached_body, const std::vector<FunctionBase*>& reached_arguments);
};

// Deletes every registered definition; user_function_set is empty afterwards.
void ClearUserFunctions();

// Held while a tree is simplified. Simplifying registers definitions, and a
// registration replaces an older definition of the same name, which may be
// the very definition (or own the very body) being simplified further up the
// stack: while any scope is open, replaced definitions are only unregistered,
// and they are deleted when the outermost scope closes.
class SimplifyScope {
public:
   SimplifyScope();
   ~SimplifyScope();
   SimplifyScope(const SimplifyScope&) = delete;
   SimplifyScope& operator=(const SimplifyScope&) = delete;
};

#endif

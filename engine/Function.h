#ifndef ENGINE_FUNCTION_H
#define ENGINE_FUNCTION_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/BuiltinFunctions.h"
#include "engine/FunctionBase.h"

// Longest expression text accepted, blanks not counted. The parser rewrites
// its working text once per operator and every node copies the variable
// names below it, so a line of unbounded length would stall the program for
// minutes and build a tree too deep to evaluate on the stack.
const int MAX_EXPRESSION_LENGTH = 4096;
// Deepest nesting of parentheses and call arguments: each level parses in a
// nested Function, one level of recursion each.
const int MAX_NESTING_DEPTH = 100;
// Every call of a user function copies its definition's body, and calls of
// calls multiply the copies, so three short definition lines can ask for
// billions of nodes. The nodes copied while one line parses are counted, and
// the line is refused beyond this many.
const long MAX_COPIED_NODES_PER_LINE = 1000000;

// Counts nodes copied from user function bodies against the allowance of the
// line being parsed; false once the line has copied too many. Copies made
// outside a parse are not counted.
bool ChargeCopiedNodes(long count);
// Whether count more copied nodes would still fit the line's allowance.
bool CopiedNodesAllowed(long count);

// A parsed expression: it keeps its text, owns its tree and forwards every
// node operation to the tree's root.
//
// Parsing rewrites a working copy of the text in passes. Each pass replaces
// the pieces of one kind at the outermost level by a function symbol
// ("$f" number "$") that names the node built for the piece in the lookup
// table; at the end one symbol remains and its node is the root. Every
// parenthesised group and every call argument parses in a nested Function.
class Function : public FunctionBase {
public:
   std::string text;
   std::string parse_string;
   FunctionBase* root;
   // Symbol to node, for every node this Function's passes built. Never owns:
   // during a parse the nodes are reachable only through it, afterwards they
   // all lie in the tree under root.
   std::map<std::string, FunctionBase*> lookup_table;
   unsigned next_symbol;
   char symbol_buffer[128];
   // The function names known when the parse started. Every Function of a
   // parse and every copy of it share one read-only set: a set per node
   // would cost memory in proportion to nodes times registered functions.
   std::shared_ptr<const std::set<std::string>> function_set;

   // Parses text; every parse error is a TalvenError, already logged, and
   // leaves nothing of the parse behind.
   explicit Function(const std::string& text);
   // A complete, independent copy of f.
   explicit Function(Function* f);
   ~Function() override;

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

   void Clear();
   // Deletes the nodes of an unfinished parse, each exactly once.
   void ClearLookupTable();

   void ParseCheck();
   void ParseConstants();
   void ParseVariables();
   void ParseGroups();
   void ParseFunctionArguments();
   void ParseFunctionCalls();
   void ParseExponentiation();
   void ParseMultiplication();
   void ParseDivision();
   void ParseAddSubtract();
   void ParseFinal();

   void GetLeftAndRightTerms(const char* s, int index, int* left_start, int* right_end, FunctionBase** left,
                             FunctionBase** right);
   std::string ParseArgumentList(const std::string& list);
   std::vector<FunctionBase*> ParseArgumentListSymbols(const std::string& list);

private:
   void Parse(const std::string& text);

   // Enters a new symbol with no node yet and returns its table entry. The
   // node is stored there once built, so a node whose construction fails
   // never has to be taken back out of the table.
   std::map<std::string, FunctionBase*>::iterator NewSymbol();
   FunctionBase* LookupSymbol(unsigned number);
   // Puts a new symbol in place of length characters of s at pos, for the
   // node that make builds, and returns the symbol's length.
   template <class Make>
   size_t Substitute(std::string& s, size_t pos, size_t length, Make make);
   // Builds the node of kind from the symbols on both sides of the operator
   // at index and puts its symbol in their place; returns where the symbol
   // starts.
   size_t CombineOperands(std::string& s, size_t index, BinaryKind kind, size_t* symbol_length);
   // Builds one operator node for every op (in operators) of the outermost
   // level, scanning from the left.
   void ParseLeftToRight(const char* operators);
};

// Every function name an expression may call: the registered user functions
// and the built-ins.
std::set<std::string> GetFunctionSet();
// The same names as one shared, read-only set, made again only when the
// registered names have changed since the last call.
std::shared_ptr<const std::set<std::string>> SharedFunctionSet();

#endif

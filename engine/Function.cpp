/*
 * Turns expression text into a tree of FunctionBase nodes by rewriting a working string. Each pass
 * replaces what it recognises with a symbol "$f<n>$", and the lookup table maps that symbol to the
 * node built, so later passes see every operand as a symbol. Parse runs the passes in a fixed
 * order: check, constants, variables, groups, call arguments, calls and negation, then ^, *, /,
 * and + and - together. Groups, call arguments and negated calls are parsed by nested Function
 * objects. The file-level counters follow how deep these nest and how many user-function nodes one
 * line copies. On failure the built nodes are deleted and the error goes on; on success the last
 * symbol's node becomes root, and the FunctionBase methods forward to it.
 */
#include "engine/Function.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>

#include "core/TalvenError.h"
#include "core/TextFormat.h"
#include "engine/BinaryFunction.h"
#include "engine/ConstantFunction.h"
#include "engine/CustomFunction.h"
#include "engine/FunctionNames.h"
#include "engine/ParseText.h"
#include "engine/UnaryFunction.h"
#include "engine/VariableFunction.h"

namespace {

// Nested Functions parse inside their parent's parse; this counts the levels.
int parse_depth = 0;
// Nodes copied from user function bodies since the outermost parse began.
long copied_nodes = 0;

// Raises parse_depth for the life of one Parse call. The destructor lowers it on a normal return
// and on a throw alike, so a failed nested parse leaves the count correct.
struct ParseDepthGuard {
   ParseDepthGuard() {
      ++parse_depth;
   }
   ~ParseDepthGuard() {
      --parse_depth;
   }
};

using namespace parse_text;

// Reads a function symbol "$f<number>$" at pos. The numbers are ours and
// never large; a runaway digit string is refused rather than overflowed.
bool ReadSymbol(const std::string& s, size_t pos, unsigned* number, size_t* length) {
   if (At(s, pos) != '$' || At(s, pos + 1) != 'f') {
      return false;
   }
   size_t i = pos + 2;
   unsigned value = 0;
   size_t digits = 0;
   while (IsDigit(At(s, i))) {
      // Nine digits keep value below 10^9, which fits a 32-bit unsigned, so the accumulation
      // cannot wrap.
      if (++digits > 9) {
         return false;
      }
      value = value * 10 + static_cast<unsigned>(s[i] - '0');
      ++i;
   }
   // A symbol needs at least one digit and the closing '$'. "$f12$" gives number 12 and length 5,
   // while "$f$" and "$f12" are refused.
   if (digits == 0 || At(s, i) != '$') {
      return false;
   }
   *number = value;
   *length = i + 1 - pos;
   return true;
}

// Length of the symbol at pos; a symbol that does not read back raises
// message.
size_t SymbolLengthOrFail(const std::string& s, size_t pos, const char* message) {
   unsigned number = 0;
   size_t length = 0;
   if (!ReadSymbol(s, pos, &number, &length)) {
      Fail(message);
   }
   return length;
}

// Length of the name at pos; a name that does not read raises message.
size_t NameLengthOrFail(const std::string& s, size_t pos, const char* message) {
   size_t length = ReadName(s, pos);
   if (length == 0) {
      Fail(message);
   }
   return length;
}

// Keeps the parenthesis depth of a scan from the left: '(' and ')' count
// before the character is looked at. True when c stands at the outermost
// level.
bool AtOutermostLevel(char c, int* depth) {
   // The count changes before the test. So the '(' that opens a group already reads as inside it,
   // and the ')' that closes it reads as outside. In "a+(b)" only 'a', '+' and the final ')' are
   // at the outermost level.
   if (c == '(') {
      ++*depth;
   } else if (c == ')') {
      --*depth;
   }
   return *depth == 0;
}

// Length of the number at pos by the language's grammar: an optional '-',
// digits, optionally '.' and more digits, optionally 'e' or 'E' with an
// optional sign and at least one digit. The C library's scanners would also
// take hexadecimal, "inf" and "nan", which are no numbers here.
size_t ScanNumber(const std::string& s, size_t pos) {
   // Worked lengths: "-12.5e+3x" gives 8. "3e" gives 1, because an exponent without digits is left
   // out. "-.5" gives 0, because digits must come before any '.'.
   size_t i = pos;
   if (At(s, i) == '-') {
      ++i;
   }
   size_t digits_start = i;
   while (IsDigit(At(s, i))) {
      ++i;
   }
   if (i == digits_start) {
      return 0;
   }
   if (At(s, i) == '.') {
      ++i;
      while (IsDigit(At(s, i))) {
         ++i;
      }
   }
   if (At(s, i) == 'e' || At(s, i) == 'E') {
      size_t e = i + 1;
      if (At(s, e) == '+' || At(s, e) == '-') {
         ++e;
      }
      if (IsDigit(At(s, e))) {
         while (IsDigit(At(s, e))) {
            ++e;
         }
         i = e;
      }
   }
   return i - pos;
}

// The value of a number the grammar accepted. from_chars ignores the locale,
// which could otherwise make '.' stop the number; values beyond the range of
// a double become infinity or zero as the C library's conversion gives them.
double ReadNumber(const char* text, size_t length) {
   double value = 0.0;
   std::from_chars_result read = std::from_chars(text, text + length, value);
   // On this error from_chars leaves value unchanged, so strtod is asked for the overflow or
   // underflow result instead.
   if (read.ec == std::errc::result_out_of_range) {
      value = strtod(std::string(text, length).c_str(), nullptr);
   }
   return value;
}

// Position of the ')' matching the '(' at open, or npos.
size_t MatchingParenthesis(const std::string& s, size_t open) {
   // FindClosingParenthesis answers an offset from open, or a negative number when the parenthesis
   // is unclosed.
   int offset = FindClosingParenthesis(s.c_str() + open);
   return offset < 0 ? std::string::npos : open + static_cast<size_t>(offset);
}

bool IsNegationPosition(const std::string& s, size_t i) {
   if (i == 0) {
      return true;
   }
   // strchr also matches the terminator, so a '\0' before i is excluded explicitly. A '-' at the
   // start or after another operator negates; after a symbol or a name it subtracts.
   return strchr("+-*/^", s[i - 1]) != nullptr && s[i - 1] != '\0';
}

// The node of a call: a user function hides a built-in of its name; the
// built-ins are chosen by the number of arguments.
FunctionBase* MakeCall(const std::string& name, const std::vector<FunctionBase*>& args) {
   // With clone false the call node takes the argument nodes. They also stay in the lookup table,
   // so if the call is refused, ClearLookupTable still reaches them.
   if (user_function_set.count(name) != 0) {
      return new CustomFunction(name, args, false);
   }
   // Only the argument count picks the built-in kind: one means unary, two means binary, and any
   // other count fails.
   if (args.size() == 1) {
      const UnaryOperation* operation = FindUnaryOperation(name.c_str());
      if (operation == nullptr) {
         Fail(FormatString("Function::ParseFunctionCalls - Function %s passed one argument, but was not found in unary "
                           "functions!\n",
                           name.c_str()));
      }
      return operation->make(args[0]);
   }
   if (args.size() == 2) {
      const BinaryOperation* operation = FindBinaryOperation(name.c_str());
      if (operation == nullptr) {
         Fail(FormatString("Function::ParseFunctionCalls - Function %s passed two arguments, but was not found!\n",
                           name.c_str()));
      }
      return operation->make(args[0], args[1]);
   }
   Fail(FormatString("Function::ParseFunctionCalls - Function %s passed %u arguments, and was not found!\n",
                     name.c_str(), static_cast<unsigned>(args.size())));
}

}  // namespace

// Adds count to the current line's total and answers whether that total is still within
// MAX_COPIED_NODES_PER_LINE. Outside any parse nothing is charged and the answer is true. The
// total is reset when an outermost Parse begins.
bool ChargeCopiedNodes(long count) {
   if (parse_depth == 0) {
      return true;
   }
   copied_nodes += count;
   return copied_nodes <= MAX_COPIED_NODES_PER_LINE;
}

// The same test as ChargeCopiedNodes without charging, so a caller can ask before it copies.
bool CopiedNodesAllowed(long count) {
   return parse_depth == 0 || copied_nodes + count <= MAX_COPIED_NODES_PER_LINE;
}

// User function names plus the unary and binary built-in names. Being a set, a user name equal to
// a built-in appears once.
std::set<std::string> GetFunctionSet() {
   std::set<std::string> names;
   for (const auto& entry : user_function_set) {
      names.insert(entry.first);
   }
   names.insert(unary_function_names.begin(), unary_function_names.end());
   names.insert(binary_function_names.begin(), binary_function_names.end());
   return names;
}

std::shared_ptr<const std::set<std::string>> SharedFunctionSet() {
   // The user names the cached set was made from, in map order: comparing
   // them costs no allocation, and nothing else has to report changes.
   static std::vector<std::string> made_from;
   static std::shared_ptr<const std::set<std::string>> names;
   // The cache is current when it exists and the user names match made_from one by one. Adding,
   // removing or renaming any definition forces a rebuild; redefining a name does not, since only
   // names are kept.
   bool current = names != nullptr && made_from.size() == user_function_set.size();
   if (current) {
      size_t i = 0;
      for (const auto& entry : user_function_set) {
         if (entry.first != made_from[i++]) {
            current = false;
            break;
         }
      }
   }
   if (!current) {
      made_from.clear();
      for (const auto& entry : user_function_set) {
         made_from.push_back(entry.first);
      }
      // A rebuild makes a new set. Functions that still hold the old pointer keep that set alive,
      // unchanged.
      names = std::make_shared<const std::set<std::string>>(GetFunctionSet());
   }
   return names;
}

// Parse errors leave the constructor as they are, so a Function object exists only for text that
// parsed.
Function::Function(const std::string& text) : root(nullptr), next_symbol(0), symbol_buffer() {
   Parse(text);
}

// Copies a parsed Function by cloning its tree. The copy's lookup table and parse string stay
// empty, because evaluation and the other queries need only root.
Function::Function(Function* f) : root(nullptr), next_symbol(0), symbol_buffer() {
   if (f == nullptr) {
      Fail("Function::Function(Function* f) -  f is NULL!\n");
   }
   if (f->root == nullptr) {
      Fail("Function::Function(Function* f) - f->root is NULL!\n");
   }
   inputs = f->inputs;
   num_args = f->num_args;
   text = f->text;
   root = f->root->Clone();
   next_symbol = f->next_symbol;
   function_set = f->function_set;
}

Function::~Function() {
   Clear();
}

// Deletes the tree but only forgets the table's entries. After a successful parse the table's
// nodes are held through root; ClearLookupTable is the path that deletes table nodes after a
// failure.
void Function::Clear() {
   delete root;
   root = nullptr;
   text.clear();
   parse_string.clear();
   lookup_table.clear();
   // Symbol numbering starts again from $f0$ on the next parse.
   next_symbol = 0;
}

void Function::ClearLookupTable() {
   // A node can only be an operand of a node built after it, so walking from
   // the newest symbol down meets every top node before anything inside it;
   // whatever lies below a deleted top node is marked and skipped. This
   // deletes each node once, in time linear in the table.
   std::vector<std::pair<unsigned, FunctionBase*>> nodes;
   // Entries whose make() threw are still null and are skipped; so are keys that do not read as
   // symbols.
   for (const auto& entry : lookup_table) {
      unsigned number = 0;
      size_t length = 0;
      if (entry.second != nullptr && ReadSymbol(entry.first, 0, &number, &length)) {
         nodes.push_back(std::make_pair(number, entry.second));
      }
   }
   // Newest symbol first, so an operator or call node is met before the operands it took.
   std::sort(nodes.begin(), nodes.end(),
             [](const std::pair<unsigned, FunctionBase*>& a, const std::pair<unsigned, FunctionBase*>& b) {
                return a.first > b.first;
             });
   std::set<FunctionBase*> below;
   for (const auto& node : nodes) {
      if (below.count(node.second) != 0) {
         continue;
      }
      for (FunctionBase* term : node.second->Terms()) {
         below.insert(term);
      }
      // Deleting a top node also frees the operands it owns; those operands were marked above, so
      // they are not deleted a second time.
      delete node.second;
   }
   lookup_table.clear();
}

// Reserves the next symbol with a null node for the caller to fill. Numbers only grow within a
// parse, so the insert always adds a new key.
std::map<std::string, FunctionBase*>::iterator Function::NewSymbol() {
   snprintf(symbol_buffer, sizeof(symbol_buffer), "$f%u$", next_symbol);
   ++next_symbol;
   return lookup_table.insert(std::make_pair(std::string(symbol_buffer), nullptr)).first;
}

template <class Make>
size_t Function::Substitute(std::string& s, size_t pos, size_t length, Make make) {
   auto slot = NewSymbol();
   slot->second = make();
   s.replace(pos, length, slot->first);
   return slot->first.size();
}

// index is the operator's position. In "$f0$*$f1$" the '*' is at 4, the operands span 0 to 8, all
// nine characters become the new symbol, and 0 is returned.
size_t Function::CombineOperands(std::string& s, size_t index, BinaryKind kind, size_t* symbol_length) {
   int left_start = 0;
   int right_end = 0;
   FunctionBase* left = nullptr;
   FunctionBase* right = nullptr;
   GetLeftAndRightTerms(s.c_str(), static_cast<int>(index), &left_start, &right_end, &left, &right);
   size_t start = static_cast<size_t>(left_start);
   *symbol_length = Substitute(s, start, static_cast<size_t>(right_end - left_start + 1),
                               [&] { return binary_operations[kind].make(left, right); });
   return start;
}

// Null for a number this Function never issued, or whose node was never filled in.
FunctionBase* Function::LookupSymbol(unsigned number) {
   std::map<std::string, FunctionBase*>::iterator it = lookup_table.find(FormatString("$f%u$", number));
   return it == lookup_table.end() ? nullptr : it->second;
}

void Function::Parse(const std::string& new_text) {
   ParseDepthGuard depth;
   // Only the outermost parse starts the line's copied-node count; nested group and argument
   // parses add to it.
   if (parse_depth == 1) {
      copied_nodes = 0;
   }
   Clear();
   text = new_text;
   parse_string = new_text;
   try {
      // Each group, argument list or negated call adds one nested Parse, so this bounds the
      // recursion that parenthesised input can cause.
      if (parse_depth > MAX_NESTING_DEPTH) {
         Fail(FormatString("Function::Parse - Expression nested deeper than %i levels!\n", MAX_NESTING_DEPTH));
      }
      // The names are fixed once for this parse. Nested parses fetch the same cached set unless
      // the user names have changed meanwhile.
      function_set = SharedFunctionSet();
      ParseCheck();
      ParseConstants();
      ParseVariables();
      ParseGroups();
      ParseFunctionArguments();
      ParseFunctionCalls();
      // Operators combine from the tightest binding outward, so only one symbol should be left for
      // ParseFinal.
      ParseExponentiation();
      ParseMultiplication();
      ParseDivision();
      ParseAddSubtract();
      ParseFinal();
   } catch (...) {
      // Own checks and failures of nested Functions or call nodes alike: the
      // nodes built so far go, the error goes on unchanged.
      ClearLookupTable();
      // The guard has already lowered parse_depth by the time the error reaches the caller.
      throw;
   }
}

// Blanks are dropped; parentheses must balance; only letters, digits and
// , . + - * / ^ ( ) _ may remain.
void Function::ParseCheck() {
   // Blanks are removed before the length limit is applied, so spaces never count toward
   // MAX_EXPRESSION_LENGTH.
   parse_string.erase(std::remove_if(parse_string.begin(), parse_string.end(), IsSpace), parse_string.end());
   if (parse_string.size() > static_cast<size_t>(MAX_EXPRESSION_LENGTH)) {
      Fail(FormatString("Function::ParseCheck - Expression of %zu characters is longer than %i characters!\n",
                        parse_string.size(), MAX_EXPRESSION_LENGTH));
   }
   int opened = 0;
   int closed = 0;
   int last_open = 0;
   for (size_t i = 0; i < parse_string.size(); ++i) {
      if (parse_string[i] == '(') {
         ++opened;
         last_open = static_cast<int>(i) + 1;
      } else if (parse_string[i] == ')') {
         ++closed;
         // Counting left to right fails at the first ')' that has no earlier '(' to match it.
         // Reported indexes are counted from 1.
         if (closed > opened) {
            Fail(FormatString("Function::ParseCheck - Unmatched closing parenthesis at index %i!\n",
                              static_cast<int>(i) + 1));
         }
      }
   }
   if (opened != closed) {
      Fail(FormatString("Function::ParseCheck - Unmatched opening parenthesis at index %i!\n", last_open));
   }
   for (size_t i = 0; i < parse_string.size(); ++i) {
      char c = parse_string[i];
      // The '\0' test is needed because strchr would match a '\0' at the string's terminator.
      if (!IsLetter(c) && !IsDigit(c) && (c == '\0' || strchr(",.+-*/^()_", c) == nullptr)) {
         Fail(FormatString("Function::ParseCheck - Foreign character '%c' found at index %i in parse string!", c,
                           static_cast<int>(i) + 1));
      }
   }
}

// <number> = ["-"] digits ["." digits] [("e"|"E") ["+"|"-"] digits], at the
// outermost level, where a '-' is a sign only after an operator or '('.
void Function::ParseConstants() {
   std::string s = parse_string;
   int depth = 0;
   size_t i = 0;
   while (i < s.size()) {
      char c = s[i];
      // Text inside a group is skipped here; the group's nested Function parses it later.
      if (!AtOutermostLevel(c, &depth)) {
         ++i;
         continue;
      }
      char before = i == 0 ? '\0' : s[i - 1];
      bool starts_number = false;
      if (IsDigit(c)) {
         // A digit inside a name or symbol, such as "x2" or "$f1$", follows a letter and starts no
         // number.
         starts_number = i == 0 || strchr(" %(*+-/^", before) != nullptr;
      } else if (c == '-' && IsDigit(At(s, i + 1))) {
         // In "2-3" the "2" becomes "$f0$" first. The '-' then follows '$' and stays a
         // subtraction. In "2*-3" it follows '*', so "-3" is read as one constant.
         starts_number = i == 0 || !(before == '$' || IsNameChar(before) || before == ')');
      }
      if (!starts_number) {
         ++i;
         continue;
      }
      size_t length = ScanNumber(s, i);
      if (length == 0) {
         if (IsDigit(c)) {
            Fail("Function::ParseConstants 3 - sscanf failed to read the number!\n");
         } else if (i == 0) {
            Fail("Function::ParseConstants 2 - sscanf failed to read the number!\n");
         }
         Fail(FormatString("Function::ParseConstants 1 - sscanf failed to read the number!\n   %s , i = %i",
                           s.c_str(), static_cast<int>(i)));
      }
      double value = ReadNumber(s.data() + i, length);
      // Jumping past the new symbol leaves '$' as the character before the next token. This is
      // what the sign test above relies on.
      i += Substitute(s, i, length, [value] { return new ConstantFunction(value); });
   }
   parse_string = s;
}

// <variable> = name that is no function name, at the outermost level.
void Function::ParseVariables() {
   std::string s = parse_string;
   int depth = 0;
   size_t i = 0;
   while (i < s.size()) {
      char c = s[i];
      if (!AtOutermostLevel(c, &depth)) {
         ++i;
         continue;
      }
      // Symbols from the constant pass are skipped whole, so their 'f' is never read as a name.
      if (c == '$') {
         i += SymbolLengthOrFail(s, i, "Function::ParseVariables 1 - sscanf failed to read the symbol term!\n");
      } else if (IsNameStart(c)) {
         size_t length =
            NameLengthOrFail(s, i, "Function::ParseVariables 2 - sscanf failed to read function name characters!\n");
         std::string name = s.substr(i, length);
         // Function names are left for the call passes; their argument lists are inside
         // parentheses and are not scanned here.
         if (function_set->count(name) != 0) {
            i += length;
            continue;
         }
         // A name directly before '(' that is not in the function set can only be a call of an
         // unknown function.
         if (At(s, i + length) == '(') {
            Fail(FormatString("Function::ParseVariables - function %s is undefined!\n", name.c_str()));
         }
         // This set is replaced in ParseFinal by the root node's inputs.
         inputs.insert(name);
         i += Substitute(s, i, length, [&name] { return new VariableFunction(name); });
      } else {
         ++i;
      }
   }
   parse_string = s;
}

// <group> = "(" expression ")" that is no call's argument list; it parses in
// a nested Function.
void Function::ParseGroups() {
   std::string s = parse_string;
   // A '(' opens a group only after a symbol or an operator. Directly after a name it is that
   // call's argument list.
   bool group_may_open = true;
   size_t i = 0;
   while (i < s.size()) {
      char c = s[i];
      if (c == '$') {
         i += SymbolLengthOrFail(s, i, "Function::ParseGroups - Function symbol not read correctly!\n");
         // A symbol ends an operand, so a '(' right after it is taken as a group.
         group_may_open = true;
      } else if (c == '(') {
         size_t close = MatchingParenthesis(s, i);
         if (close == std::string::npos) {
            Fail("Function::ParseGroups - No matching parenthesis found!\n");
         }
         if (!group_may_open) {
            // A second list straight after a call's list: the argument pass
            // refuses it.
            i = close + 1;
            continue;
         }
         std::string group = s.substr(i + 1, close - i - 1);
         // The group's text, without its parentheses, parses in a new Function that counts one
         // more nesting level.
         i += Substitute(s, i, close - i + 1, [&group] { return new Function(group); });
      } else if (IsNameStart(c)) {
         // By now any name left must be a call; its list is skipped whole and left for the
         // argument pass.
         group_may_open = false;
         size_t length = NameLengthOrFail(s, i, "Function::ParseGroups - Lies! Lies!\n");
         std::string name = s.substr(i, length);
         if (function_set->count(name) == 0) {
            Fail(FormatString("Function::ParseGroups - Function %s is not a registered function!\n", name.c_str()));
         }
         if (At(s, i + length) != '(') {
            Fail(FormatString("Function %s called without arguments list! No parenthesis!\n", name.c_str()));
         }
         size_t close = MatchingParenthesis(s, i + length);
         // The scan resumes after the list with group_may_open still false, so a second list
         // directly after it is refused later.
         i = close == std::string::npos ? s.size() : close + 1;
      } else {
         group_may_open = true;
         ++i;
      }
   }
   parse_string = s;
}

// <call> = name "(" [expression {"," expression}] ")": each argument parses
// in a nested Function; a negated call "-name(...)" becomes one as well.
void Function::ParseFunctionArguments() {
   std::string s = parse_string;
   bool after_call_name = false;
   size_t i = 0;
   while (i < s.size()) {
      char c = s[i];
      if (c == '(') {
         // Every group has become a symbol by now, so any '(' that remains must follow a call
         // name.
         if (!after_call_name) {
            Fail("Function::ParseFunctionArguments - parenthesis group not part of function call found!\n");
         }
         size_t close = MatchingParenthesis(s, i);
         size_t end = close == std::string::npos ? s.size() : close + 1;
         // The whole list, parentheses included, is replaced by a list of argument symbols, and
         // the scan resumes after it.
         std::string list = ParseArgumentList(s.substr(i, end - i));
         s.replace(i, end - i, list);
         i += list.size();
         after_call_name = false;
      } else if (c == '$') {
         i += SymbolLengthOrFail(s, i, "Function::ParseFunctionArguments - Symbol encountered, but not read properly!");
         after_call_name = false;
      } else if (c == '-' && IsNegationPosition(s, i)) {
         after_call_name = false;
         char next = At(s, i + 1);
         // A negated symbol is left for ParseFunctionCalls to wrap.
         if (next == '$') {
            i += 1 + SymbolLengthOrFail(s, i + 1,
                                        "Function::ParseFunctionArguments - Symbol encountered after negation, but "
                                        "not read properly!\n");
            continue;
         }
         if (!IsNameStart(next) && next != '-') {
            Fail(FormatString("Function::ParseFunctionArguments - Unexpected argument '%c' to negation function at "
                              "index %i!\n",
                              next, static_cast<int>(i) + 1));
         }
         // The call after the first '-' parses as one nested Function, extra signs included.
         // "--f(x)" leaves "-" followed by the symbol for "-f(x)", which negates again inside. The
         // negation then applies to the call as a whole.
         size_t start = i + 1;
         size_t j = start;
         while (At(s, j) == '-') {
            ++j;
         }
         if (!IsNameStart(At(s, j))) {
            Fail("Function::ParseFunctionArguments - Lies! Lies!\n");
         }
         size_t length = NameLengthOrFail(s, j, "Function::ParseFunctionArguments - Lies 2! Lies 2!\n");
         std::string name = s.substr(j, length);
         if (At(s, j + length) != '(') {
            Fail(FormatString("Function::ParseFunctionArguments - Parenthesis enclosed argument list expected after "
                              "function call to '%s'!\n",
                              name.c_str()));
         }
         size_t close = MatchingParenthesis(s, j + length);
         if (close == std::string::npos) {
            Fail(FormatString("Function::ParseFunctionArguments - Argument list of %s function not closed!\n",
                              name.c_str()));
         }
         std::string call = s.substr(start, close + 1 - start);
         // Only the text after the first '-' is replaced. That '-' stays for ParseFunctionCalls to
         // turn into a negation.
         i = start + Substitute(s, start, call.size(), [&call] { return new Function(call); });
      } else if (IsNameStart(c)) {
         i += NameLengthOrFail(s, i, "Function::ParseFunctionArguments - Lies 2! Lies 2!\n");
         after_call_name = true;
      } else {
         after_call_name = false;
         ++i;
      }
   }
   parse_string = s;
}

// <list> = "(" [piece {"," piece}] ")": every non-empty piece becomes a nested
// Function; the result is the list of their symbols.
std::string Function::ParseArgumentList(const std::string& list) {
   if (At(list, 0) != '(') {
      Fail("Function::ParseArgumentList - List does not begin with an opening parenthesis!\n");
   }
   int close = FindClosingParenthesis(list.c_str());
   if (close < 0) {
      Fail("Function::ParseArgumentList - No matching parenthesis found!\n");
   }
   std::string result = "(";
   // The text between the outer parentheses is split at commas, and each piece becomes one
   // argument.
   std::list<std::string> pieces = SplitString(list.substr(1, static_cast<size_t>(close) - 1), ',');
   bool first = true;
   for (const std::string& piece : pieces) {
      if (!first) {
         result += ',';
      }
      first = false;
      // An empty piece gets no symbol, so "(,x)" becomes "(,$fN$)", which ParseArgumentListSymbols
      // then refuses.
      if (!piece.empty()) {
         auto slot = NewSymbol();
         slot->second = new Function(piece);
         result += slot->first;
      }
   }
   result += ")";
   return result;
}

// <symbol list> = "(" symbol {"," symbol} ")".
std::vector<FunctionBase*> Function::ParseArgumentListSymbols(const std::string& list) {
   if (At(list, 0) != '(') {
      Fail("Function::ParseArgumentListSymbols - argument list does not start with an opening parenthesis!\n");
   }
   std::vector<FunctionBase*> nodes;
   size_t pos = 1;
   // Symbols are read with one separator character skipped between them, until a ')' follows a
   // symbol. An empty list "()" finds no symbol and fails, so calls without arguments are refused.
   while (pos < list.size()) {
      unsigned number = 0;
      size_t length = 0;
      FunctionBase* node = nullptr;
      if (ReadSymbol(list, pos, &number, &length)) {
         node = LookupSymbol(number);
      }
      if (node == nullptr) {
         Fail("Function::ParseArgumentListSymbols - Did not read function symbol correctly!\n");
      }
      nodes.push_back(node);
      pos += length;
      if (At(list, pos) == ')') {
         break;
      }
      ++pos;
   }
   return nodes;
}

// <negation> = "-" symbol, where '-' follows nothing or an operator;
// <call> = name symbol-list, a user function hiding a built-in of its name.
void Function::ParseFunctionCalls() {
   std::string s = parse_string;
   size_t i = 0;
   while (i < s.size()) {
      char c = s[i];
      if (c == '$') {
         i += SymbolLengthOrFail(s, i, "Function::ParseFunctionCalls - Error reading function symbol!\n");
      } else if (c == '-' && IsNegationPosition(s, i)) {
         if (At(s, i + 1) != '$') {
            Fail("Function::ParseFunctionCalls - Expected function symbol after negation symbol!\n");
         }
         unsigned number = 0;
         size_t length = 0;
         FunctionBase* operand = nullptr;
         if (ReadSymbol(s, i + 1, &number, &length)) {
            operand = LookupSymbol(number);
         }
         if (operand == nullptr) {
            Fail("Function::ParseFunctionCalls - Error reading function symbol 2!\n");
         }
         // The negation node takes the operand, and the symbol with its '-' collapses into one new
         // symbol.
         i += Substitute(s, i, 1 + length, [operand] { return new NegateFunction(operand); });
      } else if (IsNameStart(c)) {
         size_t length = NameLengthOrFail(s, i, "Function::ParseFunctionCalls - Lies! Lies!\n");
         std::string name = s.substr(i, length);
         if (function_set->count(name) == 0) {
            Fail(FormatString("Function::ParseFunctionCalls - Function %s not found in function set!\n", name.c_str()));
         }
         if (At(s, i + length) != '(') {
            Fail(FormatString(
               "Function::ParseFunctionCalls - Function %s not followed by parenthesis enclosed argument list!\n",
               name.c_str()));
         }
         size_t close = MatchingParenthesis(s, i + length);
         if (close == std::string::npos) {
            Fail(FormatString(
               "Function::ParseFunctionCalls - Argument list to function %s not closed with matching parenthesis!\n",
               name.c_str()));
         }
         // The list holds only symbols by now, each mapped to an argument node built by the
         // argument pass.
         std::vector<FunctionBase*> args = ParseArgumentListSymbols(s.substr(i + length, close - i - length + 1));
         i += Substitute(s, i, close + 1 - i, [&name, &args] { return MakeCall(name, args); });
      } else {
         ++i;
      }
   }
   parse_string = s;
}

void Function::GetLeftAndRightTerms(const char* s, int index, int* left_start, int* right_end, FunctionBase** left,
                                    FunctionBase** right) {
   // Both neighbours of the operator must be symbol ends. An operator at the start or end, or two
   // operators in a row, fail here.
   if (index == 0 || s[index - 1] != '$') {
      Fail("Function::GetLeftAndRightTerms - character before index is not a $!\n");
   }
   if (s[index + 1] != '$') {
      Fail("Function::GetLeftAndRightTerms - character after index is not a $!\n");
   }
   // A search back from index-2 skips the left symbol's closing '$' and finds its opening one; an
   // answer of 1 means there is none.
   int offset = ReverseFindOffset(s, index - 2, '$');
   if (offset == 1) {
      Fail("Function::GetLeftAndRightTerms - Beginning of left function symbol not found!\n");
   }
   int start = index - 2 + offset;
   std::string text_s(s);
   unsigned number = 0;
   size_t length = 0;
   if (!ReadSymbol(text_s, static_cast<size_t>(start), &number, &length)) {
      Fail("Function::GetLeftAndRightTerms - Left function symbol not read correctly!\n");
   }
   // The left symbol must end exactly at the operator, so leftover text such as a name between the
   // symbol and the operator fails.
   if (start + static_cast<int>(length) != index) {
      Fail("Function::GetLeftAndRightTerms - Error : Left function symbol not the only characters left of index!\n");
   }
   FunctionBase* left_node = LookupSymbol(number);
   if (left_node == nullptr) {
      Fail("Function::GetLeftAndRightTerms - Left function symbol not found in lookup table!\n");
   }
   if (!ReadSymbol(text_s, static_cast<size_t>(index) + 1, &number, &length)) {
      Fail("Function::GetLeftAndRightTerms - Right function symbol not read correctly!\n");
   }
   FunctionBase* right_node = LookupSymbol(number);
   if (right_node == nullptr) {
      Fail("Function::GetLeftAndRightTerms - Right function symbol not found in lookup table!\n");
   }
   *left_start = start;
   *right_end = index + static_cast<int>(length);
   *left = left_node;
   *right = right_node;
}

// <power> = symbol "^" <power>: taken from the right, so a^b^c is a^(b^c).
void Function::ParseExponentiation() {
   std::string s = parse_string;
   int p = static_cast<int>(s.size()) - 1;
   while (p >= 0) {
      // The rightmost remaining '^' at or before p combines first, so in "$f0$^$f1$^$f2$" the pair
      // $f1$, $f2$ becomes a node before $f0$ joins it.
      int offset = ReverseFindOffset(s.c_str(), p, '^');
      if (offset == 1) {
         break;
      }
      size_t symbol_length = 0;
      size_t left_start = CombineOperands(s, static_cast<size_t>(p + offset), BINARY_POWER, &symbol_length);
      // The scan continues to the left of the new symbol, so the next '^' found has that symbol as
      // its right operand.
      p = static_cast<int>(left_start) - 1;
   }
   parse_string = s;
}

void Function::ParseLeftToRight(const char* operators) {
   std::string s = parse_string;
   size_t i = 0;
   while (i < s.size()) {
      // The '\0' test keeps strchr from matching the terminator of operators.
      if (s[i] == '\0' || strchr(operators, s[i]) == nullptr) {
         ++i;
         continue;
      }
      BinaryKind kind = BINARY_ADD;
      switch (s[i]) {
         case '*': kind = BINARY_MULTIPLY; break;
         case '/': kind = BINARY_DIVIDE; break;
         case '-': kind = BINARY_SUBTRACT; break;
         default: kind = BINARY_ADD; break;
      }
      size_t symbol_length = 0;
      size_t left_start = CombineOperands(s, i, kind, &symbol_length);
      // The scan resumes right after the new symbol, so in "$f0$-$f1$+$f2$" the '+' gets the node
      // for $f0$-$f1$ as its left operand.
      i = left_start + symbol_length;
   }
   parse_string = s;
}

// <product> = symbol {"*" symbol}, grouped from the left, before any '/'.
void Function::ParseMultiplication() {
   ParseLeftToRight("*");
}

// <quotient> = symbol {"/" symbol}, grouped from the left.
void Function::ParseDivision() {
   ParseLeftToRight("/");
}

// <sum> = symbol {("+" | "-") symbol}, grouped from the left.
void Function::ParseAddSubtract() {
   ParseLeftToRight("+-");
}

// <expression> = symbol: the one symbol left is the root.
void Function::ParseFinal() {
   unsigned number = 0;
   size_t length = 0;
   // Any text the passes could not combine leaves more than one symbol, or something that is not a
   // symbol; both fail here.
   if (!ReadSymbol(parse_string, 0, &number, &length)) {
      Fail(FormatString("Function::ParseFinal - %s failed to read a valid function symbol!\n", parse_string.c_str()));
   }
   FunctionBase* node = LookupSymbol(number);
   if (length != parse_string.size() || node == nullptr) {
      Fail(FormatString("Function::ParseFinal - %s is not a valid function symbol!\n", parse_string.c_str()));
   }
   // The root node's inputs replace those gathered by ParseVariables, so names found only in
   // nested groups and arguments count too.
   std::set<std::string> names = node->inputs;
   inputs.swap(names);
   num_args = static_cast<int>(inputs.size());
   root = node;
}

int Function::Evaluate(const valuemap& values, double* result) {
   // A Function that was cleared, or never parsed, reports an error instead of a value.
   if (root == nullptr) {
      return EVAL_ERROR;
   }
   return root->Evaluate(values, result);
}

FunctionBase* Function::Clone() {
   return new Function(this);
}

std::vector<FunctionBase*> Function::Terms() {
   if (root == nullptr) {
      Fail("Function::Terms - root is NULL!\n");
   }
   return root->Terms();
}

bool Function::Contains(FunctionBase* node) {
   if (root == nullptr) {
      return false;
   }
   // Matches the root itself as well as any node below it.
   return node == root || root->Contains(node);
}

bool Function::IsConstant() {
   return root == nullptr || root->IsConstant();
}

bool Function::CanEvaluate(const valuemap& values) {
   return root == nullptr || root->CanEvaluate(values);
}

bool Function::NeedsParentheses() {
   return root != nullptr && root->NeedsParentheses();
}

std::string Function::ToString() {
   return root == nullptr ? std::string() : root->ToString();
}

FunctionBase* Function::Simplify(const valuemap& values) {
   // The scope stays open until the root's Simplify returns, so definitions replaced during
   // simplifying are deleted only when no outer Simplify is still running.
   SimplifyScope scope;
   return root == nullptr ? nullptr : root->Simplify(values);
}

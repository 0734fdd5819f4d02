#include "engine/FunctionNames.h"

#include "engine/BuiltinFunctions.h"

// All program-wide objects of the engine live in this one unit, so they are
// built together before main, in this order, and nothing depends on the order
// of other units. The built-in names come from the constant tables of the
// built-in operations, which need no start-up code of their own.

std::map<std::string, CustomFunction*> user_function_set;

namespace {

std::set<const char*, CStringLess> NameSet(const std::vector<const char*>& names) {
   return std::set<const char*, CStringLess>(names.begin(), names.end());
}

}  // namespace

const std::set<const char*, CStringLess> unary_function_names = NameSet(UnaryCallNames());
const std::set<const char*, CStringLess> binary_function_names = NameSet(BinaryCallNames());

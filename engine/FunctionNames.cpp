#include "engine/FunctionNames.h"

// All program-wide objects of the engine live in this one unit, so they are
// built together before main, in this order, and nothing depends on the order
// of other units.

std::map<std::string, CustomFunction*> user_function_set;

const char* const unary_name_table[13] = {"ceil", "floor", "sin",  "cos",  "tan", "asin", "acos",
                                          "atan", "sqrt",  "fabs", "log",  "ln",  "log10"};
const char* const binary_name_table[4] = {"logb", "atan2", "fmod", "pow"};

const std::set<const char*, CStringLess> unary_function_names(std::begin(unary_name_table),
                                                              std::end(unary_name_table));
const std::set<const char*, CStringLess> binary_function_names(std::begin(binary_name_table),
                                                               std::end(binary_name_table));

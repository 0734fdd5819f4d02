#ifndef ENGINE_FUNCTIONNAMES_H
#define ENGINE_FUNCTIONNAMES_H

#include <cstring>
#include <map>
#include <set>
#include <string>

class CustomFunction;

struct CStringLess {
   bool operator()(const char* a, const char* b) const {
      return strcmp(a, b) < 0;
   }
};

// Names of the built-in functions an expression may call, with one and with
// two arguments, taken from the tables of engine/BuiltinFunctions.h.
extern const std::set<const char*, CStringLess> unary_function_names;
extern const std::set<const char*, CStringLess> binary_function_names;

// Registered user function definitions by name. The set owns them: deleting
// a definition removes its entry. The program deletes them with
// ClearUserFunctions before it ends; the map itself frees none.
extern std::map<std::string, CustomFunction*> user_function_set;

#endif

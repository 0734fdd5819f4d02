/*
 * Saves and unsets three locale variables, then restores the ones that were set.
 */
#include "support/NoLocale.h"

#include <cstdlib>

NoLocale::NoLocale() {
   for (Variable& variable : variables) {
      const char* value = std::getenv(variable.name);
      variable.was_set = value != nullptr;
      variable.value = value ? value : "";
      // Unsetting a variable that is absent changes nothing.
      unsetenv(variable.name);
   }
}

NoLocale::~NoLocale() {
   for (const Variable& variable : variables) {
      // A variable that was unset stays unset; one set to an empty value comes back empty.
      if (variable.was_set) {
         setenv(variable.name, variable.value.c_str(), 1);
      }
   }
}

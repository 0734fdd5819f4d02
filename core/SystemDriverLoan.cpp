/*
 * Installs the none system driver only when none is set, and clears only what it installed.
 */
#include "core/SystemDriverLoan.h"

#include <allegro.h>

SystemDriverLoan::SystemDriverLoan() : lent(system_driver == nullptr) {
   if (lent) {
      system_driver = &system_none;
   }
}

SystemDriverLoan::~SystemDriverLoan() {
   if (lent) {
      system_driver = nullptr;
   }
}

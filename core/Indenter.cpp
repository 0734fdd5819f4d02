/*
 * Holds spaces as exactly level times num_spaces blanks, rebuilt after every change, so writing an
 * indenter to a stream only copies that string.
 */
#include "core/Indenter.h"

Indenter::Indenter() : level(0), num_spaces(3), spaces() {}

// A negative level becomes 0 and a blank count below 1 becomes 1, so (2, 4) gives 8 blanks.
Indenter::Indenter(int level, int num_spaces)
   : level(level < 0 ? 0 : level), num_spaces(num_spaces <= 0 ? 1 : num_spaces), spaces() {
   Rebuild();
}

Indenter& Indenter::operator++() {
   ++level;
   Rebuild();
   return *this;
}

Indenter& Indenter::operator++(int) {
   return ++*this;
}

Indenter& Indenter::operator--() {
   // At level 0 a decrement does nothing.
   if (level != 0) {
      --level;
      Rebuild();
   }
   return *this;
}

Indenter& Indenter::operator--(int) {
   return --*this;
}

void Indenter::SetLevel(int new_level) {
   level = new_level < 0 ? 0 : new_level;
   Rebuild();
}

void Indenter::SetSpaces(int new_num_spaces) {
   num_spaces = new_num_spaces < 0 ? 0 : new_num_spaces;
   Rebuild();
}

void Indenter::Rebuild() {
   // For example, level 3 with 3 blanks gives 9.
   spaces.assign(static_cast<size_t>(level) * static_cast<size_t>(num_spaces), ' ');
}

std::ostream& operator<<(std::ostream& os, const Indenter& indenter) {
   return os << indenter.spaces;
}

#ifndef CORE_INDENTER_H
#define CORE_INDENTER_H

#include <ostream>
#include <string>

// Indentation state of the nested debug dumps: each line of a dump starts
// with the indenter; a nested member is printed after ++ and followed by --.
class Indenter {
public:
   int level;
   int num_spaces;
   std::string spaces;

   Indenter();
   Indenter(int level, int num_spaces);

   // Both forms yield the indenter itself, not a copy of the old state.
   Indenter& operator++();
   Indenter& operator++(int);
   Indenter& operator--();
   Indenter& operator--(int);

   // Negative values are held at 0 blanks per level and level 0.
   void SetLevel(int new_level);
   void SetSpaces(int new_num_spaces);

private:
   void Rebuild();
};

std::ostream& operator<<(std::ostream& os, const Indenter& indenter);

#endif

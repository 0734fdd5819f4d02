#ifndef CORE_INPUTGROUP_H
#define CORE_INPUTGROUP_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/input/Input.h"

// Input conditions and nested groups joined by AND or OR, optionally
// negated. Built with &&, || and !; groups of the same kind merge flat.
class InputGroup {
public:
   bool all;   // AND (true) or OR (false)
   bool is;    // unchanged (true) or negated (false)
   std::vector<Input> inputs;
   std::vector<InputGroup> groups;
   int depth;  // nesting depth, only for the long printed form

   InputGroup();
   InputGroup(const Input& input);
   InputGroup(bool all, bool is, const Input& input);
   InputGroup(bool all, bool is, const InputGroup& group);
   InputGroup(const InputGroup& other) = default;
   InputGroup& operator=(const InputGroup& other) = default;
   ~InputGroup();

   InputGroup& AddInput(const Input& input);
   // Merges a group of the same kind; nests any other, setting the depth of
   // the group passed in.
   InputGroup& AddGroup(InputGroup& group);
   void Clear();
   void SetDepth(int d);

   // An empty group is false whatever `is` says.
   operator bool() const;
   InputGroup operator!() const;

   // The first press condition, searching nested groups depth-first;
   // Input() when there is none.
   Input FirstPressInput() const;
   bool HasPressInput() const;
   bool HasPointerPressInput() const;

   // (input_key_press(KEY_TAB) && input_key_held(KEY_NO_MOD))
   void PrintShortForm(std::ostream& os) const;
   void AppendTextLines(std::vector<std::string>& lines) const;
};

// The long, indented form; every line ends with std::endl.
std::ostream& operator<<(std::ostream& os, const InputGroup& group);

InputGroup operator!(const Input& i);
InputGroup operator&&(const Input& a, const Input& b);
InputGroup operator||(const Input& a, const Input& b);
InputGroup operator&&(const InputGroup& a, const InputGroup& b);
InputGroup operator||(const InputGroup& a, const InputGroup& b);
InputGroup operator&&(const Input& i, const InputGroup& g);
InputGroup operator||(const Input& i, const InputGroup& g);

// Named groups.
class InputMap {
public:
   InputGroup& operator[](const std::string& name);
   // False for a name never stored; does not insert it.
   bool IsActive(const std::string& name) const;
   void Clear();

private:
   std::map<std::string, InputGroup> groups;
};

// Block until the user presses something and return it as a condition. The
// time spent waiting is not counted as frame time.
Input WaitForInputPress();
InputGroup WaitForInputGroup();

#endif

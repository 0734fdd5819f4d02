/*
 * Builds boolean conditions over Input values. An InputGroup joins inputs and nested groups by AND
 * or OR, can be negated, and is evaluated through operator bool. The &&, || and ! operators build
 * groups through AddGroup, which flattens a group of the same kind into its parent and nests any
 * other group one level deeper. InputMap keeps groups by name. The wait functions poll Allegro
 * until a press comes, then return it as an Input, or as a group that also holds the modifier
 * combinations held at that moment.
 */
#include "core/input/InputGroup.h"

#include <sstream>

#include <allegro.h>

#include "core/Indenter.h"
#include "core/TickTimer.h"

InputGroup::InputGroup() : all(true), is(true), depth(0) {}

InputGroup::InputGroup(const Input& input) : InputGroup(true, true, input) {}

InputGroup::InputGroup(bool all_, bool is_, const Input& input) : all(all_), is(is_), depth(0) {
   inputs.push_back(input);
}

InputGroup::InputGroup(bool all_, bool is_, const InputGroup& group) : all(all_), is(is_), depth(0) {
   // A copy is made because AddGroup takes a non-const reference and sets the depth of any group
   // it nests.
   InputGroup copy(group);
   AddGroup(copy);
}

InputGroup::~InputGroup() {
   groups.clear();
   inputs.clear();
}

InputGroup& InputGroup::AddInput(const Input& input) {
   inputs.push_back(input);
   return *this;
}

InputGroup& InputGroup::AddGroup(InputGroup& group) {
   if (&group == this) {
      // Merging a group into itself would walk vectors it is growing.
      InputGroup copy(group);
      return AddGroup(copy);
   }
   // When the AND/OR and the negation match, the members join the parent's own lists: adding (a &&
   // b) to (c && d) gives (c && d && a && b). Nested groups are added one by one, so each one
   // merges or nests by this same test.
   if (group.all == all && group.is == is) {
      for (const Input& input : group.inputs) {
         AddInput(input);
      }
      for (InputGroup& nested : group.groups) {
         AddGroup(nested);
      }
   } else {
      // The depth is set before the copy is pushed, so the stored group and its whole subtree
      // carry the new depth. The caller's group is changed as well.
      group.SetDepth(depth + 1);
      groups.push_back(group);
   }
   return *this;
}

void InputGroup::Clear() {
   inputs.clear();
   groups.clear();
}

void InputGroup::SetDepth(int d) {
   depth = d;
   for (InputGroup& nested : groups) {
      nested.SetDepth(d + 1);
   }
}

InputGroup::operator bool() const {
   // Without this check, an empty AND group would return is, and an empty negated OR group would
   // return !is, which is true.
   if (inputs.empty() && groups.empty()) {
      return false;
   }
   // For AND, the first false member decides and gives !is; if every member is true, the result is
   // is. For example, NOT(a && b) with a up is true.
   if (all) {
      for (const Input& input : inputs) {
         if (!static_cast<bool>(input)) {
            return !is;
         }
      }
      for (const InputGroup& nested : groups) {
         if (!static_cast<bool>(nested)) {
            return !is;
         }
      }
      return is;
   }
   for (const Input& input : inputs) {
      if (static_cast<bool>(input)) {
         return is;
      }
   }
   for (const InputGroup& nested : groups) {
      if (static_cast<bool>(nested)) {
         return is;
      }
   }
   return !is;
}

InputGroup InputGroup::operator!() const {
   InputGroup copy(*this);
   copy.is = !copy.is;
   return copy;
}

Input InputGroup::FirstPressInput() const {
   // A default Input means "not found". It is the value returned when nothing matches, and the
   // sentinel that nested results are compared against.
   const Input none;
   for (const Input& input : inputs) {
      if (input.type == INPUT_PRESS) {
         return input;
      }
   }
   for (const InputGroup& nested : groups) {
      Input found = nested.FirstPressInput();
      if (found != none) {
         return found;
      }
   }
   return none;
}

bool InputGroup::HasPressInput() const {
   for (const Input& input : inputs) {
      if (input.type == INPUT_PRESS) {
         return true;
      }
   }
   for (const InputGroup& nested : groups) {
      if (nested.HasPressInput()) {
         return true;
      }
   }
   return false;
}

bool InputGroup::HasPointerPressInput() const {
   for (const Input& input : inputs) {
      // Any press whose source is not the keyboard counts as a pointer press.
      if (input.type == INPUT_PRESS && input.src != INPUT_KEYBOARD) {
         return true;
      }
   }
   for (const InputGroup& nested : groups) {
      if (nested.HasPointerPressInput()) {
         return true;
      }
   }
   return false;
}

void InputGroup::PrintShortForm(std::ostream& os) const {
   const char* separator = all ? " && " : " || ";
   if (!is) {
      os << "!";
   }
   os << "(";
   bool first = true;
   for (const Input& input : inputs) {
      if (!first) {
         os << separator;
      }
      input.PrintShortForm(os);
      first = false;
   }
   // Inputs always print before nested groups, whatever order they were added in.
   for (const InputGroup& nested : groups) {
      if (!first) {
         os << separator;
      }
      nested.PrintShortForm(os);
      first = false;
   }
   os << ")";
}

namespace {

// The lines of the long form without their nested groups' trailing blank
// line, which only the stream form adds.
void WriteLongForm(const InputGroup& group, std::ostream& os, bool blank_after_nested) {
   Indenter outer(group.depth, 3);
   Indenter inner(group.depth + 1, 3);
   os << outer << "InputGroup [Logical " << (group.all ? "AND" : "OR") << " , "
      << (group.is ? "IS" : "NOT") << "]" << std::endl;
   os << outer << "{" << std::endl;
   for (const Input& input : group.inputs) {
      os << inner << input << std::endl;
   }
   for (const InputGroup& nested : group.groups) {
      WriteLongForm(nested, os, blank_after_nested);
      // Only the stream form puts an empty line after a nested group's closing brace.
      if (blank_after_nested) {
         os << std::endl;
      }
   }
   os << outer << "}" << std::endl;
}

}  // namespace

void InputGroup::AppendTextLines(std::vector<std::string>& lines) const {
   std::ostringstream os;
   WriteLongForm(*this, os, false);
   // The long form is built in one string and then split, so each entry in lines is a single line
   // without its line end.
   std::istringstream in(os.str());
   std::string line;
   while (std::getline(in, line)) {
      lines.push_back(line);
   }
}

std::ostream& operator<<(std::ostream& os, const InputGroup& group) {
   WriteLongForm(group, os, true);
   return os;
}

InputGroup operator!(const Input& i) {
   return InputGroup(true, false, i);
}

InputGroup operator&&(const Input& a, const Input& b) {
   InputGroup group(true, true, a);
   group.AddInput(b);
   return group;
}

InputGroup operator||(const Input& a, const Input& b) {
   InputGroup group(false, true, a);
   group.AddInput(b);
   return group;
}

namespace {

InputGroup Combine(bool all, const InputGroup& a, const InputGroup& b) {
   // The result always has is true. Because b is added before a, b's inputs come first in the
   // list.
   InputGroup group;
   group.all = all;
   InputGroup copy_b(b);
   group.AddGroup(copy_b);
   InputGroup copy_a(a);
   group.AddGroup(copy_a);
   return group;
}

}  // namespace

InputGroup operator&&(const InputGroup& a, const InputGroup& b) {
   return Combine(true, a, b);
}

InputGroup operator||(const InputGroup& a, const InputGroup& b) {
   return Combine(false, a, b);
}

InputGroup operator&&(const Input& i, const InputGroup& g) {
   // InputGroup(i) is an AND group that is not negated, so here it merges flat, and i is listed
   // before g's inputs.
   return g && InputGroup(i);
}

InputGroup operator||(const Input& i, const InputGroup& g) {
   // Here the one-input AND group differs from the OR result, so it nests instead of merging: i ||
   // (a || b) gives (a || b || (i)).
   return g || InputGroup(i);
}

InputGroup& InputMap::operator[](const std::string& name) {
   // std::map inserts an empty group for a new name, and that group evaluates false until
   // something is added to it.
   return groups[name];
}

bool InputMap::IsActive(const std::string& name) const {
   auto it = groups.find(name);
   return it != groups.end() && static_cast<bool>(it->second);
}

void InputMap::Clear() {
   groups.clear();
}

namespace {

// Polls like a frame loop until something is pressed; `accept` may turn a
// press down (a lone modifier, for instance).
template <typename Accept>
void WaitForPress(Accept accept) {
   while (true) {
      // The loop only returns on a press that accept takes, with a short sleep between polls.
      rest(16);
      UpdateInputState(0.16);
      if (AnyInputPress() && accept()) {
         return;
      }
   }
}

bool IsModifierKey(int k) {
   return k >= KEY_LSHIFT && k <= KEY_ALTGR;
}

// The lowest key pressed in this update, modifiers left out when asked,
// else the lowest mouse button pressed, else the default Input.
Input PressedInput(bool skip_modifiers) {
   // Key code 0 is skipped. Because the scan runs upward, the lowest code wins when several keys
   // are pressed in one update.
   for (int k = 1; k < NUM_KEY_CODES; ++k) {
      if ((key_states[k] & PRESS_FLAG) && !(skip_modifiers && IsModifierKey(k))) {
         return Input(INPUT_KEYBOARD, INPUT_PRESS, k);
      }
   }
   for (int b = 0; b < NUM_MOUSE_BUTTONS; ++b) {
      if (mouse_press_bits & (1 << b)) {
         return Input(INPUT_MOUSE, INPUT_PRESS, b);
      }
   }
   return Input();
}

}  // namespace

Input WaitForInputPress() {
   // The ticker count is restored after the wait, so the time spent blocking is not counted as
   // frame time.
   int count = GetTickerCount();
   WaitForPress([] { return true; });
   Input result = PressedInput(false);
   SetTickerCount(count);
   return result;
}

InputGroup WaitForInputGroup() {
   int count = GetTickerCount();
   // A modifier pressed alone is part of the chord still to come. One
   // pressed in the same frame as its key is down when the key is, and the
   // combinations count it: waiting on would lose the key's press.
   WaitForPress([] { return PressedInput(true) != Input(); });
   InputGroup group;
   // Since accept waited for a press that is not a modifier, this adds a real key or button press.
   group.AddInput(PressedInput(true));
   // Each modifier combination held at that moment is added as a held condition. Since the group
   // is an AND, it then matches only with that same combination held.
   for (int code = KEY_ONLY_SHIFT; code <= KEY_ONLY_CTRL_ALT; ++code) {
      if (key_states[code] & HELD_FLAG) {
         group.AddInput(Input(INPUT_KEYBOARD, INPUT_HELD, code));
      }
   }
   SetTickerCount(count);
   return group;
}

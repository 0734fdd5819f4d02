/*
 * Reads one frame's navigation key by walking NAVIGATION_KEYS in order. For each row whose kind
 * the caller accepts, it takes the vertical or horizontal code, asks KeyStrokes how often it
 * struck, and returns the first that did, with the modifiers held. Steps and Pages turn the move
 * into signed counts, which Target adds to a place and keeps in range.
 */
#include "core/input/NavigationKey.h"

#include <algorithm>

#include <allegro.h>

#include "core/input/Input.h"
#include "core/input/InputState.h"

namespace {

// Page Up, Page Down, Home and End are the same on both axes; only the arrows differ.
struct NavigationRow {
   int vertical_code;    // the key on a vertical axis
   int horizontal_code;  // the key on a horizontal one
   NavigationMove move;
   // One NAVIGATE_STEPS, NAVIGATE_PAGES or NAVIGATE_ENDS bit, tested against the kinds a caller
   // passes to Read.
   int kind;
};

// In the order they are tested: when two keys act in one frame, the first
// row wins.
const NavigationRow NAVIGATION_KEYS[] = {
   {KEY_UP, KEY_LEFT, NAVIGATE_STEP_BACK, NAVIGATE_STEPS},
   {KEY_DOWN, KEY_RIGHT, NAVIGATE_STEP_FORWARD, NAVIGATE_STEPS},
   {KEY_PGUP, KEY_PGUP, NAVIGATE_PAGE_BACK, NAVIGATE_PAGES},
   {KEY_PGDN, KEY_PGDN, NAVIGATE_PAGE_FORWARD, NAVIGATE_PAGES},
   {KEY_HOME, KEY_HOME, NAVIGATE_FIRST, NAVIGATE_ENDS},
   {KEY_END, KEY_END, NAVIGATE_LAST, NAVIGATE_ENDS},
};

// Tested in this order, so any mix that is neither no modifier nor Shift alone counts as others.
NavigationModifiers HeldModifiers() {
   if (Input(INPUT_KEYBOARD, INPUT_HELD, KEY_NO_MOD)) {
      return NAVIGATE_PLAIN;
   }
   if (Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_SHIFT)) {
      return NAVIGATE_WITH_SHIFT;
   }
   return NAVIGATE_WITH_OTHERS;
}

}  // namespace

NavigationKey::NavigationKey() : move(NAVIGATE_NONE), code(0), strokes(0), modifiers(NAVIGATE_PLAIN) {}

NavigationKey::NavigationKey(NavigationMove key_move, int key_code, int key_strokes,
                             NavigationModifiers key_modifiers)
   : move(key_move), code(key_code), strokes(key_strokes), modifiers(key_modifiers) {}

NavigationKey NavigationKey::Read(NavigationAxis axis, int kinds) {
   for (const NavigationRow& row : NAVIGATION_KEYS) {
      // With kinds NAVIGATE_STEPS (0x1), the page rows (0x2) and end rows (0x4) are skipped.
      if (!(row.kind & kinds)) {
         continue;
      }
      const int key_code = axis == NAVIGATE_VERTICAL ? row.vertical_code : row.horizontal_code;
      // A later row that also struck in this frame is dropped for this frame.
      const int n = KeyStrokes(key_code);
      if (n > 0) {
         return NavigationKey(row.move, key_code, n, HeldModifiers());
      }
   }
   return NavigationKey();
}

int NavigationKey::Steps() const {
   switch (move) {
   case NAVIGATE_STEP_BACK: return -strokes;
   case NAVIGATE_STEP_FORWARD: return strokes;
   default: return 0;
   }
}

int NavigationKey::Pages() const {
   switch (move) {
   case NAVIGATE_PAGE_BACK: return -strokes;
   case NAVIGATE_PAGE_FORWARD: return strokes;
   default: return 0;
   }
}

int NavigationKey::Target(int from, int count, int page) const {
   // Checked before Home and End, so these too give -1 on an empty list.
   if (count <= 0) {
      return -1;
   }
   if (move == NAVIGATE_FIRST) {
      return 0;
   }
   if (move == NAVIGATE_LAST) {
      return count - 1;
   }
   // In 64 bits: many strokes of a long page must stop at the end, not wrap.
   const long long to = static_cast<long long>(from) + Steps() +
                        static_cast<long long>(Pages()) * std::max(page, 1);
   return static_cast<int>(std::max(0LL, std::min(to, static_cast<long long>(count) - 1)));
}

#include "core/InputLatch.h"

#include <atomic>
#include <cstdint>

#include <allegro.h>

namespace {

// One word per key or button: its level as the callbacks saw it, the chord
// mark, and a count of changes in the high byte that wraps. The count only
// grows, so the main thread takes the changes since its last take without
// writing the word: a change that lands in between is not lost.
enum : unsigned {
   LATCH_DOWN = 0x1,
   LATCH_CHORDED = 0x2,
   LATCH_CHANGE = 0x100,
   LATCH_COUNT_SHIFT = 8
};
typedef std::atomic<std::uint16_t> LatchWord;
static_assert(LatchWord::is_always_lock_free, "the callbacks must not take a lock");

const int NUM_LATCHED_KEYS = KEY_MAX;

LatchWord key_latch[NUM_LATCHED_KEYS] = {};
LatchWord button_latch[NUM_LATCHED_BUTTONS] = {};
const int button_down_flags[NUM_LATCHED_BUTTONS] = {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_RIGHT_DOWN,
                                                    MOUSE_FLAG_MIDDLE_DOWN};
const int button_up_flags[NUM_LATCHED_BUTTONS] = {MOUSE_FLAG_LEFT_UP, MOUSE_FLAG_RIGHT_UP,
                                                  MOUSE_FLAG_MIDDLE_UP};

// The counts as the main thread last took them.
unsigned key_seen[NUM_LATCHED_KEYS] = {};
unsigned button_seen[NUM_LATCHED_BUTTONS] = {};

typedef void (*InputCallback)(int);
std::atomic<InputCallback> chained_keyboard_callback(nullptr);
std::atomic<InputCallback> chained_mouse_callback(nullptr);

bool AnyModifierDown() {
   for (int m = KEY_LSHIFT; m <= KEY_ALTGR; ++m) {
      if (key_latch[m].load() & LATCH_DOWN) {
         return true;
      }
   }
   return false;
}

// A change to the level the word already has is no change: X11 repeats a
// held key's press with no release between, and a key that was down before
// the latch came is let go without a press the latch saw.
void LatchChange(LatchWord& word, bool down, bool chorded) {
   std::uint16_t old = word.load();
   std::uint16_t next;
   do {
      if (((old & LATCH_DOWN) != 0) == down) {
         return;
      }
      const unsigned marks = (down && chorded) ? LATCH_CHORDED : 0u;
      next = static_cast<std::uint16_t>(((old ^ LATCH_DOWN) | marks) + LATCH_CHANGE);
   } while (!word.compare_exchange_weak(old, next));
}

LatchReading Take(LatchWord& word, unsigned& seen) {
   const unsigned value = word.fetch_and(static_cast<std::uint16_t>(~LATCH_CHORDED));
   const unsigned count = value >> LATCH_COUNT_SHIFT;
   LatchReading reading;
   reading.changes = static_cast<int>((count - seen) & 0xFFu);
   reading.down = (value & LATCH_DOWN) != 0;
   reading.chorded = (value & LATCH_CHORDED) != 0;
   seen = count;
   return reading;
}

void ClearKeyLatch() {
   for (int k = 0; k < NUM_LATCHED_KEYS; ++k) {
      key_latch[k].store(0);
      key_seen[k] = 0;
   }
}

void ClearButtonLatch() {
   for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
      button_latch[i].store(0);
      button_seen[i] = 0;
   }
}

}  // namespace

void InputLatchKeyboardCallback(int scancode) {
   const int k = scancode & 0x7F;
   if (k > 0 && k < NUM_LATCHED_KEYS) {
      const bool down = (scancode & 0x80) == 0;
      const bool modifier = k >= KEY_LSHIFT && k <= KEY_ALTGR;
      LatchChange(key_latch[k], down, down && !modifier && AnyModifierDown());
   }
   const InputCallback next = chained_keyboard_callback.load();
   if (next) {
      next(scancode);
   }
}

void InputLatchMouseCallback(int flags) {
   for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
      if (flags & button_down_flags[i]) {
         LatchChange(button_latch[i], true, false);
      }
      if (flags & button_up_flags[i]) {
         LatchChange(button_latch[i], false, false);
      }
   }
   const InputCallback next = chained_mouse_callback.load();
   if (next) {
      next(flags);
   }
}

void InstallInputLatch() {
   // Until its callback is in place nothing feeds a latch, so it can start
   // again from nothing down; the chained callback is in place before
   // Allegro's thread can reach it.
   if (keyboard_lowlevel_callback != InputLatchKeyboardCallback) {
      ClearKeyLatch();
      chained_keyboard_callback.store(keyboard_lowlevel_callback);
      keyboard_lowlevel_callback = InputLatchKeyboardCallback;
   }
   if (mouse_callback != InputLatchMouseCallback) {
      ClearButtonLatch();
      chained_mouse_callback.store(mouse_callback);
      mouse_callback = InputLatchMouseCallback;
   }
}

void RemoveInputLatch() {
   if (keyboard_lowlevel_callback == InputLatchKeyboardCallback) {
      keyboard_lowlevel_callback = chained_keyboard_callback.exchange(nullptr);
   }
   if (mouse_callback == InputLatchMouseCallback) {
      mouse_callback = chained_mouse_callback.exchange(nullptr);
   }
}

LatchReading TakeKeyLatch(int code) {
   if (code <= 0 || code >= NUM_LATCHED_KEYS) {
      return LatchReading();
   }
   return Take(key_latch[code], key_seen[code]);
}

LatchReading TakeButtonLatch(int button) {
   if (button < 0 || button >= NUM_LATCHED_BUTTONS) {
      return LatchReading();
   }
   return Take(button_latch[button], button_seen[button]);
}

#include "core/InputLatch.h"

#include <atomic>
#include <cstdint>

#include <allegro.h>

namespace {

// Channels: the key codes 0 to 126, then the latched buttons.
const int NUM_LATCHED_KEYS = KEY_MAX;
const int NUM_CHANNELS = NUM_LATCHED_KEYS + NUM_LATCHED_BUTTONS;

int ButtonChannel(int button) {
   return NUM_LATCHED_KEYS + button;
}

// The keys the modifier combinations of the input state are made of.
bool IsModifier(int channel) {
   return channel >= KEY_LSHIFT && channel <= KEY_ALTGR;
}

// ------------------------------------------------------ on Allegro's thread
//
// The level of each channel as the callbacks last saw it: X11 repeats a held
// key's press with no release between, and a key that was down before the
// latch came is let go without a press the latch saw; neither is a change.
std::atomic<bool> latched_down[NUM_CHANNELS];

// The changes, oldest first, in a ring that the callbacks write and the main
// thread reads. A writer claims a place with a compare-and-swap, so the two
// callbacks may run on different threads, then stores one word: the
// channel, the level, and a stamp from the place's number. The reader stops
// at a place whose stamp is not yet there (claimed, not yet written) and
// goes on from it in the next frame.
enum : std::uint32_t {
   CHANGE_CHANNEL = 0xFF,
   CHANGE_DOWN = 0x100,
   STAMP_SHIFT = 16
};
typedef std::atomic<std::uint32_t> ChangeWord;
static_assert(ChangeWord::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
                 std::atomic<bool>::is_always_lock_free,
              "the callbacks must not take a lock");

// A frame takes a handful of changes; this holds well over a second of the
// fastest typing. When it is full (nobody polls), later changes are left to
// key[] and mouse_b: levels stay right, quick taps are lost.
const unsigned RING_SIZE = 256;
ChangeWord ring[RING_SIZE];
std::atomic<unsigned> ring_claimed(0);  // places claimed by writers
std::atomic<unsigned> ring_read(0);     // places the main thread has read

// Distinct for the words of one slot in consecutive laps of the ring, and
// never the 0 that each slot holds before its first write.
std::uint32_t Stamp(unsigned place) {
   return ((place + 1) & 0xFFFFu) << STAMP_SHIFT;
}

void Record(int channel, bool down) {
   unsigned place = ring_claimed.load();
   do {
      // Signed: with two writers the reader may pass the place read a moment
      // ago (the other writer filled it), and an unsigned difference would
      // wrap to look full. The compare-and-swap then fails and the test runs
      // again with a fresh place.
      if (static_cast<int>(place - ring_read.load()) >= static_cast<int>(RING_SIZE)) {
         return;
      }
   } while (!ring_claimed.compare_exchange_weak(place, place + 1));
   const std::uint32_t change = (down ? CHANGE_DOWN : 0u) | static_cast<std::uint32_t>(channel);
   ring[place % RING_SIZE].store(Stamp(place) | change);
}

void LatchChange(int channel, bool down) {
   if (latched_down[channel].exchange(down) != down) {
      Record(channel, down);
   }
}

typedef void (*InputCallback)(int);
std::atomic<InputCallback> chained_keyboard_callback(nullptr);
std::atomic<InputCallback> chained_mouse_callback(nullptr);

const int button_down_flags[NUM_LATCHED_BUTTONS] = {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_RIGHT_DOWN,
                                                    MOUSE_FLAG_MIDDLE_DOWN};
const int button_up_flags[NUM_LATCHED_BUTTONS] = {MOUSE_FLAG_LEFT_UP, MOUSE_FLAG_RIGHT_UP,
                                                  MOUSE_FLAG_MIDDLE_UP};

// ------------------------------------------------------ on the main thread

// One edge not yet reported, in the order of the changes. Each recorded
// change is a batch of its own; the edges that one poll finds have no known
// order among themselves and share one.
struct Edge {
   unsigned char channel;
   bool down;
   unsigned batch;
};
unsigned last_batch = 0;
// Far more than a frame loop owes: edges come out about as fast as they come
// in. A change that finds it full is left to the poll.
const int MAX_OWED = 512;
Edge owed[MAX_OWED];
int owed_count = 0;
int owed_on[NUM_CHANNELS] = {};
// The level reported in this frame, and the level after every owed edge.
bool level[NUM_CHANNELS] = {};
bool latest[NUM_CHANNELS] = {};

// Allegro writes key[] and mouse_b before it calls the callbacks, so the poll
// can see a change before the ring holds it: such a change, once it comes,
// repeats the latest level and is no edge.
void Owe(int channel, bool down, unsigned batch) {
   if (down == latest[channel] || owed_count == MAX_OWED) {
      return;
   }
   owed[owed_count++] = {static_cast<unsigned char>(channel), down, batch};
   ++owed_on[channel];
   latest[channel] = down;
}

// Hands each change in the ring, oldest first, to take.
template <typename Take>
void ReadRing(Take take) {
   unsigned place = ring_read.load();
   while (place != ring_claimed.load()) {
      const std::uint32_t word = ring[place % RING_SIZE].load();
      if ((word & ~0xFFFFu) != Stamp(place)) {
         break;
      }
      take(static_cast<int>(word & CHANGE_CHANNEL), (word & CHANGE_DOWN) != 0);
      ring_read.store(++place);
   }
}

void OweRecordedChanges() {
   ReadRing([](int channel, bool down) { Owe(channel, down, ++last_batch); });
}

void OwePolledLevels() {
   const unsigned batch = ++last_batch;
   for (int k = 0; k < NUM_LATCHED_KEYS; ++k) {
      Owe(k, key[k] != 0, batch);
   }
   const int buttons = mouse_b;
   for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
      Owe(ButtonChannel(i), (buttons & (1 << i)) != 0, batch);
   }
}

// What the edges of earlier batches ask of the later ones in a frame.
struct OrderSoFar {
   bool press = false;             // a press, reported or waiting
   bool modifier_waits = false;    // a modifier change that waits
   bool modifier_pressed = false;  // a modifier reported pressed: not yet held

   void Add(const OrderSoFar& batch) {
      press = press || batch.press;
      modifier_waits = modifier_waits || batch.modifier_waits;
      modifier_pressed = modifier_pressed || batch.modifier_pressed;
   }
};

// Reports one edge per channel at most, walking the owed edges oldest first
// (see StepInputLatch).
void ReportOneFrame() {
   bool busy[NUM_CHANNELS] = {};  // an edge of the channel came earlier in the walk
   OrderSoFar before;
   OrderSoFar batch;
   unsigned batch_number = owed_count > 0 ? owed[0].batch : 0;
   int kept = 0;
   for (int i = 0; i < owed_count; ++i) {
      const Edge edge = owed[i];
      if (edge.batch != batch_number) {
         before.Add(batch);
         batch = OrderSoFar();
         batch_number = edge.batch;
      }
      const bool modifier = IsModifier(edge.channel);
      bool report = !busy[edge.channel];
      if (modifier) {
         report = report && !before.press;
      } else if (edge.down) {
         report = report && !before.modifier_waits && !before.modifier_pressed;
         batch.press = true;
      }
      busy[edge.channel] = true;
      if (report) {
         level[edge.channel] = edge.down;
         --owed_on[edge.channel];
         batch.modifier_pressed = batch.modifier_pressed || (modifier && edge.down);
      } else {
         owed[kept++] = edge;
         batch.modifier_waits = batch.modifier_waits || modifier;
      }
   }
   owed_count = kept;
}

// Drops the owed edges of the channels from first to last, which then read
// as down(channel) says.
template <typename Down>
void Forget(int first, int last, Down down) {
   OweRecordedChanges();
   int kept = 0;
   for (int i = 0; i < owed_count; ++i) {
      if (owed[i].channel < first || owed[i].channel > last) {
         owed[kept++] = owed[i];
      }
   }
   owed_count = kept;
   for (int c = first; c <= last; ++c) {
      owed_on[c] = 0;
      level[c] = latest[c] = down(c);
   }
}

}  // namespace

void InputLatchKeyboardCallback(int scancode) {
   const int k = scancode & 0x7F;
   if (k > 0 && k < NUM_LATCHED_KEYS) {
      LatchChange(k, (scancode & 0x80) == 0);
   }
   const InputCallback next = chained_keyboard_callback.load();
   if (next) {
      next(scancode);
   }
}

void InputLatchMouseCallback(int flags) {
   for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
      if (flags & button_down_flags[i]) {
         LatchChange(ButtonChannel(i), true);
      }
      if (flags & button_up_flags[i]) {
         LatchChange(ButtonChannel(i), false);
      }
   }
   const InputCallback next = chained_mouse_callback.load();
   if (next) {
      next(flags);
   }
}

void InstallInputLatch() {
   // Until its callback is in place nothing tells the latch of a change, so
   // it starts again from nothing down; the chained callback is in place
   // before Allegro's thread can reach it.
   if (keyboard_lowlevel_callback != InputLatchKeyboardCallback) {
      for (int k = 0; k < NUM_LATCHED_KEYS; ++k) {
         latched_down[k].store(false);
      }
      chained_keyboard_callback.store(keyboard_lowlevel_callback);
      keyboard_lowlevel_callback = InputLatchKeyboardCallback;
   }
   if (mouse_callback != InputLatchMouseCallback) {
      for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
         latched_down[ButtonChannel(i)].store(false);
      }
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

void StepInputLatch() {
   // However long ago the last step was, what the ring holds was made since
   // and is owed: a frame that took seconds (a big picture zoomed) must not
   // lose the click made meanwhile. A loop that did not run on purpose drops
   // what came in its absence with ResetInputState where it resumes.
   //
   // The ring before the poll: the poll has then seen every change the ring
   // held.
   OweRecordedChanges();
   OwePolledLevels();
   ReportOneFrame();
}

bool LatchedKeyDown(int code) {
   return code >= 0 && code < NUM_LATCHED_KEYS && level[code];
}

bool LatchedButtonDown(int button) {
   return button >= 0 && button < NUM_LATCHED_BUTTONS && level[ButtonChannel(button)];
}

bool KeyEdgesOwed(int code) {
   return code >= 0 && code < NUM_LATCHED_KEYS && owed_on[code] > 0;
}

void ForgetLatchedKeys() {
   Forget(0, NUM_LATCHED_KEYS - 1, [](int) { return false; });
}

void ForgetLatchedButtons(int buttons) {
   Forget(ButtonChannel(0), ButtonChannel(NUM_LATCHED_BUTTONS - 1),
          [buttons](int channel) { return (buttons & (1 << (channel - ButtonChannel(0)))) != 0; });
}

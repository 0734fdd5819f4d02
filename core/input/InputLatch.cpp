#include "core/input/InputLatch.h"

#include <atomic>
#include <cstdint>

#include <allegro.h>

#include "core/input/HookChain.h"
#include "core/input/KeyBufferModifiers.h"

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

// ------------------------------------------------- shared by the threads
//
// Every change goes through the ring below, in one order, whoever tells of
// it: Allegro's thread through the callbacks, or the main thread when its
// poll of key[] and mouse_b finds a level nobody has told of yet (a change
// the callback has not reached, or one no callback reports). Allegro writes
// key[] and mouse_b before it calls the callback, so both may tell of the
// same change; the channel's level word decides which one does. A teller
// takes a place in the ring first, then moves the word from the value it
// read before to the new level; if someone moved it in between, the place
// is given up and the teller looks again. Taking the place first keeps the
// ring in the order the word moved, so the main thread never hears of an
// older change after a newer one, nor of one change twice.
//
// The word holds the level in bit 0 and a count of its moves above bit 1,
// so that a word moved away and back between a read and the move is not
// taken for unmoved. Bit 1 marks a level the main thread told of: Allegro's
// callback for that very change is still to come, and must not be taken for
// a repeat of the key.
typedef std::atomic<std::uint32_t> LevelWord;
LevelWord told[NUM_CHANNELS];

enum : std::uint32_t { LEVEL_BIT = 1, POLLED_BIT = 2, ONE_MOVE = 4 };

bool LevelOf(std::uint32_t word) {
   return (word & LEVEL_BIT) != 0;
}

std::uint32_t Moved(std::uint32_t word, bool down, bool by_main_thread) {
   return ((word + ONE_MOVE) & ~(ONE_MOVE - 1)) | (by_main_thread ? POLLED_BIT : 0u) |
          (down ? LEVEL_BIT : 0u);
}

std::atomic<void (*)()> before_move_hook(nullptr);

// Where a teller has read the word and is about to move it; a test runs a
// second teller here.
void BeforeMove() {
   void (*const hook)() = before_move_hook.load(std::memory_order_relaxed);
   if (hook) {
      hook();
   }
}

// The ring: places claimed with a compare-and-swap, so that any number of
// threads may tell at once; each place then gets one word: what it holds,
// and a stamp from the place's number. The reader stops at a place whose
// stamp is not yet there (claimed, not yet written) and goes on from it in
// the next frame.
enum : std::uint32_t {
   WORD_CHANNEL = 0xFF,
   WORD_DOWN = 0x100,
   WORD_POLLED = 0x200,     // a change the main thread's poll found
   WORD_NEW_POLL = 0x400,   // the first change of a poll
   WORD_NOTHING = 0x800,    // a place given up
   WORD_SETTLE = 0x1000,    // the channel reads at this level, with no edge
   WORD_FORGET = 0x2000,    // the edges of the keys (channel 0) or buttons before it are dropped
   WORD_REPEAT = 0x4000,    // the key, down, was pressed again (the system's auto-repeat)
   WORD_WHAT = 0xFFFF,
   STAMP_SHIFT = 16
};
typedef std::atomic<std::uint32_t> RingWord;
static_assert(RingWord::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "the callbacks must not take a lock");

// A frame takes a handful of changes; this holds well over a second of the
// fastest typing. When it is full (nobody polls), a change is not told: its
// level word stays as it was, so the next poll finds the level in key[] or
// mouse_b and tells of it. Levels stay right; quick taps are lost.
const unsigned RING_SIZE = 256;
RingWord ring[RING_SIZE];
std::atomic<unsigned> ring_claimed(0);  // places claimed by tellers
std::atomic<unsigned> ring_read(0);     // places the main thread has read

// Distinct for the words of one slot in consecutive laps of the ring, and
// never the 0 that each slot holds before its first write.
std::uint32_t Stamp(unsigned place) {
   return ((place + 1) & 0xFFFFu) << STAMP_SHIFT;
}

bool ClaimPlace(unsigned& place) {
   place = ring_claimed.load();
   do {
      // Signed: with two tellers the reader may pass the place read a moment
      // ago (the other one filled it), and an unsigned difference would wrap
      // to look full. The compare-and-swap then fails and the test runs
      // again with a fresh place.
      if (static_cast<int>(place - ring_read.load()) >= static_cast<int>(RING_SIZE)) {
         return false;
      }
   } while (!ring_claimed.compare_exchange_weak(place, place + 1));
   return true;
}

void Put(unsigned place, std::uint32_t what) {
   ring[place % RING_SIZE].store(Stamp(place) | what);
}

enum Telling { TOLD, OVERTAKEN, RING_FULL };

// Puts what into the ring if the channel's word, which read seen, is still
// at seen when it is moved to next.
Telling TellMove(int channel, std::uint32_t seen, std::uint32_t next, std::uint32_t what) {
   BeforeMove();
   unsigned place;
   if (!ClaimPlace(place)) {
      return RING_FULL;
   }
   if (!told[channel].compare_exchange_strong(seen, next)) {
      Put(place, WORD_NOTHING);
      return OVERTAKEN;
   }
   Put(place, what | static_cast<std::uint32_t>(channel));
   return TOLD;
}

// Tells that the channel, whose word read seen, is now at level down; kind
// is 0 from Allegro's thread.
Telling Tell(int channel, std::uint32_t seen, bool down, std::uint32_t kind) {
   return TellMove(channel, seen, Moved(seen, down, kind != 0), kind | (down ? WORD_DOWN : 0u));
}

// A level from Allegro's thread. X11 repeats a held key's press with no
// release between: a press of a key the word has down is a repeat, unless
// the main thread told of that press first, found in key[], which Allegro
// writes before it calls back. A repeat leaves the word as it is but is
// told only while nobody moved it, so that it lands in the ring after the
// press it repeats and before the release.
void LatchChange(int channel, bool down) {
   for (;;) {
      const std::uint32_t seen = told[channel].load();
      Telling telling;
      if (LevelOf(seen) != down) {
         telling = Tell(channel, seen, down, 0);
      } else if (seen & POLLED_BIT) {
         std::uint32_t expected = seen;
         telling = told[channel].compare_exchange_strong(expected, seen & ~POLLED_BIT) ? TOLD : OVERTAKEN;
      } else if (down && channel < NUM_LATCHED_KEYS) {
         telling = TellMove(channel, seen, seen, WORD_REPEAT | WORD_DOWN);
      } else {
         return;
      }
      if (telling != OVERTAKEN) {
         return;
      }
   }
}

typedef void (*InputCallback)(int);
struct KeyboardHook;
struct MouseHook;
HookChain<KeyboardHook, InputCallback> keyboard_chain;
HookChain<MouseHook, InputCallback> mouse_chain;

const int button_down_flags[NUM_LATCHED_BUTTONS] = {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_RIGHT_DOWN,
                                                    MOUSE_FLAG_MIDDLE_DOWN};
const int button_up_flags[NUM_LATCHED_BUTTONS] = {MOUSE_FLAG_LEFT_UP, MOUSE_FLAG_RIGHT_UP,
                                                  MOUSE_FLAG_MIDDLE_UP};

// ------------------------------------------------------ on the main thread

// Tells of every level in key[] and mouse_b that the channel's word does not
// have. Each word is read before its level: key[] is written before the
// callback moves the word, so a level read after the word is that word's
// level or a newer one, never an older one that was told already. A level
// whose word moved meanwhile is left to whoever moved it.
void PollLevels() {
   std::uint32_t kind = WORD_POLLED | WORD_NEW_POLL;
   auto tell = [&kind](int channel, std::uint32_t seen, bool down) {
      if (LevelOf(seen) != down && Tell(channel, seen, down, kind) == TOLD) {
         kind = WORD_POLLED;
      }
   };
   for (int k = 0; k < NUM_LATCHED_KEYS; ++k) {
      const std::uint32_t seen = told[k].load();
      tell(k, seen, key[k] != 0);
   }
   std::uint32_t seen[NUM_LATCHED_BUTTONS];
   for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
      seen[i] = told[ButtonChannel(i)].load();
   }
   const int buttons = mouse_b;
   for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
      tell(ButtonChannel(i), seen[i], (buttons & (1 << i)) != 0);
   }
}

// One edge not yet reported, in the order of the changes. Each change told
// by a callback is a batch of its own; the changes that one poll finds have
// no known order among themselves and share one.
struct Edge {
   unsigned char channel;
   bool down;
   unsigned batch;
   int repeats;  // of a press: the repeats heard before the next edge of the key
};
unsigned last_batch = 0;
unsigned poll_batch = 0;
// Far more than a frame loop owes: edges come out about as fast as they come
// in. While it is full the ring is not read.
const int MAX_OWED = 512;
Edge owed[MAX_OWED];
int owed_count = 0;
int owed_on[NUM_CHANNELS] = {};
// The level reported in this frame, and the level after every owed edge.
bool level[NUM_CHANNELS] = {};
bool latest[NUM_CHANNELS] = {};
// Repeats of a key heard while no edge of it was owed: the repeats of the
// press reported already, for the next frame. And the repeats this frame
// reports.
int repeats_heard[NUM_CHANNELS] = {};
int repeats_reported[NUM_CHANNELS] = {};

// Each change heard moved its channel's word away from the level before, so
// it is an edge; one that repeated the level would be none.
void Owe(int channel, bool down, unsigned batch) {
   if (down == latest[channel]) {
      return;
   }
   owed[owed_count++] = {static_cast<unsigned char>(channel), down, batch, 0};
   ++owed_on[channel];
   latest[channel] = down;
}

// Drops the owed edges of the channels from first to last, which then read
// at the level after the changes heard so far.
void DropOwed(int first, int last) {
   int kept = 0;
   for (int i = 0; i < owed_count; ++i) {
      if (owed[i].channel < first || owed[i].channel > last) {
         owed[kept++] = owed[i];
      }
   }
   owed_count = kept;
   for (int c = first; c <= last; ++c) {
      owed_on[c] = 0;
      level[c] = latest[c];
      repeats_heard[c] = 0;
      repeats_reported[c] = 0;
   }
}

// A repeat belongs to the press the key's edges heard so far end with: the
// last one owed, or the one already reported.
void HearRepeat(int channel) {
   if (!latest[channel]) {
      return;
   }
   if (owed_on[channel] == 0) {
      ++repeats_heard[channel];
      return;
   }
   for (int i = owed_count - 1; i >= 0; --i) {
      if (owed[i].channel == channel) {
         ++owed[i].repeats;
         return;
      }
   }
}

void Hear(std::uint32_t word) {
   const int channel = static_cast<int>(word & WORD_CHANNEL);
   const bool down = (word & WORD_DOWN) != 0;
   if (word & WORD_NOTHING) {
      return;
   }
   if (word & WORD_FORGET) {
      if (channel == 0) {
         DropOwed(0, NUM_LATCHED_KEYS - 1);
      } else {
         DropOwed(ButtonChannel(0), ButtonChannel(NUM_LATCHED_BUTTONS - 1));
      }
      return;
   }
   if (word & WORD_REPEAT) {
      HearRepeat(channel);
      return;
   }
   if (word & WORD_SETTLE) {
      DropOwed(channel, channel);
      level[channel] = latest[channel] = down;
      return;
   }
   if (word & WORD_NEW_POLL) {
      poll_batch = ++last_batch;
   }
   Owe(channel, down, (word & WORD_POLLED) ? poll_batch : ++last_batch);
}

// Hears each word in the ring, oldest first, while there is room to owe.
void ReadRing() {
   unsigned place = ring_read.load();
   while (place != ring_claimed.load() && owed_count < MAX_OWED) {
      const std::uint32_t word = ring[place % RING_SIZE].load();
      if ((word & ~WORD_WHAT) != Stamp(place)) {
         break;
      }
      Hear(word & WORD_WHAT);
      ring_read.store(++place);
   }
}

// The two kinds of edges that keep their order (see StepInputLatch): those
// of the keys other than the modifiers, and those of the buttons.
enum EdgeKind { KEY_EDGE, BUTTON_EDGE, NUM_EDGE_KINDS };

EdgeKind KindOf(int channel) {
   return channel < NUM_LATCHED_KEYS ? KEY_EDGE : BUTTON_EDGE;
}

// What the edges of earlier batches ask of the later ones in a frame.
struct OrderSoFar {
   bool press = false;             // a press, reported or waiting
   bool modifier_waits = false;    // a modifier change that waits
   bool modifier_pressed = false;  // a modifier reported pressed: not yet held
   bool key_pressed = false;       // a key other than a modifier reported pressed
   bool waits[NUM_EDGE_KINDS] = {};        // an edge of the kind that waits
   bool press_waits[NUM_EDGE_KINDS] = {};  // a press of the kind that waits

   void Add(const OrderSoFar& batch) {
      press = press || batch.press;
      modifier_waits = modifier_waits || batch.modifier_waits;
      modifier_pressed = modifier_pressed || batch.modifier_pressed;
      key_pressed = key_pressed || batch.key_pressed;
      for (int k = 0; k < NUM_EDGE_KINDS; ++k) {
         waits[k] = waits[k] || batch.waits[k];
         press_waits[k] = press_waits[k] || batch.press_waits[k];
      }
   }

   // Whether an edge of a key other than a modifier, or of a button, made
   // after these must wait for them (see StepInputLatch for the rules).
   bool HoldsBack(int channel, bool down) const {
      const EdgeKind kind = KindOf(channel);
      const EdgeKind other = kind == KEY_EDGE ? BUTTON_EDGE : KEY_EDGE;
      // Six Downs and an Enter typed faster than the frames come would
      // otherwise give the Enter in the second frame, while the Downs play
      // out one edge a frame, and a list would take the row three Downs
      // early. Of the other kind only a press holds an edge back, so that a
      // click made with a key's tap still comes in the key's frame rather
      // than after its release.
      if (waits[kind] || press_waits[other]) {
         return true;
      }
      if (!down) {
         return false;
      }
      // A press reads the modifiers as they were when it was made. And two
      // keys pressed in one frame would act in the order the program reads
      // them: Enter pressed while Down is still down would choose the row
      // before Down moved to it.
      return modifier_waits || modifier_pressed || (kind == KEY_EDGE && key_pressed);
   }
};

// Reports one edge per channel at most, walking the owed edges oldest first
// (see StepInputLatch).
void ReportOneFrame() {
   bool busy[NUM_CHANNELS] = {};  // an edge of the channel came earlier in the walk
   bool moved[NUM_CHANNELS] = {};  // an edge of the channel is reported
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
      } else {
         report = report && !before.HoldsBack(edge.channel, edge.down);
         batch.press = batch.press || edge.down;
      }
      busy[edge.channel] = true;
      if (report) {
         level[edge.channel] = edge.down;
         --owed_on[edge.channel];
         moved[edge.channel] = true;
         // A press brings the repeats heard after it; a release the
         // repeats of the press before it that no frame has reported yet,
         // which came while the key was still down.
         repeats_reported[edge.channel] = edge.down ? edge.repeats : repeats_heard[edge.channel];
         batch.modifier_pressed = batch.modifier_pressed || (modifier && edge.down);
         batch.key_pressed = batch.key_pressed || (!modifier && edge.down && KindOf(edge.channel) == KEY_EDGE);
      } else {
         owed[kept++] = edge;
         batch.modifier_waits = batch.modifier_waits || modifier;
         if (!modifier) {
            batch.waits[KindOf(edge.channel)] = true;
            batch.press_waits[KindOf(edge.channel)] = batch.press_waits[KindOf(edge.channel)] || edge.down;
         }
      }
   }
   owed_count = kept;
   // Repeats heard while nothing was owed go with the press reported
   // before, in this frame whether the key stays down or is reported let go.
   for (int c = 0; c < NUM_CHANNELS; ++c) {
      if (!moved[c]) {
         repeats_reported[c] = level[c] ? repeats_heard[c] : 0;
      }
      repeats_heard[c] = 0;
   }
}

// Drops the edges of the channels from first to last told so far, and has
// each one read as down(channel) says. Through the ring like any change, so
// that a change told a moment before, and not yet read, is dropped with
// the rest, and one told a moment after is kept.
template <typename Down>
void Forget(int first, int last, Down down) {
   ReadRing();
   unsigned place;
   if (ClaimPlace(place)) {
      Put(place, WORD_FORGET | static_cast<std::uint32_t>(first));
   } else {
      // Full, with a change not yet written at its head: what has been
      // heard is dropped; the rest comes when it is written.
      DropOwed(first, last);
   }
   for (int c = first; c <= last; ++c) {
      for (;;) {
         const std::uint32_t seen = told[c].load();
         if (LevelOf(seen) == down(c) || Tell(c, seen, down(c), WORD_SETTLE) != OVERTAKEN) {
            break;
         }
      }
   }
   ReadRing();
}

}  // namespace

void InputLatchKeyboardCallback(int scancode) {
   const HookChain<KeyboardHook, InputCallback>::Link link(keyboard_chain);
   const int k = scancode & 0x7F;
   if (link.OwnTurn() && k > 0 && k < NUM_LATCHED_KEYS) {
      LatchChange(k, (scancode & 0x80) == 0);
   }
   if (link.Next()) {
      link.Next()(scancode);
   }
}

void InputLatchMouseCallback(int flags) {
   const HookChain<MouseHook, InputCallback>::Link link(mouse_chain);
   for (int i = 0; i < NUM_LATCHED_BUTTONS && link.OwnTurn(); ++i) {
      if (flags & button_down_flags[i]) {
         LatchChange(ButtonChannel(i), true);
      }
      if (flags & button_up_flags[i]) {
         LatchChange(ButtonChannel(i), false);
      }
   }
   if (link.Next()) {
      link.Next()(flags);
   }
}

void InstallInputLatch() {
   keyboard_chain.Install(keyboard_lowlevel_callback, InputLatchKeyboardCallback);
   mouse_chain.Install(mouse_callback, InputLatchMouseCallback);
   InstallKeyBufferModifiers();
   // While the latch was out nothing told it of a change: a key let go
   // meanwhile would still be down in its word, and the press of the next
   // quick tap would pass for a repeat. The levels Allegro holds now are
   // told first.
   PollLevels();
}

void RemoveInputLatch() {
   keyboard_chain.Remove(keyboard_lowlevel_callback, InputLatchKeyboardCallback);
   mouse_chain.Remove(mouse_callback, InputLatchMouseCallback);
   RemoveKeyBufferModifiers();
}

void StepInputLatch() {
   // However long ago the last step was, what the ring holds was made since
   // and is owed: a frame that took seconds (a big picture zoomed) must not
   // lose the click made meanwhile. A loop that did not run on purpose drops
   // what came in its absence with ResetInputState where it resumes.
   //
   // The ring before the poll too, so that a full ring has room again for
   // what the poll finds.
   ReadRing();
   PollLevels();
   ReadRing();
   ReportOneFrame();
}

bool LatchedKeyDown(int code) {
   return code >= 0 && code < NUM_LATCHED_KEYS && level[code];
}

bool LatchedButtonDown(int button) {
   return button >= 0 && button < NUM_LATCHED_BUTTONS && level[ButtonChannel(button)];
}

int LatchedKeyRepeats(int code) {
   return code >= 0 && code < NUM_LATCHED_KEYS ? repeats_reported[code] : 0;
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

namespace input_latch_seam {

void SetBeforeMoveHook(void (*hook)()) {
   before_move_hook.store(hook);
}

}  // namespace input_latch_seam

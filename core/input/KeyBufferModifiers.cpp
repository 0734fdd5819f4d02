#include "core/input/KeyBufferModifiers.h"

#include <atomic>
#include <cstdint>

#include <allegro.h>

#include "core/input/HookChain.h"

namespace {

// One record per place in a ring that Allegro's single input thread writes
// and the main thread reads. Each place is one atomic word holding the
// record and the low bits of its place number, so that a reader that was
// lapped (records it had not read were written over) sees the number change
// instead of reading half of a newer record. The writer never waits: when
// nobody reads, the oldest records are overwritten, which keeps the ring
// bounded while the records of the latest keys, the ones still in the
// buffer, stay.
typedef std::atomic<std::uint64_t> RecordWord;
static_assert(RecordWord::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "the callback must not take a lock");

// Allegro's buffer holds 63 keys; this holds them with room to spare for
// records left behind by keys others took.
const unsigned RING_SIZE = 256;
RecordWord ring[RING_SIZE];
std::atomic<unsigned> written(0);  // records written, by the input thread
unsigned read_to = 0;              // records the main thread is done with

// character: 21 bits (code points), scancode: 8, shifts: 16 (KB_*_FLAG), place: 19.
const int SCANCODE_SHIFT = 21;
const int SHIFTS_SHIFT = 29;
const int PLACE_SHIFT = 45;
const std::uint64_t CHARACTER_MASK = (1u << SCANCODE_SHIFT) - 1;
const std::uint64_t PLACE_MASK = (1u << 19) - 1;

std::uint64_t Pack(unsigned place, int character, int scancode, int shifts) {
   return (static_cast<std::uint64_t>(character) & CHARACTER_MASK) |
          (static_cast<std::uint64_t>(scancode & 0xFF) << SCANCODE_SHIFT) |
          (static_cast<std::uint64_t>(shifts & 0xFFFF) << SHIFTS_SHIFT) |
          ((static_cast<std::uint64_t>(place) & PLACE_MASK) << PLACE_SHIFT);
}

bool HoldsPlace(std::uint64_t word, unsigned place) {
   return ((word >> PLACE_SHIFT) & PLACE_MASK) == (place & PLACE_MASK);
}

typedef int (*UnicodeCallback)(int, int*);
struct UnicodeHook;
HookChain<UnicodeHook, UnicodeCallback> ucallback_chain;

// What Allegro does with a program's keyboard_callback when no ucallback is
// set: the key in readkey's 8-bit form; 0 drops it; another value replaces it.
int ThroughEightBitCallback(int (*callback)(int), int key, int* scancode) {
   const int c = ((key <= 0xFF) ? key : '^') | (*scancode << 8);
   const int d = callback(c);
   if (d == 0) {
      *scancode = 0;
      return 0;
   }
   if (d != c) {
      *scancode = d >> 8;
      return d & 0xFF;
   }
   return key;
}

}  // namespace

int KeyBufferModifiersCallback(int key, int* scancode) {
   const HookChain<UnicodeHook, UnicodeCallback>::Link link(ucallback_chain);
   // key_shifts first: the program's callback may take a while, and the
   // modifiers must be those of this key's event.
   const int shifts = key_shifts;
   if (link.Next()) {
      key = link.Next()(key, scancode);
   } else if (link.HasNext() && keyboard_callback) {
      // The end of the program's chain, where Allegro would have called it.
      key = ThroughEightBitCallback(keyboard_callback, key, scancode);
   }
   if (!link.OwnTurn() || (key == 0 && *scancode == 0)) {
      return key;  // passed on only, or dropped: it never enters the buffer
   }
   const unsigned place = written.load(std::memory_order_relaxed);
   ring[place % RING_SIZE].store(Pack(place, key, *scancode, shifts), std::memory_order_release);
   written.store(place + 1, std::memory_order_release);
   return key;
}

void InstallKeyBufferModifiers() {
   ucallback_chain.Install(keyboard_ucallback, KeyBufferModifiersCallback);
}

void RemoveKeyBufferModifiers() {
   ucallback_chain.Remove(keyboard_ucallback, KeyBufferModifiersCallback);
}

bool RecordedKeyShifts(int character, int scancode, int& shifts) {
   const unsigned end = written.load(std::memory_order_acquire);
   // Records lapped by the writer are gone.
   if (end - read_to > RING_SIZE) {
      read_to = end - RING_SIZE;
   }
   const std::uint64_t wanted = Pack(0, character, scancode, 0);
   const std::uint64_t key_bits = CHARACTER_MASK | (std::uint64_t{0xFF} << SCANCODE_SHIFT);
   for (unsigned place = read_to; place != end; ++place) {
      const std::uint64_t word = ring[place % RING_SIZE].load(std::memory_order_acquire);
      if (HoldsPlace(word, place) && (word & key_bits) == wanted) {
         shifts = static_cast<int>((word >> SHIFTS_SHIFT) & 0xFFFF);
         read_to = place + 1;
         return true;
      }
   }
   return false;
}

void ForgetKeyRecordsIfBufferEmpty() {
   // The count first, so that a record made meanwhile survives. Allegro
   // records a key just before it puts it in the buffer: a key caught
   // between the two loses its record and is read with the frame's Shift.
   const unsigned end = written.load(std::memory_order_acquire);
   if (!keypressed()) {
      read_to = end;
   }
}

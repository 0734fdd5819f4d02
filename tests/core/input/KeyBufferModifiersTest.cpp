#include "core/input/KeyBufferModifiers.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/input/InputLatch.h"
#include "support/KeyBuffer.h"

namespace {

// Each test starts with no record left by another: a buffer observed empty
// drops them all.
class KeyBufferModifiersTest : public ::testing::Test {
protected:
   void SetUp() override {
      keybuffer::Install();
      ForgetKeyRecordsIfBufferEmpty();
   }
   void TearDown() override {
      key_shifts = 0;
      keybuffer::Clear();
      ForgetKeyRecordsIfBufferEmpty();
      keybuffer::Uninstall();
   }
};

// As Allegro's input thread records a key: key_shifts set, then the call.
int Record(int character, int scancode, int shifts) {
   key_shifts = shifts;
   const int c = KeyBufferModifiersCallback(character, &scancode);
   key_shifts = 0;
   return c;
}

// The shifts recorded for the key, or -1 for none.
int Taken(int character, int scancode) {
   int shifts = 0;
   return RecordedKeyShifts(character, scancode, shifts) ? shifts : -1;
}

struct Rec {
   int character;
   int scancode;
   int shifts;
};

struct TakeCase {
   const char* what;
   std::vector<Rec> recorded;
   std::vector<Rec> taken;  // shifts: what each take must give, -1 for nothing
};

void PrintTo(const TakeCase& c, std::ostream* os) {
   *os << c.what;
}

class KeyBufferModifiersTakeTest : public KeyBufferModifiersTest,
                                   public ::testing::WithParamInterface<TakeCase> {};

TEST_P(KeyBufferModifiersTakeTest, EachKeyGetsTheModifiersOfItsOwnRecord) {
   for (const Rec& r : GetParam().recorded) {
      EXPECT_EQ(Record(r.character, r.scancode, r.shifts), r.character);
   }
   for (const Rec& t : GetParam().taken) {
      SCOPED_TRACE(t.scancode);
      EXPECT_EQ(Taken(t.character, t.scancode), t.shifts);
   }
}

const int SHIFT = KB_SHIFT_FLAG;

INSTANTIATE_TEST_SUITE_P(
   Records, KeyBufferModifiersTakeTest,
   ::testing::Values(
      TakeCase{"two chords in a row keep their own Shift",
               {{0, KEY_LEFT, SHIFT}, {0, KEY_LEFT, SHIFT}, {'a', KEY_A, 0}},
               {{0, KEY_LEFT, SHIFT}, {0, KEY_LEFT, SHIFT}, {'a', KEY_A, 0}}},
      TakeCase{"a key without its modifier after a chord of the same key",
               {{0, KEY_LEFT, SHIFT}, {0, KEY_LEFT, 0}},
               {{0, KEY_LEFT, SHIFT}, {0, KEY_LEFT, 0}}},
      TakeCase{"nothing recorded gives nothing", {}, {{0, KEY_LEFT, -1}}},
      TakeCase{"a key with no record of its own takes nothing",
               {{0, KEY_LEFT, SHIFT}},
               {{'a', KEY_A, -1}, {0, KEY_LEFT, SHIFT}}},
      TakeCase{"character and scancode both match",
               {{'A', KEY_A, SHIFT}, {'a', KEY_A, 0}, {'a', KEY_B, SHIFT}},
               {{'a', KEY_A, 0}, {'a', KEY_B, SHIFT}}},
      // Keys someone else took leave their records behind: the oldest
      // record of the key taken is its own, and those before it are gone.
      TakeCase{"records older than the key taken are dropped",
               {{0, KEY_LEFT, SHIFT}, {'a', KEY_A, 0}, {0, KEY_LEFT, 0}},
               {{'a', KEY_A, 0}, {0, KEY_LEFT, 0}, {0, KEY_LEFT, -1}}},
      TakeCase{"all modifiers are kept", {{0, KEY_HOME, SHIFT | KB_CTRL_FLAG}}, {{0, KEY_HOME, SHIFT | KB_CTRL_FLAG}}},
      TakeCase{"a character beyond 8 bits", {{0x1F600, 0, SHIFT}}, {{0x1F600, 0, SHIFT}}}),
   [](const ::testing::TestParamInfo<TakeCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
         name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
   });

TEST_F(KeyBufferModifiersTest, AnEmptyBufferDropsTheRecordsAndAKeyStillWaitingKeepsThem) {
   Record(0, KEY_LEFT, SHIFT);
   keybuffer::Push(KEY_B, 'b');
   ForgetKeyRecordsIfBufferEmpty();  // b is still to be read
   EXPECT_EQ(Taken(0, KEY_LEFT), SHIFT);

   Record(0, KEY_LEFT, SHIFT);
   keybuffer::Clear();
   ForgetKeyRecordsIfBufferEmpty();
   EXPECT_EQ(Taken(0, KEY_LEFT), -1);
}

// Nobody reading: the oldest records go, the latest stay.
TEST_F(KeyBufferModifiersTest, TheRingKeepsTheLatestRecordsWhenNobodyReads) {
   for (int i = 0; i < 1000; ++i) {
      Record(0, KEY_LEFT, SHIFT);
   }
   Record('a', KEY_A, 0);
   Record(0, KEY_LEFT, 0);
   EXPECT_EQ(Taken('a', KEY_A), 0);
   EXPECT_EQ(Taken(0, KEY_LEFT), 0);
   EXPECT_EQ(Taken(0, KEY_LEFT), -1);
}

// A program's callbacks, set before the record came.
std::vector<int> program_calls;
int ProgramUnicodeCallback(int key, int* scancode) {
   program_calls.push_back(key);
   if (key == 'x') {
      *scancode = 0;
      return 0;  // dropped
   }
   if (key == 'y') {
      *scancode = KEY_Z;
      return 'z';
   }
   return key;
}
int ProgramEightBitCallback(int key) {
   program_calls.push_back(key);
   if ((key & 0xFF) == 'x') {
      return 0;
   }
   if ((key & 0xFF) == 'y') {
      return (KEY_Z << 8) | 'z';
   }
   return key;
}

TEST_F(KeyBufferModifiersTest, InstallingChainsToTheProgramsCallbackAndRemovingPutsItBack) {
   program_calls.clear();
   keyboard_ucallback = ProgramUnicodeCallback;
   InstallKeyBufferModifiers();
   // A second set-up must not chain the record to itself.
   InstallKeyBufferModifiers();
   ASSERT_EQ(keyboard_ucallback, KeyBufferModifiersCallback);

   int scancode = KEY_X;
   key_shifts = SHIFT;
   EXPECT_EQ(keyboard_ucallback('x', &scancode), 0);
   scancode = KEY_Y;
   EXPECT_EQ(keyboard_ucallback('y', &scancode), 'z');
   EXPECT_EQ(scancode, KEY_Z);
   key_shifts = 0;
   EXPECT_EQ(program_calls, (std::vector<int>{'x', 'y'}));
   // What enters the buffer is recorded; what the program dropped is not.
   EXPECT_EQ(Taken('x', KEY_X), -1);
   EXPECT_EQ(Taken('z', KEY_Z), SHIFT);

   RemoveKeyBufferModifiers();
   EXPECT_EQ(keyboard_ucallback, ProgramUnicodeCallback);
   keyboard_ucallback = nullptr;
}

// Allegro ignores keyboard_callback once a ucallback is set, so the record
// calls it as Allegro would have.
TEST_F(KeyBufferModifiersTest, AProgramsEightBitCallbackStillSeesAndChangesTheKeys) {
   program_calls.clear();
   keyboard_callback = ProgramEightBitCallback;
   InstallKeyBufferModifiers();
   EXPECT_EQ(Record('x', KEY_X, SHIFT), 0);
   EXPECT_EQ(Record('y', KEY_Y, SHIFT), 'z');
   EXPECT_EQ(Record(0x1F600, 0, SHIFT), 0x1F600);  // unchanged: the wide character stays
   EXPECT_EQ(program_calls, (std::vector<int>{(KEY_X << 8) | 'x', (KEY_Y << 8) | 'y', '^'}));
   EXPECT_EQ(Taken('z', KEY_Z), SHIFT);
   EXPECT_EQ(Taken(0x1F600, 0), SHIFT);
   RemoveKeyBufferModifiers();
   EXPECT_EQ(keyboard_ucallback, nullptr);
   keyboard_callback = nullptr;
}

TEST_F(KeyBufferModifiersTest, TheInputLatchBringsTheRecordAndTakesItAway) {
   InstallInputLatch();
   EXPECT_EQ(keyboard_ucallback, KeyBufferModifiersCallback);
   RemoveInputLatch();
   EXPECT_EQ(keyboard_ucallback, nullptr);
}

}  // namespace

// The library's input callbacks among a program's own in Allegro's hook
// pointers, whatever the order of installs, removals and the program's own
// chaining: every key or click reaches each of the program's callbacks in
// the hook's chain once and the library's work once (none after a removal).
//
// The hooks are driven as Allegro's thread drives them, through the
// pointers. Each case runs in a fresh process: the hook pointers and what
// the library found in them are the process's for good. A program callback
// that finds itself nested too deep returns instead of calling on, so that
// a loop between callbacks fails the case instead of the stack.
#include "core/input/HookChain.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/input/InputLatch.h"
#include "core/input/InputState.h"
#include "core/input/KeyBufferModifiers.h"
#include "support/FreshProcess.h"
#include "support/SharedXvfb.h"
#include "support/SyntheticInput.h"

namespace {

// The program's callbacks: F was set before the library came and calls
// nothing; P and Q chain the usual way, calling the pointer they found.
enum Program { F, P, Q, NUM_PROGRAMS };

const int TOO_DEEP = 40;

// One of Allegro's hooks, its program callbacks, one user action through
// it, and what the library's own work left of that action.
template <typename Kind>
struct Hook {
   using Callback = typename Kind::Callback;
   static Callback saved[NUM_PROGRAMS];
   static int calls[NUM_PROGRAMS];
   static int nesting;
   static bool too_deep;

   // The program's callback number id: counts the call, then calls what it
   // found when it chained.
   template <int id, typename... Args>
   static decltype(Kind::Passed(std::declval<Args>()...)) ProgramCall(Args... args) {
      ++calls[id];
      struct Nest {
         Nest() { ++nesting; }
         ~Nest() { --nesting; }
      } nest;
      if (nesting > TOO_DEEP) {
         too_deep = true;
         return Kind::Passed(args...);
      }
      return saved[id] ? saved[id](args...) : Kind::Passed(args...);
   }

   static Callback ProgramCallback(Program id) {
      switch (id) {
      case F: return ProgramCall<F>;
      case P: return ProgramCall<P>;
      default: return ProgramCall<Q>;
      }
   }
};
template <typename Kind>
typename Kind::Callback Hook<Kind>::saved[NUM_PROGRAMS] = {};
template <typename Kind>
int Hook<Kind>::calls[NUM_PROGRAMS] = {};
template <typename Kind>
int Hook<Kind>::nesting = 0;
template <typename Kind>
bool Hook<Kind>::too_deep = false;

struct LowLevelKeys {
   using Callback = void (*)(int);
   static const char* Name() { return "keyboard_lowlevel_callback"; }
   static Callback& Pointer() { return keyboard_lowlevel_callback; }
   static void Passed(int) {}
   // A tap of A, with key[] left as it was: only the latch hears it.
   static void Act() {
      if (Pointer()) {
         Pointer()(KEY_A);
         Pointer()(KEY_A | 0x80);
      }
   }
   // Each time the latch heard the tap the press counts once (a second
   // press of a key already down is a repeat).
   static int LibraryWork() {
      synthetic::Step(0.1);
      return KeyStrokes(KEY_A);
   }
};

struct MouseButtons {
   using Callback = void (*)(int);
   static const char* Name() { return "mouse_callback"; }
   static Callback& Pointer() { return mouse_callback; }
   static void Passed(int) {}
   static void Act() {
      if (Pointer()) {
         Pointer()(MOUSE_FLAG_LEFT_DOWN);
         Pointer()(MOUSE_FLAG_LEFT_UP);
      }
   }
   static int LibraryWork() {
      synthetic::Step(0.1);
      return mouse_press_bits & 1;
   }
};

struct BufferedKeys {
   using Callback = int (*)(int, int*);
   static const char* Name() { return "keyboard_ucallback"; }
   static Callback& Pointer() { return keyboard_ucallback; }
   static int Passed(int key, int*) { return key; }
   static void Act() {
      int scancode = KEY_A;
      if (Pointer()) {
         EXPECT_EQ(Pointer()('a', &scancode), 'a');
      }
   }
   // The records of the key's modifiers made.
   static int LibraryWork() {
      int records = 0;
      int shifts = 0;
      while (RecordedKeyShifts('a', KEY_A, shifts)) {
         ++records;
      }
      return records;
   }
};

// What the program or the library does, in order.
enum Step {
   SET_F,      // the program sets F, as before the library's set-up
   INSTALL,    // InstallInputLatch
   REMOVE,     // RemoveInputLatch
   CHAIN_P,    // the program chains P over the hook
   CHAIN_Q,    // and Q
   UNCHAIN_P,  // the program puts back what P found
};

struct ChainCase {
   const char* name;
   std::vector<Step> steps;
   // Calls of F, P and Q, and the library's work, for one action.
   int f, p, q, library;
};

// One action through the hook, after the case's steps: calls_per_action
// calls of the pointer.
template <typename Kind>
void Check(const ChainCase& c, int calls_per_action) {
   using H = Hook<Kind>;
   SCOPED_TRACE(Kind::Name());
   Kind::Act();
   EXPECT_FALSE(H::too_deep) << "the callbacks call each other without end";
   EXPECT_EQ(H::calls[F], c.f * calls_per_action) << "F";
   EXPECT_EQ(H::calls[P], c.p * calls_per_action) << "P";
   EXPECT_EQ(H::calls[Q], c.q * calls_per_action) << "Q";
   EXPECT_EQ(Kind::LibraryWork(), c.library) << "the library's own work";
}

const std::vector<ChainCase> chain_cases = {
   {"OverNothing", {INSTALL}, 0, 0, 0, 1},
   {"OverACallbackSetBeforeSetUp", {SET_F, INSTALL}, 1, 0, 0, 1},
   {"InstalledTwice", {SET_F, INSTALL, INSTALL}, 1, 0, 0, 1},
   {"ProgramChainsOver", {SET_F, INSTALL, CHAIN_P}, 1, 1, 0, 1},
   {"ProgramChainsOverThenInstalledAgain", {SET_F, INSTALL, CHAIN_P, INSTALL}, 1, 1, 0, 1},
   {"ProgramChainsOverThenInstalledThrice", {SET_F, INSTALL, CHAIN_P, INSTALL, INSTALL, INSTALL}, 1, 1, 0, 1},
   {"ProgramChainsOverNothingThenInstalledAgain", {INSTALL, CHAIN_P, INSTALL}, 0, 1, 0, 1},
   {"RemovedUnderTheProgramsChain", {SET_F, INSTALL, CHAIN_P, REMOVE}, 1, 1, 0, 0},
   {"RemovedUnderTheProgramsChainThenInstalled", {SET_F, INSTALL, CHAIN_P, REMOVE, INSTALL}, 1, 1, 0, 1},
   {"InstalledAgainOverTheChainThenRemoved", {SET_F, INSTALL, CHAIN_P, INSTALL, REMOVE}, 1, 1, 0, 0},
   {"InstalledAgainOverTheChainThenRemovedTwice", {SET_F, INSTALL, CHAIN_P, INSTALL, REMOVE, REMOVE}, 1, 1, 0, 0},
   {"InstalledRemovedAndInstalledOverTheChain",
    {SET_F, INSTALL, CHAIN_P, INSTALL, REMOVE, INSTALL},
    1,
    1,
    0,
    1},
   {"ProgramUnchains", {SET_F, INSTALL, CHAIN_P, UNCHAIN_P}, 1, 0, 0, 1},
   {"ProgramUnchainsAfterRemoval", {SET_F, INSTALL, CHAIN_P, REMOVE, UNCHAIN_P}, 1, 0, 0, 0},
   {"ProgramUnchainsAfterRemovalThenInstalled", {SET_F, INSTALL, CHAIN_P, REMOVE, UNCHAIN_P, INSTALL}, 1, 0, 0, 1},
   {"ProgramChainsWhileRemovedThenInstalled", {SET_F, INSTALL, REMOVE, CHAIN_P, INSTALL}, 1, 1, 0, 1},
   {"RemovedWithoutInstall", {SET_F, REMOVE}, 1, 0, 0, 0},
   {"InstalledAndRemovedTwice", {SET_F, INSTALL, REMOVE, INSTALL, REMOVE}, 1, 0, 0, 0},
   {"TwoProgramsChainBetweenInstalls", {SET_F, INSTALL, CHAIN_P, INSTALL, CHAIN_Q, INSTALL}, 1, 1, 1, 1},
   {"TwoProgramsChainOverNothingBetweenInstalls", {INSTALL, CHAIN_P, INSTALL, CHAIN_Q, INSTALL}, 0, 1, 1, 1},
   {"TwoProgramsChainThenRemoved", {SET_F, INSTALL, CHAIN_P, INSTALL, CHAIN_Q, REMOVE}, 1, 1, 1, 0},
   {"ProgramSetsItsCallbackAgainOverTheLibrarys", {SET_F, INSTALL, SET_F, INSTALL}, 1, 0, 0, 1},
};

void PrintTo(const ChainCase& c, std::ostream* os) {
   *os << c.name;
}

class HookChainOrderTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(HookChainOrderTest, EachCallbackInTheChainRunsOnceAndNoneLoops) {
   const ChainCase c = GetParam();
   ExpectInFreshProcess([c] {
      synthetic::ResetInput();
      // Allegro's three hooks are independent: each case is played on all
      // three at once, as a program that chains all of them does.
      using L = Hook<LowLevelKeys>;
      using M = Hook<MouseButtons>;
      using U = Hook<BufferedKeys>;
      for (Step step : c.steps) {
         switch (step) {
         case SET_F:
            keyboard_lowlevel_callback = L::ProgramCallback(F);
            mouse_callback = M::ProgramCallback(F);
            keyboard_ucallback = U::ProgramCallback(F);
            break;
         case INSTALL: InstallInputLatch(); break;
         case REMOVE: RemoveInputLatch(); break;
         case CHAIN_P:
         case CHAIN_Q: {
            const Program id = step == CHAIN_P ? P : Q;
            L::saved[id] = keyboard_lowlevel_callback;
            keyboard_lowlevel_callback = L::ProgramCallback(id);
            M::saved[id] = mouse_callback;
            mouse_callback = M::ProgramCallback(id);
            U::saved[id] = keyboard_ucallback;
            keyboard_ucallback = U::ProgramCallback(id);
            break;
         }
         case UNCHAIN_P:
            keyboard_lowlevel_callback = L::saved[P];
            mouse_callback = M::saved[P];
            keyboard_ucallback = U::saved[P];
            break;
         }
      }
      synthetic::Step(0.1);
      ForgetKeyRecordsIfBufferEmpty();
      Check<LowLevelKeys>(c, 2);
      Check<MouseButtons>(c, 2);
      Check<BufferedKeys>(c, 1);
   });
}

INSTANTIATE_TEST_SUITE_P(Orders, HookChainOrderTest, ::testing::ValuesIn(chain_cases),
                         [](const ::testing::TestParamInfo<ChainCase>& info) {
                            return std::string(info.param.name);
                         });

// With Allegro's real keyboard: its hooks keep the program's chain across
// remove_keyboard and install_keyboard, and the latch installed again after
// it, as a program must, neither loops nor drops the program's callback.
// Allegro's own key handling drives keyboard_ucallback; the low-level hook
// is called as its input thread calls it.
TEST(HookChainAllegro, AProgramsChainSurvivesTheKeyboardInstalledAgain) {
   if (HandedToOwnProcess()) {
      return;
   }
   ASSERT_TRUE(StartSharedXvfb());
   ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0) << allegro_error;
   ASSERT_EQ(install_keyboard(), 0);
   synthetic::ResetInput();
   using L = Hook<LowLevelKeys>;
   using U = Hook<BufferedKeys>;
   InstallInputLatch();
   L::saved[P] = keyboard_lowlevel_callback;
   keyboard_lowlevel_callback = L::ProgramCallback(P);
   U::saved[P] = keyboard_ucallback;
   keyboard_ucallback = U::ProgramCallback(P);
   remove_keyboard();
   EXPECT_EQ(keyboard_lowlevel_callback, L::ProgramCallback(P));
   EXPECT_EQ(keyboard_ucallback, U::ProgramCallback(P));
   ASSERT_EQ(install_keyboard(), 0);
   InstallInputLatch();

   clear_keybuf();
   ForgetKeyRecordsIfBufferEmpty();
   simulate_ukeypress('a', KEY_A);
   EXPECT_FALSE(U::too_deep) << "the callbacks call each other without end";
   EXPECT_EQ(U::calls[P], 1);
   int scancode = 0;
   EXPECT_EQ(ureadkey(&scancode), 'a');
   int shifts = -1;
   EXPECT_TRUE(RecordedKeyShifts('a', KEY_A, shifts));
   EXPECT_FALSE(RecordedKeyShifts('a', KEY_A, shifts));

   LowLevelKeys::Act();
   EXPECT_FALSE(L::too_deep) << "the callbacks call each other without end";
   EXPECT_EQ(L::calls[P], 2);
   EXPECT_EQ(LowLevelKeys::LibraryWork(), 1);
   remove_keyboard();
}

}  // namespace

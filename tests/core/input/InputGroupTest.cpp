/*
 * Tests InputGroup, a tree of keyboard and mouse inputs joined by AND or OR and possibly negated,
 * against synthetic key state advanced frame by frame. Small helpers turn a group into a bool and
 * into its short and long printed forms. The fixture resets synthetic input around each test. The
 * tests cover truth values, how the operators merge or nest their operands, depth bookkeeping,
 * printing, searches for press inputs, InputMap lookups, and the blocking WaitForInputPress and
 * WaitForInputGroup calls, which need StartHeadlessAllegro first.
 */
#include "core/input/InputGroup.h"

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/TickTimer.h"
#include "support/HeadlessAllegro.h"
#include "support/SyntheticInput.h"

namespace {

// EXPECT_FALSE would apply the group's own operator!, which yields a
// negated group rather than a bool.
bool Truth(const InputGroup& g) {
   // The cast goes through the group's bool conversion, which evaluates the whole tree against the
   // key state of the latest step.
   return static_cast<bool>(g);
}

std::string Short(const InputGroup& g) {
   std::ostringstream os;
   g.PrintShortForm(os);
   return os.str();
}

std::string Long(const InputGroup& g) {
   std::ostringstream os;
   os << g;
   return os.str();
}

// Each of these is a keyboard HELD input, so it reads true only once its key has been down for two
// steps, as Hold arranges.
const Input a_held(INPUT_KEYBOARD, INPUT_HELD, KEY_A);
const Input b_held(INPUT_KEYBOARD, INPUT_HELD, KEY_B);
const Input c_held(INPUT_KEYBOARD, INPUT_HELD, KEY_C);
const Input d_held(INPUT_KEYBOARD, INPUT_HELD, KEY_D);

class InputGroupTest : public ::testing::Test {
protected:
   void SetUp() override {
      synthetic::ResetInput();
      // A one-second step before each test, as in the latch tests, keeps a test's first press from
      // counting as a double click.
      synthetic::Step(1.0);
   }
   void TearDown() override { synthetic::ResetInput(); }

   // Holds exactly the given keys (two frames, so they are HELD).
   void Hold(std::initializer_list<int> keys) {
      // Resetting first releases any keys an earlier Hold left down, so only the listed keys are
      // down afterwards.
      synthetic::ResetInput();
      synthetic::SetKeys(keys, true);
      // The first step reports the keys as pressed and the second as held, which is the state the
      // HELD inputs test for.
      synthetic::Step(1.0);
      synthetic::Step(0.1);
   }
};

// Negation does not make an empty group true; only its short form changes, gaining a leading "!".
TEST_F(InputGroupTest, EmptyGroupIsFalseEvenNegated) {
   InputGroup empty;
   EXPECT_FALSE(Truth(empty));
   EXPECT_FALSE(Truth(!empty));
   EXPECT_EQ(Short(empty), "()");
   EXPECT_EQ(Short(!empty), "!()");
}

TEST_F(InputGroupTest, NegatedInputIsTrueWhileKeyIsUp) {
   // Applying ! to a lone Input builds a one-input NOT group, which is true while A is up.
   InputGroup not_a = !a_held;
   EXPECT_TRUE(Truth(not_a));
   Hold({KEY_A});
   EXPECT_FALSE(Truth(not_a));
}

// Truth of a few built groups for the keys held.
struct TruthCase {
   const char* name;
   InputGroup group;
   std::vector<int> held;
   bool expect;
};

TEST_F(InputGroupTest, TruthOfGroups) {
   InputGroup and_false_nested = a_held && InputGroup(true, true, b_held);
   // Each case gives a label, the group to evaluate, the keys to hold and the truth value
   // expected.
   const std::vector<TruthCase> cases = {
      {"a && b, both", a_held && b_held, {KEY_A, KEY_B}, true},
      {"a && b, only a", a_held && b_held, {KEY_A}, false},
      {"a || b, only b", a_held || b_held, {KEY_B}, true},
      {"a || b, none", a_held || b_held, {}, false},
      {"!(a && b), only a", !(a_held && b_held), {KEY_A}, true},
      {"!(a && b), both", !(a_held && b_held), {KEY_A, KEY_B}, false},
      {"!(a || b), none", !(a_held || b_held), {}, true},
      {"a || (b && c), a only", a_held || (b_held && c_held), {KEY_A}, true},
      {"a || (b && c), b only", a_held || (b_held && c_held), {KEY_B}, false},
      {"a || (b && c), b and c", a_held || (b_held && c_held), {KEY_B, KEY_C}, true},
      {"a && !(b || c), a", a_held && !(b_held || c_held), {KEY_A}, true},
      {"a && !(b || c), a and c", a_held && !(b_held || c_held), {KEY_A, KEY_C}, false},
   };
   for (const TruthCase& tc : cases) {
      synthetic::ResetInput();
      // Every key the cases use is set up first and then only the listed ones go down, so no key
      // from an earlier case stays held; the two steps then make them HELD.
      synthetic::SetKeys({KEY_A, KEY_B, KEY_C, KEY_D}, false);
      for (int k : tc.held) {
         synthetic::SetKey(k, true);
      }
      synthetic::Step(1.0);
      synthetic::Step(0.1);
      // Adding the short form to the failure message shows the tree's shape alongside the case
      // label.
      EXPECT_EQ(static_cast<bool>(tc.group), tc.expect) << tc.name << " " << Short(tc.group);
   }
}

TEST_F(InputGroupTest, OrWithOneTrueInputIgnoresFalseNestedGroups) {
   // The first constructor argument is `all`: false makes an OR group. With A held it is true even
   // though the nested B && C group is false.
   InputGroup g(false, true, a_held);
   InputGroup nested = b_held && c_held;
   g.AddGroup(nested);
   Hold({KEY_A});
   EXPECT_TRUE(Truth(g));
   // `h` is an AND group of A and a nested B || C; neither B nor C is down, so it is false despite
   // A.
   InputGroup h(true, true, a_held);
   InputGroup nested_or = b_held || c_held;
   h.AddGroup(nested_or);
   EXPECT_FALSE(Truth(h));
}

struct ShapeCase {
   const char* name;
   InputGroup group;
   const char* short_form;
};

TEST_F(InputGroupTest, BuiltGroupsMergeOrNestAsTheOperatorsSay) {
   const Input tab(INPUT_KEYBOARD, INPUT_PRESS, KEY_TAB);
   const Input no_mod(INPUT_KEYBOARD, INPUT_HELD, KEY_NO_MOD);
   // The expected orders show that joining two groups lists the right-hand group's inputs first,
   // as in C, A, B and C, D, A, B, while a lone Input on the left comes first. When kinds differ,
   // nesting happens, and a lone input on one side of an OR is wrapped in its own AND group.
   const std::vector<ShapeCase> cases = {
      {"tab and no mod", tab && no_mod,
       "(input_key_press(KEY_TAB) && input_key_held(KEY_NO_MOD))"},
      {"(a && b) && c is flat", (a_held && b_held) && InputGroup(c_held),
       "(input_key_held(KEY_C) && input_key_held(KEY_A) && input_key_held(KEY_B))"},
      {"(a || b) || (c || d) is flat, c d a b", (a_held || b_held) || (c_held || d_held),
       "(input_key_held(KEY_C) || input_key_held(KEY_D) || input_key_held(KEY_A) || "
       "input_key_held(KEY_B))"},
      {"!(a && b) && c nests the NOT group", !(a_held && b_held) && InputGroup(c_held),
       "(input_key_held(KEY_C) && !(input_key_held(KEY_A) && input_key_held(KEY_B)))"},
      {"a || (b && c) nests two AND groups", a_held || (b_held && c_held),
       "((input_key_held(KEY_A)) || (input_key_held(KEY_B) && input_key_held(KEY_C)))"},
      {"input && group puts the input first", a_held && (b_held && c_held),
       "(input_key_held(KEY_A) && input_key_held(KEY_B) && input_key_held(KEY_C))"},
      {"negated input", !a_held, "!(input_key_held(KEY_A))"},
      {"or of inputs", a_held || Input(INPUT_MOUSE, INPUT_PRESS, 0),
       "(input_key_held(KEY_A) || input_mouse_press(Left Mouse Button))"},
   };
   for (const ShapeCase& sc : cases) {
      EXPECT_EQ(Short(sc.group), sc.short_form) << sc.name;
   }
}

TEST_F(InputGroupTest, OperatorsLeaveTheirOperandsUnchanged) {
   // `left` is an OR and `right` a negated AND, so neither merges into the AND result. Both are
   // nested as copies at depth 1, and the originals stay at depth 0.
   InputGroup left = a_held || b_held;
   InputGroup right = !(c_held && d_held);
   InputGroup both = left && right;
   EXPECT_EQ(left.depth, 0);
   EXPECT_EQ(right.depth, 0);
   EXPECT_EQ(Short(left), "(input_key_held(KEY_A) || input_key_held(KEY_B))");
   EXPECT_EQ(both.groups.size(), 2u);
   EXPECT_EQ(both.groups[0].depth, 1);
}

TEST_F(InputGroupTest, AddingAnotherKindSetsTheDepthOfTheGroupPassedIn) {
   // AddGroup of another kind gives the added group the outer depth plus one and its nested groups
   // one more. Here inner, added to outer at depth 2, becomes 3, and the copy of deepest inside it
   // becomes 4.
   InputGroup outer(true, true, a_held);
   outer.SetDepth(2);
   InputGroup inner = b_held || c_held;
   InputGroup deepest = !(d_held && a_held);
   inner.AddGroup(deepest);
   EXPECT_EQ(deepest.depth, 1);
   outer.AddGroup(inner);
   EXPECT_EQ(inner.depth, 3);
   EXPECT_EQ(outer.groups[0].groups[0].depth, 4);
}

TEST_F(InputGroupTest, AddingAGroupToItselfDoublesIt) {
   InputGroup g = a_held && b_held;
   // The group merges with itself as a same-kind group, appending its own two inputs to give four.
   g.AddGroup(g);
   EXPECT_EQ(g.inputs.size(), 4u);
}

TEST_F(InputGroupTest, LongFormIndentsNestedGroups) {
   InputGroup g = a_held || (b_held && c_held);
   // Each nesting level indents by three spaces, and the stream form puts a blank line after every
   // nested group's closing brace.
   const std::string expect =
      "InputGroup [Logical OR , IS]\n"
      "{\n"
      "   InputGroup [Logical AND , IS]\n"
      "   {\n"
      "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_A\" >\n"
      "   }\n"
      "\n"
      "   InputGroup [Logical AND , IS]\n"
      "   {\n"
      "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_B\" >\n"
      "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_C\" >\n"
      "   }\n"
      "\n"
      "}\n";
   EXPECT_EQ(Long(g), expect);
   std::vector<std::string> lines;
   // The "before" line shows that AppendTextLines appends to the vector instead of replacing it,
   // and its lines carry no blank separators.
   lines.push_back("before");
   g.AppendTextLines(lines);
   const std::vector<std::string> expect_lines = {
      "before",
      "InputGroup [Logical OR , IS]",
      "{",
      "   InputGroup [Logical AND , IS]",
      "   {",
      "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_A\" >",
      "   }",
      "   InputGroup [Logical AND , IS]",
      "   {",
      "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_B\" >",
      "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_C\" >",
      "   }",
      "}",
   };
   EXPECT_EQ(lines, expect_lines);
}

TEST_F(InputGroupTest, LongFormOfNegatedGroupAtDepth) {
   InputGroup g = !(a_held && b_held);
   // Depth 1 indents the whole group one level, and the header shows NOT for a negated group.
   g.SetDepth(1);
   EXPECT_EQ(Long(g),
             "   InputGroup [Logical AND , NOT]\n"
             "   {\n"
             "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_A\" >\n"
             "      Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_B\" >\n"
             "   }\n");
}

TEST_F(InputGroupTest, FirstPressInputSearchesDepthFirst) {
   const Input s_press(INPUT_KEYBOARD, INPUT_PRESS, KEY_S);
   const Input only_ctrl(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL);
   // The search finds a press input inside nested groups and under negation, and returns a default
   // Input when the group holds no press.
   EXPECT_EQ((only_ctrl && s_press).FirstPressInput(), s_press);
   EXPECT_EQ((a_held && b_held).FirstPressInput(), Input());
   const Input mouse_press(INPUT_MOUSE, INPUT_PRESS, 0);
   InputGroup nested = a_held || (b_held && mouse_press);
   EXPECT_EQ(nested.FirstPressInput(), mouse_press);
   EXPECT_EQ((!(s_press && a_held)).FirstPressInput(), s_press);
}

TEST_F(InputGroupTest, PressAndPointerPressSearches) {
   const Input s_press(INPUT_KEYBOARD, INPUT_PRESS, KEY_S);
   const Input mouse_press(INPUT_MOUSE, INPUT_PRESS, 0);
   EXPECT_TRUE(InputGroup(s_press).HasPressInput());
   // A key press counts for HasPressInput but not for HasPointerPressInput, which only a mouse
   // press satisfies, even when nested.
   EXPECT_FALSE(InputGroup(s_press).HasPointerPressInput());
   EXPECT_TRUE(InputGroup(mouse_press).HasPointerPressInput());
   EXPECT_TRUE((a_held || (b_held && mouse_press)).HasPointerPressInput());
   EXPECT_FALSE((a_held && b_held).HasPressInput());
}

TEST_F(InputGroupTest, ClearKeepsKindAndDepth) {
   InputGroup g = !(a_held || b_held);
   g.SetDepth(2);
   // Clear empties the inputs, but the negated OR stays an OR (all false), stays negated (is
   // false) and keeps depth 2.
   g.Clear();
   EXPECT_TRUE(g.inputs.empty());
   EXPECT_FALSE(g.all);
   EXPECT_FALSE(g.is);
   EXPECT_EQ(g.depth, 2);
}

TEST_F(InputGroupTest, InputMapLooksUpWithoutInserting) {
   InputMap map;
   // A name that was never set reads as inactive and as a false group.
   EXPECT_FALSE(map.IsActive("save"));
   EXPECT_FALSE(Truth(map["save"]));
   map["save"] = Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL) && a_held;
   // Left Control held satisfies the KEY_ONLY_CTRL input, so with A held the saved chord is
   // active.
   Hold({KEY_LCONTROL, KEY_A});
   EXPECT_TRUE(map.IsActive("save"));
   map.Clear();
   EXPECT_FALSE(map.IsActive("save"));
}

TEST_F(InputGroupTest, WaitForInputPressReturnsThePressAndKeepsTheTickCount) {
   StartHeadlessAllegro();
   synthetic::SetKeys({KEY_Q, KEY_E}, true);
   // Setting the tick count to 7 beforehand shows that the wait leaves ticker_count as it found
   // it.
   ticker_count.store(7);
   // With Q and E both down, the press returned here is E.
   Input got = WaitForInputPress();
   EXPECT_EQ(got, Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_E));
   EXPECT_EQ(ticker_count.load(), 7);
}

TEST_F(InputGroupTest, WaitForInputPressTakesAMouseButton) {
   StartHeadlessAllegro();
   // mouse_b value 4 is bit 2, which comes back as a press of mouse button 2.
   synthetic::SetMouseButtons(4);
   EXPECT_EQ(WaitForInputPress(), Input(INPUT_MOUSE, INPUT_PRESS, 2));
}

// WaitForInputGroup, with a thread that presses Z after two seconds should
// the wait miss what the test pressed, so that a fault ends the test instead
// of hanging it.
InputGroup WaitForInputGroupRescued() {
   std::atomic<bool> done(false);
   // The thread checks every 5 ms for up to two seconds and then writes key[KEY_Z] directly,
   // giving the wait a press to return on.
   std::thread rescue([&done] {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!done.load() && std::chrono::steady_clock::now() < give_up) {
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!done.load()) {
         key[KEY_Z] = 1;
      }
   });
   const InputGroup got = WaitForInputGroup();
   // `done` lives on this stack frame and the thread captures it by reference, so the thread is
   // stopped and joined before returning.
   done.store(true);
   rescue.join();
   return got;
}

// Control and S down in the same frame, as a synthetic chord comes: the
// chord is S with Control held, not a lone Control waited past.
TEST_F(InputGroupTest, WaitForInputGroupCapturesAChordPressedInOneFrame) {
   StartHeadlessAllegro();
   synthetic::SetKeys({KEY_LCONTROL, KEY_S}, true);
   // Both keys go down before the wait starts, yet S is taken as the pressed key and Control as
   // the held modifier.
   EXPECT_EQ(Short(WaitForInputGroupRescued()), "(input_key_press(KEY_S) && input_key_held(KEY_ONLY_CTRL))");
}

// Control and a key whose code lies above the modifiers' (Menu, the Windows
// keys, the Lock keys) pressed in one frame: the chord is that key with
// Control, not Left Control, the lowest key pressed.
TEST_F(InputGroupTest, WaitForInputGroupTakesAKeyAboveTheModifiersWithControl) {
   StartHeadlessAllegro();
   const int keys[] = {KEY_LWIN, KEY_RWIN, KEY_MENU, KEY_SCRLOCK, KEY_NUMLOCK, KEY_CAPSLOCK};
   for (int code : keys) {
      SCOPED_TRACE(KeyName(code));
      // Resetting for each code releases the previous key and Control, so each chord starts with
      // every key up.
      synthetic::ResetInput();
      synthetic::SetKeys({KEY_LCONTROL, code}, true);
      EXPECT_EQ(Short(WaitForInputGroupRescued()), "(input_key_press(" + std::string(KeyName(code)) + ") && input_key_held(KEY_ONLY_CTRL))");
   }
}

// Control pressed alone is the start of a chord, not the chord: the wait
// goes on until S comes.
TEST_F(InputGroupTest, WaitForInputGroupWaitsPastAModifierPressedAlone) {
   StartHeadlessAllegro();
   synthetic::SetKey(KEY_RCONTROL, true);
   // Right Control is already down alone; 100 ms later the thread writes S into key[], and the
   // wait must still be running to capture the chord.
   std::thread later([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      key[KEY_S] = 1;
   });
   const InputGroup got = WaitForInputGroup();
   later.join();
   EXPECT_EQ(Short(got), "(input_key_press(KEY_S) && input_key_held(KEY_ONLY_CTRL))");
}

TEST_F(InputGroupTest, WaitForInputGroupCapturesAChord) {
   StartHeadlessAllegro();
   synthetic::SetKey(KEY_LCONTROL, true);
   // Two steps settle Control as held before S goes down, so S's press arrives with Control
   // already held.
   synthetic::Step(0.1);
   synthetic::Step(0.1);
   synthetic::SetKey(KEY_S, true);
   InputGroup got = WaitForInputGroup();
   EXPECT_EQ(Short(got), "(input_key_press(KEY_S) && input_key_held(KEY_ONLY_CTRL))");
}

}  // namespace

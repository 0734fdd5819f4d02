// A key pressed with modifiers: the combination codes must say which
// modifiers are down when the key goes down, whether they went down frames
// before, in the very same frame, or went up in that frame.
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "support/SyntheticInput.h"

namespace {

class InputChordTest : public ::testing::Test {
protected:
   void SetUp() override {
      synthetic::ResetInput();
      // key_since_press starts at 0: a second of frames first, so that no
      // press here is a double click.
      synthetic::Step(1.0);
   }
   void TearDown() override { synthetic::ResetInput(); }
};

const int kAllCombinations[] = {KEY_ANY_SHIFT,  KEY_ANY_CTRL,        KEY_ANY_ALT,
                                KEY_NO_SHIFT,   KEY_NO_CTRL,         KEY_NO_ALT,
                                KEY_NO_MOD,     KEY_ONLY_SHIFT,      KEY_ONLY_CTRL,
                                KEY_ONLY_ALT,   KEY_ONLY_SHIFT_CTRL, KEY_ONLY_SHIFT_ALT,
                                KEY_ONLY_CTRL_ALT};

// The modifiers down when S is pressed, and the combinations in force then
// (HELD_FLAG). Left and right keys are mixed, so both sides are covered.
struct ModifierSet {
   std::vector<int> down;
   std::vector<int> in_force;
};

const std::vector<ModifierSet> kModifierSets = {
   {{}, {KEY_NO_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_NO_MOD}},
   {{KEY_LSHIFT}, {KEY_ANY_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_ONLY_SHIFT}},
   {{KEY_RSHIFT}, {KEY_ANY_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_ONLY_SHIFT}},
   {{KEY_LCONTROL}, {KEY_ANY_CTRL, KEY_NO_SHIFT, KEY_NO_ALT, KEY_ONLY_CTRL}},
   {{KEY_RCONTROL}, {KEY_ANY_CTRL, KEY_NO_SHIFT, KEY_NO_ALT, KEY_ONLY_CTRL}},
   {{KEY_ALT}, {KEY_ANY_ALT, KEY_NO_SHIFT, KEY_NO_CTRL, KEY_ONLY_ALT}},
   {{KEY_ALTGR}, {KEY_ANY_ALT, KEY_NO_SHIFT, KEY_NO_CTRL, KEY_ONLY_ALT}},
   {{KEY_LSHIFT, KEY_RCONTROL}, {KEY_ANY_SHIFT, KEY_ANY_CTRL, KEY_NO_ALT, KEY_ONLY_SHIFT_CTRL}},
   {{KEY_RSHIFT, KEY_ALT}, {KEY_ANY_SHIFT, KEY_ANY_ALT, KEY_NO_CTRL, KEY_ONLY_SHIFT_ALT}},
   {{KEY_LCONTROL, KEY_ALTGR}, {KEY_ANY_CTRL, KEY_ANY_ALT, KEY_NO_SHIFT, KEY_ONLY_CTRL_ALT}},
   {{KEY_LSHIFT, KEY_RCONTROL, KEY_ALT}, {KEY_ANY_SHIFT, KEY_ANY_CTRL, KEY_ANY_ALT}},
   {{KEY_LSHIFT, KEY_RSHIFT}, {KEY_ANY_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_ONLY_SHIFT}},
};

// How the modifiers of a set came down before S's press.
enum Timing {
   HELD_BEFORE,     // down two frames before S
   SAME_FRAME,      // down in S's frame, as one poll of key[] finds a chord
   TOLD_IN_A_FRAME  // pressed, S tapped and all let go between two frames, each change called back
};

const char* TimingName(Timing t) {
   switch (t) {
   case HELD_BEFORE: return "held before";
   case SAME_FRAME: return "pressed in the same frame";
   default: return "a whole chord told between two frames";
   }
}

std::string Label(const std::vector<int>& codes) {
   std::string label;
   for (int code : codes) {
      label += std::string(label.empty() ? "" : " ") + KeyName(code);
   }
   return label.empty() ? "no modifier" : label;
}

// The combination bytes, and the input conditions over them, read HELD
// exactly for the combinations in force.
void ExpectInForce(const std::vector<int>& in_force) {
   for (int code : kAllCombinations) {
      bool expect = false;
      for (int c : in_force) {
         expect = expect || c == code;
      }
      EXPECT_EQ((key_states[code] & HELD_FLAG) != 0, expect) << KeyName(code);
      EXPECT_EQ(static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_HELD, code)), expect) << KeyName(code);
   }
}

TEST_F(InputChordTest, EveryCombinationCountsTheModifiersDownWhenTheKeyIsPressed) {
   for (Timing timing : {HELD_BEFORE, SAME_FRAME, TOLD_IN_A_FRAME}) {
      for (const ModifierSet& set : kModifierSets) {
         SCOPED_TRACE(std::string(TimingName(timing)) + ": " + Label(set.down));
         SetUp();
         switch (timing) {
         case HELD_BEFORE:
            for (int k : set.down) {
               synthetic::SetKey(k, true);
            }
            synthetic::Step(0.1);
            synthetic::Step(0.1);
            synthetic::SetKey(KEY_S, true);
            synthetic::Step(0.1);
            break;
         case SAME_FRAME:
            for (int k : set.down) {
               synthetic::SetKey(k, true);
            }
            synthetic::SetKey(KEY_S, true);
            synthetic::Step(0.1);
            break;
         case TOLD_IN_A_FRAME:
            for (int k : set.down) {
               synthetic::KeyEvent(k, true);
            }
            synthetic::KeyEvent(KEY_S, true);
            synthetic::KeyEvent(KEY_S, false);
            for (int k : set.down) {
               synthetic::KeyEvent(k, false);
            }
            for (int frame = 0; frame < 4 && !(key_states[KEY_S] & PRESS_FLAG); ++frame) {
               synthetic::Step(0.1);
            }
            break;
         }
         ASSERT_EQ(key_states[KEY_S], PRESS_FLAG);
         ExpectInForce(set.in_force);
      }
   }
}

// Modifiers held before, some let go in the frame S goes down: only those
// still down count.
struct ReleaseCase {
   std::vector<int> held;
   std::vector<int> let_go;
   std::vector<int> in_force;
};

TEST_F(InputChordTest, AModifierLetGoInTheKeysFrameNoLongerCounts) {
   const std::vector<ReleaseCase> cases = {
      {{KEY_LSHIFT}, {KEY_LSHIFT}, {KEY_NO_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_NO_MOD}},
      {{KEY_RCONTROL}, {KEY_RCONTROL}, {KEY_NO_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_NO_MOD}},
      {{KEY_ALTGR}, {KEY_ALTGR}, {KEY_NO_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_NO_MOD}},
      {{KEY_LSHIFT, KEY_LCONTROL}, {KEY_LCONTROL}, {KEY_ANY_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_ONLY_SHIFT}},
      {{KEY_LSHIFT, KEY_RSHIFT}, {KEY_RSHIFT}, {KEY_ANY_SHIFT, KEY_NO_CTRL, KEY_NO_ALT, KEY_ONLY_SHIFT}},
      {{KEY_RSHIFT, KEY_ALT}, {KEY_RSHIFT}, {KEY_ANY_ALT, KEY_NO_SHIFT, KEY_NO_CTRL, KEY_ONLY_ALT}},
   };
   for (const ReleaseCase& c : cases) {
      SCOPED_TRACE(Label(c.held) + ", let go: " + Label(c.let_go));
      SetUp();
      for (int k : c.held) {
         synthetic::SetKey(k, true);
      }
      synthetic::Step(0.1);
      synthetic::Step(0.1);
      for (int k : c.let_go) {
         synthetic::SetKey(k, false);
      }
      synthetic::SetKey(KEY_S, true);
      synthetic::Step(0.1);
      ASSERT_EQ(key_states[KEY_S], PRESS_FLAG);
      ExpectInForce(c.in_force);
   }
}

// The edges of a combination follow its modifiers: ANY is pressed in the
// frame the modifier goes down and released when it goes up, and NO the
// other way round.
struct EdgeCase {
   int modifier;
   int any_form, no_form;
};

TEST_F(InputChordTest, AnyAndNoFormsReportTheModifiersEdges) {
   const std::vector<EdgeCase> cases = {
      {KEY_RSHIFT, KEY_ANY_SHIFT, KEY_NO_SHIFT},
      {KEY_LCONTROL, KEY_ANY_CTRL, KEY_NO_CTRL},
      {KEY_ALT, KEY_ANY_ALT, KEY_NO_ALT},
   };
   const int edges = PRESS_FLAG | RELEASE_FLAG;
   for (const EdgeCase& c : cases) {
      SCOPED_TRACE(KeyName(c.modifier));
      SetUp();
      synthetic::SetKey(c.modifier, true);
      synthetic::Step(0.1);
      EXPECT_EQ(key_states[c.any_form] & edges, PRESS_FLAG);
      EXPECT_EQ(key_states[c.no_form] & edges, RELEASE_FLAG);
      synthetic::Step(0.1);
      synthetic::SetKey(c.modifier, false);
      synthetic::Step(0.1);
      EXPECT_EQ(key_states[c.any_form] & edges, RELEASE_FLAG);
      EXPECT_EQ(key_states[c.no_form] & edges, PRESS_FLAG);
   }
}

}  // namespace

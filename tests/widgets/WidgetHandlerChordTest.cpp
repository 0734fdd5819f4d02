// Tab with modifiers moves the focus as the modifiers down at its press say,
// however the chord arrives: Shift held first, Shift and Tab in one frame
// (a synthetic chord, an on-screen keyboard, a remote desktop), or the whole
// chord pressed and let go between two frames.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

class WidgetHandlerChordTest : public HeadlessInputTest {};

struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

// How the keys go, and where the focus ends, starting on b of a, b, c.
struct ChordCase {
   const char* name;
   void (*keys)(WidgetHandler& gui);
   const char* focus_after;
};

void Frame(WidgetHandler& gui) {
   synthetic::Step();
   gui.CheckInputs(0, 0);
}

// key[] as one poll finds it: the keys given go down together in one frame,
// then up together.
void Chord(WidgetHandler& gui, std::initializer_list<int> codes) {
   synthetic::SetKeys(codes, true);
   Frame(gui);
   synthetic::SetKeys(codes, false);
   Frame(gui);
}

// Each change told by the latch callbacks, all between two frames, as
// `xdotool key shift+Tab` sends it: the modifier down, the key down and up,
// the modifier up.
void ToldChord(WidgetHandler& gui, int modifier) {
   synthetic::KeyEvent(modifier, true);
   synthetic::KeyEvent(KEY_TAB, true);
   synthetic::KeyEvent(KEY_TAB, false);
   synthetic::KeyEvent(modifier, false);
   for (int frame = 0; frame < 4; ++frame) {
      Frame(gui);
   }
}

const std::vector<ChordCase> kCases = {
   {"Tab alone", [](WidgetHandler& gui) { Chord(gui, {KEY_TAB}); }, "c"},
   {"Shift and Tab down in one frame",
    [](WidgetHandler& gui) { Chord(gui, {KEY_LSHIFT, KEY_TAB}); }, "a"},
   {"right Shift and Tab down in one frame",
    [](WidgetHandler& gui) { Chord(gui, {KEY_RSHIFT, KEY_TAB}); }, "a"},
   {"Shift held before Tab",
    [](WidgetHandler& gui) {
       synthetic::SetKey(KEY_LSHIFT, true);
       Frame(gui);
       Chord(gui, {KEY_TAB});
       synthetic::SetKey(KEY_LSHIFT, false);
       Frame(gui);
    },
    "a"},
   {"Shift let go in the frame Tab goes down",
    [](WidgetHandler& gui) {
       synthetic::SetKey(KEY_LSHIFT, true);
       Frame(gui);
       synthetic::SetKey(KEY_LSHIFT, false);
       Chord(gui, {KEY_TAB});
    },
    "c"},
   {"Shift, Tab and their releases told between two frames",
    [](WidgetHandler& gui) { ToldChord(gui, KEY_LSHIFT); }, "a"},
   // Neither Tab alone nor Shift+Tab: the focus stays.
   {"Control and Tab down in one frame",
    [](WidgetHandler& gui) { Chord(gui, {KEY_LCONTROL, KEY_TAB}); }, "b"},
   {"Alt and Tab down in one frame", [](WidgetHandler& gui) { Chord(gui, {KEY_ALT, KEY_TAB}); }, "b"},
   {"Shift, Control and Tab down in one frame",
    [](WidgetHandler& gui) { Chord(gui, {KEY_LSHIFT, KEY_RCONTROL, KEY_TAB}); }, "b"},
};

TEST_F(WidgetHandlerChordTest, TabMovesTheFocusAsTheModifiersDownAtItsPressSay) {
   for (const ChordCase& chord : kCases) {
      SCOPED_TRACE(chord.name);
      HeadlessInputTest::SetUp();
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 200, 100), DEFAULT_WIDGET_FLAGS);
      ProbeWidget a("a", Rectangle(10, 10, 20, 10));
      ProbeWidget b("b", Rectangle(40, 10, 20, 10));
      ProbeWidget c("c", Rectangle(70, 10, 20, 10));
      gui << a << b << c;
      Detacher detach{gui};
      ASSERT_TRUE(gui.GiveWidgetFocus(&b, true));
      chord.keys(gui);
      ASSERT_NE(gui.wfocus, nullptr);
      EXPECT_EQ(gui.wfocus->name, chord.focus_after);
   }
}

}  // namespace

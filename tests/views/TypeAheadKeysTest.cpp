// Keys tapped faster than the frames come (type-ahead while the program is
// busy, keys sent by another program) reach a focused list in the order
// they were pressed: six Downs and then Enter choose the sixth row below,
// whatever the time between the taps.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/ListBox.h"

namespace {

const double FRAME = 1.0 / 60.0;

// The taps of the keys one after another, gap_ms apart, each pressed and let
// go at once, as a program sends them; the frames run at 60 a second, and
// each gives the widget its input. Returns the widget's answers or-ed.
int TapInFrames(WidgetBase& w, const std::vector<int>& keys, double gap_ms) {
   int bits = 0;
   double at = 0.0;
   size_t next = 0;
   for (int frame = 1; next < keys.size(); ++frame) {
      for (; next < keys.size() && at < frame * FRAME; ++next, at += gap_ms / 1000.0) {
         synthetic::KeyEvent(keys[next], true);
         synthetic::KeyEvent(keys[next], false);
      }
      synthetic::Step(FRAME);
      bits |= w.CheckInputs(mouse_state_x, mouse_state_y).msgs;
   }
   // Quiet frames for what the latch still holds.
   for (int quiet = 0; quiet < 20; ++quiet) {
      synthetic::Step(FRAME);
      bits |= w.CheckInputs(mouse_state_x, mouse_state_y).msgs;
   }
   return bits;
}

std::vector<int> SixDownsThenEnter() {
   return {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER};
}

class TypeAheadKeysTest : public MessageSinkTest, public ::testing::WithParamInterface<double> {};

}  // namespace

TEST_P(TypeAheadKeysTest, AListBoxChoosesTheRowTheDownsReachBeforeEnter) {
   ListBox box("box", font, false, Rectangle(10, 20, 118, 118), DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   for (int i = 0; i < 10; ++i) {
      box << "row " + std::to_string(i);
   }
   box.SetSelectedIndex(0);
   box.SetFocusState(true);
   synthetic::MouseFrame(300, 300, 0);
   TakeSent();

   TapInFrames(box, SixDownsThenEnter(), GetParam());
   EXPECT_EQ(box.GetSelection(), "row 6");
   const std::vector<int> sent = TakeSent(TOPIC_LISTBOX);
   ASSERT_FALSE(sent.empty());
   EXPECT_EQ(sent.back(), LISTBOX_DOUBLE_CLICK_SELECT) << "Enter was not the last key the box took";
}

TEST_P(TypeAheadKeysTest, AnOpenDropDownListPicksTheRowTheDownsReachBeforeEnter) {
   DropDownList list("list", font, 4, Rectangle(20, 100, 120, 20), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS);
   Adopt(list);
   for (int i = 0; i < 10; ++i) {
      list.AddItem("item" + std::to_string(i));
   }
   list.SetFocusState(true);
   synthetic::MouseFrame(300, 300, 0);
   synthetic::KeyFrame(KEY_SPACE, true);
   list.CheckInputs(mouse_state_x, mouse_state_y);
   synthetic::KeyFrame(KEY_SPACE, false);
   list.CheckInputs(mouse_state_x, mouse_state_y);
   ASSERT_TRUE(list.open);
   TakeSent();

   TapInFrames(list, SixDownsThenEnter(), GetParam());
   EXPECT_FALSE(list.open);
   EXPECT_EQ(list.SelectedIndex(), 6u);
   EXPECT_EQ(TakeSent(TOPIC_DDL), std::vector<int>{DDL_SELECTION_CHANGED});
}

// Milliseconds between two taps: several to a frame, about one, and fewer.
INSTANTIATE_TEST_SUITE_P(Gaps, TypeAheadKeysTest, ::testing::Values(0.0, 1.0, 5.0, 12.0, 30.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                            return std::to_string(static_cast<int>(info.param)) + "ms";
                         });

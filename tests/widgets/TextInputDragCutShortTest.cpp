// A selection drag held past a text field's right edge, cut short by a call
// of the program while the button is still down. Whatever the call, once the
// button is up and the field is back nothing scrolls on its own, what is
// typed stays in view, and a later press elsewhere selects nothing.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/BlockFont.h"
#include "support/HandlerFrame.h"
#include "support/KeyBuffer.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/TextInput.h"
#include "widgets/WidgetHandler.h"

namespace {

struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

// gui { field, other }: two fields of 10 cells, the first holding 60
// characters, with empty background below them.
struct Window {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   TextInput field{"field", TEXT_INPUT, font, 10, 100, 20, 20, DEFAULT_WIDGET_FLAGS};
   TextInput other{"other", TEXT_INPUT, font, 10, 100, 20, 80, DEFAULT_WIDGET_FLAGS};
   OwnedFont blocks = SolidBlockFont(6, 10);
   Detacher detacher{gui};

   Window() {
      EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      gui << field << other;
      field.SetText(std::string(60, 'a'));
      synthetic::MouseFrame(0, 0, 0);
      Frame(0, 0);
   }

   void Frame(int x, int y) { HandlerFrame(gui, x, y); }
   void MouseAt(Point p, int buttons) { HandlerMouseFrame(gui, p, buttons); }
   Point PastRightEdge() const { return {field.area.brx + 30, field.area.y + 5}; }
   Point Background() const { return {300, 250}; }
   bool CaretShown() const {
      return field.first_visible <= field.caret && field.caret <= field.first_visible + field.chars_visible;
   }
};

struct Cut {
   const char* what;
   std::function<void(Window&)> call;     // made while the button is held
   std::function<void(Window&)> restore;  // after the release: the field back
};

void PrintTo(const Cut& c, std::ostream* os) {
   *os << c.what;
}

void FocusBack(Window& w) {
   w.gui.GiveWidgetFocus(&w.field, true);
}

const std::vector<Cut> cuts = {
   {"the focus given to another field", [](Window& w) { w.gui.GiveWidgetFocus(&w.other, true); }, FocusBack},
   {"the focus given to nobody", [](Window& w) { w.gui.GiveWidgetFocus(nullptr, true); }, FocusBack},
   {"the focus flag cleared", [](Window& w) { w.field.SetFlagStates(HASFOCUS, false); }, FocusBack},
   {"its text replaced", [](Window& w) { w.field.SetText(std::string(80, 'b')); }, nullptr},
   {"its font changed", [](Window& w) { w.field.SetFont(w.blocks.get()); }, nullptr},
   {"its width changed", [](Window& w) { w.field.SetNumCharsVisible(6); }, nullptr},
   {"hidden", [](Window& w) { w.field.HideWidget(); },
    [](Window& w) {
       w.field.ShowWidget();
       FocusBack(w);
    }},
   {"disabled", [](Window& w) { w.field.SetEnabledState(false); },
    [](Window& w) {
       w.field.SetEnabledState(true);
       FocusBack(w);
    }},
   {"removed from its dialog", [](Window& w) { w.gui.RemoveWidget(&w.field); },
    [](Window& w) {
       w.gui << w.field;
       FocusBack(w);
    }},
};

class TextInputDragCutShortTest : public HeadlessInputTest, public ::testing::WithParamInterface<Cut> {
protected:
   void SetUp() override {
      HeadlessInputTest::SetUp();
      keybuffer::Install();
   }
   void TearDown() override { keybuffer::Clear(); }
};

}  // namespace

TEST_P(TextInputDragCutShortTest, NothingScrollsOrSelectsOnceTheButtonIsUp) {
   const Cut& c = GetParam();
   Window w;
   w.MouseAt(Center(&w.field), 1);
   ASSERT_EQ(w.gui.wfocus, &w.field);
   for (int frame = 0; frame < 10; ++frame) {
      w.MouseAt(w.PastRightEdge(), 1);
   }
   ASSERT_TRUE(w.field.scroll_right);
   ASSERT_GT(w.field.first_visible, 0);

   c.call(w);
   w.MouseAt(w.PastRightEdge(), 1);
   w.MouseAt(w.PastRightEdge(), 0);
   if (c.restore) {
      c.restore(w);
   }
   ASSERT_EQ(w.gui.wfocus, &w.field);

   const int first_visible = w.field.first_visible;
   for (int frame = 0; frame < 30; ++frame) {
      w.MouseAt(w.Background(), 0);
   }
   EXPECT_EQ(w.field.first_visible, first_visible) << "scrolled with no button held";
   EXPECT_TRUE(w.CaretShown());

   keybuffer::Type("Z");
   w.MouseAt(w.Background(), 0);
   ASSERT_GT(w.field.caret, 0);
   EXPECT_EQ(w.field.text.substr(static_cast<std::size_t>(w.field.caret - 1), 1), "Z");
   for (int frame = 0; frame < 30; ++frame) {
      w.MouseAt(w.Background(), 0);
   }
   EXPECT_TRUE(w.CaretShown()) << "the typed character scrolled away";

   const int caret = w.field.caret;
   w.MouseAt(w.Background(), 1);
   w.MouseAt(w.Background(), 0);
   EXPECT_FALSE(w.field.has_selection) << "a press elsewhere extended the selection";
   EXPECT_EQ(w.field.caret, caret);
   EXPECT_FALSE(w.field.drag_selecting);
}

INSTANTIATE_TEST_SUITE_P(ProgramCalls, TextInputDragCutShortTest, ::testing::ValuesIn(cuts),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                            std::string name;
                            for (const char* p = info.param.what; *p; ++p) {
                               name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                            }
                            return name;
                         });

// The focus stays where it is when the program removes or adds another
// member: the field must not be told it lost the focus and got it back, or
// its drag would end under a button still held, and keys typed into it and
// not yet read would be dropped.
TEST_F(TextInputDragCutShortTest, AnotherMemberRemovedOrAddedLeavesTheDragAndTheKeysAlone) {
   Window w;
   w.MouseAt(Center(&w.field), 1);
   ASSERT_EQ(w.gui.wfocus, &w.field);
   for (int frame = 0; frame < 3; ++frame) {
      w.MouseAt(w.PastRightEdge(), 1);
   }
   ASSERT_TRUE(w.field.drag_selecting);

   keybuffer::Type("Q");
   w.gui.RemoveWidget(&w.other);
   EXPECT_TRUE(w.field.drag_selecting) << "removing another member ended the drag";
   w.gui << w.other;
   EXPECT_TRUE(w.field.drag_selecting) << "adding a member ended the drag";
   EXPECT_EQ(w.gui.wfocus, &w.field);

   const int first_visible = w.field.first_visible;
   for (int frame = 0; frame < 5; ++frame) {
      w.MouseAt(w.PastRightEdge(), 1);
   }
   EXPECT_GT(w.field.first_visible, first_visible) << "the held drag stopped scrolling";
   w.MouseAt(w.PastRightEdge(), 0);
   EXPECT_NE(w.field.text.find('Q'), std::string::npos) << "the key waiting for the field was dropped";
}

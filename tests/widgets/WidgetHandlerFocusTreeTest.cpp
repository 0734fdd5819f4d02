// The focus over a whole tree of dialogs: a widget asking again for the
// focus it holds loses nothing of what it was doing, and a holder that
// leaves gives the focus back to the widget that had it before, however
// deep the dialog that leaves sits.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

class WidgetHandlerFocusTreeTest : public HeadlessInputTest {
protected:
   void SetUp() override {
      HeadlessInputTest::SetUp();
      keybuffer::Install();
   }
   void TearDown() override { keybuffer::Clear(); }
};

// A titled dialog that owns nothing, drawn into its own buffer.
std::unique_ptr<WidgetHandler> Dialog(const std::string& name, const Rectangle& area) {
   auto dialog = std::make_unique<WidgetHandler>(name, font, name, false, true, nullptr, area, DEFAULT_WIDGET_FLAGS);
   EXPECT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   return dialog;
}

// ---------------------------------------------------------------- asked again by its holder

// gui { other, field } or gui { other, dialog { field } }: the field holds
// "hello world".
struct DragWindow {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   std::unique_ptr<WidgetHandler> dialog;
   TextInput other{"other", TEXT_INPUT, font, 12, 100, 20, 250, DEFAULT_WIDGET_FLAGS};
   TextInput field{"field", TEXT_INPUT, font, 20, 100, 20, 40, DEFAULT_WIDGET_FLAGS};
   Detacher detach_gui{gui};

   explicit DragWindow(bool nested) {
      EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      gui << other;
      if (nested) {
         dialog = Dialog("dialog", Rectangle(10, 10, 300, 120));
         *dialog << field;
         gui << *dialog;
      } else {
         gui << field;
      }
      field.SetText("hello world");
      synthetic::MouseFrame(0, 0, 0);
      Frame(0, 0);
   }
   ~DragWindow() {
      if (dialog) {
         dialog->ClearLayout();
      }
   }
   void Frame(int x, int y) { HandlerFrame(gui, x, y); }
   void MouseAt(Point p, int buttons) { HandlerMouseFrame(gui, p, buttons); }
   // The boundary before the cell-th character, on the gui's target. Text
   // shorter than the field sits against its right edge.
   Point Boundary(int cell) const {
      const int x = field.area.x + field.margin + 1 + (cell - field.first_visible) * text_length(font, " ");
      const int y = field.area.y + field.area.h / 2;
      if (!dialog) {
         return {x, y};
      }
      return {dialog->BufferToTarget(Rectangle(x, y, 1, 1)).x, dialog->BufferToTarget(Rectangle(x, y, 1, 1)).y};
   }
};

struct DragCase {
   const char* what;
   bool nested;
   bool focused_before;
};

void PrintTo(const DragCase& c, std::ostream* os) {
   *os << c.what;
}

class DragSelectsWhateverHeldTheFocus : public WidgetHandlerFocusTreeTest,
                                        public ::testing::WithParamInterface<DragCase> {};

}  // namespace

// Pressed on the 'h', dragged over "hello" and let go, the field selects
// "hello", and X typed then replaces it: the press asks for the focus, and
// a field that already held it must keep the drag it just began.
TEST_P(DragSelectsWhateverHeldTheFocus, TypingReplacesTheDraggedWord) {
   const DragCase& c = GetParam();
   DragWindow w(c.nested);
   ASSERT_TRUE(w.gui.GiveWidgetFocus(c.focused_before ? static_cast<WidgetBase*>(&w.field) : &w.other, true));
   ASSERT_EQ(w.field.HasFlags(HASFOCUS), c.focused_before);

   w.MouseAt(w.Boundary(0), 1);
   ASSERT_EQ(w.gui.GetFocusWidget(), &w.field);
   for (int cell = 1; cell <= 5; ++cell) {
      w.MouseAt(w.Boundary(cell), 1);
      
   }
   w.MouseAt(w.Boundary(5), 0);
   EXPECT_TRUE(w.field.has_selection);
   EXPECT_EQ(std::min(w.field.select_anchor, w.field.select_end), 0);
   EXPECT_EQ(std::max(w.field.select_anchor, w.field.select_end), 5);

   keybuffer::Type("X");
   w.MouseAt(w.Boundary(5), 0);
   EXPECT_EQ(w.field.GetText(), "X world");
}

INSTANTIATE_TEST_SUITE_P(Fields, DragSelectsWhateverHeldTheFocus,
                         ::testing::Values(DragCase{"root_field_focused", false, true},
                                           DragCase{"root_field_unfocused", false, false},
                                           DragCase{"nested_field_focused", true, true},
                                           DragCase{"nested_field_unfocused", true, false}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.what); });

// The program giving the focus again to the field that holds it is no
// change of the focus either: the drag under way and a key not yet read
// stay.
TEST_F(WidgetHandlerFocusTreeTest, GivenAgainTheFocusItHoldsAFieldKeepsItsDragAndItsKeys) {
   for (bool nested : {false, true}) {
      SCOPED_TRACE(nested ? "in a dialog" : "in the root");
      DragWindow w(nested);
      w.MouseAt(w.Boundary(0), 1);
      w.MouseAt(w.Boundary(3), 1);
      ASSERT_TRUE(w.field.drag_selecting);
      keybuffer::Type("Q");
      ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.field, true));
      if (w.dialog) {
         ASSERT_TRUE(w.dialog->GiveWidgetFocus(&w.field, true));
      }
      EXPECT_TRUE(w.field.drag_selecting);
      EXPECT_EQ(keybuffer::Pending(), 1);
      w.MouseAt(w.Boundary(5), 0);
      EXPECT_NE(w.field.GetText().find('Q'), std::string::npos) << "the key waiting for the field was dropped";
   }
}

// ---------------------------------------------------------------- the earlier holder, at any depth

namespace {

// gui { name, options { colour { ... { field } } } }: `depth` dialogs
// nested one in another, the innermost holding a field.
struct DeepWindow {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 640, 480), DEFAULT_WIDGET_FLAGS};
   TextInput name{"name", TEXT_INPUT, font, 10, 40, 400, 20, DEFAULT_WIDGET_FLAGS};
   std::vector<std::unique_ptr<WidgetHandler>> dialogs;
   TextInput field{"field", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS};
   Detacher detach_gui{gui};

   explicit DeepWindow(int depth) {
      EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      gui << name;
      WidgetHandler* outer = &gui;
      for (int level = 0; level < depth; ++level) {
         const int inset = 5 + 5 * level;
         dialogs.push_back(Dialog(level == 0 ? "options" : "colour" + std::to_string(level),
                                  Rectangle(inset, 60 + inset, 360 - 2 * inset, 300 - 2 * inset)));
         *outer << *dialogs.back();
         outer = dialogs.back().get();
      }
      field.SetDrawPos(outer->area.x + 10, outer->area.y + 30);
      *outer << field;
      synthetic::MouseFrame(0, 0, 0);
      Frame();
   }
   ~DeepWindow() {
      for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
         (*it)->ClearLayout();
      }
   }
   void Frame() { HandlerFrame(gui, 630, 470); }
   void Type(const std::string& text) {
      keybuffer::Type(text);
      Frame();
   }
   WidgetHandler& Innermost() { return *dialogs.back(); }
   // The dialog that holds the innermost one.
   WidgetHandler& AroundInnermost() { return dialogs.size() > 1 ? *dialogs[dialogs.size() - 2] : gui; }
   std::string Focus() const { return gui.GetFocusWidget() ? gui.GetFocusWidget()->name : "none"; }
};

struct Leave {
   const char* what;
   void (*act)(DeepWindow&);
};

const Leave leaves[] = {
   {"removed", [](DeepWindow& w) { w.AroundInnermost().RemoveWidget(&w.Innermost()); }},
   {"hidden", [](DeepWindow& w) { w.Innermost().HideWidget(); }},
   {"disabled", [](DeepWindow& w) { w.Innermost().SetEnabledState(false); }},
};

struct DepthCase {
   Leave leave;
   int depth;
};

void PrintTo(const DepthCase& c, std::ostream* os) {
   *os << c.leave.what << " at depth " << c.depth;
}

class EarlierHolderAtAnyDepth : public WidgetHandlerFocusTreeTest,
                                public ::testing::WithParamInterface<DepthCase> {};

std::vector<DepthCase> DepthCases() {
   std::vector<DepthCase> cases;
   for (const Leave& l : leaves) {
      for (int depth : {1, 2, 3, 20}) {
         cases.push_back({l, depth});
      }
   }
   return cases;
}

}  // namespace

// "ab" is typed into name, the focus goes to the field in the innermost
// dialog and "ff" is typed there; the program takes the innermost dialog
// away. The focus goes back to name, and "c" typed then follows "ab".
TEST_P(EarlierHolderAtAnyDepth, TheFocusGoesBackToTheFieldItCameFrom) {
   const DepthCase& c = GetParam();
   DeepWindow w(c.depth);
   ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.name, true));
   w.Type("ab");
   ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.field, true));
   w.Type("ff");
   ASSERT_EQ(w.field.GetText(), "ff");

   c.leave.act(w);
   EXPECT_EQ(w.Focus(), "name");
   EXPECT_TRUE(w.name.HasFlags(HASFOCUS));
   w.Type("c");
   EXPECT_EQ(w.name.GetText(), "abc");
   EXPECT_EQ(w.field.GetText(), "ff");
}

INSTANTIATE_TEST_SUITE_P(Leaves, EarlierHolderAtAnyDepth, ::testing::ValuesIn(DepthCases()),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                            return std::string(info.param.leave.what) + "_at_depth_" +
                                   std::to_string(info.param.depth);
                         });

// An outer dialog that leaves while the focus lies deep inside it also
// gives the focus back to where it came from; the focus moving about
// inside the dialogs meanwhile changes nothing of that.
TEST_F(WidgetHandlerFocusTreeTest, AnOuterDialogLeavingGivesTheFocusBackPastEveryDialogInside) {
   for (const Leave& l : leaves) {
      SCOPED_TRACE(l.what);
      DeepWindow w(4);
      ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.name, true));
      ASSERT_TRUE(w.gui.GiveWidgetFocus(w.dialogs[1].get(), true));
      ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.field, true));
      WidgetHandler& options = *w.dialogs[0];
      if (l.act == leaves[0].act) {
         w.gui.RemoveWidget(&options);
      } else if (l.act == leaves[1].act) {
         options.HideWidget();
      } else {
         options.SetEnabledState(false);
      }
      EXPECT_EQ(w.Focus(), "name");
   }
}

// Inside a dialog that stays, the focus goes back to the widget inside it
// that had it before; a holder that came from nowhere leaves it nowhere.
TEST_F(WidgetHandlerFocusTreeTest, TheEarlierHolderIsTheOneBeforeTheLeavingWidgetTookTheFocus) {
   DeepWindow w(3);
   TextInput first{"first", TEXT_INPUT, font, 5, 10, w.Innermost().area.x + 10, w.Innermost().area.y + 60,
                   DEFAULT_WIDGET_FLAGS};
   w.AroundInnermost() << first;
   ASSERT_TRUE(w.gui.GiveWidgetFocus(&first, true));
   ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.field, true));
   w.Innermost().HideWidget();
   EXPECT_EQ(w.Focus(), "first");
   w.AroundInnermost().RemoveWidget(&first);
   EXPECT_EQ(w.Focus(), "none");

   DeepWindow fresh(2);
   ASSERT_TRUE(fresh.gui.GiveWidgetFocus(&fresh.field, true));
   fresh.AroundInnermost().RemoveWidget(&fresh.Innermost());
   EXPECT_EQ(fresh.Focus(), "none");
}

// A dialog taken out of its window and put back, or into another window,
// keeps whom it gives the focus to when it is made active again: a press
// on its title bar gives it to the field inside that had it last.
TEST_F(WidgetHandlerFocusTreeTest, ADialogMovedBetweenWindowsKeepsTheWidgetInsideThatHadTheFocus) {
   for (bool other_window : {false, true}) {
      SCOPED_TRACE(other_window ? "into another window" : "back into its window");
      DeepWindow w(2);
      WidgetHandler second{"second", nullptr, Rectangle(0, 0, 640, 480), DEFAULT_WIDGET_FLAGS};
      TextInput name2{"name2", TEXT_INPUT, font, 10, 40, 400, 20, DEFAULT_WIDGET_FLAGS};
      Detacher detach_second{second};
      ASSERT_TRUE(second.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      second << name2;

      WidgetHandler& options = *w.dialogs[0];
      ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.field, true));
      ASSERT_TRUE(w.gui.GiveWidgetFocus(&w.name, true));
      w.gui.RemoveWidget(&options);
      WidgetHandler& window = other_window ? second : w.gui;
      window << options;
      ASSERT_TRUE(window.GiveWidgetFocus(other_window ? &name2 : &w.name, true));

      const Rectangle bar_area = options.BufferToTarget(options.titlebar.area);
      const Point bar = {bar_area.x + bar_area.w / 2, bar_area.y + bar_area.h / 2};
      HandlerMouseFrame(window, bar, 1);
      HandlerMouseFrame(window, bar, 0);
      EXPECT_EQ(window.GetFocusWidget(), &w.field);
      if (other_window) {
         second.RemoveWidget(&options);
      }
   }
}

// A widget whose label, font or state changes is drawn again over the
// background wherever its old look lay: the incremental pass leaves the
// container's buffer as a full repaint would, with nothing of the old
// label, face or font left in a corner the new look does not cover.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/BlockFont.h"
#include "support/RepaintCheck.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/IconButton.h"
#include "widgets/RadioButton.h"
#include "widgets/RadioButtonItem.h"
#include "widgets/TextWidget.h"
#include "widgets/WidgetHandler.h"

namespace {

// Wider than the 60 x 10 buttons below: cut at their edges.
const char* const WIDE_LABEL = "WIDE LABEL";

struct ShapeName {
   int shape;
   const char* name;
};

const std::vector<ShapeName> button_shapes = {
   {RECTANGLE_BTN, "rectangle"}, {CIRCLE_BTN, "circle"}, {ROUNDED_BTN, "rounded"}, {ELLIPSE_BTN, "ellipse"}};

// A root of 200 x 100 on a target of its size.
class RedrawLeavesNothingStaleTest : public HeadlessInputTest {
protected:
   BITMAP* target = nullptr;
   WidgetHandler* gui = nullptr;
   OwnedFont big_font{nullptr, &destroy_font};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      big_font = SolidBlockFont(9, 14);
      ASSERT_NE(big_font, nullptr);
      target = create_bitmap_ex(32, 200, 100);
      gui = new WidgetHandler("gui", target, Rectangle(0, 0, 200, 100), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   void TearDown() override {
      delete gui;
      destroy_bitmap(target);
   }

   // The widget drawn in a full pass, changed, then the pass the change
   // asks for: what it left stale.
   StalePixels AfterChange(WidgetBase& w, const std::function<void()>& change) {
      *gui << w;
      gui->SetRedrawAllFlag();
      gui->DisplayOn(target, 0, 0);
      change();
      const StalePixels stale = StaleAfterIncrementalPass(*gui, target);
      gui->RemoveWidget(&w);
      return stale;
   }

   std::unique_ptr<Button> MakeButton(int shape, const char* label, FONT* f) {
      return std::make_unique<Button>("button", shape, TOGGLE_BTN, f, label, InputGroup(), Rectangle(20, 20, 60, 10),
                                      DEFAULT_WIDGET_FLAGS);
   }
};

struct ButtonChange {
   const char* what;
   const char* label;
   bool big_font;  // made with the large font
   bool up;        // the state it is drawn in first
   std::function<void(Button&)> change;
};

}  // namespace

// Every face leaves some of the area to the background (the rectangle its
// two shadowed corners and, pressed, its top row and left column; the
// round ones all four corners), so no face paints over what the old one
// drew there.
TEST_F(RedrawLeavesNothingStaleTest, AButtonShowsNothingOfItsOldLabelFontOrFace) {
   FONT* big = big_font.get();
   const std::vector<ButtonChange> changes = {
      {"relabelled", WIDE_LABEL, false, true, [](Button& b) { b.SetText("X"); }},
      {"relabelled while pressed", WIDE_LABEL, false, false, [](Button& b) { b.SetText("X"); }},
      {"relabelled to a wider label", "X", false, true, [](Button& b) { b.SetText(WIDE_LABEL); }},
      {"given a smaller font", "WIDE", true, true, [](Button& b) { b.SetFont(font); }},
      {"given a larger font", "WIDE", false, true, [big](Button& b) { b.SetFont(big); }},
      {"pressed", "", false, true, [](Button& b) { b.SetButtonUpState(false); }},
      {"released", "", false, false, [](Button& b) { b.SetButtonUpState(true); }},
      {"toggled", "", false, true, [](Button& b) { b.ToggleButton(); }},
   };
   for (const ShapeName& shape : button_shapes) {
      for (const ButtonChange& c : changes) {
         SCOPED_TRACE(std::string(shape.name) + ", " + c.what);
         std::unique_ptr<Button> button = MakeButton(shape.shape, c.label, c.big_font ? big : font);
         button->SetButtonUpState(c.up);
         const StalePixels stale = AfterChange(*button, [&] { c.change(*button); });
         EXPECT_EQ(stale.count, 0) << stale;
      }
   }
}

// The other widgets whose text can change.
TEST_F(RedrawLeavesNothingStaleTest, OtherWidgetsShowNothingOfTheirOldText) {
   {
      SCOPED_TRACE("an icon button relabelled");
      IconButton icon("icon", ICON_DRAW_CENTERED, RECTANGLE_BTN, SPRING_BTN, InputGroup(), Rectangle(20, 20, 60, 10),
                      DEFAULT_WIDGET_FLAGS);
      icon.SetText(WIDE_LABEL);
      const StalePixels stale = AfterChange(icon, [&] { icon.SetText("X"); });
      EXPECT_EQ(stale.count, 0) << stale;
   }
   {
      SCOPED_TRACE("a text relabelled");
      TextWidget text("text", WIDE_LABEL, font, ALIGN_CENTER, ALIGN_MIDDLE, 50, 25, DEFAULT_WIDGET_FLAGS);
      const StalePixels stale = AfterChange(text, [&] { text.SetText("X"); });
      EXPECT_EQ(stale.count, 0) << stale;
   }
   {
      SCOPED_TRACE("a text given a smaller font");
      TextWidget text("text", WIDE_LABEL, big_font.get(), ALIGN_LEFT, ALIGN_TOP, 20, 20, DEFAULT_WIDGET_FLAGS);
      const StalePixels stale = AfterChange(text, [&] { text.SetFont(font); });
      EXPECT_EQ(stale.count, 0) << stale;
   }
   for (const ShapeName& shape : button_shapes) {
      SCOPED_TRACE(std::string("radio items of shape ") + shape.name);
      RadioButton group("group", RADIO_ROW, Rectangle(10, 10, 180, 20), 10, DEFAULT_WIDGET_FLAGS);
      RadioButtonItem* items[2];
      const char* names[2] = {"ONE", "TWO"};
      for (int i = 0; i < 2; ++i) {
         items[i] = new RadioButtonItem(names[i], shape.shape, font, names[i], 12, 12, 4, Rectangle(0, 0, 20, 12),
                                        DEFAULT_WIDGET_FLAGS);
         group.AddItem(items[i], true);
      }
      {
         SCOPED_TRACE("the other item made active");
         const StalePixels stale = AfterChange(group, [&] { group.SetActiveItem(items[1]); });
         EXPECT_EQ(stale.count, 0) << stale;
      }
      {
         SCOPED_TRACE("an item's button pressed");
         const StalePixels stale = AfterChange(group, [&] { items[0]->SetButtonUpState(false); });
         EXPECT_EQ(stale.count, 0) << stale;
      }
      {
         SCOPED_TRACE("the items given a larger font");
         const StalePixels stale = AfterChange(group, [&] { group.SetFont(big_font.get()); });
         EXPECT_EQ(stale.count, 0) << stale;
      }
   }
}

// A long run of buttons moved, resized (often too small for their
// labels), relabelled, given other fonts and pressed, each step drawn by an
// incremental pass: not one pixel stays stale.
TEST_F(RedrawLeavesNothingStaleTest, ALongRunOfChangingButtonsLeavesNothingStale) {
   const char* const labels[] = {WIDE_LABEL, "X", "OK", "Cancel", "", "A much longer label"};
   FONT* const fonts[] = {font, big_font.get()};
   std::vector<std::unique_ptr<Button>> buttons;
   for (int i = 0; i < 6; ++i) {
      buttons.push_back(MakeButton(button_shapes[static_cast<size_t>(i % 4)].shape, labels[i], font));
      buttons.back()->name = "button" + std::to_string(i);
      buttons.back()->SetArea(10 + 30 * i, 10 + 12 * (i % 3), 60, 10);
      *gui << *buttons.back();
   }
   gui->DisplayOn(target, 0, 0);
   // A fixed sequence of choices, the same on every run.
   unsigned int state = 12345u;
   auto next = [&state](unsigned int n) {
      state = state * 1103515245u + 12345u;
      return (state >> 16) % n;
   };
   for (int step = 0; step < 300; ++step) {
      Button& b = *buttons[next(buttons.size())];
      const unsigned int kind = next(5);
      std::string what;
      switch (kind) {
      case 0: {
         const int x = static_cast<int>(next(170));
         const int y = static_cast<int>(next(90));
         b.SetArea(x, y, b.area.w, b.area.h);
         what = "moved";
         break;
      }
      case 1:
         b.SetArea(b.area.x, b.area.y, 4 + static_cast<int>(next(70)), 4 + static_cast<int>(next(20)));
         what = "resized";
         break;
      case 2:
         b.SetText(labels[next(6)]);
         what = "relabelled";
         break;
      case 3:
         b.SetFont(fonts[next(2)]);
         what = "given a font";
         break;
      default:
         b.ToggleButton();
         what = "toggled";
         break;
      }
      SCOPED_TRACE("step " + std::to_string(step) + ": " + b.name + " " + what);
      const StalePixels stale = StaleAfterIncrementalPass(*gui, target);
      ASSERT_EQ(stale.count, 0) << stale;
   }
   for (auto& b : buttons) {
      gui->RemoveWidget(b.get());
   }
}

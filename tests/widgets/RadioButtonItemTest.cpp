/*
 * Checks the text radio item, which lays out a toggle button and a label side by side in its area.
 * The tests cover minimum sizes from button, gap and label, where label and button sit after
 * moving and resizing, and how clicks and other messages are passed on. They also cover drawing,
 * and how fonts and colours reach the inner button. Make builds a 12 x 12 button with a gap of 4
 * and the label "ABCDE", replacing any item made before.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/RadioButtonItem.h"

namespace {

using synthetic::MouseFrame;

// Without RESIZEABLE, the area is not grown to fit the label.
const unsigned int FIXED_SIZE = ENABLED | VISIBLE | MOVEABLE;

// A 12 x 12 button, a gap of 4 and the label "ABCDE" (40 x 8 in the 8 x 8
// font): 56 x 12 at the least.
class RadioButtonItemTest : public MessageSinkTest {
protected:
   // Resetting the unique_ptr deletes the previous item, so a test can call Make again.
   RadioButtonItem* Make(Rectangle area, unsigned int flags = DEFAULT_WIDGET_FLAGS) {
      made.reset(new RadioButtonItem("item", RECTANGLE_BTN, font, "ABCDE", 12, 12, 4, area, flags));
      return made.get();
   }
   std::unique_ptr<RadioButtonItem> made;
};

}  // namespace

// Label x = 10 + 12 + 4 = 26. The label and button are centred vertically: 20 + (30 - 8) / 2 = 31
// and 20 + (30 - 12) / 2 = 29. The inner button is named after the item with "-button", toggles,
// and shares the item's colour set.
TEST_F(RadioButtonItemTest, MinimumSizeAndLabelPlaceFollowButtonGapAndLabel) {
   RadioButtonItem* item = Make(Rectangle(10, 20, 100, 30));
   EXPECT_EQ(item->text_w, 40);
   EXPECT_EQ(item->text_h, 8);
   EXPECT_EQ(item->minw, 56);
   EXPECT_EQ(item->minh, 12);
   EXPECT_EQ(item->AbsMinWidth(), 56);
   EXPECT_EQ(item->AbsMinHeight(), 12);
   EXPECT_EQ(item->text_x, 26);
   EXPECT_EQ(item->text_y, 20 + (30 - 8) / 2);
   EXPECT_EQ(item->button.area.x, 10);
   EXPECT_EQ(item->button.area.y, 20 + (30 - 12) / 2);
   EXPECT_EQ(item->button.area.w, 12);
   EXPECT_EQ(item->button.area.h, 12);
   EXPECT_EQ(item->button.name, "item-button");
   EXPECT_EQ(item->button.action, TOGGLE_BTN);
   EXPECT_EQ(item->button.parent, item);
   EXPECT_EQ(item->button.wcols, item->wcols);
}

// A 5 x 5 area grows to the 56 x 12 minimum, so text_y = (12 - 8) / 2 = 2. In the odd item, a
// negative gap becomes 0, and zero or negative button sizes are raised to 1.
TEST_F(RadioButtonItemTest, SmallAreaGrowsToTheMinimumAndSizesAreRaised) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 5, 5));
   EXPECT_EQ(item->area.w, 56);
   EXPECT_EQ(item->area.h, 12);
   EXPECT_EQ(item->text_y, 2);
   RadioButtonItem odd("odd", RECTANGLE_BTN, font, "", 0, -3, -7, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(odd.gap, 0);
   EXPECT_EQ(odd.button.area.w, 1);
   EXPECT_EQ(odd.button.area.h, 1);
}

// The item interface and the widget view are one object, and up state set through the interface
// lands on the inner button.
TEST_F(RadioButtonItemTest, NameAndStateAreTheSameThroughEitherBase) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 60, 12));
   RadioButtonItemBase* as_item = item;
   WidgetBase* as_widget = dynamic_cast<WidgetBase*>(as_item);
   EXPECT_EQ(as_widget, static_cast<WidgetBase*>(item));
   EXPECT_EQ(as_item->GetItemName(), "ABCDE");
   EXPECT_TRUE(as_item->ButtonUp());
   as_item->SetButtonUpState(false);
   EXPECT_FALSE(item->button.up);
   EXPECT_FALSE(as_item->ButtonUp());
}

// A click on the button returns the button's own dialog message, but the toggle reaches the sink
// with the item as sender. The label at x 30 lies past the button's 0..11, so a click there does
// nothing.
TEST_F(RadioButtonItemTest, ClickOnTheButtonTogglesAndIsSentAsTheItems) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 60, 12));
   Adopt(*item);
   MouseFrame(5, 5, 1);
   EXPECT_EQ(item->CheckInputs(5, 5), WidgetMsg(&item->button, TOPIC_DIALOG, 0x1A));
   EXPECT_FALSE(item->ButtonUp());
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>{WidgetMsg(item, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED)});
   // The label is not part of the button.
   MouseFrame(30, 5, 0);
   MouseFrame(30, 5, 1);
   EXPECT_EQ(item->CheckInputs(30, 5).msgs, DIALOG_OKAY);
   EXPECT_TRUE(TakeSent().empty());
}

// Messages other than a toggle from the item's own button pass to the sink exactly as queued, in
// order.
TEST_F(RadioButtonItemTest, OtherMessagesPassUnchanged) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 60, 12));
   Adopt(*item);
   const std::vector<WidgetMsg> passed = {WidgetMsg(&item->button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED),
                                          WidgetMsg(nullptr, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED),
                                          WidgetMsg(&item->button, TOPIC_DIALOG, DIALOG_REDRAW_ME)};
   for (const WidgetMsg& m : passed) {
      item->QueueUserMessage(m);
   }
   EXPECT_EQ(TakeSent(), passed);
}

// Update returns the inner button's result, so disabling the button shows through the item.
TEST_F(RadioButtonItemTest, UpdateIsTheButtons) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 60, 12));
   EXPECT_EQ(item->Update(0.1), WidgetMsg(&item->button, TOPIC_DIALOG, DIALOG_OKAY));
   item->button.SetEnabledState(false);
   EXPECT_EQ(item->Update(0.1).msgs, DIALOG_DISABLED);
}

// At offset 100 the 30-wide area spans x 100..129 and the label starts at 116, so every text pixel
// must fall below 130. Drawing must also leave the bitmap's clip edges at 1 and 151.
TEST_F(RadioButtonItemTest, LabelIsDrawnInTextColourClippedToTheArea) {
   // Not resizeable: the area stays narrower than the label.
   RadioButtonItem* item = Make(Rectangle(0, 0, 30, 12), FIXED_SIZE);
   ASSERT_EQ(item->area.w, 30);
   BITMAP* bmp = create_bitmap_ex(32, 200, 100);
   clear_to_color(bmp, 0);
   set_clip_rect(bmp, 1, 2, 150, 90);
   item->DisplayOn(bmp, 100, 50);
   // Colour set entry 5 is read as the label's colour.
   const int text = item->wc[5].color;
   int inside = 0;
   int outside = 0;
   for (int y = 50; y < 62; ++y) {
      for (int x = 116; x < 160; ++x) {
         if (getpixel(bmp, x, y) == text) {
            (x < 130 ? inside : outside) += 1;
         }
      }
   }
   EXPECT_GT(inside, 0);
   EXPECT_EQ(outside, 0);
   // The button face is drawn at the offset too.
   EXPECT_NE(getpixel(bmp, 105, 55), 0);
   EXPECT_EQ(bmp->cl, 1);
   EXPECT_EQ(bmp->cr, 151);
   destroy_bitmap(bmp);
}

// Moving to (15, 10) carries the label and button along: text_x = 15 + 16 = 31, text_y = 10 + (30
// - 8) / 2 = 21, button y = 10 + (30 - 12) / 2 = 19.
TEST_F(RadioButtonItemTest, MovingMovesLabelAndButtonByTheSameAmount) {
   RadioButtonItem* item = Make(Rectangle(10, 20, 100, 30));
   item->SetDrawPos(15, 10);
   EXPECT_EQ(item->area.x, 15);
   EXPECT_EQ(item->text_x, 31);
   EXPECT_EQ(item->text_y, 10 + 11);
   EXPECT_EQ(item->button.area.x, 15);
   EXPECT_EQ(item->button.area.y, 10 + 9);
}

// Without MOVEABLE, SetDrawPos leaves the area, label and button where they were.
TEST_F(RadioButtonItemTest, AnItemThatCannotMoveKeepsLabelAndButtonWithIt) {
   RadioButtonItem* item = Make(Rectangle(10, 20, 100, 30), ENABLED | VISIBLE | RESIZEABLE);
   const int text_x = item->text_x;
   const int button_x = item->button.area.x;
   item->SetDrawPos(50, 50);
   EXPECT_EQ(item->area.x, 10);
   EXPECT_EQ(item->text_x, text_x);
   EXPECT_EQ(item->button.area.x, button_x);
}

// At height 50 the label recentres to 20 + (50 - 8) / 2 = 41, while the button stays at y 29,
// centred for the old height of 30.
TEST_F(RadioButtonItemTest, ResizingCentresTheLabelButLeavesTheButton) {
   RadioButtonItem* item = Make(Rectangle(10, 20, 100, 30));
   item->SetDrawDimensions(80, 50);
   EXPECT_EQ(item->text_y, 20 + 21);
   EXPECT_EQ(item->text_x, 26);
   EXPECT_EQ(item->button.area.y, 29);
}

// Both SetArea overloads lay out again: text_x = 0 + 12 + 4 = 16, text_y = 100 + (40 - 8) / 2 =
// 116, button y = 100 + (40 - 12) / 2 = 114.
TEST_F(RadioButtonItemTest, SettingTheAreaLaysOutLabelAndButtonAgain) {
   for (bool by_rectangle : {false, true}) {
      RadioButtonItem* item = Make(Rectangle(10, 20, 100, 30));
      if (by_rectangle) {
         item->SetArea(Rectangle(0, 100, 70, 40));
      } else {
         item->SetArea(0, 100, 70, 40);
      }
      EXPECT_EQ(item->text_x, 16);
      EXPECT_EQ(item->text_y, 100 + 16);
      EXPECT_EQ(item->button.area.x, 0);
      EXPECT_EQ(item->button.area.y, 100 + 14);
   }
}

TEST_F(RadioButtonItemTest, FontChangeMeasuresTheLabelAgain) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 56, 12), FIXED_SIZE | RESIZEABLE);
   Adopt(*item);
   item->ClearRedrawFlag();
   // A null font keeps the label's font.
   item->SetFont(nullptr);
   EXPECT_EQ(item->text_font, font);
   EXPECT_EQ(item->text_w, 40);
   EXPECT_EQ(item->minw, 56);
   EXPECT_TRUE(item->flags & NEEDS_BG_REDRAW);
   // The copy shares the built-in glyph data; only the row height differs.
   FONT tall = *font;  // the built-in glyphs in rows 20 high
   tall.height = 20;
   item->ClearRedrawFlag();
   // A 20-high font raises text_h, minh and AbsMinHeight to 20 and marks a background redraw; the
   // label stays 40 wide.
   item->SetFont(&tall);
   EXPECT_EQ(item->text_w, 40);
   EXPECT_EQ(item->text_h, 20);
   EXPECT_EQ(item->AbsMinHeight(), 20);
   EXPECT_EQ(item->minh, 20);
   EXPECT_TRUE(item->flags & NEEDS_BG_REDRAW);
   BITMAP* bmp = create_bitmap_ex(32, 60, 20);
   // Drawing once with the taller font before switching back exercises the label at its new
   // height.
   item->DisplayOn(bmp, 0, 0);
   destroy_bitmap(bmp);
   // Going back to Allegro's font restores the 40 x 8 label and 56 minimum width and reaches the
   // inner button's font.
   item->SetFont(font);
   EXPECT_EQ(item->text_w, 40);
   EXPECT_EQ(item->text_h, 8);
   EXPECT_EQ(item->minw, 56);
   EXPECT_EQ(item->button.font, font);
}

// UseColorset makes item and button share the given set, and UseWidgetColorset points both at the
// item's own set. SetColors copies into the item's set and the button's own set. SetColorDepth
// reaches both.
TEST_F(RadioButtonItemTest, ColoursReachTheButton) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 60, 12));
   WidgetColorset shared = DefaultColorset();
   item->UseColorset(&shared);
   EXPECT_EQ(item->wcols, &shared);
   EXPECT_EQ(item->button.wcols, &shared);
   item->UseWidgetColorset();
   EXPECT_EQ(item->wcols, &item->wc);
   EXPECT_EQ(item->button.wcols, &item->wc);
   WidgetColorset red = DefaultColorset();
   red[5] = Color(255, 0, 0, 255, 32);
   item->SetColors(red);
   EXPECT_EQ(item->wc[5].color, red[5].color);
   EXPECT_EQ(item->button.wcols, &item->button.wc);
   EXPECT_EQ(item->button.wc[5].color, red[5].color);
   // After the copy, the button uses its own set, so the depth is checked on each of the two sets.
   EXPECT_TRUE(item->SetColorDepth(16));
   EXPECT_EQ(item->button.wc[5].cd, 16);
   EXPECT_EQ(item->wc[5].cd, 16);
}

// A text item has nothing to load, so Init, Ready and Shutdown all succeed.
TEST_F(RadioButtonItemTest, InitReadyAndShutdownSucceed) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 60, 12));
   EXPECT_TRUE(item->Init());
   EXPECT_TRUE(item->Ready());
   EXPECT_TRUE(item->Shutdown());
}

// Both deletes must run the full destructor through a base pointer, one for each base.
TEST_F(RadioButtonItemTest, DestroyingThroughEitherBaseTearsDownTheWhole) {
   RadioButtonItemBase* by_item = new RadioButtonItem("a", CIRCLE_BTN, font, "A", 10, 10, 2, Rectangle(0, 0, 40, 10),
                                                      DEFAULT_WIDGET_FLAGS);
   delete by_item;
   WidgetBase* by_widget = new RadioButtonItem("b", CIRCLE_BTN, font, "B", 10, 10, 2, Rectangle(0, 0, 40, 10),
                                               DEFAULT_WIDGET_FLAGS);
   delete by_widget;
}

// A hidden item is not drawn: neither its button nor its label.
TEST_F(RadioButtonItemTest, AHiddenItemDrawsNothing) {
   RadioButtonItem* item = Make(Rectangle(0, 0, 60, 12));
   item->SetVisibilityState(false);
   BITMAP* bmp = create_bitmap_ex(32, 200, 100);
   clear_to_color(bmp, 0);
   item->DisplayOn(bmp, 100, 50);
   int drawn = 0;
   // The item's 60 x 12 area at offset (100, 50); any non-black pixel there means something was
   // drawn.
   for (int y = 50; y < 62; ++y) {
      for (int x = 100; x < 160; ++x) {
         drawn += getpixel(bmp, x, y) != 0;
      }
   }
   EXPECT_EQ(drawn, 0);
   destroy_bitmap(bmp);
}

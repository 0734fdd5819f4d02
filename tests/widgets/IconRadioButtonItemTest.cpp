/*
 * Checks the icon radio item, which is both an icon button and a radio button item. The tests
 * cover which constructors make toggle buttons, that the item's up state is its button's own, and
 * that a click is sent with the item as sender. They also check that deleting it through either
 * base pointer releases every picture it holds.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/Input.h"
#include "core/resources/ResourceRegistry.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/IconRadioButtonItem.h"

namespace {

using IconRadioButtonItemTest = MessageSinkTest;

}  // namespace

// The first argument becomes the item name and the second the widget name. The two placed
// constructors give toggle buttons, while the name-only one keeps the icon button's spring
// default.
TEST_F(IconRadioButtonItemTest, ConstructorsBuildToggleButtonsButTheNameOnlyOneSprings) {
   IconRadioButtonItem full("Full", "full", ICON_DRAW_STRETCHED, CIRCLE_BTN, InputGroup(Input()),
                            Rectangle(1, 2, 20, 20), ENABLED | VISIBLE);
   EXPECT_EQ(full.action, TOGGLE_BTN);
   EXPECT_EQ(full.shape, CIRCLE_BTN);
   EXPECT_EQ(full.draw_mode, ICON_DRAW_STRETCHED);
   EXPECT_EQ(full.flags & DEFAULT_WIDGET_FLAGS, ENABLED | VISIBLE);
   IconRadioButtonItem placed("Placed", "placed", ICON_DRAW_CENTERED, Rectangle(1, 2, 20, 20), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(placed.action, TOGGLE_BTN);
   EXPECT_EQ(placed.shape, RECTANGLE_BTN);
   IconRadioButtonItem named("Named", "named");
   EXPECT_EQ(named.action, SPRING_BTN);
   EXPECT_EQ(named.name, "named");
   EXPECT_EQ(named.GetItemName(), "Named");
}

TEST_F(IconRadioButtonItemTest, StateIsTheButtonsOwn) {
   IconRadioButtonItem item("Item", "item", ICON_DRAW_CENTERED, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   RadioButtonItemBase* as_item = &item;
   EXPECT_TRUE(as_item->ButtonUp());
   as_item->SetButtonUpState(false);
   EXPECT_FALSE(item.up);
   EXPECT_FALSE(as_item->ButtonUp());
   // The cross-cast from the item interface reaches the same object as the widget view, which the
   // radio group relies on to treat items as widgets.
   EXPECT_EQ(dynamic_cast<WidgetBase*>(as_item), static_cast<WidgetBase*>(&item));
}

TEST_F(IconRadioButtonItemTest, AClickIsSentWithTheItemAsSender) {
   IconRadioButtonItem item("Item", "item", ICON_DRAW_CENTERED, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   Adopt(item);
   synthetic::MouseFrame(5, 5, 1);
   EXPECT_EQ(item.CheckInputs(5, 5).msgs, 0x1A);
   const std::vector<WidgetMsg> sent = TakeSent();
   ASSERT_EQ(sent.size(), 1u);
   // The sender is cross-cast back to the item interface; it must be this item.
   EXPECT_EQ(dynamic_cast<RadioButtonItemBase*>(sent[0].from), &item);
   EXPECT_EQ(sent[0].msgs, BUTTON_TOGGLED);
}

TEST_F(IconRadioButtonItemTest, DestroyingThroughEitherBaseReleasesThePictures) {
   BITMAP* picture = create_bitmap_ex(32, 8, 8);
   clear_to_color(picture, makecol32(1, 2, 3));
   IconRadioButtonItem* a = new IconRadioButtonItem("A", "a", ICON_DRAW_STRETCHED, Rectangle(0, 0, 16, 16),
                                                    DEFAULT_WIDGET_FLAGS);
   a->SetImages(picture, picture, picture, picture, MEMORY, SOLID);
   // Deleting through the item interface must run the whole destructor.
   delete static_cast<RadioButtonItemBase*>(a);
   IconRadioButtonItem* b = new IconRadioButtonItem("B", "b", ICON_DRAW_STRETCHED, Rectangle(0, 0, 16, 16),
                                                    DEFAULT_WIDGET_FLAGS);
   // Each picture leaves its registry as it goes.
   ResourceRegistry registry;
   for (int i = 0; i < 4; ++i) {
      // Each handler records its bitmap in the registry and removes it when freed, so the
      // registry's size tracks what is alive.
      b->images[i].SetRegistry(&registry);
      b->stretched[i].SetRegistry(&registry);
   }
   b->SetImages(picture, picture, picture, picture, MEMORY, SOLID);
   // Eight entries: four pictures plus four stretched copies, since the item is in stretched mode.
   ASSERT_EQ(registry.bitmaps.size(), 8u);
   // A click area is added as well, so deletion also tears down a non-empty click area.
   b->click_area.AddArea(new Rectangle(0, 0, 4, 4), true);
   delete static_cast<IconButton*>(b);
   // Deleting through the icon button pointer must free every bitmap.
   EXPECT_TRUE(registry.bitmaps.empty());
   destroy_bitmap(picture);
}

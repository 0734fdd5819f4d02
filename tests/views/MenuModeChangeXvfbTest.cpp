// An open menu in a real window under a private Xvfb while the program
// changes the graphics mode with change_res, 640 x 480 to 800 x 600 and back,
// as a program's loop runs it: Allegro puts the pointer at each new window's
// centre, and the menu keeps the entry the keyboard highlighted.
#include <memory>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "core/setup/GfxModeHandler.h"
#include "core/input/InputGroup.h"
#include "core/input/InputState.h"
#include "support/FreshProcess.h"
#include "support/SharedXvfb.h"
#include "views/Menu.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

namespace {

void IgnoreMessage(const std::string&) {}

class MenuModeChangeXvfb : public ::testing::Test {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_TRUE(StartSharedXvfb());
      SetMessageHook(IgnoreMessage);
      ASSERT_TRUE(SetupAllegro(true, true, true));
   }
   void TearDown() override { SetMessageHook(nullptr); }
};

}  // namespace

TEST_F(MenuModeChangeXvfb, OpenMenuKeepsItsHighlightWhereverThePointerIsPut) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 640, 480, 32, CRM_DIRECT));
   ResetInputState();
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu menu("menu");
   for (const char* label : {"One", "Two", "Three"}) {
      entries.push_back(std::make_unique<MenuItem>(label, InputGroup(), font, label, "", nullptr,
                                                   Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
      menu << entries.back().get();
   }
   menu.SetDrawPos(20, 20);
   WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   gui << menu;
   auto frame = [&gui]() {
      UpdateInputState(1.0 / 60.0);
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      gui.Update(1.0 / 60.0);
      gui.DisplayOn(screen, 0, 0);
   };
   frame();
   menu.OpenMenu();
   frame();
   frame();
   // Where Down puts it; the pointer rests beside the menu.
   menu.SetHoverIndex(1);
   frame();
   ASSERT_EQ(menu.item_highlight, 1);
   ASSERT_FALSE(menu.area.Contains(mouse_state_x, mouse_state_y));

   struct Size {
      int w, h;
   };
   for (const Size& size : {Size{800, 600}, Size{640, 480}}) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
      const int x_before = mouse_state_x;
      const int y_before = mouse_state_y;
      ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, size.w, size.h, 32, CRM_DIRECT));
      gui.SetDrawingTarget(screen);
      gui.SetArea(0, 0, SCREEN_W, SCREEN_H);
      gui.ChangeBitmapFormat(bitmap_color_depth(screen), MEMORY, SOLID);
      frame();
      frame();
      // The pointer did jump, and nobody moved it.
      EXPECT_TRUE(mouse_state_x != x_before || mouse_state_y != y_before);
      EXPECT_TRUE(menu.menu_open);
      EXPECT_EQ(menu.item_highlight, 1);
      EXPECT_EQ(menu.item_hover, entries[1].get());
   }
   gui.RemoveWidget(&menu);
}

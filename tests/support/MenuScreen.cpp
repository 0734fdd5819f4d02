/*
 * Wraps one widget in a root WidgetHandler that draws onto a 300 x 200 memory bitmap, and feeds it
 * synthetic frames in the order input, update, draw. Checks then read the handler's buffer bitmap.
 * Shown looks for each item's highlight colour within its area. A marker pixel in the bottom-right
 * corner shows whether a frame repainted the whole buffer. CheckStep combines these for one
 * MenuStep at a time, carrying the mouse position from step to step.
 */
#include "support/MenuScreen.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "support/SyntheticInput.h"

namespace {

// The last pixel of the 300 x 200 target.
const int MARK_X = 299;
const int MARK_Y = 199;

int MarkColor() { return makecol32(1, 254, 3); }

// Allegro must be up before a bitmap is made; target is declared before gui, so it exists when gui
// is built.
BITMAP* NewTarget() {
   StartHeadlessAllegro();
   return create_bitmap_ex(32, 300, 200);
}

}  // namespace

std::vector<WidgetMsg> TakeMenuChoices(WidgetHandler& gui) {
   std::vector<WidgetMsg> out;
   while (gui.HasMessages()) {
      const WidgetMsg m = gui.TakeNextMessage();
      // Messages of other topics are taken and dropped, so the queue ends empty.
      if (m.topic == TOPIC_MENU_ITEM) {
         out.push_back(m);
      }
   }
   return out;
}

MenuScreen::MenuScreen(WidgetBase& w)
   : target(NewTarget()), gui("gui", target, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS), member(w) {
   EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   // The old parent link is cleared before the root adopts the member.
   member.parent = nullptr;
   gui << member;
   // A first draw fills the buffer before any frame runs.
   gui.DisplayOn(target, 0, 0);
}

MenuScreen::~MenuScreen() {
   // The member leaves the root and ends with no parent, so the test can go on using it.
   gui.RemoveWidget(&member);
   member.parent = nullptr;
   destroy_bitmap(target);
}

void MenuScreen::Frame(Point p, int buttons) {
   synthetic::MouseFrame(p.x, p.y, buttons);
   gui.CheckInputs(p.x, p.y);
   gui.Update(1.0 / 60.0);
   gui.DisplayOn(target, 0, 0);
}

void MenuScreen::Key(int code, Point p) {
   // Two full passes, key down then key up, each with input, update and draw.
   for (bool down : {true, false}) {
      synthetic::KeyFrame(code, down);
      gui.CheckInputs(p.x, p.y);
      gui.Update(1.0 / 60.0);
      gui.DisplayOn(target, 0, 0);
   }
}

void MenuScreen::Click(Point p) {
   Frame(p, 1);
   Frame(p, 0);
}

void MenuScreen::KeyWithMouse(int code, Point p, int buttons) {
   for (bool down : {true, false}) {
      // The mouse is set before KeyFrame, so key and mouse arrive in the same frame.
      synthetic::SetMouse(p.x, p.y, down ? buttons : 0);
      synthetic::KeyFrame(code, down);
      gui.CheckInputs(p.x, p.y);
      gui.Update(1.0 / 60.0);
      gui.DisplayOn(target, 0, 0);
   }
}

std::vector<bool> MenuScreen::Shown(const Menu& menu) const {
   std::vector<bool> shown;
   for (int i = 0; i < menu.num_items; ++i) {
      const MenuItem* item = menu.ItemAt(i);
      // The third entry of the item's colours is taken as the highlight band's colour.
      const int band = (*item->wcols)[2].color;
      bool found = false;
      // Area bounds are inclusive (brx, bry); the scan stops at the first matching pixel.
      for (int y = item->area.y; y <= item->area.bry && !found; ++y) {
         for (int x = item->area.x; x <= item->area.brx && !found; ++x) {
            found = getpixel(gui.buffer.bmp, x, y) == band;
         }
      }
      shown.push_back(found);
   }
   return shown;
}

// Inclusive bounds: a rectangle from (0,0) to (1,1) gives 4 pixels.
std::vector<int> MenuScreen::Pixels(const Rectangle& r) const {
   std::vector<int> pixels;
   for (int y = r.y; y <= r.bry; ++y) {
      for (int x = r.x; x <= r.brx; ++x) {
         pixels.push_back(getpixel(gui.buffer.bmp, x, y));
      }
   }
   return pixels;
}

int MenuScreen::CountColor(const Rectangle& r, int color) const {
   const std::vector<int> pixels = Pixels(r);
   return static_cast<int>(std::count(pixels.begin(), pixels.end(), color));
}

void MenuScreen::MarkBuffer() {
   putpixel(gui.buffer.bmp, MARK_X, MARK_Y, MarkColor());
}

bool MenuScreen::RepaintedWhole() const {
   return getpixel(gui.buffer.bmp, MARK_X, MARK_Y) != MarkColor();
}

void MenuScreen::CheckStep(const MenuStep& step, Point& mouse, bool may_repaint) {
   SCOPED_TRACE(step.what);
   // Marking before the step makes RepaintedWhole report on this step only.
   MarkBuffer();
   if (step.move_to) {
      // mouse is changed in place, so later key steps leave the mouse where this step moved it.
      mouse = Center(step.move_to);
      Frame(mouse);
   } else {
      Key(step.key, mouse);
   }
   // ASSERT ends this step's checks if the menu closed.
   ASSERT_TRUE(step.menu->menu_open);
   EXPECT_EQ(Shown(*step.menu), step.shown);
   if (!may_repaint) {
      EXPECT_FALSE(RepaintedWhole());
   }
}

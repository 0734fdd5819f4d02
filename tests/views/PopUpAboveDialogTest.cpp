#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DirtyRectangles.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

// A menu bar or a drop-down list of the main container, and a dialog (a
// titled container, which starts at a higher display priority) lying where
// the menu or the list opens. Whatever is open is drawn on top, and the
// mouse goes to what is drawn at the pointer.

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

class PopUpAboveDialogTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   MenuItem open_entry{"open", InputGroup(), font, "Open...", "", nullptr, Rectangle(0, 0, 1, 1),
                       DEFAULT_WIDGET_FLAGS};
   MenuItem quit_entry{"quit", InputGroup(), font, "Quit", "", nullptr, Rectangle(0, 0, 1, 1),
                       DEFAULT_WIDGET_FLAGS};
   Menu file_menu{"file_menu"};
   MenuBarItem file{"file", font, "&File", InputGroup(), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   // Rows of 16 from y 81 when open: (21, 80, 118, 50); the arrow at (130, 70).
   DropDownList colours{"colours", font, 3, Rectangle(20, 60, 120, 20), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS};
   WidgetHandler dialog{"dialog", font, "Dialog", false, true, nullptr, Rectangle(40, 30, 200, 150),
                        DEFAULT_WIDGET_FLAGS};
   Button ok{"ok", RECTANGLE_BTN, SPRING_BTN, font, "OK", InputGroup(), Rectangle(0, 0, 60, 20),
             DEFAULT_WIDGET_FLAGS};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      file_menu << &open_entry << &quit_entry;
      bar << &file;
      colours << "red" << "green" << "blue";
      ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      const Rectangle below_title = dialog.TitleBarArea();
      ok.SetDrawPos(below_title.x + 10, below_title.bry + 10);
      dialog << ok;
      ASSERT_GT(dialog.display_priority, bar.display_priority);
   }

   // The screen with the dialog added after the member; the dialog leaves
   // it before it goes.
   struct Scene {
      MenuScreen screen;
      WidgetHandler& dialog;
      Scene(WidgetBase& member, WidgetHandler& d) : screen(member), dialog(d) {
         screen.gui << dialog;
         screen.gui.DisplayOn(screen.target, 0, 0);
      }
      ~Scene() { screen.gui.RemoveWidget(&dialog); }
   };

   // What the member alone draws inside r, over the container's background:
   // the picture it would leave with no dialog above it.
   static std::vector<int> DrawnAlone(WidgetBase& member, MenuScreen& screen, const Rectangle& r) {
      Canvas alone(create_bitmap_ex(32, screen.gui.buffer.bmp->w, screen.gui.buffer.bmp->h), &destroy_bitmap);
      blit(screen.gui.background.bmp, alone.get(), 0, 0, 0, 0, alone->w, alone->h);
      member.DisplayOn(alone.get(), 0, 0);
      std::vector<int> pixels;
      for (int y = r.y; y <= r.bry; ++y) {
         for (int x = r.x; x <= r.brx; ++x) {
            pixels.push_back(getpixel(alone.get(), x, y));
         }
      }
      return pixels;
   }

   // Every message the root queued since the last call.
   static std::vector<WidgetMsg> Taken(WidgetHandler& gui) {
      std::vector<WidgetMsg> out;
      while (gui.HasMessages()) {
         out.push_back(gui.TakeNextMessage());
      }
      return out;
   }

   // The picture as a full repaint of the container makes it.
   static std::vector<int> Repainted(MenuScreen& screen) {
      screen.gui.SetRedrawAllFlag();
      screen.gui.DisplayOn(screen.target, 0, 0);
      return screen.Pixels(Rectangle(0, 0, 300, 200));
   }

   static Point RowCenter(int row) { return {60, 81 + 16 * row + 8}; }

   // One kind of pop-up: the dialog lies where it opens, and one of its
   // choices lies over the dialog.
   struct PopUp {
      const char* what;
      WidgetBase& owner;
      Point dialog_corner;
      Point opener;  // clicked to open it
      std::function<bool()> is_open;
      std::function<Rectangle()> shown;  // where it is drawn while open
      Point choice;
      WidgetMsg chosen;    // what picking the choice sends
      unsigned int topic;  // the topic of its choices
   };

   std::vector<PopUp> PopUps() {
      return {
         {"menu", bar, {40, 30}, Center(&file), [this] { return file_menu.menu_open; },
          [this] { return file_menu.area; }, Center(&quit_entry),
          WidgetMsg(&quit_entry, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED), TOPIC_MENU_ITEM},
         {"list", colours, {40, 85}, {130, 70}, [this] { return colours.open; },
          [this] { return colours.list_area; }, RowCenter(2),
          WidgetMsg(&colours, TOPIC_DDL, DDL_SELECTION_CHANGED), TOPIC_DDL},
      };
   }

   // The scene with the dialog where the pop-up opens, and the pop-up opened
   // by a click.
   std::unique_ptr<Scene> Opened(const PopUp& popup) {
      dialog.SetDrawPos(popup.dialog_corner.x, popup.dialog_corner.y);
      std::unique_ptr<Scene> scene(new Scene(popup.owner, dialog));
      scene->screen.Click(popup.opener);
      return scene;
   }
};

}  // namespace

TEST_F(PopUpAboveDialogTest, OpenPopUpIsDrawnWholeAboveTheDialog) {
   for (const PopUp& popup : PopUps()) {
      SCOPED_TRACE(popup.what);
      const std::unique_ptr<Scene> scene = Opened(popup);
      ASSERT_TRUE(popup.is_open());
      MenuScreen& screen = scene->screen;
      const Rectangle shown = popup.shown();
      ASSERT_TRUE(RectanglesOverlap(shown, dialog.Area()));
      EXPECT_EQ(screen.Pixels(shown), DrawnAlone(popup.owner, screen, shown));
   }
}

TEST_F(PopUpAboveDialogTest, ClickOnAShownChoiceOverTheDialogPicksIt) {
   for (const PopUp& popup : PopUps()) {
      SCOPED_TRACE(popup.what);
      const std::unique_ptr<Scene> scene = Opened(popup);
      ASSERT_TRUE(popup.is_open());
      MenuScreen& screen = scene->screen;
      const Point choice = popup.choice;
      ASSERT_TRUE(dialog.Area().Contains(choice.x, choice.y));
      const Rectangle pointer(choice.x, choice.y, 1, 1);
      ASSERT_EQ(screen.Pixels(pointer), DrawnAlone(popup.owner, screen, pointer));
      Taken(screen.gui);
      screen.Click(choice);
      EXPECT_EQ(Taken(screen.gui), std::vector<WidgetMsg>{popup.chosen});
      EXPECT_FALSE(popup.is_open());
   }
   EXPECT_EQ(colours.SelectedText(), "blue");
}

TEST_F(PopUpAboveDialogTest, ClickOnTheDialogAwayFromThePopUpPicksNothingAndLeavesNothingBehind) {
   for (const PopUp& popup : PopUps()) {
      SCOPED_TRACE(popup.what);
      const std::unique_ptr<Scene> scene = Opened(popup);
      ASSERT_TRUE(popup.is_open());
      MenuScreen& screen = scene->screen;
      Taken(screen.gui);
      const Point away{200, 150};
      ASSERT_TRUE(dialog.Area().Contains(away.x, away.y));
      ASSERT_FALSE(popup.owner.IsMouseOver(away.x, away.y));
      screen.Click(away);
      for (const WidgetMsg& m : Taken(screen.gui)) {
         EXPECT_NE(m.topic, popup.topic);
      }
      EXPECT_FALSE(popup.is_open());
      // Nothing of it is left on the screen: it shows what a full repaint
      // shows.
      const std::vector<int> shown = screen.Pixels(Rectangle(0, 0, 300, 200));
      EXPECT_EQ(shown, Repainted(screen));
   }
   EXPECT_EQ(colours.SelectedText(), "red");
}

// The list belongs to a dialog that a second dialog of yet higher priority
// partly covers: while the list is open its whole dialog comes to the top.
TEST_F(PopUpAboveDialogTest, ListInADialogIsDrawnAndClickedAboveAHigherDialog) {
   WidgetHandler upper("upper", font, "Upper", false, true, nullptr, Rectangle(60, 100, 150, 90),
                       DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(upper.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   upper.SetDisplayPriority(dialog.display_priority + 20);
   dialog.SetArea(10, 10, 180, 180);
   dialog << colours;
   Scene scene(dialog, upper);
   MenuScreen& screen = scene.screen;
   // The higher dialog in a colour of its own.
   const int magenta = makecol32(250, 0, 250);
   upper.UseWidgetColorset();
   upper.SetWidgetColor(1, magenta);
   screen.Frame({0, 199});
   ASSERT_EQ(getpixel(screen.gui.buffer.bmp, 100, 150), magenta);
   // The dialog shows its buffer from (0, 0) at (10, 10).
   const auto on_screen = [](Point p) { return Point{p.x + 10, p.y + 10}; };
   screen.Click(on_screen({130, 70}));
   ASSERT_TRUE(colours.open);
   const Point blue = on_screen(RowCenter(2));
   ASSERT_TRUE(upper.Area().Contains(blue.x, blue.y));
   const int shown = getpixel(screen.gui.buffer.bmp, blue.x, blue.y);
   EXPECT_NE(shown, magenta);
   EXPECT_EQ(shown, getpixel(dialog.buffer.bmp, RowCenter(2).x, RowCenter(2).y));
   Taken(screen.gui);
   screen.Click(blue);
   EXPECT_EQ(colours.SelectedText(), "blue");
   EXPECT_FALSE(colours.open);
   // Closed, the list's dialog goes back under the higher one.
   EXPECT_EQ(getpixel(screen.gui.buffer.bmp, blue.x, blue.y), magenta);
   dialog.RemoveWidget(&colours);
}

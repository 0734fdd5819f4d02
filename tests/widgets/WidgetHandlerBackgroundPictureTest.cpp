// A dialog reads its background picture only while SetBackgroundBitmap
// runs: the program may free the picture at once, and the dialog still
// shows it, stretched over every size and converted to every depth it is
// taken to afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

// The picture's left column, a colour no palette of Allegro's default
// holds (at 8 bits the nearest one shows), and its right column.
struct Rgb {
   int r, g, b;
};
const Rgb LEFT = {200, 100, 50};
const Rgb RIGHT = {0, 0, 255};

int Packed(int depth, const Rgb& c) {
   return makecol_depth(depth, c.r, c.g, c.b);
}

// A 2 x 3 picture at the current depth: LEFT on the left, RIGHT on the
// right, so that stretched it fills each half of what it covers.
BITMAP* TwoColumnPicture() {
   BITMAP* picture = create_bitmap(2, 3);
   if (picture) {
      vline(picture, 0, 0, 2, Packed(bitmap_color_depth(picture), LEFT));
      vline(picture, 1, 0, 2, Packed(bitmap_color_depth(picture), RIGHT));
   }
   return picture;
}

// Whether bmp shows the picture stretched over r: each half in its colour,
// at bmp's depth. Read near the bottom corners and half way down, below
// any title bar.
void ExpectPictureOver(BITMAP* bmp, const Rectangle& r) {
   const int depth = bitmap_color_depth(bmp);
   EXPECT_EQ(getpixel(bmp, r.x + 2, r.bry - 2), Packed(depth, LEFT)) << "left, at " << depth << " bits";
   EXPECT_EQ(getpixel(bmp, r.brx - 2, r.bry - 2), Packed(depth, RIGHT)) << "right, at " << depth << " bits";
   EXPECT_EQ(getpixel(bmp, r.x + r.w / 4, r.y + r.h / 2), Packed(depth, LEFT)) << "a quarter across";
   EXPECT_EQ(getpixel(bmp, r.x + 3 * r.w / 4, r.y + r.h / 2), Packed(depth, RIGHT)) << "three quarters across";
}

// Hands the picture over and frees it at once, as a program may; the
// address the program had, for comparison only.
std::uintptr_t GiveAndFree(WidgetHandler& handler, BITMAP* picture) {
   handler.SetBackgroundBitmap(picture);
   const std::uintptr_t given = reinterpret_cast<std::uintptr_t>(picture);
   destroy_bitmap(picture);
   return given;
}

// Headless Allegro at 32 bits, as every test of the process leaves it.
class WidgetHandlerBackgroundPictureTest : public HeadlessInputTest {
protected:
   void SetUp() override {
      HeadlessInputTest::SetUp();
      // Allegro's own palette, as after a mode change: the 8-bit steps go
      // through it.
      select_palette(default_palette);
      set_color_depth(32);
   }

   void TearDown() override {
      unselect_palette();
      set_color_depth(32);
   }
};

}  // namespace

TEST_F(WidgetHandlerBackgroundPictureTest, ATitledDialogShowsAFreedPictureAtEverySizeAndDepth) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
   WidgetHandler dialog("dialog", font, "Picture", false, true, nullptr, Rectangle(20, 20, 100, 60),
                        DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   root << dialog;
   BITMAP* picture = TwoColumnPicture();
   ASSERT_NE(picture, nullptr);
   const std::uintptr_t given = GiveAndFree(dialog, picture);
   EXPECT_EQ(dialog.bg_type, BG_IMAGE);
   ASSERT_NE(dialog.user_bg, nullptr);
   EXPECT_NE(reinterpret_cast<std::uintptr_t>(dialog.user_bg), given) << "the dialog kept the program's picture";
   ExpectPictureOver(dialog.background.bmp, Rectangle(0, 0, 100, 60));

   // Grown and shrunk, then taken through other depths and back, resized at
   // each: the background is made again every time.
   struct Step {
      int depth;
      int w, h;
   };
   const std::vector<Step> steps = {{32, 160, 120}, {32, 80, 50}, {16, 150, 90}, {8, 170, 110},
                                    {24, 120, 70},  {32, 200, 130}};
   for (const Step& step : steps) {
      SCOPED_TRACE(std::to_string(step.depth) + " bits, " + std::to_string(step.w) + " x " + std::to_string(step.h));
      if (step.depth != bitmap_color_depth(dialog.background.bmp)) {
         set_color_depth(step.depth);
         ASSERT_TRUE(root.ChangeBitmapFormat(step.depth, MEMORY, SOLID));
         // Converted as it stands, a picture taken through 8 bits would keep
         // only the palette's colours; it is stretched again from the copy.
         ExpectPictureOver(dialog.background.bmp,
                           Rectangle(0, 0, dialog.background.bmp->w, dialog.background.bmp->h));
      }
      dialog.SetArea(20, 20, step.w, step.h);
      // The buffer keeps its largest size, and the picture covers it all.
      BITMAP* background = dialog.background.bmp;
      ASSERT_NE(background, nullptr);
      ASSERT_EQ(bitmap_color_depth(background), step.depth);
      ExpectPictureOver(background, Rectangle(0, 0, background->w, background->h));
   }

   // And it shows: the dialog's buffer below its title bar, and the root's.
   root.SetRedrawAllFlag();
   root.DisplayOn(nullptr, 0, 0);
   const Rectangle whole(0, 0, dialog.buffer.bmp->w, dialog.buffer.bmp->h);
   ExpectPictureOver(dialog.buffer.bmp, whole);
   EXPECT_EQ(getpixel(root.buffer.bmp, 20 + 2, 20 + 130 - 3), getpixel(dialog.background.bmp, 2, 130 - 3));
   root.RemoveWidget(&dialog);
}

// The root, through the steps of a mode change: drawn on the new screen,
// given its size, taken to its depth.
TEST_F(WidgetHandlerBackgroundPictureTest, TheRootShowsAFreedPictureThroughModeChanges) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 120, 90), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   BITMAP* picture = TwoColumnPicture();
   ASSERT_NE(picture, nullptr);
   GiveAndFree(root, picture);
   struct Mode {
      int depth;
      int w, h;
   };
   const std::vector<Mode> modes = {{16, 160, 100}, {8, 140, 120}, {32, 120, 90}, {24, 200, 150}, {32, 200, 150}};
   for (const Mode& mode : modes) {
      SCOPED_TRACE(std::to_string(mode.depth) + " bits, " + std::to_string(mode.w) + " x " + std::to_string(mode.h));
      set_color_depth(mode.depth);
      std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> screen_now(create_bitmap(mode.w, mode.h), &destroy_bitmap);
      ASSERT_NE(screen_now, nullptr);
      clear_to_color(screen_now.get(), makecol(255, 255, 255));
      root.SetDrawingTarget(screen_now.get());
      root.SetArea(0, 0, mode.w, mode.h);
      ASSERT_TRUE(root.ChangeBitmapFormat(mode.depth, MEMORY, SOLID));
      root.DisplayOn(screen_now.get(), 0, 0);
      ExpectPictureOver(screen_now.get(), Rectangle(0, 0, mode.w, mode.h));
      root.SetDrawingTarget(nullptr);
   }
}

// The copy belongs to the dialog: given back to it, kept; replaced or
// dropped with another background type, freed (the leak check sees the
// rest); a null picture changes nothing.
TEST_F(WidgetHandlerBackgroundPictureTest, TheDialogKeepsOneCopyAndLetsItGo) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 60, 40), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   BITMAP* picture = TwoColumnPicture();
   ASSERT_NE(picture, nullptr);
   GiveAndFree(gui, picture);
   BITMAP* const copy = gui.user_bg;
   ASSERT_NE(copy, nullptr);
   gui.SetBackgroundBitmap(gui.user_bg);
   EXPECT_EQ(gui.user_bg, copy);
   gui.SetBackgroundBitmap(nullptr);
   EXPECT_EQ(gui.user_bg, copy);
   EXPECT_EQ(gui.bg_type, BG_IMAGE);
   ExpectPictureOver(gui.background.bmp, Rectangle(0, 0, 60, 40));

   // Replaced by a plain one: the new picture shows.
   BITMAP* plain = create_bitmap(4, 4);
   ASSERT_NE(plain, nullptr);
   clear_to_color(plain, makecol(0, 255, 0));
   GiveAndFree(gui, plain);
   EXPECT_EQ(getpixel(gui.background.bmp, 30, 20), makecol(0, 255, 0));

   ASSERT_TRUE(gui.SetBackgroundType(BG_COLOR));
   EXPECT_EQ(gui.user_bg, nullptr);
   EXPECT_EQ(getpixel(gui.background.bmp, 30, 20), (*gui.wcols)[1].color);
}

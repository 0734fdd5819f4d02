#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DepthColors.h"
#include "support/HeadlessAllegro.h"
#include "widgets/SBCamera.h"

namespace {

// A 400 x 300 picture for the camera to show.
class SBCameraTest : public ::testing::Test {
protected:
   BITMAP* picture = nullptr;

   void SetUp() override {
      StartHeadlessAllegro();
      picture = create_bitmap_ex(32, 400, 300);
      clear_to_color(picture, makecol32(10, 20, 30));
   }
   void TearDown() override { destroy_bitmap(picture); }
};

}  // namespace

TEST_F(SBCameraTest, DrawsItsViewAndFreesOnlyItsSubBitmap) {
   BITMAP* target = create_bitmap_ex(32, 100, 100);
   clear_to_color(target, 0);
   putpixel(picture, 70, 40, makecol32(0, 255, 0));
   {
      SBCamera cam("sb", picture, 0, Rectangle(60, 30, 20, 20), Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
      ASSERT_NE(cam.subview, nullptr);
      EXPECT_TRUE(is_sub_bitmap(cam.subview));
      cam.DisplayOn(target, 0, 0);
      EXPECT_EQ(getpixel(target, 10, 10), makecol32(0, 255, 0));
      cam.SetViewPos(0, 0);
      EXPECT_EQ(cam.subview->w, 20);
   }
   // The viewed bitmap survives its camera.
   EXPECT_EQ(getpixel(picture, 70, 40), makecol32(0, 255, 0));
   destroy_bitmap(target);
}

TEST_F(SBCameraTest, DestroyedThroughItsBasesItFreesItsSubBitmapAndLeavesTheView) {
   putpixel(picture, 5, 5, makecol32(200, 100, 50));
   SBCamera* made_with_view =
      new SBCamera("sb", picture, 0, Rectangle(0, 0, 50, 50), Rectangle(0, 0, 50, 50), DEFAULT_WIDGET_FLAGS);
   SBCamera* given_view_later = new SBCamera("sb-later", 0);
   given_view_later->SetView(picture, Rectangle(10, 10, 20, 20));
   ASSERT_NE(made_with_view->subview, nullptr);
   ASSERT_NE(given_view_later->subview, nullptr);
   // A sub-bitmap left behind would show in the leak check.
   delete static_cast<WidgetBase*>(made_with_view);
   delete static_cast<Camera*>(given_view_later);
   EXPECT_EQ(getpixel(picture, 5, 5), makecol32(200, 100, 50));
   putpixel(picture, 399, 299, makecol32(1, 1, 1));
   EXPECT_EQ(getpixel(picture, 399, 299), makecol32(1, 1, 1));
}

// A 30 x 30 view of a 50 x 40 picture whose every pixel tells its own
// coordinates, moved past each edge: the sub-bitmap stays on the picture,
// where the view was kept, and the camera draws that part of it.
TEST_F(SBCameraTest, PositionsPastEveryEdgeKeepTheSubBitmapOnThePicture) {
   struct Case {
      const char* what;
      int x, y;
      int expected_x, expected_y;
   };
   const std::vector<Case> cases = {
      {"inside", 7, 4, 7, 4},
      {"above and left", -100, -100, 0, 0},
      {"below and right", 1000, 1000, 20, 10},
      {"right and above", 21, -7, 20, 0},
      {"left and below", -1, 11, 0, 10},
      {"least ints", INT_MIN, INT_MIN, 0, 0},
      {"greatest ints", INT_MAX, INT_MAX, 20, 10},
      {"least and greatest", INT_MIN, INT_MAX, 0, 10},
   };
   BITMAP* coords = create_bitmap_ex(32, 50, 40);
   for (int y = 0; y < coords->h; ++y) {
      for (int x = 0; x < coords->w; ++x) {
         putpixel(coords, x, y, makecol32(x, y, 7));
      }
   }
   BITMAP* target = create_bitmap_ex(32, 30, 30);
   SBCamera cam("sb", coords, 0, Rectangle(0, 0, 30, 30), Rectangle(0, 0, 30, 30), DEFAULT_WIDGET_FLAGS);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      cam.SetViewPos(c.x, c.y);
      EXPECT_EQ(cam.view.x, c.expected_x);
      EXPECT_EQ(cam.view.y, c.expected_y);
      ASSERT_NE(cam.subview, nullptr);
      EXPECT_EQ(cam.subview->w, 30);
      EXPECT_EQ(cam.subview->h, 30);
      clear_to_color(target, 0);
      cam.DisplayOn(target, 0, 0);
      EXPECT_EQ(getpixel(target, 0, 0), makecol32(c.expected_x, c.expected_y, 7));
      EXPECT_EQ(getpixel(target, 29, 29), makecol32(c.expected_x + 29, c.expected_y + 29, 7));
   }
   destroy_bitmap(target);
   destroy_bitmap(coords);
}

// The view is a public field: one made wider than the picture cannot lie on
// it anywhere, and gets no sub-bitmap rather than one reaching past its
// edges.
TEST_F(SBCameraTest, AViewLargerThanThePictureGetsNoSubBitmap) {
   BITMAP* target = create_bitmap_ex(32, 100, 100);
   clear_to_color(target, 0);
   SBCamera cam("sb", picture, 0, Rectangle(0, 0, 30, 30), Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   cam.view.SetDimensions(picture->w + 20, 30);
   cam.SetViewPos(-100, -100);
   EXPECT_EQ(cam.subview, nullptr);
   cam.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(target, 50, 50), 0);
   cam.view.SetDimensions(30, 30);
   cam.SetViewPos(-100, -100);
   ASSERT_NE(cam.subview, nullptr);
   EXPECT_EQ(cam.subview->w, 30);
   destroy_bitmap(target);
}

// A picture of every depth on a target of every depth (as after a mode
// change, and alike), drawn by each draw type: the picture's colours at the
// target's depth, centred in the camera's area, and the target's own colour
// all round it and, but for the solid type, where the picture has its mask
// colour. A picture without alpha (any but 32 bits) drawn translucent is
// opaque but for its mask. An 8-bit side goes through the default palette.
TEST_F(SBCameraTest, EveryDrawTypeShowsThePictureAtEveryPairOfDepths) {
   struct Type {
      const char* name;
      int draw_type;
      bool masked;
   };
   const std::vector<Type> types = {{"solid", 0, false}, {"sprite", 1, true}, {"translucent sprite", 2, true}};
   ForEveryPairOfDepths([&](BITMAP* shown, int to) {
      BITMAP* target = create_bitmap_ex(to, 14, 12);
      const int background = makecol_depth(to, 128, 128, 128);
      for (const Type& type : types) {
         SCOPED_TRACE(type.name);
         // The 6 x 4 view centred in the 10 x 8 area at (2, 1): at (4, 3).
         SBCamera cam("sb", shown, type.draw_type, Rectangle(0, 0, 6, 4), Rectangle(2, 1, 10, 8),
                      DEFAULT_WIDGET_FLAGS);
         EXPECT_NE(cam.subview, nullptr);
         clear_to_color(target, background);
         cam.DisplayOn(target, 0, 0);
         EXPECT_TRUE(ShowsDepthPicture(target, shown, 4, 3, 1, type.masked, background));
      }
      destroy_bitmap(target);
   });
}

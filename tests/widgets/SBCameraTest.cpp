#include <gtest/gtest.h>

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

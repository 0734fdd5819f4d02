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

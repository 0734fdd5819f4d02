#include <memory>

#include <gtest/gtest.h>

#include <allegro.h>

#include "core/PictureCopy.h"
#include "support/HeadlessAllegro.h"
#include "support/PictureComparison.h"

namespace {

using Owned = std::unique_ptr<BITMAP, decltype(&destroy_bitmap)>;

Owned Make(int depth, int w, int h) {
   return Owned(create_bitmap_ex(depth, w, h), &destroy_bitmap);
}

class PictureCopyTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

}  // namespace

// An 8-bit picture shows the colours its indices had when it was handed
// over, however the palette has changed by the time it is stretched onto a
// deeper bitmap; onto an 8-bit one its indices are copied as they are.
TEST_F(PictureCopyTest, AnEightBitCopyKeepsThePaletteItWasTakenWith) {
   const ColourSettingsKept kept;
   PALETTE given;
   for (int i = 0; i < PAL_SIZE; ++i) {
      given[i] = default_palette[i];
   }
   given[7] = RGB{63, 32, 0, 0};  // 6 bits a channel: (255, 130, 0)
   select_palette(given);
   Owned picture = Make(8, 3, 2);
   ASSERT_NE(picture, nullptr);
   clear_to_color(picture.get(), 7);
   PictureCopy copy;
   ASSERT_TRUE(copy.Take(picture.get()));
   picture.reset();
   unselect_palette();
   select_palette(black_palette);

   Owned deep = Make(32, 6, 4);
   ASSERT_NE(deep, nullptr);
   ASSERT_TRUE(copy.StretchOnto(deep.get()));
   EXPECT_EQ(getpixel(deep.get(), 5, 3), makecol32(255, 130, 0));
   Owned flat = Make(8, 6, 4);
   ASSERT_NE(flat, nullptr);
   ASSERT_TRUE(copy.StretchOnto(flat.get()));
   EXPECT_EQ(getpixel(flat.get(), 5, 3), 7);
   // The palette in force is what it was.
   PALETTE now;
   get_palette(now);
   EXPECT_EQ(now[7].r, black_palette[7].r);
   unselect_palette();
}

// The copy is its own: the source may go at once, and a part of the copy
// given back to it replaces it without reading freed pixels. Nothing to
// copy, or nothing held, leaves everything as it was.
TEST_F(PictureCopyTest, TheCopyOutlivesItsSourceAndNothingReplacesItWithNothing) {
   PictureCopy copy;
   Owned target = Make(32, 4, 4);
   ASSERT_NE(target, nullptr);
   clear_to_color(target.get(), makecol32(1, 2, 3));
   EXPECT_FALSE(copy.StretchOnto(target.get()));
   EXPECT_EQ(getpixel(target.get(), 0, 0), makecol32(1, 2, 3));
   EXPECT_FALSE(copy.Take(nullptr));
   EXPECT_EQ(copy.Bitmap(), nullptr);

   Owned picture = Make(16, 2, 1);
   ASSERT_NE(picture, nullptr);
   putpixel(picture.get(), 0, 0, makecol16(255, 0, 0));
   putpixel(picture.get(), 1, 0, makecol16(0, 0, 255));
   ASSERT_TRUE(copy.Take(picture.get()));
   EXPECT_NE(copy.Bitmap(), picture.get());
   picture.reset();
   ASSERT_TRUE(copy.StretchOnto(target.get()));
   EXPECT_EQ(getpixel(target.get(), 0, 3), makecol32(255, 0, 0));
   EXPECT_EQ(getpixel(target.get(), 3, 3), makecol32(0, 0, 255));

   BITMAP* const held = copy.Bitmap();
   EXPECT_TRUE(copy.Take(held));
   EXPECT_EQ(copy.Bitmap(), held);
   EXPECT_FALSE(copy.Take(nullptr));
   EXPECT_EQ(copy.Bitmap(), held);

   // Its right half, a sub-bitmap of the copy: taken before the copy goes.
   BITMAP* half = create_sub_bitmap(held, 1, 0, 1, 1);
   ASSERT_NE(half, nullptr);
   const bool taken = copy.Take(half);
   destroy_bitmap(half);
   ASSERT_TRUE(taken);
   ASSERT_TRUE(copy.StretchOnto(target.get()));
   EXPECT_EQ(getpixel(target.get(), 0, 0), makecol32(0, 0, 255));
   copy.Free();
   EXPECT_EQ(copy.Bitmap(), nullptr);
}

/*
 * Checks that CreatePictureBitmap and CreateUnclearedPictureBitmap give a bitmap of exactly the
 * asked size only for the kSizes rows marked made, under the default PictureLimits. Each test runs
 * once per row of kSizes, with headless Allegro started first. A refused size must give a null
 * bitmap and a reason that names the size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/pictures/PictureReader.h"
#include "support/HeadlessAllegro.h"

namespace {

struct SizeCase {
   std::int64_t w, h;
   // Whether this size must give a bitmap.
   bool made;
};

// Sizes a header may give: none, negative, past a side or the pixel cap,
// and those whose bytes wrap Allegro's int sizes at 32 bits.
const SizeCase kSizes[] = {
   {1, 1, true},          {65535, 1, true},      {1, 65535, true},
   {0, 10, false},        {10, 0, false},        {-1, 10, false},        {10, -1673527248, false},
   {65536, 1, false},     {1, 65536, false},     {16385, 16384, false},  {40000, 35792, false},
   {30000, 24000, false}, {8388672, 1, false},   {INT64_MAX, INT64_MAX, false},
};

class PictureReaderTest : public ::testing::TestWithParam<SizeCase> {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

TEST_P(PictureReaderTest, ABitmapIsMadeOnlyForASizeWithinTheCap) {
   const SizeCase& size = GetParam();
   std::string reason;
   const BitmapPtr bmp = CreatePictureBitmap(32, size.w, size.h, PictureLimits(), reason);
   if (size.made) {
      ASSERT_NE(bmp, nullptr) << reason;
      EXPECT_EQ(bmp->w, size.w);
      EXPECT_EQ(bmp->h, size.h);
      // The far corner is the last pixel inside the bitmap, and reading 0 there shows that the
      // bitmap was cleared.
      EXPECT_EQ(getpixel(bmp.get(), static_cast<int>(size.w - 1), static_cast<int>(size.h - 1)), 0);
   } else {
      EXPECT_EQ(bmp, nullptr);
      // The size appears in the reason as "w x h", so the row {10, -1673527248} must show "10 x
      // -1673527248".
      EXPECT_NE(reason.find(std::to_string(size.w) + " x " + std::to_string(size.h)), std::string::npos)
         << reason;
   }
}

// The bitmap a reader fills whole is held to the same cap.
TEST_P(PictureReaderTest, AnUnclearedBitmapIsMadeOnlyForASizeWithinTheCap) {
   const SizeCase& size = GetParam();
   std::string reason;
   const BitmapPtr bmp = CreateUnclearedPictureBitmap(24, size.w, size.h, PictureLimits(), reason);
   // Only the size and the depth are checked here, since this bitmap's pixels are left unset.
   EXPECT_EQ(bmp != nullptr, size.made) << reason;
   if (bmp) {
      EXPECT_EQ(bmp->w, size.w);
      EXPECT_EQ(bmp->h, size.h);
      EXPECT_EQ(bitmap_color_depth(bmp.get()), 24);
   } else {
      EXPECT_NE(reason.find(std::to_string(size.w) + " x " + std::to_string(size.h)), std::string::npos)
         << reason;
   }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureReaderTest, ::testing::ValuesIn(kSizes));

}  // namespace

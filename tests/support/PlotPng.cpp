/*
 * Reads a PNG file through libpng's simplified API into a packed RGBA buffer, then answers pixel
 * and alpha lookups from that buffer, with out-of-range points given as -1. Load must come first:
 * until it succeeds, width and height stay 0, so every lookup is out of range.
 * ExpectUndefinedThenFive loads one saved plot and samples chosen pixels against the plot colours.
 */
#include "support/PlotPng.h"

#include <png.h>

#include <gtest/gtest.h>

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
   return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

bool PngPicture::Load(const std::string& path) {
   png_image image{};
   image.version = PNG_IMAGE_VERSION;
   if (!png_image_begin_read_from_file(&image, path.c_str())) {
      error = image.message;
      return false;
   }
   // The file's own alpha flag is read before the format is overwritten. Every file is then
   // expanded to 4 bytes per pixel, and a file without alpha gets alpha 255.
   has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
   image.format = PNG_FORMAT_RGBA;
   // With RGBA and a row stride of 0, rows are packed, so an 800 x 600 picture takes 800 * 600 * 4
   // = 1,920,000 bytes.
   rgba.assign(PNG_IMAGE_SIZE(image), 0);
   if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
      error = image.message;
      // Only the failing path frees the image here. A successful png_image_finish_read releases it
      // itself.
      png_image_free(&image);
      return false;
   }
   // Set only after a full read, so a failed Load leaves the size as it was.
   width = static_cast<int>(image.width);
   height = static_cast<int>(image.height);
   return true;
}

Rgb PngPicture::At(int x, int y) const {
   if (x < 0 || y < 0 || x >= width || y >= height) {
      return Rgb(-1, -1, -1);
   }
   // The pixel at (2, 1) in an 800-wide picture starts at byte (1 * 800 + 2) * 4 = 3208.
   const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
   return Rgb(p[0], p[1], p[2]);
}

int PngPicture::AlphaAt(int x, int y) const {
   if (x < 0 || y < 0 || x >= width || y >= height) {
      return -1;
   }
   return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

bool PngPicture::FullyOpaque() const {
   if (!has_alpha) {
      // Requiring width > 0 keeps an unloaded or empty picture from counting as opaque.
      return width > 0;
   }
   for (size_t i = 3; i < rgba.size(); i += 4) {
      if (rgba[i] != 255) {
         return false;
      }
   }
   return width > 0;
}

int PngPicture::FirstRowInColumn(int x, const Rgb& c) const {
   for (int y = 0; y < height; ++y) {
      if (At(x, y) == c) {
         return y;
      }
   }
   return -1;
}

void ExpectUndefinedThenFive(const std::string& path) {
   PngPicture picture;
   ASSERT_TRUE(picture.Load(path)) << picture.error;
   EXPECT_EQ(picture.width, 800);
   EXPECT_EQ(picture.height, 600);
   EXPECT_TRUE(picture.FullyOpaque());
   // Every column left of 0 is undefined from top to bottom, over the x axis.
   for (int x : {0, 1, 200, 399}) {
      for (int y : {0, 149, 300, 599}) {
         EXPECT_EQ(picture.At(x, y), kPlotUndefined) << x << "," << y;
      }
   }
   // The axes: column 400 (x = 0) and row 300 (y = 0), right of the gap.
   EXPECT_EQ(picture.At(400, 0), kPlotAxes);
   EXPECT_EQ(picture.At(400, 599), kPlotAxes);
   EXPECT_EQ(picture.At(401, 300), kPlotAxes);
   EXPECT_EQ(picture.At(799, 300), kPlotAxes);
   // The constant 5 lies on screen y 150 exactly, so it is drawn on row 149.
   for (int x : {400, 401, 600, 799}) {
      EXPECT_EQ(picture.At(x, 149), kPlotCurve) << x;
      // Rows 148 and 150 show that the curve is one pixel thick. At x = 400 they fall on the
      // vertical axis instead.
      EXPECT_EQ(picture.At(x, 148), x == 400 ? kPlotAxes : kPlotBackground) << x;
      EXPECT_EQ(picture.At(x, 150), x == 400 ? kPlotAxes : kPlotBackground) << x;
   }
   // A point below the x axis (y = -5), away from the curve, must be bare background.
   EXPECT_EQ(picture.At(600, 450), kPlotBackground);
}

#include "core/pictures/PictureReader.h"

#include <climits>
#include <cstring>

static_assert((std::int64_t{1} << 28) * 4 <= INT_MAX, "a picture within the cap fits Allegro's int sizes");

bool CheckPictureSize(std::int64_t w, std::int64_t h, const PictureLimits& limits, std::string& reason) {
   const auto size = [w, h] { return std::to_string(w) + " x " + std::to_string(h); };
   if (w <= 0 || h <= 0) {
      reason = "the picture's size " + size() + " is not a size";
      return false;
   }
   // Each side is checked before the product, which cannot overflow then.
   if (w > limits.max_side || h > limits.max_side || w * h > limits.max_pixels || w * h > INT_MAX / 4) {
      reason = "the picture's size " + size() + " is past the largest this library reads";
      return false;
   }
   return true;
}

BitmapPtr CreateUnclearedPictureBitmap(int depth, std::int64_t w, std::int64_t h, const PictureLimits& limits,
                                       std::string& reason) {
   if (!CheckPictureSize(w, h, limits, reason)) {
      return nullptr;
   }
   BitmapPtr bmp(create_bitmap_ex(depth, static_cast<int>(w), static_cast<int>(h)));
   if (!bmp) {
      reason = "not enough memory for a " + std::to_string(w) + " x " + std::to_string(h) + " picture";
   }
   return bmp;
}

BitmapPtr CreatePictureBitmap(int depth, std::int64_t w, std::int64_t h, const PictureLimits& limits,
                              std::string& reason) {
   BitmapPtr bmp = CreateUnclearedPictureBitmap(depth, w, h, limits, reason);
   if (!bmp) {
      return nullptr;
   }
   // Row by row: 0 is every byte 0 at any depth, and clear_bitmap fills a
   // 24-bit bitmap a pixel at a time (a tenth of a large PNG's load).
   const std::size_t row_bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>((depth + 7) / 8);
   for (int y = 0; y < bmp->h; ++y) {
      std::memset(bmp->line[y], 0, row_bytes);
   }
   return bmp;
}

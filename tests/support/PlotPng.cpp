#include "support/PlotPng.h"

#include <png.h>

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
   has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
   image.format = PNG_FORMAT_RGBA;
   rgba.assign(PNG_IMAGE_SIZE(image), 0);
   if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
      error = image.message;
      png_image_free(&image);
      return false;
   }
   width = static_cast<int>(image.width);
   height = static_cast<int>(image.height);
   return true;
}

Rgb PngPicture::At(int x, int y) const {
   if (x < 0 || y < 0 || x >= width || y >= height) {
      return Rgb(-1, -1, -1);
   }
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
      return width > 0;
   }
   for (size_t i = 3; i < rgba.size(); i += 4) {
      if (rgba[i] != 255) {
         return false;
      }
   }
   return width > 0;
}

int PngPicture::FullRowOf(const Rgb& c) const {
   for (int y = 0; y < height; ++y) {
      bool all = true;
      for (int x = 0; x < width && all; ++x) {
         all = At(x, y) == c;
      }
      if (all) {
         return y;
      }
   }
   return -1;
}

int PngPicture::FullColumnOf(const Rgb& c) const {
   for (int x = 0; x < width; ++x) {
      bool all = true;
      for (int y = 0; y < height && all; ++y) {
         all = At(x, y) == c;
      }
      if (all) {
         return x;
      }
   }
   return -1;
}

int PngPicture::FirstRowInColumn(int x, const Rgb& c) const {
   for (int y = 0; y < height; ++y) {
      if (At(x, y) == c) {
         return y;
      }
   }
   return -1;
}

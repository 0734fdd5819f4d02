/*
 * Checks a window's captured picture box by box: CountColor counts one colour over an inclusive
 * box, FilledWith needs every pixel to match, and OutlinedWith needs each of four one-pixel edges
 * to be filled. BoxPixels flattens a box to bytes for comparison, and WaitForWindowPicture
 * recaptures until a condition holds.
 */
#include "support/WindowPicture.h"

#include <chrono>

#include "support/PlotScreen.h"
#include "support/Xdo.h"

int CountColor(const PngPicture& picture, const PixelBox& box, const Rgb& c) {
   int count = 0;
   for (int y = box.y0; y <= box.y1; ++y) {
      for (int x = box.x0; x <= box.x1; ++x) {
         count += picture.At(x, y) == c ? 1 : 0;
      }
   }
   return count;
}

bool FilledWith(const PngPicture& picture, const PixelBox& box, const Rgb& c) {
   // Edges are inclusive, so a box from x 2 to 4 and y 1 to 1 holds 3 x 1 = 3 pixels.
   return CountColor(picture, box, c) == (box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1);
}

bool OutlinedWith(const PngPicture& picture, const PixelBox& box, const Rgb& c) {
   // Top, bottom, left and right edges as one-pixel-thick boxes; each corner is checked twice.
   return FilledWith(picture, {box.x0, box.y0, box.x1, box.y0}, c) &&
          FilledWith(picture, {box.x0, box.y1, box.x1, box.y1}, c) &&
          FilledWith(picture, {box.x0, box.y0, box.x0, box.y1}, c) &&
          FilledWith(picture, {box.x1, box.y0, box.x1, box.y1}, c);
}

std::string BoxPixels(const PngPicture& picture, const PixelBox& box) {
   std::string pixels;
   for (int y = box.y0; y <= box.y1; ++y) {
      for (int x = box.x0; x <= box.x1; ++x) {
         const Rgb c = picture.At(x, y);
         // Three bytes per pixel, so a 2 x 2 box gives 12 bytes and equal strings mean equal
         // pixels.
         pixels += static_cast<char>(c.r);
         pixels += static_cast<char>(c.g);
         pixels += static_cast<char>(c.b);
      }
   }
   return pixels;
}

bool WaitForWindowPicture(const std::string& title, const std::string& path,
                          const std::function<bool(const PngPicture&)>& seen, double seconds,
                          PngPicture& picture) {
   const auto start = std::chrono::steady_clock::now();
   while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
      // Reset first, so a failed capture or load leaves no earlier picture behind.
      picture = PngPicture();
      // The && order means seen runs only on a picture that was captured and loaded.
      if (CaptureWindow(title, path) && picture.Load(path) && seen(picture)) {
         return true;
      }
      Pause(0.05);
   }
   return false;
}

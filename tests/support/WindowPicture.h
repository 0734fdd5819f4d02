#ifndef TESTS_SUPPORT_WINDOWPICTURE_H
#define TESTS_SUPPORT_WINDOWPICTURE_H

#include <functional>
#include <string>

#include "support/PlotPng.h"

// Pixel boxes of a window's picture, edges inclusive: (x0, y0) to (x1, y1).
struct PixelBox {
   int x0;
   int y0;
   int x1;
   int y1;
};

// How many pixels of the box have the colour.
int CountColor(const PngPicture& picture, const PixelBox& box, const Rgb& c);
// Every pixel of the box has the colour.
bool FilledWith(const PngPicture& picture, const PixelBox& box, const Rgb& c);
// Every pixel on the box's four edges has the colour.
bool OutlinedWith(const PngPicture& picture, const PixelBox& box, const Rgb& c);
// The box's pixels, row by row, to tell whether anything in it changed.
std::string BoxPixels(const PngPicture& picture, const PixelBox& box);

// Reads the window titled title back (through the file at path) until seen
// holds for its picture, which is left in picture. A program shows each
// change a frame or more after the input that caused it, and a loaded
// machine stretches frames: a driver that waits for what it expects to see
// acts on the window as it is, not as it was. False when seen did not hold
// within seconds.
bool WaitForWindowPicture(const std::string& title, const std::string& path,
                          const std::function<bool(const PngPicture&)>& seen, double seconds,
                          PngPicture& picture);

#endif

#ifndef TESTS_SUPPORT_PLOTPNG_H
#define TESTS_SUPPORT_PLOTPNG_H

#include <ostream>
#include <string>
#include <vector>

struct Rgb {
   int r = 0;
   int g = 0;
   int b = 0;
   Rgb() = default;
   Rgb(int red, int green, int blue) : r(red), g(green), b(blue) {}
   bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
   bool operator!=(const Rgb& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c);

// The colours of the library's default set, as the plot window draws them.
const Rgb kPlotBackground(64, 64, 64);
const Rgb kPlotUndefined(127, 127, 127);
const Rgb kPlotCurve(192, 192, 192);
const Rgb kPlotAxes(255, 255, 255);

// A saved picture read back with libpng itself, as any viewer reads it, not
// through the program's own loader.
class PngPicture {
public:
   bool Load(const std::string& path);

   Rgb At(int x, int y) const;
   // The pixel's alpha, 255 in a file without an alpha channel; -1 outside.
   int AlphaAt(int x, int y) const;
   // True when the file has no alpha channel or every pixel's alpha is 255.
   bool FullyOpaque() const;

   // The first row of column x with colour c, -1 when none.
   int FirstRowInColumn(int x, const Rgb& c) const;

   int width = 0;
   int height = 0;
   bool has_alpha = false;
   std::string error;

private:
   std::vector<unsigned char> rgba;
};

// Checks the saved picture at path of h(x) = sqrt(x) / sqrt(x) + 4 (undefined
// left of 0, 5 right of it) in an 800 x 600 window over x and y from -10 to
// 10: opaque, the undefined half, both axes and the constant on row 149.
void ExpectUndefinedThenFive(const std::string& path);

#endif

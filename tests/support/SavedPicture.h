#ifndef TESTS_SUPPORT_SAVEDPICTURE_H
#define TESTS_SUPPORT_SAVEDPICTURE_H

#include <string>
#include <vector>

// A picture file read back as other programs read it: a PNG file with libpng
// itself, a file of another type with Allegro at the file's own depth (no
// colour conversion), so that a lost or zero alpha channel shows.
class SavedPicture {
public:
   struct Pixel {
      int r, g, b;
      int a;  // 255 where the file has no alpha
   };

   bool Load(const std::string& path);
   // (-1, -1, -1, -1) outside the picture.
   Pixel At(int x, int y) const;

   int width = 0;
   int height = 0;
   // The file's depth as Allegro reads it; 0 for a PNG file.
   int depth = 0;
   std::string error;

private:
   std::vector<Pixel> pixels;
};

#endif

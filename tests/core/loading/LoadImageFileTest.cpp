// LoadImageFile as a program calls it instead of load_bitmap: whatever
// reader takes the file, the picture is converted to the current depth as
// Allegro's loaders convert it, with or without a palette of the caller's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <allegro.h>
#include <loadpng.h>

#include "core/loading/ImageFile.h"
#include "support/HeadlessAllegro.h"
#include "support/PictureComparison.h"
#include "support/TempFolder.h"

namespace {

// A picture of many colours, saved by Allegro's own saver at depth, and
// the saved file's bytes.
std::string SavedPicture(int depth, const char* extension, int (*save)(const char*, BITMAP*, const RGB*)) {
   BITMAP* picture = create_bitmap_ex(depth, 16, 9);
   PALETTE palette;
   generate_332_palette(palette);
   for (int y = 0; y < picture->h; ++y) {
      for (int x = 0; x < picture->w; ++x) {
         const int r = x * 16, g = y * 28, b = (x * y * 7) & 0xFF;
         putpixel(picture, x, y, depth == 8 ? (x * 16 + y) & 0xFF : makecol_depth(depth, r, g, b));
      }
   }
   const TempFolder folder;
   const std::string path = folder.File(std::string("picture.") + extension);
   EXPECT_EQ(save(path.c_str(), picture, palette), 0);
   destroy_bitmap(picture);
   std::ifstream in(path, std::ios::binary);
   return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct FileKind {
   int depth;
   const char* extension;
   int (*save)(const char*, BITMAP*, const RGB*);
   AllegroLoader load;
};

const FileKind kKinds[] = {
   {8, "bmp", save_bmp, load_bmp},
   {24, "bmp", save_bmp, load_bmp},
   {8, "tga", save_tga, load_tga},
   {32, "tga", save_tga, load_tga},
   {8, "pcx", save_pcx, load_pcx},
   {24, "pcx", save_pcx, load_pcx},
   {8, "png", save_png, load_png},
   {24, "png", save_png, load_png},
   {32, "png", save_png, load_png},
};

std::string KindName(const ::testing::TestParamInfo<std::tuple<FileKind, int>>& info) {
   const FileKind& kind = std::get<0>(info.param);
   return std::string(kind.extension) + std::to_string(kind.depth) + "At" + std::to_string(std::get<1>(info.param));
}

class LoadImageFileTest : public ::testing::TestWithParam<std::tuple<FileKind, int>> {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
   void TearDown() override { set_color_depth(32); }
};

TEST_P(LoadImageFileTest, WithoutAPaletteAPictureIsConvertedAsAllegrosLoaderConvertsIt) {
   const FileKind& kind = std::get<0>(GetParam());
   const int depth = std::get<1>(GetParam());
   const std::string bytes = SavedPicture(kind.depth, kind.extension, kind.save);
   set_color_depth(depth);
   // At 8 bits a true-colour picture is matched to the current palette.
   PALETTE current;
   generate_332_palette(current);
   current[7] = RGB{63, 0, 0, 0};
   select_palette(current);
   ExpectLoadedAsAllegroLoads(bytes, kind.extension, kind.load, PaletteGiven::NO);
   ExpectLoadedAsAllegroLoads(bytes, kind.extension, kind.load, PaletteGiven::YES);
   unselect_palette();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoadImageFileTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Values(8, 15, 16, 24, 32)),
                         KindName);

// "shot#1.png" names an object of the datafile "shot" only where "shot" is
// there; in a folder without it, it is the picture's own name.
TEST(LoadImageFileNames, APictureWhoseNameHoldsAHashLoadsWhereNothingIsNamedByThePartBeforeIt) {
   StartHeadlessAllegro();
   set_color_depth(32);
   const std::string bytes = SavedPicture(24, "png", save_png);
   for (const char* name : {"shot#1.png", "two#hash#es.png", "sub#folder/shot.png"}) {
      SCOPED_TRACE(name);
      const TempFolder folder;
      folder.WriteFile(name, bytes);
      BITMAP* loaded = LoadImageFile(folder.File(name).c_str(), nullptr, "LoadImageFileTest");
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->w, 16);
      EXPECT_EQ(loaded->h, 9);
      destroy_bitmap(loaded);
   }
}

}  // namespace

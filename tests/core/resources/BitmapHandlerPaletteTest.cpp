#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <allegro.h>
#include <loadpng.h>

#include "core/resources/BitmapHandler.h"
#include "core/resources/ResourceRegistry.h"
#include "support/HeadlessAllegro.h"
#include "support/TempFolder.h"
#include "support/X11WindowTest.h"

// Paletted pictures (8-bit PNG, BMP, PCX, TGA and a 1-bit PNG) loaded at a
// deeper colour depth must show the colours of their own palette, whatever
// palette Allegro holds as its current one; at 8 bits they keep their
// indices.

namespace {

// One palette entry in 8-bit channels. Each channel is a multiple of 85, so
// the 6-bit palette value a file round-trips through (85 -> 21 -> 85) and
// back is exact.
struct FileColor {
   int r, g, b;
};

// The picture's palette; index 0 is orange, the colour a picture of one
// colour made by an image program usually has at index 0.
const std::vector<FileColor> kFileColors = {
   {255, 170, 0}, {0, 85, 255}, {255, 255, 255}, {170, 0, 85},
   {85, 255, 170}, {0, 0, 0}, {255, 0, 255}, {85, 85, 85},
};

const int kWidth = 8;
const int kHeight = 4;

int IndexAt(int x, int y) {
   return (x + 3 * y) % static_cast<int>(kFileColors.size());
}

// The palette with kFileColors at the front and a grey ramp after it, so
// that no entry of the picture matches whatever palette Allegro had.
void MakeFilePalette(PALETTE pal) {
   for (int i = 0; i < PAL_SIZE; ++i) {
      pal[i].r = pal[i].g = pal[i].b = static_cast<unsigned char>(i / 4);
      pal[i].filler = 0;
   }
   for (size_t i = 0; i < kFileColors.size(); ++i) {
      pal[i].r = static_cast<unsigned char>(kFileColors[i].r / 85 * 21);
      pal[i].g = static_cast<unsigned char>(kFileColors[i].g / 85 * 21);
      pal[i].b = static_cast<unsigned char>(kFileColors[i].b / 85 * 21);
   }
}

// Allegro's current palette made all one colour (dark blue), so a
// conversion through it instead of the picture's own shows.
void SelectForeignPalette() {
   PALETTE foreign;
   for (int i = 0; i < PAL_SIZE; ++i) {
      foreign[i].r = 0;
      foreign[i].g = 0;
      foreign[i].b = 30;
      foreign[i].filler = 0;
   }
   set_palette(foreign);
}

// Writes an 8-bit picture with the file palette; the type follows the
// extension.
bool WritePalettedPicture(const std::string& path) {
   PALETTE pal;
   MakeFilePalette(pal);
   BITMAP* picture = create_bitmap_ex(8, kWidth, kHeight);
   if (!picture) return false;
   for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
         putpixel(picture, x, y, IndexAt(x, y));
      }
   }
   bool written = save_bitmap(path.c_str(), picture, pal) == 0;
   destroy_bitmap(picture);
   return written;
}

// An 8 x 2 PNG of bit depth 1 with two palette entries, orange (index 0)
// and (0, 85, 255); rows 10100101 and 01011010. Allegro cannot write such a
// file, so its bytes are given here.
const unsigned char kOneBitPng[] = {
   0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
   0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x00, 0x00, 0x5f, 0x5a, 0x0f,
   0xae, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0xaa, 0x00, 0x00, 0x55, 0xff, 0x91,
   0xfa, 0xd3, 0xa8, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x58, 0xca,
   0x10, 0x05, 0x00, 0x02, 0x4d, 0x01, 0x00, 0x61, 0x75, 0x4c, 0xfc, 0x00, 0x00, 0x00, 0x00, 0x49,
   0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

bool WriteOneBitPng(const std::string& path) {
   FILE* file = std::fopen(path.c_str(), "wb");
   if (!file) return false;
   bool written = std::fwrite(kOneBitPng, sizeof kOneBitPng, 1, file) == 1;
   return std::fclose(file) == 0 && written;
}

int OneBitIndexAt(int x, int y) {
   const int rows[2] = {0xa5, 0x5a};
   return (rows[y] >> (7 - x)) & 1;
}

// The value a pixel of colour c must have in a bitmap of depth cd, packed
// now (the 32-bit layout may change with the graphics mode).
int Expected(int cd, int index, const FileColor& c) {
   return cd == 8 ? index : makecol_depth(cd, c.r, c.g, c.b);
}

class BitmapHandlerPaletteTest : public ::testing::Test {
protected:
   TempFolder folder;
   PALETTE saved_palette;

   void SetUp() override {
      StartHeadlessAllegro();
      register_png_file_type();
      get_palette(saved_palette);
      SelectForeignPalette();
   }
   void TearDown() override { set_palette(saved_palette); }
};

// How the picture reaches the handler.
enum class Route { LoadImageAtDepth, LoadImage, Reload };

struct PaletteCase {
   const char* extension;
   int cd;
   Route route;
   bool pass_palette;
};

std::string Describe(const PaletteCase& c) {
   const char* route = c.route == Route::LoadImageAtDepth ? "AtDepth" : c.route == Route::LoadImage ? "Current" : "Reload";
   return std::string(c.extension) + "_" + std::to_string(c.cd) + "bit_" + route +
          (c.pass_palette ? "_WithPalette" : "_NoPalette");
}

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << Describe(c); }

std::string CaseName(const ::testing::TestParamInfo<PaletteCase>& info) { return Describe(info.param); }

std::vector<PaletteCase> PaletteCases() {
   std::vector<PaletteCase> cases;
   for (const char* extension : {"png", "bmp", "pcx", "tga"}) {
      for (int cd : {8, 15, 16, 24, 32}) {
         for (bool pass_palette : {false, true}) {
            cases.push_back({extension, cd, Route::LoadImageAtDepth, pass_palette});
         }
         cases.push_back({extension, cd, Route::LoadImage, false});
         cases.push_back({extension, cd, Route::Reload, true});
      }
   }
   return cases;
}

class BitmapHandlerPaletteLoad : public BitmapHandlerPaletteTest,
                                 public ::testing::WithParamInterface<PaletteCase> {};

// Loads path by the case's route; the palette given (or null) is filled by
// the load.
bool LoadByRoute(BitmapHandler& handler, const PaletteCase& c, const std::string& path, RGB* pal) {
   switch (c.route) {
      case Route::LoadImageAtDepth:
         return handler.LoadImageAtDepth(path.c_str(), pal, c.cd, MEMORY, SOLID);
      case Route::LoadImage: {
         int previous = get_color_depth();
         set_color_depth(c.cd);
         bool loaded = handler.LoadImage(path.c_str(), pal, MEMORY, SOLID);
         set_color_depth(previous);
         return loaded;
      }
      case Route::Reload: {
         // A handler made from the path without loading, then converted to
         // the depth a mode change would ask for, and reloaded.
         BitmapHandler lazy(path.c_str(), pal, MEMORY, SOLID, false, nullptr);
         if (!lazy.Convert(c.cd, MEMORY, SOLID) || !lazy.Reload()) return false;
         return handler.CopyBitmap(lazy.bmp, MEMORY, SOLID);
      }
   }
   return false;
}

}  // namespace

TEST_P(BitmapHandlerPaletteLoad, ShowsThePicturesOwnColours) {
   const PaletteCase& c = GetParam();
   std::string path = folder.File(std::string("paletted.") + c.extension);
   ASSERT_TRUE(WritePalettedPicture(path));

   PALETTE filled;
   for (int i = 0; i < PAL_SIZE; ++i) filled[i] = RGB{1, 2, 3, 0};
   PALETTE before;
   get_palette(before);

   BitmapHandler handler;
   ASSERT_TRUE(LoadByRoute(handler, c, path, c.pass_palette ? filled : nullptr));
   ASSERT_NE(handler.bmp, nullptr);
   ASSERT_EQ(bitmap_color_depth(handler.bmp), c.cd);
   ASSERT_EQ(handler.w, kWidth);
   ASSERT_EQ(handler.h, kHeight);
   for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
         int index = IndexAt(x, y);
         EXPECT_EQ(getpixel(handler.bmp, x, y), Expected(c.cd, index, kFileColors[index]))
            << "pixel (" << x << ", " << y << "), palette index " << index;
      }
   }

   if (c.pass_palette) {
      PALETTE file_palette;
      MakeFilePalette(file_palette);
      for (size_t i = 0; i < kFileColors.size(); ++i) {
         EXPECT_EQ(filled[i].r, file_palette[i].r) << "entry " << i;
         EXPECT_EQ(filled[i].g, file_palette[i].g) << "entry " << i;
         EXPECT_EQ(filled[i].b, file_palette[i].b) << "entry " << i;
      }
   }
   // The picture's palette served the conversion only: Allegro's own is
   // the one it had.
   PALETTE after;
   get_palette(after);
   for (int i = 0; i < PAL_SIZE; ++i) {
      EXPECT_EQ(after[i].r, before[i].r) << "entry " << i;
      EXPECT_EQ(after[i].g, before[i].g) << "entry " << i;
      EXPECT_EQ(after[i].b, before[i].b) << "entry " << i;
   }
   BITMAP* through_current = create_bitmap_ex(8, 1, 1);
   BITMAP* deep = create_bitmap_ex(32, 1, 1);
   ASSERT_NE(through_current, nullptr);
   ASSERT_NE(deep, nullptr);
   putpixel(through_current, 0, 0, 0);
   blit(through_current, deep, 0, 0, 0, 0, 1, 1);
   EXPECT_EQ(getpixel(deep, 0, 0), makecol32(_rgb_scale_6[before[0].r], _rgb_scale_6[before[0].g],
                                             _rgb_scale_6[before[0].b]))
      << "a later 8-bit blit still converts through Allegro's current palette";
   destroy_bitmap(deep);
   destroy_bitmap(through_current);
}

INSTANTIATE_TEST_SUITE_P(, BitmapHandlerPaletteLoad, ::testing::ValuesIn(PaletteCases()), CaseName);

// A 1-bit PNG is read as 8-bit indices and converted through its own
// two-entry palette as well.
TEST_F(BitmapHandlerPaletteTest, OneBitPngShowsItsOwnColours) {
   std::string path = folder.File("one-bit.png");
   ASSERT_TRUE(WriteOneBitPng(path));
   const FileColor colors[2] = {{255, 170, 0}, {0, 85, 255}};
   for (int cd : {8, 15, 16, 24, 32}) {
      for (bool pass_palette : {false, true}) {
         SCOPED_TRACE(std::to_string(cd) + (pass_palette ? " bits, palette given" : " bits, no palette"));
         PALETTE filled;
         BitmapHandler handler;
         ASSERT_TRUE(handler.LoadImageAtDepth(path.c_str(), pass_palette ? filled : nullptr, cd, MEMORY, SOLID));
         ASSERT_EQ(handler.w, 8);
         ASSERT_EQ(handler.h, 2);
         for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 8; ++x) {
               int index = OneBitIndexAt(x, y);
               EXPECT_EQ(getpixel(handler.bmp, x, y), Expected(cd, index, colors[index]))
                  << "pixel (" << x << ", " << y << ")";
            }
         }
      }
   }
}

namespace {

using BitmapHandlerPaletteOnX11 = X11WindowTest;

}  // namespace

// In a real window: a paletted picture loaded at the screen's depth into
// each kind of memory, and reloaded by its handler's registry after a change
// to a 16-bit mode, shows its own colours.
TEST_F(BitmapHandlerPaletteOnX11, LoadedAndReloadedAfterAModeChange) {
   register_png_file_type();
   TempFolder folder;
   std::string path = folder.File("paletted.png");
   ASSERT_TRUE(WritePalettedPicture(path));
   SelectForeignPalette();

   auto expect_file_colours = [](const BitmapHandler& handler) {
      ASSERT_NE(handler.bmp, nullptr);
      const int cd = bitmap_color_depth(handler.bmp);
      for (int y = 0; y < kHeight; ++y) {
         for (int x = 0; x < kWidth; ++x) {
            int index = IndexAt(x, y);
            EXPECT_EQ(getpixel(handler.bmp, x, y), Expected(cd, index, kFileColors[index]))
               << "pixel (" << x << ", " << y << ") at " << cd << " bits";
         }
      }
   };

   ResourceRegistry registry;
   BitmapHandler memory(path.c_str(), nullptr, MEMORY, SOLID, true, &registry);
   BitmapHandler system(path.c_str(), nullptr, SYSTEM, SOLID, true, &registry);
   BitmapHandler video(path.c_str(), nullptr, VIDEO, SOLID, true, &registry);
   ASSERT_TRUE(is_video_bitmap(video.bmp));
   for (const BitmapHandler* handler : {&memory, &system, &video}) {
      SCOPED_TRACE("memory type " + std::to_string(handler->memtype));
      EXPECT_EQ(handler->cd, 32);
      expect_file_colours(*handler);
   }

   set_color_depth(16);
   ASSERT_EQ(set_gfx_mode(GFX_XWINDOWS, 64, 48, 0, 0), 0) << allegro_error;
   ASSERT_EQ(bitmap_color_depth(screen), 16);
   ASSERT_TRUE(registry.ReloadAll());
   for (const BitmapHandler* handler : {&memory, &system, &video}) {
      SCOPED_TRACE("memory type " + std::to_string(handler->memtype) + " after the mode change");
      expect_file_colours(*handler);
   }
   EXPECT_EQ(video.cd, 16);
   EXPECT_EQ(system.cd, 16);
   set_color_depth(32);
}

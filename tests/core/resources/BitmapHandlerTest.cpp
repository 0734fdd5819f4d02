#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <allegro.h>
#include <loadpng.h>

#include "core/resources/BitmapHandler.h"
#include "core/ColorDepth.h"
#include "core/resources/ResourceRegistry.h"
#include "support/DepthColors.h"
#include "support/FailingFolder.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/MaskedPicture.h"
#include "support/SavedPicture.h"
#include "support/TempFolder.h"
#include "support/X11WindowTest.h"

namespace {

class BitmapHandlerTest : public ::testing::Test {
protected:
   ResourceRegistry registry;

   void SetUp() override { StartHeadlessAllegro(); }

   static void Fill(BitmapHandler& handler, int color) { clear_to_color(handler.bmp, color); }

   bool Registered(const BitmapHandler* handler) const {
      for (BitmapHandler* listed : registry.bitmaps) {
         if (listed == handler) return true;
      }
      return false;
   }
};

using BitmapHandlerOnX11 = X11WindowTest;

}  // namespace

TEST_F(BitmapHandlerTest, DefaultHandlerIsEmpty) {
   BitmapHandler handler;
   EXPECT_EQ(handler.bmp, nullptr);
   EXPECT_EQ(handler.cd, 32);
   EXPECT_EQ(handler.w, 0);
   EXPECT_EQ(handler.h, 0);
   EXPECT_EQ(handler.memtype, MEMORY);
   EXPECT_EQ(handler.drawtype, SOLID);
   EXPECT_EQ(handler.registry, nullptr);
   EXPECT_EQ(handler.blender_type, USE_ALPHA_BLENDER);
   EXPECT_EQ(handler.clear_color.a, 255);
   BitmapHandler with_registry(&registry);
   EXPECT_EQ(with_registry.registry, &registry);
   EXPECT_TRUE(registry.bitmaps.empty());
}

TEST_F(BitmapHandlerTest, SizedConstructorsMakeAndRegister) {
   set_color_depth(16);
   BitmapHandler sized(7, 5, MEMORY, SOLID, &registry);
   set_color_depth(32);
   ASSERT_NE(sized.bmp, nullptr);
   EXPECT_EQ(sized.cd, 16);
   EXPECT_EQ(bitmap_color_depth(sized.bmp), 16);
   EXPECT_EQ(sized.w, 7);
   EXPECT_EQ(sized.h, 5);
   EXPECT_EQ(sized.clear_color.cd, 16);
   EXPECT_TRUE(Registered(&sized));

   BitmapHandler cleared(24, 4, 3, Color(10, 20, 30, 32), MEMORY, TRANSPARENT, &registry);
   ASSERT_NE(cleared.bmp, nullptr);
   EXPECT_EQ(getpixel(cleared.bmp, 3, 2), makecol24(10, 20, 30));
   EXPECT_EQ(cleared.clear_color.cd, 24);
   EXPECT_EQ(cleared.drawtype, TRANSPARENT);

   BitmapHandler failed(12, 4, 3, Color(), MEMORY, SOLID, nullptr);
   EXPECT_EQ(failed.bmp, nullptr);
   EXPECT_EQ(failed.w, 4);

   BITMAP* src = create_bitmap_ex(32, 10, 10);
   clear_to_color(src, makecol32(1, 2, 3));
   putpixel(src, 4, 5, makecol32(200, 0, 0));
   BitmapHandler area(src, 4, 5, 3, 2, 16, MEMORY, SOLID, nullptr);
   ASSERT_NE(area.bmp, nullptr);
   EXPECT_EQ(area.cd, 16);
   EXPECT_EQ(getpixel(area.bmp, 0, 0), makecol16(200, 0, 0));
   EXPECT_EQ(getpixel(area.bmp, 1, 1), makecol16(1, 2, 3));
   destroy_bitmap(src);
}

TEST_F(BitmapHandlerTest, DestructorAndSetRegistryKeepEntriesCurrent) {
   ResourceRegistry other;
   {
      BitmapHandler handler(4, 4, MEMORY, SOLID, &registry);
      EXPECT_TRUE(Registered(&handler));
      handler.SetRegistry(&other);
      EXPECT_FALSE(Registered(&handler));
      EXPECT_EQ(other.bitmaps.size(), 1u);
      handler.SetRegistry(nullptr);
      EXPECT_TRUE(other.bitmaps.empty());
      handler.SetRegistry(&registry);
   }
   EXPECT_TRUE(registry.bitmaps.empty());
}

TEST_F(BitmapHandlerTest, ReallocKeepsAMatchingBitmap) {
   BitmapHandler handler(32, 6, 6, Color(), MEMORY, SOLID, nullptr);
   BITMAP* before = handler.bmp;
   // The bitmap is kept, the draw type is the new one.
   EXPECT_TRUE(handler.Realloc(32, 6, 6, MEMORY, TRANSLUCENT));
   EXPECT_EQ(handler.bmp, before);
   EXPECT_EQ(handler.drawtype, TRANSLUCENT);
   EXPECT_TRUE(handler.Realloc(16, 6, 6, MEMORY, TRANSPARENT));
   EXPECT_NE(handler.bmp, nullptr);
   EXPECT_EQ(handler.cd, 16);
   EXPECT_EQ(handler.drawtype, TRANSPARENT);
   EXPECT_EQ(handler.clear_color.cd, 16);
   // A failed Realloc keeps the old bitmap and fields.
   BITMAP* kept = handler.bmp;
   EXPECT_FALSE(handler.Realloc(12, 9, 9, MEMORY, SOLID));
   EXPECT_EQ(handler.bmp, kept);
   EXPECT_EQ(handler.w, 6);
   // Without a graphics mode system and video bitmaps fail cleanly.
   EXPECT_FALSE(handler.Realloc(32, 6, 6, VIDEO, SOLID));
   EXPECT_FALSE(handler.Realloc(32, 6, 6, SYSTEM, SOLID));
   EXPECT_EQ(handler.bmp, kept);
   EXPECT_EQ(handler.cd, 16);
   EXPECT_TRUE(handler.ReallocAndClear(32, 2, 2, MEMORY, SOLID));
   EXPECT_EQ(getpixel(handler.bmp, 1, 1), handler.clear_color.color);
   // A new height alone, or a new width alone, makes a new bitmap.
   EXPECT_TRUE(handler.Realloc(32, 2, 3, MEMORY, SOLID));
   EXPECT_EQ(handler.h, 3);
   EXPECT_EQ(handler.bmp->h, 3);
   EXPECT_TRUE(handler.Realloc(32, 4, 3, MEMORY, SOLID));
   EXPECT_EQ(handler.w, 4);
   EXPECT_EQ(handler.bmp->w, 4);
}

TEST_F(BitmapHandlerTest, ReadyRemakesAFreedBitmap) {
   BitmapHandler handler(32, 5, 4, Color(), MEMORY, SOLID, nullptr);
   handler.Free();
   EXPECT_EQ(handler.bmp, nullptr);
   EXPECT_EQ(handler.w, 5);
   EXPECT_TRUE(handler.Ready());
   ASSERT_NE(handler.bmp, nullptr);
   EXPECT_EQ(handler.bmp->w, 5);
   handler.FreeAndClearSize();
   EXPECT_EQ(handler.w, 0);
   EXPECT_EQ(handler.h, 0);
}

TEST_F(BitmapHandlerTest, LoadRefusesBadArgumentsWithoutTouchingTheBitmap) {
   BitmapHandler handler(32, 3, 3, Color(), MEMORY, SOLID, nullptr);
   BITMAP* before = handler.bmp;
   set_color_conversion(COLORCONV_TOTAL);
   EXPECT_FALSE(handler.LoadImageAtDepth("whatever.png", nullptr, 12, MEMORY, SOLID));
   EXPECT_FALSE(handler.LoadImageAtDepth(nullptr, nullptr, 32, MEMORY, SOLID));
   EXPECT_FALSE(handler.LoadImageAtDepth("/nonexistent/missing.bmp", nullptr, 32, MEMORY, SOLID));
   EXPECT_EQ(handler.bmp, before);
   EXPECT_EQ(get_color_conversion(), COLORCONV_TOTAL);
}

TEST_F(BitmapHandlerTest, SavesAndReloadsPng) {
   register_png_file_type();
   TempFolder folder;
   std::string path = folder.File("handler.png");
   BitmapHandler source(32, 4, 3, Color(), MEMORY, SOLID, nullptr);
   clear_to_color(source.bmp, makeacol32(10, 200, 30, 255));
   putpixel(source.bmp, 3, 2, makeacol32(250, 5, 6, 255));
   ASSERT_TRUE(source.SaveImage(path.c_str(), nullptr));

   BitmapHandler lazy(path.c_str(), nullptr, MEMORY, SOLID, false, &registry);
   EXPECT_EQ(lazy.bmp, nullptr);
   EXPECT_EQ(lazy.cd, 32);
   EXPECT_EQ(lazy.w, 0);
   EXPECT_TRUE(registry.bitmaps.empty());
   ASSERT_TRUE(lazy.Reload());
   EXPECT_TRUE(Registered(&lazy));
   ASSERT_NE(lazy.bmp, nullptr);
   EXPECT_EQ(lazy.cd, 32);
   EXPECT_EQ(lazy.w, 4);
   // A solid picture is saved without alpha, and read back at 32 bits as
   // makecol32 packs the colour.
   EXPECT_EQ(getpixel(lazy.bmp, 3, 2), makecol32(250, 5, 6));

   BitmapHandler at16(path.c_str(), nullptr, 16, MEMORY, TRANSPARENT, true, nullptr);
   ASSERT_NE(at16.bmp, nullptr);
   EXPECT_EQ(at16.cd, 16);
   EXPECT_EQ(getpixel(at16.bmp, 0, 0), makecol16(10, 200, 30));
   EXPECT_EQ(at16.clear_color.color, 0xF81F);
   EXPECT_FALSE(BitmapHandler().SaveImage(path.c_str(), nullptr));
}

// Every type is written whole in place of an earlier file of the name, with
// no other file left beside it; a type without a saver changes nothing and
// says why in the log.
TEST_F(BitmapHandlerTest, SavesEachTypeWholeOverAnEarlierFile) {
   struct Case {
      const char* extension;
      bool saved;
   };
   const Case cases[] = {{"png", true}, {"bmp", true}, {"PCX", true}, {"tga", true}, {"xyz", false}};
   // For loading the pictures back; saving needs no registration.
   register_png_file_type();
   BitmapHandler source(32, 5, 4, Color(), MEMORY, SOLID, nullptr);
   clear_to_color(source.bmp, makeacol32(10, 200, 30, 255));
   putpixel(source.bmp, 4, 3, makeacol32(250, 5, 6, 255));
   for (const Case& c : cases) {
      SCOPED_TRACE(c.extension);
      TempFolder folder;
      const std::string name = std::string("picture.") + c.extension;
      const std::string path = folder.File(name);
      const std::string earlier = "an earlier picture";
      folder.WriteFile(name, earlier);
      LogCapture log;
      ASSERT_EQ(source.SaveImage(path.c_str(), nullptr), c.saved);
      EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{name});
      if (!c.saved) {
         EXPECT_TRUE(log.HasLine("BitmapHandler::SaveImage - cannot save '" + path +
                                 "' : unknown picture file type"))
            << log.Text();
         EXPECT_EQ(ReadBytes(path), earlier);
         continue;
      }
      EXPECT_EQ(log.Text(), "");
      BitmapHandler loaded(path.c_str(), nullptr, 32, MEMORY, SOLID, true, nullptr);
      ASSERT_NE(loaded.bmp, nullptr);
      EXPECT_EQ(loaded.w, 5);
      EXPECT_EQ(loaded.h, 4);
      const int corner = getpixel(loaded.bmp, 4, 3);
      const int inside = getpixel(loaded.bmp, 1, 1);
      EXPECT_EQ(makecol32(getr32(corner), getg32(corner), getb32(corner)), makecol32(250, 5, 6));
      EXPECT_EQ(makecol32(getr32(inside), getg32(inside), getb32(inside)), makecol32(10, 200, 30));
   }
}

// A picture saved by the library shows in other programs as it shows on the
// screen, opaque and in its colours, whatever alpha its colours were packed
// with (0 from makecol32); only a translucent picture keeps its alpha, in the
// files that carry one (PNG and TGA). PNG files are read back with libpng, as
// other programs read them.
TEST_F(BitmapHandlerTest, SavedPicturesAreOpaqueUnlessTranslucent) {
   struct Pixel {
      int r, g, b, a;  // a -1: packed by makecol32
   };
   const Pixel pixels[] = {{250, 5, 6, -1}, {10, 200, 30, -1}, {255, 0, 255, -1},
                           {0, 0, 255, 0},  {40, 50, 60, 128}, {70, 80, 90, 255}};
   const int count = static_cast<int>(sizeof pixels / sizeof pixels[0]);
   for (const char* extension : {"png", "bmp", "pcx", "tga", "PNG"}) {
      for (int drawtype : {SOLID, TRANSPARENT, TRANSLUCENT}) {
         SCOPED_TRACE(std::string(extension) + " drawn " + std::to_string(drawtype));
         BitmapHandler source(32, count, 1, Color(), MEMORY, drawtype, nullptr);
         ASSERT_EQ(source.drawtype, drawtype);
         for (int x = 0; x < count; ++x) {
            const Pixel& p = pixels[x];
            putpixel(source.bmp, x, 0, p.a < 0 ? makecol32(p.r, p.g, p.b) : makeacol32(p.r, p.g, p.b, p.a));
         }
         TempFolder folder;
         const std::string path = folder.File(std::string("picture.") + extension);
         ASSERT_TRUE(source.SaveImage(path.c_str(), nullptr));

         SavedPicture saved;
         ASSERT_TRUE(saved.Load(path)) << saved.error;
         ASSERT_EQ(saved.width, count);
         const bool keeps_alpha = drawtype == TRANSLUCENT && strcasecmp(extension, "bmp") != 0 &&
                                  strcasecmp(extension, "pcx") != 0;
         for (int x = 0; x < count; ++x) {
            const Pixel& p = pixels[x];
            const int alpha = keeps_alpha ? (p.a < 0 ? 0 : p.a) : 255;
            const SavedPicture::Pixel read = saved.At(x, 0);
            EXPECT_EQ(read.r, p.r) << x;
            EXPECT_EQ(read.g, p.g) << x;
            EXPECT_EQ(read.b, p.b) << x;
            EXPECT_EQ(read.a, alpha) << x;
         }
      }
   }
}

// A disk that refuses the file (full, or past the file size limit, with or
// without the signal that limit raises at its default action): the save
// fails with the system's reason in the log and leaves the earlier file as it
// was, with nothing beside it; once the disk takes writes again it works.
class BitmapHandlerSaveOnFailingDisk : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(BitmapHandlerSaveOnFailingDisk, FailsWithTheReasonAndKeepsTheEarlierFile) {
   const WriteFailure failure = GetParam();
   ExpectInFreshProcess([failure] {
      StartHeadlessAllegro();
      register_png_file_type();
      FailingFolder folder(failure);
      ASSERT_TRUE(folder.Ready());
      BitmapHandler handler(32, 64, 48, Color(10, 200, 30, 255), MEMORY, SOLID, nullptr);
      ASSERT_NE(handler.bmp, nullptr);
      const std::string path = folder.File("picture.png");
      const std::string earlier = "an earlier picture";
      folder.Write("picture.png", earlier);

      folder.Fail();
      LogCapture log;
      EXPECT_FALSE(handler.SaveImage(path.c_str(), nullptr));
      EXPECT_TRUE(log.HasLine("BitmapHandler::SaveImage - cannot save '" + path + "' : " +
                              std::strerror(folder.Error())))
         << log.Text();
      EXPECT_EQ(folder.Read("picture.png"), earlier);
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.png"});

      folder.Recover();
      EXPECT_TRUE(handler.SaveImage(path.c_str(), nullptr)) << log.Text();
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.png"});
      BitmapHandler loaded(path.c_str(), nullptr, 32, MEMORY, SOLID, true, nullptr);
      ASSERT_NE(loaded.bmp, nullptr);
      EXPECT_EQ(loaded.w, 64);
      // A solid picture is saved without its alpha: the colours compare.
      const int saved = getpixel(loaded.bmp, 63, 47);
      const int drawn = getpixel(handler.bmp, 63, 47);
      EXPECT_EQ(makecol32(getr32(saved), getg32(saved), getb32(saved)),
                makecol32(getr32(drawn), getg32(drawn), getb32(drawn)));
   });
}

INSTANTIATE_TEST_SUITE_P(, BitmapHandlerSaveOnFailingDisk,
                         ::testing::Values(WriteFailure::kFullDisk, WriteFailure::kFileSizeLimit,
                                           WriteFailure::kFileSizeLimitWithSignal),
                         WriteFailureName);

TEST_F(BitmapHandlerTest, DrawTypes) {
   BitmapHandler sprite(32, 2, 1, Color(), MEMORY, SOLID, nullptr);
   int mask = bitmap_mask_color(sprite.bmp);
   putpixel(sprite.bmp, 0, 0, mask);
   putpixel(sprite.bmp, 1, 0, makeacol32(255, 0, 0, 255));
   BITMAP* dest = create_bitmap_ex(32, 3, 1);
   int blue = makeacol32(0, 0, 255, 255);

   clear_to_color(dest, blue);
   sprite.DrawTo(dest, 1, 0, 3);
   EXPECT_EQ(getpixel(dest, 1, 0), blue);
   EXPECT_EQ(getpixel(dest, 2, 0), blue);

   sprite.DrawTo(dest, 1, 0, TRANSPARENT);
   EXPECT_EQ(getpixel(dest, 1, 0), blue);
   EXPECT_EQ(getpixel(dest, 2, 0), makeacol32(255, 0, 0, 255));

   clear_to_color(dest, blue);
   sprite.DrawTo(dest, 1, 0, SOLID);
   EXPECT_EQ(getpixel(dest, 1, 0), mask);

   // Translucent with the layering blender: half-seen red over opaque blue.
   putpixel(sprite.bmp, 0, 0, makeacol32(255, 0, 0, 0));
   putpixel(sprite.bmp, 1, 0, makeacol32(255, 0, 0, 128));
   sprite.SetBlenderType(USE_ALPHA_LAYERING_BLENDER);
   clear_to_color(dest, blue);
   sprite.DrawTo(dest, 0, 0, TRANSLUCENT);
   EXPECT_EQ(getpixel(dest, 0, 0), blue);
   EXPECT_EQ(getr32(getpixel(dest, 1, 0)), 128);
   EXPECT_EQ(getb32(getpixel(dest, 1, 0)), 127);
   EXPECT_EQ(geta32(getpixel(dest, 1, 0)), 255);
   // Allegro's own alpha blender drops the destination's alpha byte.
   sprite.SetBlenderType(USE_ALPHA_BLENDER);
   clear_to_color(dest, blue);
   sprite.DrawTo(dest, 0, 0, TRANSLUCENT);
   EXPECT_GT(getr32(getpixel(dest, 1, 0)), 100);
   EXPECT_EQ(getb32(getpixel(dest, 0, 0)), 255);
   EXPECT_EQ(getr32(getpixel(dest, 0, 0)), 0);
   destroy_bitmap(dest);
   BitmapHandler().DrawTo(screen, 0, 0, SOLID);
}

// masked_blit and the sprite routines read the source at the destination's
// depth; a handler of another depth used to be read past its rows.
TEST_F(BitmapHandlerTest, DrawsOntoADestinationOfAnotherDepth) {
   BitmapHandler small16(16, 3, 2, Color(0, 255, 0, 16), MEMORY, TRANSPARENT, nullptr);
   putpixel(small16.bmp, 0, 0, bitmap_mask_color(small16.bmp));
   BITMAP* dest = create_bitmap_ex(32, 4, 2);
   int blue = makecol32(0, 0, 255);
   clear_to_color(dest, blue);
   small16.DrawTo(dest, 0, 0, TRANSPARENT);
   EXPECT_EQ(getpixel(dest, 0, 0), blue);
   EXPECT_EQ(getpixel(dest, 2, 1), makecol32(0, 255, 0));
   EXPECT_EQ(getpixel(dest, 3, 1), blue);
   set_trans_blender(0, 0, 0, 255);
   small16.DrawTo(dest, 0, 0, TRANSLUCENT);
   EXPECT_EQ(getpixel(dest, 3, 1), blue);
   destroy_bitmap(dest);
}

// A translucent draw of a picture of every depth onto a target of every
// depth, with either blender type: a 32-bit picture blends by its alpha (its
// colours are opaque, its mask clear), a picture of another depth has no
// alpha and shows opaque but for its mask. One of 15 to 24 bits on an 8-bit
// target crashed (Allegro's 8-bit translucent routine has no colour map),
// and the alpha blender blackened or dropped it elsewhere.
TEST_F(BitmapHandlerTest, TranslucentDrawShowsAPictureOfEveryDepthOnEveryDepth) {
   DefaultPalette palette;
   for (int blender : {USE_ALPHA_BLENDER, USE_ALPHA_LAYERING_BLENDER}) {
      for (int from : ColorDepths()) {
         BitmapHandler picture(CreateDepthPicture(from), TRANSLUCENT, nullptr);
         ASSERT_NE(picture.bmp, nullptr);
         picture.SetBlenderType(blender);
         for (int to : ColorDepths()) {
            SCOPED_TRACE("blender type " + std::to_string(blender) + ", " + std::to_string(from) + " bits on " +
                         std::to_string(to) + " bits");
            const int background = makecol_depth(to, 128, 128, 128);
            std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> target(create_bitmap_ex(to, 10, 8), &destroy_bitmap);
            ASSERT_TRUE(target);
            clear_to_color(target.get(), background);
            picture.DrawTo(target.get(), 2, 3, TRANSLUCENT);
            EXPECT_TRUE(ShowsDepthPicture(target.get(), picture.bmp, 2, 3, 1, true, background));
         }
      }
   }
}

TEST_F(BitmapHandlerTest, ResetClearColorByDrawType) {
   BitmapHandler empty16;
   empty16.cd = 16;
   empty16.drawtype = TRANSPARENT;
   empty16.ResetClearColor();
   EXPECT_EQ(empty16.clear_color.color, makecol16(255, 0, 255));
   EXPECT_EQ(empty16.clear_color.cd, 16);
   BitmapHandler empty8;
   empty8.cd = 8;
   empty8.drawtype = TRANSPARENT;
   empty8.ResetClearColor();
   EXPECT_EQ(empty8.clear_color.color, 0);
   EXPECT_EQ(empty8.clear_color.cd, 8);

   BitmapHandler with16(16, 2, 2, Color(), MEMORY, TRANSPARENT, nullptr);
   with16.ResetClearColor();
   EXPECT_EQ(with16.clear_color.color, 0xF81F);
   with16.drawtype = TRANSLUCENT;
   with16.ResetClearColor();
   EXPECT_EQ(with16.clear_color.a, 0);
   with16.drawtype = SOLID;
   with16.ResetClearColor();
   EXPECT_EQ(with16.clear_color.color, makecol16(0, 0, 0));
   EXPECT_EQ(with16.clear_color.a, 255);
}

TEST_F(BitmapHandlerTest, AdoptingTakesOwnershipAndDemotesTranslucency) {
   BitmapHandler eight(create_bitmap_ex(8, 3, 3), TRANSLUCENT, &registry);
   EXPECT_EQ(eight.drawtype, TRANSPARENT);
   EXPECT_EQ(eight.cd, 8);
   EXPECT_EQ(eight.w, 3);
   EXPECT_TRUE(Registered(&eight));
   BitmapHandler eight_too(create_bitmap_ex(8, 3, 3), MEMORY, TRANSLUCENT, false, nullptr);
   EXPECT_EQ(eight_too.drawtype, TRANSPARENT);
   BitmapHandler full(create_bitmap_ex(32, 3, 3), TRANSLUCENT, nullptr);
   EXPECT_EQ(full.drawtype, TRANSLUCENT);
   EXPECT_EQ(full.clear_color.a, 0);

   BitmapHandler adopter;
   EXPECT_TRUE(adopter.Adopt(create_bitmap_ex(8, 2, 2), TRANSLUCENT));
   EXPECT_EQ(adopter.drawtype, TRANSLUCENT);
   EXPECT_EQ(adopter.memtype, MEMORY);
   EXPECT_FALSE(adopter.Adopt(nullptr, SOLID));
   EXPECT_NE(adopter.bmp, nullptr);
   // Adopting the bitmap it already owns must not destroy it.
   EXPECT_TRUE(adopter.Adopt(adopter.bmp, SOLID));
   putpixel(adopter.bmp, 1, 1, 5);
   EXPECT_EQ(getpixel(adopter.bmp, 1, 1), 5);

   BITMAP* original = create_bitmap_ex(32, 2, 2);
   clear_to_color(original, makecol32(9, 9, 9));
   BitmapHandler copier(original, MEMORY, SOLID, true, nullptr);
   ASSERT_NE(copier.bmp, nullptr);
   EXPECT_NE(copier.bmp, original);
   EXPECT_EQ(getpixel(copier.bmp, 1, 1), makecol32(9, 9, 9));
   destroy_bitmap(original);
}

TEST_F(BitmapHandlerTest, ConvertKeepsThePictureAndThePath) {
   BitmapHandler empty(&registry);
   EXPECT_TRUE(empty.Convert(16, MEMORY, TRANSPARENT));
   EXPECT_EQ(empty.cd, 16);
   EXPECT_EQ(empty.drawtype, TRANSPARENT);
   EXPECT_EQ(empty.bmp, nullptr);
   EXPECT_FALSE(empty.Convert(12, MEMORY, SOLID));

   BitmapHandler handler(32, 3, 2, Color(), MEMORY, SOLID, &registry);
   handler.image_path = "picture.png";
   handler.SetBlenderType(USE_ALPHA_LAYERING_BLENDER);
   clear_to_color(handler.bmp, makecol32(255, 0, 0));
   BITMAP* before = handler.bmp;
   EXPECT_TRUE(handler.Convert(32, MEMORY, TRANSLUCENT));
   EXPECT_EQ(handler.bmp, before);
   EXPECT_EQ(handler.drawtype, TRANSLUCENT);

   EXPECT_TRUE(handler.Convert(16, MEMORY, SOLID));
   ASSERT_NE(handler.bmp, nullptr);
   EXPECT_EQ(handler.cd, 16);
   EXPECT_EQ(bitmap_color_depth(handler.bmp), 16);
   EXPECT_EQ(getpixel(handler.bmp, 2, 1), makecol16(255, 0, 0));
   EXPECT_EQ(handler.image_path, "picture.png");
   EXPECT_EQ(handler.registry, &registry);
   EXPECT_EQ(handler.blender_type, USE_ALPHA_LAYERING_BLENDER);
   EXPECT_TRUE(Registered(&handler));
   EXPECT_TRUE(resource_registry.bitmaps.empty());
   EXPECT_FALSE(handler.Convert(32, VIDEO, SOLID));
   EXPECT_EQ(handler.cd, 16);
}

TEST_F(BitmapHandlerTest, ResizeScalesByTheRequestedMethod) {
   BitmapHandler empty;
   EXPECT_FALSE(empty.Resize(32, 4, 4, MEMORY, SOLID, 0));

   BitmapHandler handler(32, 2, 1, Color(), MEMORY, SOLID, nullptr);
   putpixel(handler.bmp, 0, 0, makecol32(0, 0, 0));
   putpixel(handler.bmp, 1, 0, makecol32(255, 255, 255));
   BitmapHandler nearest(handler, nullptr);
   ASSERT_TRUE(nearest.Resize(16, 4, 2, MEMORY, SOLID, 0));
   EXPECT_EQ(nearest.w, 4);
   EXPECT_EQ(nearest.cd, 16);
   EXPECT_EQ(getpixel(nearest.bmp, 1, 1), makecol16(0, 0, 0));
   EXPECT_EQ(getpixel(nearest.bmp, 2, 1), makecol16(255, 255, 255));
   BitmapHandler smooth(handler, nullptr);
   ASSERT_TRUE(smooth.Resize(32, 1, 1, MEMORY, SOLID, 1));
   EXPECT_EQ(getr32(getpixel(smooth.bmp, 0, 0)), 128);
   BitmapHandler neither(handler, nullptr);
   ASSERT_TRUE(neither.Resize(32, 3, 3, MEMORY, SOLID, 2));
   EXPECT_EQ(getpixel(neither.bmp, 2, 2), neither.clear_color.color);
}

TEST_F(BitmapHandlerTest, StretchFromAnyDepthAndFromItself) {
   BITMAP* src16 = create_bitmap_ex(16, 2, 2);
   clear_to_color(src16, makecol16(255, 0, 0));
   BitmapHandler handler;
   EXPECT_TRUE(handler.StretchFrom(src16, 32, 6, 6, MEMORY, SOLID, 0));
   EXPECT_EQ(getpixel(handler.bmp, 5, 5), makecol32(255, 0, 0));
   EXPECT_TRUE(handler.StretchFrom(src16, 32, 4, 4, MEMORY, SOLID, 1));
   EXPECT_EQ(getpixel(handler.bmp, 3, 3), makecol32(255, 0, 0));
   EXPECT_TRUE(handler.StretchFrom(handler.bmp, 32, 8, 8, MEMORY, SOLID, 0));
   EXPECT_EQ(getpixel(handler.bmp, 7, 7), makecol32(255, 0, 0));
   EXPECT_TRUE(handler.StretchFrom(nullptr, 32, 2, 2, MEMORY, SOLID, 0));
   EXPECT_EQ(handler.w, 2);
   destroy_bitmap(src16);
}

// Copies used to share one bitmap and free it twice.
TEST_F(BitmapHandlerTest, CopiesOwnTheirBitmaps) {
   auto* original = new BitmapHandler(32, 3, 3, Color(1, 2, 3, 32), MEMORY, TRANSPARENT, &registry);
   original->image_path = "x.png";
   BitmapHandler copy(*original);
   BitmapHandler elsewhere(*original, nullptr);
   BitmapHandler at16(*original, 16, MEMORY, nullptr);
   BitmapHandler assigned;
   assigned = *original;
   assigned = assigned;
   for (BitmapHandler* handler : {&copy, &elsewhere, &at16, &assigned}) {
      ASSERT_NE(handler->bmp, nullptr);
      EXPECT_NE(handler->bmp, original->bmp);
      EXPECT_EQ(handler->image_path, "x.png");
      EXPECT_EQ(handler->drawtype, TRANSPARENT);
   }
   EXPECT_EQ(copy.registry, &registry);
   EXPECT_TRUE(Registered(&copy));
   EXPECT_EQ(at16.cd, 16);
   EXPECT_EQ(getpixel(at16.bmp, 2, 2), makecol16(1, 2, 3));
   EXPECT_EQ(assigned.registry, nullptr);
   delete original;
   EXPECT_EQ(getpixel(copy.bmp, 2, 2), makeacol32(1, 2, 3, 255));
   EXPECT_EQ(getpixel(assigned.bmp, 2, 2), makeacol32(1, 2, 3, 255));

   BitmapHandler empty;
   BitmapHandler empty_copy(empty, nullptr);
   EXPECT_EQ(empty_copy.bmp, nullptr);
   assigned = empty;
   EXPECT_EQ(assigned.bmp, nullptr);
   EXPECT_FALSE(assigned.CopyFrom(empty));
   EXPECT_TRUE(copy.CopyFrom(copy, 16, MEMORY));
   EXPECT_EQ(getpixel(copy.bmp, 0, 0), makecol16(1, 2, 3));
}

TEST_F(BitmapHandlerTest, CopyBitmapForms) {
   BITMAP* src = create_bitmap_ex(16, 2, 2);
   clear_to_color(src, makecol16(0, 0, 255));
   BitmapHandler handler;
   EXPECT_TRUE(handler.CopyBitmap(src, TRANSPARENT));
   EXPECT_EQ(handler.cd, 16);
   EXPECT_EQ(handler.clear_color.color, 0xF81F);
   EXPECT_TRUE(handler.CopyBitmap(src, Color(1, 1, 1, 32), MEMORY, SOLID));
   // A picture of the same size is drawn the way the new copy asks.
   EXPECT_EQ(handler.drawtype, SOLID);
   EXPECT_EQ(handler.clear_color.cd, 16);
   EXPECT_EQ(handler.clear_color.color, makecol16(1, 1, 1));
   // A copy of its own bitmap keeps the bitmap and the clear colour.
   BITMAP* own = handler.bmp;
   EXPECT_TRUE(handler.CopyBitmap(own, Color(9, 9, 9, 32), MEMORY, SOLID));
   EXPECT_EQ(handler.bmp, own);
   EXPECT_EQ(handler.clear_color.color, makecol16(1, 1, 1));
   EXPECT_FALSE(handler.CopyBitmap(nullptr, SOLID));
   EXPECT_FALSE(handler.CopyBitmap(nullptr, Color(9, 9, 9, 32), MEMORY, SOLID));
   EXPECT_EQ(handler.clear_color.color, makecol16(1, 1, 1));
   destroy_bitmap(src);
}

TEST_F(BitmapHandlerTest, PrintFormat) {
   BitmapHandler handler;
   handler.image_path = "a.png";
   std::ostringstream os;
   os << handler;
   std::string text = os.str();
   std::ostringstream address;
   address << static_cast<const void*>(&handler);
   EXPECT_EQ(text.rfind("BitmapHandler (" + address.str() + ") : {\n", 0), 0u) << text;
   EXPECT_NE(text.find("\n   bmp = 0 , (cd,w,h = 32,0,0)\n"), std::string::npos) << text;
   EXPECT_NE(text.find("\n   Clear color :\n   Color ("), std::string::npos) << text;
   EXPECT_NE(text.find(", cd = 32)   memtype = MEMORY , drawtype = SOLID\n"), std::string::npos) << text;
   EXPECT_NE(text.find("\n   Image path = 'a.png' , Store palette = 0\n"), std::string::npos) << text;
   EXPECT_NE(text.find("\n   Registry = 0 , blender type = USE_ALPHA_BLENDER\n}\n"), std::string::npos) << text;
}

// An identical Realloc keeps the bitmap, also for a system bitmap asked for
// while the current colour depth is not the screen's.
TEST_F(BitmapHandlerOnX11, IdenticalSystemReallocKeepsTheBitmap) {
   set_color_depth(16);
   BitmapHandler system;
   ASSERT_TRUE(system.Realloc(16, 8, 8, SYSTEM, SOLID));
   const BITMAP* first = system.bmp;
   EXPECT_EQ(system.cd, 32);
   EXPECT_EQ(bitmap_color_depth(system.bmp), 32);
   EXPECT_EQ(system.memtype, SYSTEM);
   ASSERT_TRUE(system.Realloc(16, 8, 8, SYSTEM, SOLID));
   EXPECT_EQ(system.bmp, first);
   // A new height is a new bitmap.
   ASSERT_TRUE(system.Realloc(16, 8, 9, SYSTEM, SOLID));
   EXPECT_EQ(system.h, 9);
   EXPECT_EQ(system.bmp->h, 9);
   set_color_depth(32);
}

TEST_F(BitmapHandlerOnX11, SystemAndVideoHandlersTakeTheScreensDepth) {
   ResourceRegistry registry;
   {
      BitmapHandler video(16, 8, 8, Color(0, 255, 0, 16), VIDEO, SOLID, &registry);
      ASSERT_NE(video.bmp, nullptr);
      EXPECT_EQ(video.cd, 32);
      EXPECT_EQ(video.memtype, VIDEO);
      EXPECT_EQ(getpixel(video.bmp, 7, 7) & 0xFFFFFF, makecol32(0, 255, 0));
      BitmapHandler system(8, 8, SYSTEM, SOLID, &registry);
      ASSERT_NE(system.bmp, nullptr);
      EXPECT_EQ(system.cd, 32);
      EXPECT_EQ(system.memtype, SYSTEM);

      EXPECT_TRUE(video.Convert(16, MEMORY, SOLID));
      EXPECT_EQ(video.memtype, MEMORY);
      EXPECT_EQ(getpixel(video.bmp, 7, 7), makecol16(0, 255, 0));
      EXPECT_TRUE(video.Convert(16, VIDEO, SOLID));
      EXPECT_EQ(video.cd, 32);
      EXPECT_TRUE(is_video_bitmap(video.bmp));
      EXPECT_EQ(getpixel(video.bmp, 7, 7) & 0xFFFFFF, makecol32(0, 255, 0));
      BitmapHandler copy(video, nullptr);
      EXPECT_TRUE(is_video_bitmap(copy.bmp));
      EXPECT_TRUE(copy.Resize(32, 4, 4, MEMORY, SOLID, 0));
      EXPECT_EQ(getpixel(copy.bmp, 3, 3) & 0xFFFFFF, makecol32(0, 255, 0));
   }
   EXPECT_TRUE(registry.bitmaps.empty());
}

namespace {

// The mask colour of a depth as a clear colour, as a see-through background
// asks for it.
Color MaskClear(int depth) {
   Color clear(0, 0, 0, 0, depth);
   clear.SetPacked(MaskColorForDepth(depth));
   return clear;
}

}  // namespace

// A handler whose clear colour is its depth's mask colour keeps the mask
// colour of the new depth whenever its bitmap is made again. At 8 bits that
// is index 0, which Allegro never picks for a colour: worked out again from
// red, green and blue it became an opaque black (or magenta). A black clear
// colour stays an opaque black.
TEST_F(BitmapHandlerTest, AMaskClearColourStaysTheMaskColourWhenTheBitmapIsMadeAgain) {
   register_png_file_type();
   TempFolder folder;
   const std::string picture = folder.File("picture.png");
   {
      BitmapHandler source(32, 4, 3, Color(), MEMORY, SOLID, nullptr);
      clear_to_color(source.bmp, makecol32(10, 200, 30));
      ASSERT_TRUE(source.SaveImage(picture.c_str(), nullptr));
   }
   const Color black(0, 0, 0, 0, 32);
   struct Case {
      const char* what;
      int from;      // the depth the handler starts at
      bool mask;     // its clear colour is the mask colour, else black
      int to;        // the depth the step makes the bitmap at
      std::function<bool(BitmapHandler&, int)> step;
   };
   auto realloc_clear = [](BitmapHandler& h, int depth) {
      return h.ReallocAndClear(depth, 5, 4, MEMORY, TRANSPARENT);
   };
   auto realloc = [](BitmapHandler& h, int depth) { return h.Realloc(depth, 6, 2, MEMORY, TRANSPARENT); };
   auto convert = [](BitmapHandler& h, int depth) { return h.Convert(depth, MEMORY, TRANSPARENT); };
   auto resize = [](BitmapHandler& h, int depth) { return h.Resize(depth, 7, 7, MEMORY, TRANSPARENT, 2); };
   auto reload = [&picture](BitmapHandler& h, int depth) {
      h.image_path = picture;
      h.cd = depth;
      h.drawtype = TRANSPARENT;
      return h.Reload();
   };
   auto copy_from = [](BitmapHandler& h, int depth) {
      BitmapHandler other(depth, 2, 2, MaskClear(depth), MEMORY, TRANSPARENT, nullptr);
      return h.CopyFrom(other);
   };
   auto copy_bitmap = [](BitmapHandler& h, int depth) {
      BITMAP* src = create_bitmap_ex(depth, 3, 3);
      const bool ok = src && h.CopyBitmap(src, MaskClear(32), MEMORY, TRANSPARENT);
      if (src) destroy_bitmap(src);
      return ok;
   };
   auto made_with = [](BitmapHandler& h, int depth) {
      BitmapHandler made(depth, 4, 4, h.clear_color, MEMORY, TRANSPARENT, nullptr);
      h = made;
      return made.bmp != nullptr && getpixel(made.bmp, 3, 3) == made.clear_color.color;
   };
   const Case cases[] = {
      {"ReallocAndClear", 8, true, 8, realloc_clear},
      {"ReallocAndClear", 32, true, 8, realloc_clear},
      {"ReallocAndClear", 8, true, 32, realloc_clear},
      {"Realloc, a new size", 8, true, 8, realloc},
      {"Convert", 32, true, 8, convert},
      {"Convert", 16, true, 8, convert},
      {"Convert", 8, true, 16, convert},
      {"Resize", 8, true, 8, resize},
      {"Resize", 24, true, 8, resize},
      {"Reload", 8, true, 8, reload},
      {"Reload", 32, true, 8, reload},
      {"CopyFrom", 32, true, 8, copy_from},
      {"CopyBitmap with a clear colour", 32, true, 8, copy_bitmap},
      {"made with a clear colour", 32, true, 8, made_with},
      {"ReallocAndClear", 32, false, 8, realloc_clear},
      {"Convert", 32, false, 8, convert},
      {"Convert", 8, false, 32, convert},
   };
   select_palette(default_palette);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << (c.mask ? "mask" : "black") << " at " << c.from
                                      << " bits, then at " << c.to);
      BitmapHandler handler(c.from, 3, 3, c.mask ? MaskClear(c.from) : black, MEMORY, TRANSPARENT, nullptr);
      ASSERT_NE(handler.bmp, nullptr);
      ASSERT_TRUE(c.step(handler, c.to));
      ASSERT_NE(handler.bmp, nullptr);
      EXPECT_EQ(handler.cd, c.to);
      EXPECT_EQ(handler.clear_color.cd, c.to);
      if (c.mask) {
         EXPECT_EQ(handler.clear_color.color, MaskColorForDepth(c.to));
      } else {
         EXPECT_NE(handler.clear_color.color, MaskColorForDepth(c.to));
         EXPECT_EQ(handler.clear_color.color, c.to == 8 ? makecol8(0, 0, 0) : makeacol32(0, 0, 0, 0));
      }
      ASSERT_TRUE(handler.ReallocAndClear(handler.cd, handler.w, handler.h, MEMORY, TRANSPARENT));
      EXPECT_EQ(getpixel(handler.bmp, 0, 0) == bitmap_mask_color(handler.bmp), c.mask);
   }
   unselect_palette();
}

namespace {

const int kDepths[] = {8, 15, 16, 24, 32};

using Canvas = std::unique_ptr<BITMAP, decltype(&destroy_bitmap)>;

int Grey(int depth) {
   return makecol_depth(depth, 128, 128, 128);
}

// A 5 x 5 bitmap at depth, all grey: what a picture's mask leaves as it is.
Canvas GreyCanvas(int depth) {
   Canvas canvas(create_bitmap_ex(depth, 5, 5), &destroy_bitmap);
   if (canvas) clear_to_color(canvas.get(), Grey(depth));
   return canvas;
}

}  // namespace

// Allegro's blit between depths turns the mask colour into an ordinary one
// unless told otherwise: 32 -> 8 made magenta palette index 36 (a solid
// magenta box), 8 -> 32 made index 0 black (a solid black box). Every way a
// handler carries its picture to another depth keeps the mask and the
// colours, in both directions between every pair of depths.
TEST_F(BitmapHandlerTest, APictureKeepsItsMaskAndColoursAtEveryOtherDepth) {
   DefaultPalette palette;
   for (int from : kDepths) {
      for (int to : kDepths) {
         if (from == to) continue;
         SCOPED_TRACE(testing::Message() << from << " -> " << to << " bits");
         BitmapHandler source(from, 5, 5, MaskClear(from), MEMORY, TRANSPARENT, nullptr);
         ASSERT_NE(source.bmp, nullptr);
         DrawMaskedPicture(source.bmp);
         {
            SCOPED_TRACE("Convert");
            BitmapHandler converted(source);
            ASSERT_TRUE(converted.Convert(to, MEMORY, TRANSPARENT));
            ASSERT_EQ(bitmap_color_depth(converted.bmp), to);
            ExpectMaskedPicture(converted.bmp);
         }
         {
            SCOPED_TRACE("a copy at another depth");
            BitmapHandler copy(source, to, MEMORY, nullptr);
            ASSERT_NE(copy.bmp, nullptr);
            ASSERT_EQ(bitmap_color_depth(copy.bmp), to);
            ExpectMaskedPicture(copy.bmp);
         }
         {
            SCOPED_TRACE("DrawTo");
            Canvas dest = GreyCanvas(to);
            ASSERT_TRUE(dest);
            source.DrawTo(dest.get(), 0, 0, TRANSPARENT);
            EXPECT_EQ(getpixel(dest.get(), 0, 0), Grey(to));
            EXPECT_EQ(getpixel(dest.get(), 4, 1), Grey(to));
            putpixel(dest.get(), 0, 0, bitmap_mask_color(dest.get()));
            putpixel(dest.get(), 4, 1, bitmap_mask_color(dest.get()));
            ExpectMaskedPicture(dest.get());
         }
         if (from == 32) {
            // Allegro has no 8-bit routine for a 32-bit translucent sprite
            // and jumped to a null one.
            SCOPED_TRACE("DrawTo, translucent");
            BitmapHandler translucent(32, 5, 5, Color(0, 0, 0, 0, 32), MEMORY, TRANSLUCENT, nullptr);
            ASSERT_NE(translucent.bmp, nullptr);
            rectfill(translucent.bmp, 1, 1, 2, 2, makeacol32(255, 0, 0, 255));
            Canvas dest = GreyCanvas(to);
            ASSERT_TRUE(dest);
            translucent.DrawTo(dest.get(), 0, 0, TRANSLUCENT);
            EXPECT_EQ(getpixel(dest.get(), 0, 0), Grey(to));
            EXPECT_EQ(getpixel(dest.get(), 1, 1), makecol_depth(to, 255, 0, 0));
         }
      }
   }
}

// A picture drawn solid has no mask: its 8-bit index 0 is the palette's
// colour there, and a deeper magenta is a colour too.
TEST_F(BitmapHandlerTest, ASolidPictureKeepsIndexZerosColourAtAnotherDepth) {
   DefaultPalette palette;
   BitmapHandler eight(8, 2, 2, Color(), MEMORY, SOLID, nullptr);
   ASSERT_NE(eight.bmp, nullptr);
   clear_to_color(eight.bmp, 0);
   ASSERT_TRUE(eight.Convert(32, MEMORY, SOLID));
   EXPECT_EQ(getpixel(eight.bmp, 0, 0) & 0xFFFFFF, makecol32(0, 0, 0) & 0xFFFFFF);
}

// Convert carries the mask by the draw type it is asked for, not the one the
// handler had: an 8-bit solid picture made transparent at 32 bits drew its
// index 0 as a black box, and a transparent one made solid at 8 bits turned
// its magenta into the mask.
TEST_F(BitmapHandlerTest, ConvertKeepsTheMaskByTheNewDrawType) {
   struct Case {
      int from;
      int from_drawtype;
      int to;
      int to_drawtype;
   };
   const Case cases[] = {
      {8, SOLID, 32, TRANSPARENT},       {8, SOLID, 16, TRANSPARENT},       {32, SOLID, 8, TRANSPARENT},
      {8, TRANSPARENT, 32, SOLID},       {32, TRANSPARENT, 8, SOLID},       {16, TRANSPARENT, 8, SOLID},
   };
   DefaultPalette palette;
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.from << " bits " << (c.from_drawtype == SOLID ? "solid" : "transparent")
                                      << " -> " << c.to << " bits "
                                      << (c.to_drawtype == SOLID ? "solid" : "transparent"));
      BitmapHandler handler(c.from, 5, 5, Color(), MEMORY, c.from_drawtype, nullptr);
      ASSERT_NE(handler.bmp, nullptr);
      DrawMaskedPicture(handler.bmp);
      ASSERT_TRUE(handler.Convert(c.to, MEMORY, c.to_drawtype));
      ASSERT_EQ(bitmap_color_depth(handler.bmp), c.to);
      EXPECT_EQ(handler.drawtype, c.to_drawtype);
      Canvas dest = GreyCanvas(c.to);
      ASSERT_TRUE(dest);
      handler.DrawTo(dest.get(), 0, 0, handler.drawtype);
      if (c.to_drawtype == TRANSPARENT) {
         ExpectMaskedPicture(handler.bmp);
         EXPECT_EQ(getpixel(dest.get(), 0, 0), Grey(c.to));
         EXPECT_EQ(getpixel(dest.get(), 4, 1), Grey(c.to));
      } else {
         // The old mask colour is a colour now: index 0 the palette's black,
         // magenta the palette's nearest, drawn as it is.
         const int corner = getpixel(handler.bmp, 0, 0);
         EXPECT_NE(corner, bitmap_mask_color(handler.bmp));
         EXPECT_EQ(getpixel(dest.get(), 0, 0), corner);
         const int channels = getr_depth(c.to, corner) + getg_depth(c.to, corner) + getb_depth(c.to, corner);
         if (c.from == 8) {
            EXPECT_EQ(channels, 0);
         } else {
            EXPECT_GT(getr_depth(c.to, corner), 200);
            EXPECT_GT(getb_depth(c.to, corner), 200);
         }
      }
   }
}

// A transparent handler filled from a picture of another depth keeps the
// picture's mask (a copy without it drew an 8-bit picture's index 0 as a
// black box at 32 bits); a solid one takes the mask colour as a colour.
TEST_F(BitmapHandlerTest, StretchFromAnotherDepthKeepsTheMaskByTheDrawType) {
   struct Case {
      int from;
      int to;
      int drawtype;
      int size;
   };
   const Case cases[] = {
      {8, 32, TRANSPARENT, 5},  {8, 32, TRANSPARENT, 10}, {8, 16, TRANSPARENT, 10}, {32, 8, TRANSPARENT, 10},
      {8, 32, SOLID, 10},       {32, 8, SOLID, 10},
   };
   DefaultPalette palette;
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " bits, "
                                      << (c.drawtype == SOLID ? "solid" : "transparent") << ", " << c.size
                                      << " x " << c.size);
      Canvas source(create_bitmap_ex(c.from, 5, 5), &destroy_bitmap);
      ASSERT_TRUE(source);
      DrawMaskedPicture(source.get());
      BitmapHandler handler;
      ASSERT_TRUE(handler.StretchFrom(source.get(), c.to, c.size, c.size, MEMORY, c.drawtype, 0));
      ASSERT_EQ(bitmap_color_depth(handler.bmp), c.to);
      ASSERT_EQ(handler.w, c.size);
      // Each source pixel covers size / 5 pixels a side.
      const int scale = c.size / 5;
      const int corner = getpixel(handler.bmp, 0, 0);
      const int far_corner = getpixel(handler.bmp, c.size - 1, c.size - 1);
      const int black = getpixel(handler.bmp, 2 * scale - 1, 2 * scale - 1);
      const int red = getpixel(handler.bmp, 3 * scale, 3 * scale);
      EXPECT_LT(getr_depth(c.to, black) + getg_depth(c.to, black) + getb_depth(c.to, black), 30);
      EXPECT_NE(black, bitmap_mask_color(handler.bmp));
      EXPECT_GT(getr_depth(c.to, red), 200);
      EXPECT_LT(getg_depth(c.to, red) + getb_depth(c.to, red), 30);
      Canvas dest = GreyCanvas(c.to);
      ASSERT_TRUE(dest);
      handler.DrawTo(dest.get(), 0, 0, handler.drawtype);
      if (c.drawtype == TRANSPARENT) {
         EXPECT_EQ(corner, bitmap_mask_color(handler.bmp));
         EXPECT_EQ(far_corner, bitmap_mask_color(handler.bmp));
         EXPECT_EQ(getpixel(dest.get(), 0, 0), Grey(c.to));
         EXPECT_EQ(getpixel(dest.get(), 4, 0), Grey(c.to));
      } else {
         EXPECT_NE(corner, bitmap_mask_color(handler.bmp));
         EXPECT_EQ(getpixel(dest.get(), 0, 0), corner);
      }
   }
}

// A picture file read at another depth: a true-colour picture that is
// magenta around black becomes index 0 around black at 8 bits, and a
// paletted one's index 0 becomes the deeper mask colour, when it is to be
// drawn with its mask. Drawn solid, index 0 keeps its palette colour.
TEST_F(BitmapHandlerTest, APictureLoadedAtAnotherDepthKeepsItsMask) {
   register_png_file_type();
   DefaultPalette palette;
   TempFolder folder;
   struct File {
      const char* name;
      int depth;
   };
   for (const File& file : {File{"true colour.png", 24}, File{"paletted.bmp", 8}, File{"paletted.png", 8}}) {
      const std::string path = folder.File(file.name);
      BITMAP* drawn = create_bitmap_ex(file.depth, 5, 5);
      ASSERT_NE(drawn, nullptr);
      if (file.depth == 8) {
         clear_to_color(drawn, 0);
         rectfill(drawn, 1, 1, 2, 2, makecol8(0, 0, 0));
         putpixel(drawn, 3, 3, makecol8(255, 0, 0));
      } else {
         DrawMaskedPicture(drawn);
      }
      ASSERT_EQ(save_bitmap(path.c_str(), drawn, default_palette), 0) << path;
      destroy_bitmap(drawn);
      for (int depth : kDepths) {
         if (depth == file.depth) continue;
         SCOPED_TRACE(testing::Message() << file.name << " at " << depth << " bits");
         BitmapHandler loaded;
         ASSERT_TRUE(loaded.LoadImageAtDepth(path.c_str(), nullptr, depth, MEMORY, TRANSPARENT));
         ExpectMaskedPicture(loaded.bmp);
         if (file.depth == 8) {
            BitmapHandler solid;
            ASSERT_TRUE(solid.LoadImageAtDepth(path.c_str(), nullptr, depth, MEMORY, SOLID));
            const int index0 = getpixel(solid.bmp, 0, 0);
            EXPECT_NE(index0, bitmap_mask_color(solid.bmp));
            EXPECT_EQ(getr_depth(depth, index0) + getg_depth(depth, index0) + getb_depth(depth, index0), 0);
         }
      }
   }
}

// A transparent handler clears to its depth's mask colour whichever way it
// came to be transparent: made before there is a bitmap (a video bitmap
// before the graphics mode) it used to forget that it was transparent, and
// an empty handler told so by Convert packed an opaque magenta that no
// later bitmap took for its mask.
TEST_F(BitmapHandlerTest, ATransparentHandlerClearsToTheMaskColourHoweverItBecameTransparent) {
   ASSERT_EQ(screen, nullptr);
   for (int depth : kDepths) {
      SCOPED_TRACE(testing::Message() << depth << " bits");
      set_color_depth(depth);
      BitmapHandler before_mode(4, 3, VIDEO, TRANSPARENT, nullptr);
      set_color_depth(32);
      EXPECT_EQ(before_mode.bmp, nullptr);
      EXPECT_EQ(before_mode.drawtype, TRANSPARENT);
      EXPECT_EQ(before_mode.clear_color.color, MaskColorForDepth(depth));

      BitmapHandler converted_empty;
      ASSERT_TRUE(converted_empty.Convert(depth, MEMORY, TRANSPARENT));
      converted_empty.ResetClearColor();
      EXPECT_EQ(converted_empty.clear_color.color, MaskColorForDepth(depth));

      BitmapHandler was_solid(depth, 4, 3, Color(0, 0, 0, 255, depth), MEMORY, SOLID, nullptr);

      for (BitmapHandler* handler : {&before_mode, &converted_empty, &was_solid}) {
         for (int to : kDepths) {
            SCOPED_TRACE(testing::Message() << "cleared at " << to << " bits");
            ASSERT_TRUE(handler->ReallocAndClear(to, 4, 3, MEMORY, TRANSPARENT));
            EXPECT_EQ(getpixel(handler->bmp, 3, 2), bitmap_mask_color(handler->bmp));
         }
      }
   }
}

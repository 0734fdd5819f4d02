/*
 * Compares the program's picture decoding with Allegro's own loaders on the same bytes, and checks
 * that broken input is refused. Each comparison writes the bytes to a file in a TempFolder for
 * Allegro, reads them with the program's code, and has ExpectSamePicture compare depth, size,
 * pixels and, at 8 bits, the palette. ColourSettingsKept saves the depth, the colour conversion
 * and the palette, so loaders can run under chosen settings and the test's own settings come back
 * afterwards. The Append helpers build file headers byte by byte.
 */
#include "support/PictureComparison.h"

#include <fstream>
#include <utility>

#include <gtest/gtest.h>

#include "core/BitmapUtility.h"
#include "core/loading/ImageFile.h"
#include "support/DepthColors.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// A unique_ptr deleter that skips null, since a loader may return null.
struct Destroy {
   void operator()(BITMAP* bmp) const {
      if (bmp) {
         destroy_bitmap(bmp);
      }
   }
};
using Bitmap = std::unique_ptr<BITMAP, Destroy>;

std::string WriteFile(const TempFolder& folder, const std::string& bytes, const char* extension) {
   const std::string path = folder.File(std::string("picture.") + extension);
   // The stream is a temporary, so it is flushed and closed at the end of this statement, before
   // any loader opens the path.
   std::ofstream(path, std::ios::binary) << bytes;
   return path;
}

void ExpectSamePicture(BITMAP* ours, const RGB* our_palette, BITMAP* theirs, const RGB* their_palette) {
   // A failed ASSERT returns only from this helper; the calling test still runs.
   ASSERT_NE(ours, nullptr);
   ASSERT_NE(theirs, nullptr);
   EXPECT_EQ(bitmap_color_depth(ours), bitmap_color_depth(theirs));
   EXPECT_EQ(ours->w, theirs->w);
   EXPECT_EQ(ours->h, theirs->h);
   EXPECT_TRUE(BitmapsEqual(ours, theirs)) << "the pixels differ";
   // Palettes are compared only at 8 bits, where pixels are indices into them.
   if (bitmap_color_depth(theirs) == 8) {
      // Only r, g and b are compared; RGB's filler is left out.
      for (int i = 0; i < PAL_SIZE; ++i) {
         EXPECT_TRUE(our_palette[i].r == their_palette[i].r && our_palette[i].g == their_palette[i].g &&
                     our_palette[i].b == their_palette[i].b)
            << "palette entry " << i;
      }
   }
}

}  // namespace

ColourSettingsKept::ColourSettingsKept() : depth(get_color_depth()), conversion(get_color_conversion()) {
   get_palette(palette);
}

// The depth first: the palette's packed colours are worked out at it.
ColourSettingsKept::~ColourSettingsKept() {
   set_color_depth(depth);
   set_color_conversion(conversion);
   set_palette(palette);
}

void ExpectReadAsAllegroReads(const std::string& bytes, const char* extension, AllegroLoader loader) {
   const TempFolder folder;
   const std::string path = WriteFile(folder, bytes, extension);
   PALETTE their_palette{};
   PALETTE our_palette{};
   Bitmap theirs;
   {
      const ColourSettingsKept kept;
      // With no conversion, Allegro's bitmap keeps the depth stored in the file, which is what
      // DecodeImage is compared against.
      set_color_conversion(COLORCONV_NONE);
      theirs.reset(loader(path.c_str(), their_palette));
   }
   DecodedPicture picture;
   std::string reason;
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   // EXPECT rather than ASSERT: a failed decode still reaches ExpectSamePicture, whose null check
   // stops there.
   EXPECT_TRUE(DecodeImage(data, bytes.size(), extension, PictureLimits(), our_palette, picture, reason)) << reason;
   ExpectSamePicture(picture.bmp.get(), our_palette, theirs.get(), their_palette);
}

void ExpectLoadedAsAllegroLoads(const std::string& bytes, const char* extension, AllegroLoader loader,
                                PaletteGiven given) {
   const TempFolder folder;
   const std::string path = WriteFile(folder, bytes, extension);
   PALETTE their_palette{};
   PALETTE our_palette{};
   // Both loaders get a palette or both get null, so loading without a palette is compared as
   // well.
   const bool with_palette = given == PaletteGiven::YES;
   const Bitmap theirs(loader(path.c_str(), with_palette ? their_palette : nullptr));
   const Bitmap ours(LoadImageFile(path.c_str(), with_palette ? our_palette : nullptr, "test"));
   ExpectSamePicture(ours.get(), our_palette, theirs.get(), their_palette);
}

void ExpectLoadedAsAllegroLoadsAtEveryDepth(const std::string& bytes, const char* extension, AllegroLoader loader,
                                            std::initializer_list<int> conversions, const RGB* palette) {
   // The caller's settings come back once after the whole loop.
   const ColourSettingsKept kept;
   for (int conversion : conversions) {
      // Every conversion is tried at every depth: n conversions and d depths give n × d loads.
      for (int depth : ColorDepths()) {
         SCOPED_TRACE("depth " + std::to_string(depth) + ", conversion " + std::to_string(conversion));
         set_color_depth(depth);
         set_color_conversion(conversion);
         // The given palette is the one used for this pass's conversions to and from 8 bits.
         select_palette(palette);
         ExpectLoadedAsAllegroLoads(bytes, extension, loader);
      }
   }
}

// Decodes with the default limits, expects success without alpha, and hands the caller ownership
// of the bitmap.
BitmapPtr DecodeOpaque(const std::string& bytes, const char* extension, RGB* palette) {
   DecodedPicture picture;
   std::string reason;
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   EXPECT_TRUE(DecodeImage(data, bytes.size(), extension, PictureLimits(), palette, picture, reason)) << reason;
   EXPECT_FALSE(picture.has_alpha);
   return std::move(picture.bmp);
}

void ExpectEveryCutRefusedBut(const std::string& bytes, const char* extension,
                              const std::function<bool(std::size_t size)>& readable_at) {
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   // Tries every prefix shorter than the whole; a 100-byte file is cut at lengths 0 to 99.
   for (std::size_t size = 0; size < bytes.size(); ++size) {
      SCOPED_TRACE("cut at " + std::to_string(size));
      // A fresh palette, picture and reason for each cut, so no cut inherits the last one's state.
      PALETTE palette;
      DecodedPicture picture;
      std::string reason;
      const bool read = DecodeImage(data, size, extension, PictureLimits(), palette, picture, reason);
      EXPECT_EQ(read, readable_at(size)) << reason;
      // A bitmap is returned, and the reason left empty, exactly when decoding succeeds.
      EXPECT_EQ(picture.bmp != nullptr, read);
      EXPECT_EQ(reason.empty(), read);
   }
}

void ExpectRefused(const std::string& bytes, const char* extension, const std::string& reason_part,
                   const PictureLimits& limits) {
   DecodedPicture picture;
   std::string reason;
   PALETTE palette;
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   EXPECT_FALSE(DecodeImage(data, bytes.size(), extension, limits, palette, picture, reason));
   EXPECT_EQ(picture.bmp, nullptr);
   EXPECT_NE(reason.find(reason_part), std::string::npos) << "reason: " << reason;
   // Checked field by field against a default PictureLimits.
   if (limits.max_pixels != PictureLimits().max_pixels || limits.max_side != PictureLimits().max_side ||
       limits.max_file_bytes != PictureLimits().max_file_bytes) {
      return;  // LoadImageFile reads with the library's own limits.
   }
   const TempFolder folder;
   const std::string path = WriteFile(folder, bytes, extension);
   // The capture starts only now, so the log holds only the load's lines.
   const LogCapture log;
   const Bitmap loaded(LoadImageFile(path.c_str(), palette, "test"));
   EXPECT_EQ(loaded, nullptr);
   // The load must log the very reason DecodeImage gave, after the label passed to LoadImageFile.
   EXPECT_TRUE(log.HasLine("test - refused '" + path + "' : " + reason)) << log.Text();
}

// Example: 0x1234 appends 0x34, then 0x12.
void AppendLe16(std::string& bytes, unsigned value) {
   bytes += static_cast<char>(value & 0xFF);
   bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Example: 0x12345678 appends 78 56 34 12; bits above 32 in a wider unsigned long are dropped.
void AppendLe32(std::string& bytes, unsigned long value) {
   AppendLe16(bytes, static_cast<unsigned>(value & 0xFFFF));
   AppendLe16(bytes, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// Example: 0x1234 appends 0x12, then 0x34.
void AppendBe16(std::string& bytes, unsigned value) {
   bytes += static_cast<char>((value >> 8) & 0xFF);
   bytes += static_cast<char>(value & 0xFF);
}

// The high 16 bits go first, each half big-endian.
void AppendBe32(std::string& bytes, unsigned long value) {
   AppendBe16(bytes, static_cast<unsigned>((value >> 16) & 0xFFFF));
   AppendBe16(bytes, static_cast<unsigned>(value & 0xFFFF));
}

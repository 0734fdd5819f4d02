// The TGA reader against Allegro's own load_tga: every kind of file that
// loader reads comes out the same (picture, palette, has_alpha through the
// colour conversion), a few valid files it gets wrong come out right, and
// damaged files, built here byte by byte, are refused with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <allegro.h>

#include "core/loading/ImageFile.h"
#include "core/pictures/PictureReader.h"
#include "support/HeadlessAllegro.h"
#include "support/Noise.h"
#include "support/NoiseBytes.h"
#include "support/PictureComparison.h"
#include "support/SavedBytes.h"
#include "support/SortedFiles.h"
#include "support/TempFolder.h"

namespace {

// A TGA file's parts, put together by Bytes(). The ID length follows id
// unless id_length says otherwise.
struct Tga {
   int id_length = -1;
   std::string id;
   unsigned colour_map_type = 0;
   unsigned image_type = 2;
   unsigned map_first = 0;
   unsigned map_length = 0;
   unsigned map_entry_bits = 0;
   unsigned width = 1;
   unsigned height = 1;
   unsigned bits = 24;
   unsigned descriptor = 0;
   std::string map;
   std::string pixels;

   std::string Header() const {
      std::string bytes;
      bytes += static_cast<char>(id_length >= 0 ? id_length : static_cast<int>(id.size()));
      bytes += static_cast<char>(colour_map_type);
      bytes += static_cast<char>(image_type);
      AppendLe16(bytes, map_first);
      AppendLe16(bytes, map_length);
      bytes += static_cast<char>(map_entry_bits);
      AppendLe16(bytes, 3);  // x origin, which readers ignore
      AppendLe16(bytes, 7);  // y origin
      AppendLe16(bytes, width);
      AppendLe16(bytes, height);
      bytes += static_cast<char>(bits);
      bytes += static_cast<char>(descriptor);
      return bytes;
   }
   std::string Bytes() const { return Header() + id + map + pixels; }
};

// w x h pixels of pixel_bytes each, in rows, each pixel often a repeat of
// the one before so that run-length packets of every length come out. For
// 8-bit indices, values below index_end.
std::string FilePixels(unsigned w, unsigned h, unsigned pixel_bytes, std::uint32_t seed, unsigned index_end = 256) {
   Noise noise(seed);
   std::string bytes;
   std::string previous(pixel_bytes, '\0');
   for (unsigned i = 0; i < w * h; ++i) {
      if (i == 0 || noise.Next() % 3 != 0) {
         for (char& b : previous) {
            b = static_cast<char>(pixel_bytes == 1 ? noise.Next() % index_end : noise.Next());
         }
      }
      bytes += previous;
   }
   return bytes;
}

// Encodes raw rows as a careful writer does: runs of two or more equal
// pixels as run packets, the rest as raw packets, at most 128 pixels a
// packet and never across the end of a row.
std::string RunLengthEncoded(const std::string& raw, unsigned w, unsigned h, unsigned pixel_bytes) {
   std::string out;
   const auto pixel = [&](unsigned row, unsigned x) { return raw.substr((row * w + x) * pixel_bytes, pixel_bytes); };
   for (unsigned row = 0; row < h; ++row) {
      unsigned x = 0;
      while (x < w) {
         unsigned run = 1;
         while (x + run < w && run < 128 && pixel(row, x + run) == pixel(row, x)) {
            ++run;
         }
         if (run >= 2) {
            out += static_cast<char>(0x80 | (run - 1));
            out += pixel(row, x);
            x += run;
            continue;
         }
         unsigned count = 1;
         while (x + count < w && count < 128 &&
                !(x + count + 1 < w && pixel(row, x + count) == pixel(row, x + count + 1))) {
            ++count;
         }
         out += static_cast<char>(count - 1);
         for (unsigned i = 0; i < count; ++i) {
            out += pixel(row, x + i);
         }
         x += count;
      }
   }
   return out;
}

unsigned PixelBytes(unsigned bits) {
   return (bits + 7) / 8;
}

// A colour map of length entries of entry_bits, every entry different.
std::string ColourMap(unsigned length, unsigned entry_bits, std::uint32_t seed) {
   return NoiseBytes(seed, length * PixelBytes(entry_bits));
}

enum class Encoding { Raw, RunLength };

// A whole picture of the given kind, its pixels raw or run-length encoded.
Tga Picture(unsigned image_type, unsigned bits, unsigned w, unsigned h, Encoding encoding, unsigned descriptor,
            std::uint32_t seed, unsigned index_end = 256) {
   Tga tga;
   tga.image_type = image_type + (encoding == Encoding::RunLength ? 8 : 0);
   tga.bits = bits;
   tga.width = w;
   tga.height = h;
   tga.descriptor = descriptor;
   const std::string raw = FilePixels(w, h, PixelBytes(bits), seed, index_end);
   tga.pixels = encoding == Encoding::RunLength ? RunLengthEncoded(raw, w, h, PixelBytes(bits)) : raw;
   return tga;
}

Tga Mapped(unsigned entry_bits, unsigned length, unsigned w, unsigned h, Encoding encoding, unsigned descriptor,
           std::uint32_t seed) {
   Tga tga = Picture(1, 8, w, h, encoding, descriptor, seed, length);
   tga.colour_map_type = 1;
   tga.map_length = length;
   tga.map_entry_bits = entry_bits;
   tga.map = ColourMap(length, entry_bits, seed + 1);
   return tga;
}

// A file Allegro reads, built byte by byte, or (saved_depth not 0) the
// file Allegro's own saver writes for a picture of that depth, made when
// the test runs, with Allegro started.
struct ValidCase {
   std::string name;
   std::string bytes;
   int saved_depth = 0;
};

void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

std::string Name(Encoding encoding, unsigned descriptor) {
   return std::string(encoding == Encoding::Raw ? "Raw" : "RunLength") +
          ((descriptor & 0x20) != 0 ? "TopDown" : "BottomUp");
}

// A picture drawn at depth and written by Allegro's own save_tga.
std::string SavedByAllegro(int depth) {
   BITMAP* bmp = create_bitmap_ex(depth, 37, 11);
   if (bmp == nullptr) {
      return std::string();
   }
   PALETTE palette;
   for (int i = 0; i < PAL_SIZE; ++i) {
      palette[i].r = static_cast<unsigned char>(i % 64);
      palette[i].g = static_cast<unsigned char>((i * 7) % 64);
      palette[i].b = static_cast<unsigned char>((255 - i) % 64);
   }
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         const int v = (x * 13 + y * 29) % 256;
         putpixel(bmp, x, y, depth == 8 ? v : makeacol_depth(depth, v, 255 - v, (x * 40) % 256, (y * 23) % 256));
      }
   }
   const std::string bytes = BytesSavedBy(save_tga, bmp, palette, "tga");
   destroy_bitmap(bmp);
   return bytes;
}

// Every kind of file Allegro's loader reads: each image type and pixel
// size, raw and run-length encoded, rows either way up, odd widths, rows
// longer than a packet, colour maps of every entry size it reads, an image
// ID, bits of the descriptor it ignores, data after the picture.
std::vector<ValidCase> ValidCases() {
   std::vector<ValidCase> cases;
   std::uint32_t seed = 1;
   for (Encoding encoding : {Encoding::Raw, Encoding::RunLength}) {
      for (unsigned descriptor : {0x00u, 0x20u}) {
         const std::string how = Name(encoding, descriptor);
         for (unsigned entry_bits : {16u, 24u, 32u}) {
            cases.push_back({"Mapped" + std::to_string(entry_bits) + "BitMap" + how,
                             Mapped(entry_bits, 256, 5, 3, encoding, descriptor, ++seed).Bytes()});
         }
         cases.push_back({"MappedShortMap" + how, Mapped(24, 7, 9, 4, encoding, descriptor, ++seed).Bytes()});
         for (unsigned bits : {15u, 16u, 24u, 32u}) {
            cases.push_back({"TrueColour" + std::to_string(bits) + how,
                             Picture(2, bits, 7, 3, encoding, descriptor, ++seed).Bytes()});
         }
         cases.push_back({"Grey" + how, Picture(3, 8, 11, 2, encoding, descriptor, ++seed).Bytes()});
         cases.push_back({"LongRows" + how, Picture(2, 24, 300, 2, encoding, descriptor, ++seed).Bytes()});
      }
   }
   Tga with_id = Picture(2, 24, 3, 2, Encoding::Raw, 0, ++seed);
   with_id.id = std::string(255, 'i');
   cases.push_back({"ImageIdOf255Bytes", with_id.Bytes()});
   Tga with_footer = Picture(2, 24, 6, 5, Encoding::RunLength, 0x20, ++seed);
   with_footer.pixels += std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
   cases.push_back({"DataAfterThePicture", with_footer.Bytes()});
   cases.push_back({"AlphaBitsInTheDescriptor", Picture(2, 32, 4, 4, Encoding::RunLength, 0x28, ++seed).Bytes()});
   cases.push_back({"InterleaveBitsInTheDescriptor", Picture(2, 24, 4, 4, Encoding::Raw, 0xC0, ++seed).Bytes()});
   cases.push_back({"OnePixel", Picture(3, 8, 1, 1, Encoding::RunLength, 0, ++seed).Bytes()});
   for (int depth : {8, 15, 16, 24, 32}) {
      cases.push_back({"SavedByAllegroAt" + std::to_string(depth), std::string(), depth});
   }
   return cases;
}

std::string CaseName(const ::testing::TestParamInfo<ValidCase>& info) { return info.param.name; }

std::string BytesOf(const ValidCase& c) {
   return c.saved_depth != 0 ? SavedByAllegro(c.saved_depth) : c.bytes;
}

class TgaReaderTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

class TgaReaderValid : public TgaReaderTest, public ::testing::WithParamInterface<ValidCase> {};

TEST_P(TgaReaderValid, ReadsAsAllegroReadsAtTheFilesOwnDepth) {
   const std::string bytes = BytesOf(GetParam());
   ASSERT_FALSE(bytes.empty());
   ExpectReadAsAllegroReads(bytes, "tga", load_tga);
}

// Allegro fills only some palette entries (a short colour map's), all of
// them (greys, or its 3-3-2 palette for a true-colour picture): the rest
// keeps what the caller had in it.
TEST_P(TgaReaderValid, FillsThePaletteAsAllegroFillsIt) {
   const std::string bytes = BytesOf(GetParam());
   PALETTE theirs;
   PALETTE ours;
   for (int i = 0; i < PAL_SIZE; ++i) {
      theirs[i].r = ours[i].r = static_cast<unsigned char>(i % 64);
      theirs[i].g = ours[i].g = 7;
      theirs[i].b = ours[i].b = static_cast<unsigned char>(63 - i % 64);
   }
   const TempFolder folder;
   const std::string path = folder.File("picture.tga");
   std::ofstream(path, std::ios::binary) << bytes;
   {
      const ColourSettingsKept kept;
      set_color_conversion(COLORCONV_NONE);
      BITMAP* loaded = load_tga(path.c_str(), theirs);
      ASSERT_NE(loaded, nullptr);
      destroy_bitmap(loaded);
   }
   DecodedPicture picture;
   std::string reason;
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   ASSERT_TRUE(DecodeImage(data, bytes.size(), "tga", PictureLimits(), ours, picture, reason)) << reason;
   for (int i = 0; i < PAL_SIZE; ++i) {
      EXPECT_TRUE(ours[i].r == theirs[i].r && ours[i].g == theirs[i].g && ours[i].b == theirs[i].b)
         << "palette entry " << i;
   }
}

// Through LoadImageFile at every depth, with Allegro's usual conversion and
// with one that keeps pictures with alpha at 32 bits (which tells whether
// the reader said the picture has alpha as Allegro's loader does).
TEST_P(TgaReaderValid, LoadsAsAllegroLoadsAtEveryDepth) {
   ExpectLoadedAsAllegroLoadsAtEveryDepth(BytesOf(GetParam()), "tga", load_tga,
                                          {COLORCONV_TOTAL, COLORCONV_KEEP_ALPHA});
}

INSTANTIATE_TEST_SUITE_P(Kinds, TgaReaderValid, ::testing::ValuesIn(ValidCases()), CaseName);

// Pixels read by the library, and the palette it fills from sentinel.
struct Read {
   BitmapPtr bmp;
   PALETTE palette;
};

void ReadOurs(const std::string& bytes, Read& read) {
   for (int i = 0; i < PAL_SIZE; ++i) {
      read.palette[i].r = read.palette[i].g = read.palette[i].b = 63;
   }
   DecodedPicture picture;
   std::string reason;
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   ASSERT_TRUE(DecodeImage(data, bytes.size(), "tga", PictureLimits(), read.palette, picture, reason)) << reason;
   read.bmp = std::move(picture.bmp);
}

void ReadAllegros(const std::string& bytes, Read& read) {
   for (int i = 0; i < PAL_SIZE; ++i) {
      read.palette[i].r = read.palette[i].g = read.palette[i].b = 63;
   }
   const TempFolder folder;
   const std::string path = folder.File("picture.tga");
   std::ofstream(path, std::ios::binary) << bytes;
   const ColourSettingsKept kept;
   set_color_conversion(COLORCONV_NONE);
   read.bmp.reset(load_tga(path.c_str(), read.palette));
   ASSERT_NE(read.bmp, nullptr);
}

bool SameColour(const RGB& a, const RGB& b) {
   return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The colour map's first entry says which index its first colour is for:
// a map of entries 100 to 102 colours pixels 100 to 102. Allegro's loader
// puts it at entries 0 to 2 and leaves 100 to 102 as they were, so the
// pixels took the caller's colours. Entries outside the map stay as the
// caller had them.
TEST_F(TgaReaderTest, ColourMapEntriesGoToTheIndicesItsFirstEntryGives) {
   for (unsigned entry_bits : {16u, 24u, 32u}) {
      for (unsigned first : {1u, 100u, 253u}) {
         SCOPED_TRACE(std::to_string(entry_bits) + "-bit entries from " + std::to_string(first));
         // The same colours at entries 0 to 2, as Allegro reads them.
         Tga from_zero = Mapped(entry_bits, 3, 4, 2, Encoding::Raw, 0, first);
         Tga from_first = from_zero;
         from_first.map_first = first;
         for (char& index : from_first.pixels) {
            index = static_cast<char>(static_cast<unsigned char>(index) + first);
         }
         Read theirs;
         Read ours;
         ReadAllegros(from_zero.Bytes(), theirs);
         ReadOurs(from_first.Bytes(), ours);
         ASSERT_NE(ours.bmp, nullptr);
         for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
               EXPECT_EQ(getpixel(ours.bmp.get(), x, y), getpixel(theirs.bmp.get(), x, y) + static_cast<int>(first));
            }
         }
         for (unsigned i = 0; i < PAL_SIZE; ++i) {
            const bool in_map = i >= first && i < first + 3;
            EXPECT_TRUE(SameColour(ours.palette[i], in_map ? theirs.palette[i - first] : theirs.palette[255]))
               << "palette entry " << i;
         }
      }
   }
}

// A 15-bit colour map entry is stored in two bytes, as a 16-bit one is.
// Allegro's loader reads no bytes for it: the map is then read as pixels
// and the palette stays as it was.
TEST_F(TgaReaderTest, FifteenBitColourMapEntriesAreReadAsSixteenBitOnes) {
   for (Encoding encoding : {Encoding::Raw, Encoding::RunLength}) {
      const Tga sixteen = Mapped(16, 40, 6, 5, encoding, 0, 17);
      Tga fifteen = sixteen;
      fifteen.map_entry_bits = 15;
      Read theirs;
      Read ours;
      ReadAllegros(sixteen.Bytes(), theirs);
      ReadOurs(fifteen.Bytes(), ours);
      ASSERT_NE(ours.bmp, nullptr);
      for (int y = 0; y < 5; ++y) {
         for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(getpixel(ours.bmp.get(), x, y), getpixel(theirs.bmp.get(), x, y));
         }
      }
      for (int i = 0; i < PAL_SIZE; ++i) {
         EXPECT_TRUE(SameColour(ours.palette[i], theirs.palette[i])) << "palette entry " << i;
      }
   }
}

// Descriptor bit 4 says each row runs right to left. Allegro's loader
// ignores it and shows such a picture mirrored.
TEST_F(TgaReaderTest, RowsMarkedRightToLeftAreMirrored) {
   struct Kind {
      unsigned image_type, bits;
   };
   for (const Kind kind : {Kind{1, 8}, Kind{2, 16}, Kind{2, 24}, Kind{2, 32}, Kind{3, 8}}) {
      for (Encoding encoding : {Encoding::Raw, Encoding::RunLength}) {
         for (unsigned descriptor : {0x00u, 0x20u, 0xEFu}) {
            SCOPED_TRACE(std::to_string(kind.image_type) + "/" + std::to_string(kind.bits) + " " +
                         Name(encoding, descriptor) + " descriptor " + std::to_string(descriptor));
            Tga left_to_right = Picture(kind.image_type, kind.bits, 9, 4, encoding, descriptor, 5);
            if (kind.image_type == 1) {
               left_to_right = Mapped(24, 256, 9, 4, encoding, descriptor, 5);
            }
            Tga right_to_left = left_to_right;
            right_to_left.descriptor |= 0x10;
            Read theirs;
            Read ours;
            ReadAllegros(left_to_right.Bytes(), theirs);
            ReadOurs(right_to_left.Bytes(), ours);
            ASSERT_NE(ours.bmp, nullptr);
            for (int y = 0; y < 4; ++y) {
               for (int x = 0; x < 9; ++x) {
                  EXPECT_EQ(getpixel(ours.bmp.get(), x, y), getpixel(theirs.bmp.get(), 8 - x, y)) << x << ", " << y;
               }
            }
         }
      }
   }
}

// The shifts Allegro packs pixels with, in another order than the usual
// one (as a graphics mode may set them) while it lives, and back as they
// were after.
class ReorderedShifts {
public:
   ReorderedShifts() {
      _rgb_r_shift_15 = 0;
      _rgb_g_shift_15 = 5;
      _rgb_b_shift_15 = 10;
      _rgb_r_shift_24 = 0;
      _rgb_g_shift_24 = 8;
      _rgb_b_shift_24 = 16;
      _rgb_r_shift_32 = 8;
      _rgb_g_shift_32 = 16;
      _rgb_b_shift_32 = 24;
      _rgb_a_shift_32 = 0;
   }
   ~ReorderedShifts() {
      _rgb_r_shift_15 = saved[0];
      _rgb_g_shift_15 = saved[1];
      _rgb_b_shift_15 = saved[2];
      _rgb_r_shift_24 = saved[3];
      _rgb_g_shift_24 = saved[4];
      _rgb_b_shift_24 = saved[5];
      _rgb_r_shift_32 = saved[6];
      _rgb_g_shift_32 = saved[7];
      _rgb_b_shift_32 = saved[8];
      _rgb_a_shift_32 = saved[9];
   }
   ReorderedShifts(const ReorderedShifts&) = delete;
   ReorderedShifts& operator=(const ReorderedShifts&) = delete;

private:
   const int saved[10] = {_rgb_r_shift_15, _rgb_g_shift_15, _rgb_b_shift_15, _rgb_r_shift_24, _rgb_g_shift_24,
                          _rgb_b_shift_24, _rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, _rgb_a_shift_32};
};

// Rows whose bytes are the bitmap's own are copied whole; under other
// shifts every pixel is packed as Allegro packs it then, in rows of every
// direction and in packets of every kind.
TEST_F(TgaReaderTest, PixelsArePackedWithTheShiftsAsTheyStand) {
   const ReorderedShifts reordered;
   const int w = 150;
   const int h = 3;
   for (unsigned bits : {16u, 24u, 32u}) {
      for (Encoding encoding : {Encoding::Raw, Encoding::RunLength}) {
         for (unsigned descriptor : {0x00u, 0x20u, 0x10u, 0x30u}) {
            SCOPED_TRACE(std::to_string(bits) + " bits " + Name(encoding, descriptor) + " descriptor " +
                         std::to_string(descriptor));
            Tga left_to_right = Picture(2, bits, w, h, encoding, descriptor & 0x20, bits + descriptor);
            Tga file = left_to_right;
            file.descriptor = descriptor;
            Read theirs;
            Read ours;
            ReadAllegros(left_to_right.Bytes(), theirs);
            ReadOurs(file.Bytes(), ours);
            ASSERT_NE(ours.bmp, nullptr);
            ASSERT_EQ(bitmap_color_depth(ours.bmp.get()), bitmap_color_depth(theirs.bmp.get()));
            const bool mirrored = (descriptor & 0x10) != 0;
            int differing = 0;
            for (int y = 0; y < h; ++y) {
               for (int x = 0; x < w; ++x) {
                  const int from = mirrored ? w - 1 - x : x;
                  differing += getpixel(ours.bmp.get(), x, y) != getpixel(theirs.bmp.get(), from, y);
               }
            }
            EXPECT_EQ(differing, 0);
         }
      }
   }
}

// The fuzzer starts from these: each is a valid file of one kind, and the
// reader reads it.
TEST_F(TgaReaderTest, EverySeedOfTheFuzzerIsRead) {
   namespace fs = std::filesystem;
   const fs::path seeds = fs::path(EVALUATOR_SOURCE_DIR) / "tests" / "fuzz" / "seeds" / "tga";
   std::error_code error;
   int read = 0;
   for (const fs::path& seed : SortedFilesIn(seeds, false, &error)) {
      SCOPED_TRACE(seed.string());
      const std::string bytes = FileBytes(seed);
      PALETTE palette;
      DecodedPicture picture;
      std::string reason;
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      EXPECT_TRUE(DecodeImage(data, bytes.size(), "tga", PictureLimits(), palette, picture, reason)) << reason;
      ++read;
   }
   EXPECT_FALSE(error) << error.message();
   EXPECT_GE(read, 20) << "seeds in " << seeds;
}

// Damaged and hostile files.
struct DamagedCase {
   std::string name;
   std::string bytes;
   std::string reason;
   PictureLimits limits;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

std::string DamagedName(const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; }

const char kEnds[] = "the file ends inside the pixel data";

std::vector<DamagedCase> DamagedCases() {
   std::vector<DamagedCase> cases;
   const auto add = [&cases](const std::string& name, const std::string& bytes, const std::string& reason,
                             const PictureLimits& limits = PictureLimits()) {
      cases.push_back({name, bytes, reason, limits});
   };

   // Cut short in each header field: ID length, colour map type, image
   // type, map first entry, map length, entry size, origin, width, height,
   // pixel size, descriptor.
   const Tga small = Picture(2, 24, 2, 2, Encoding::Raw, 0, 1);
   for (std::size_t cut : {0, 1, 2, 3, 4, 5, 7, 8, 10, 12, 13, 14, 16, 17}) {
      add("HeaderCutAt" + std::to_string(cut), small.Bytes().substr(0, cut), "inside the 18-byte TGA header");
   }
   Tga long_id = small;
   long_id.id_length = 200;
   long_id.pixels.clear();
   add("ImageIdPastTheFile", long_id.Bytes(), "inside the image ID field");

   // Types and sizes Allegro's loader fails (or reads as garbage).
   for (unsigned type : {0u, 4u, 8u, 12u, 17u, 18u, 32u, 33u, 130u, 255u}) {
      Tga tga = small;
      tga.image_type = type;
      add("ImageType" + std::to_string(type), tga.Bytes(), "the image type " + std::to_string(type) + " is not");
   }
   for (unsigned map_type : {2u, 255u}) {
      Tga tga = small;
      tga.colour_map_type = map_type;
      add("ColourMapType" + std::to_string(map_type), tga.Bytes(), "colour map type");
   }
   Tga unmapped = Mapped(24, 4, 2, 2, Encoding::Raw, 0, 2);
   unmapped.colour_map_type = 0;
   add("ColourMappedWithoutAMap", unmapped.Bytes(), "a colour-mapped picture without a colour map");
   Tga true_with_map = Mapped(24, 4, 2, 2, Encoding::Raw, 0, 2);
   true_with_map.image_type = 2;
   true_with_map.bits = 24;
   true_with_map.pixels = FilePixels(2, 2, 3, 2);
   add("TrueColourWithAMap", true_with_map.Bytes(), "a true-colour picture with a colour map");
   Tga grey_with_map = Mapped(24, 4, 2, 2, Encoding::Raw, 0, 2);
   grey_with_map.image_type = 3;
   add("GreyWithAMap", grey_with_map.Bytes(), "a grey picture with a colour map");
   for (unsigned bits : {0u, 1u, 4u, 16u}) {
      Tga tga = Mapped(24, 4, 2, 2, Encoding::Raw, 0, 2);
      tga.bits = bits;
      add("MappedPixelsOf" + std::to_string(bits) + "Bits", tga.Bytes(), "colour-mapped picture of");
   }
   for (unsigned bits : {0u, 8u, 17u, 31u, 48u}) {
      Tga tga = small;
      tga.bits = bits;
      add("TrueColourPixelsOf" + std::to_string(bits) + "Bits", tga.Bytes(), "true-colour picture of");
   }
   for (unsigned bits : {16u, 24u}) {
      Tga tga = Picture(3, 8, 2, 2, Encoding::Raw, 0, 3);
      tga.bits = bits;
      add("GreyPixelsOf" + std::to_string(bits) + "Bits", tga.Bytes(), "grey picture of");
   }

   // Colour maps.
   for (unsigned entry_bits : {0u, 8u, 12u, 33u}) {
      Tga tga = Mapped(24, 4, 2, 2, Encoding::Raw, 0, 2);
      tga.map_entry_bits = entry_bits;
      add("MapEntriesOf" + std::to_string(entry_bits) + "Bits", tga.Bytes(), "colour map's entries of");
   }
   Tga empty_map = Mapped(24, 4, 2, 2, Encoding::Raw, 0, 2);
   empty_map.map_length = 0;
   empty_map.map.clear();
   add("EmptyColourMap", empty_map.Bytes(), "the colour map is empty");
   struct MapRange {
      unsigned first, length;
   };
   // 65280 + 65535 entries: Allegro's loader writes them over its stack.
   for (const MapRange range : {MapRange{65280, 65535}, MapRange{0, 257}, MapRange{0, 65535}, MapRange{200, 57},
                                MapRange{255, 2}, MapRange{65535, 65535}}) {
      Tga tga = Mapped(24, 4, 2, 2, Encoding::Raw, 0, 2);
      tga.map_first = range.first;
      tga.map_length = range.length;
      add("MapOf" + std::to_string(range.length) + "EntriesFrom" + std::to_string(range.first), tga.Bytes(),
          "pass entry 255");
   }
   for (unsigned entry_bits : {16u, 24u, 32u}) {
      Tga tga = Mapped(entry_bits, 200, 2, 2, Encoding::Raw, 0, 2);
      tga.map.resize(tga.map.size() - 1);
      tga.pixels.clear();
      add("MapOf" + std::to_string(entry_bits) + "BitEntriesPastTheFile", tga.Bytes(),
          "the file ends inside the colour map");
   }
   for (Encoding encoding : {Encoding::Raw, Encoding::RunLength}) {
      for (unsigned first : {0u, 10u}) {
         Tga tga = Mapped(24, 4, 3, 2, encoding, 0, 2);
         tga.map_first = first;
         // Index 4 + first is the entry after the map's last; first - 1 the
         // one before its first.
         tga.pixels = encoding == Encoding::Raw
                         ? std::string{char(first), char(first + 1), char(first + 4), char(first), char(first),
                                       char(first)}
                         : std::string{char(0x82), char(first + 2), char(0x82), char(first + 4)};
         add("IndexAfterTheMap" + Name(encoding, 0) + "From" + std::to_string(first), tga.Bytes(),
             "lies outside the colour map");
      }
   }
   Tga before_map = Mapped(24, 4, 3, 1, Encoding::Raw, 0, 2);
   before_map.map_first = 10;
   before_map.pixels = std::string{char(10), char(9), char(11)};
   add("IndexBeforeTheMap", before_map.Bytes(), "colour index 9 lies outside the colour map (entries 10 to 13)");
   Tga map_to_the_end = Mapped(24, 6, 3, 1, Encoding::Raw, 0, 2);
   map_to_the_end.map_first = 250;
   map_to_the_end.pixels = std::string{char(250), char(3), char(255)};
   add("IndexBeforeAMapThatEndsAtEntry255", map_to_the_end.Bytes(), "colour index 3 lies outside the colour map");

   // Raw pixel data cut short: by one byte, at a row's end, all of it.
   for (unsigned bits : {8u, 16u, 24u, 32u}) {
      const Tga whole = Picture(bits == 8 ? 3 : 2, bits, 5, 4, Encoding::Raw, 0, 4);
      for (std::size_t keep : {whole.pixels.size() - 1, whole.pixels.size() / 2, std::size_t{0}}) {
         Tga tga = whole;
         tga.pixels.resize(keep);
         add("Raw" + std::to_string(bits) + "BitPixelsCutTo" + std::to_string(keep), tga.Bytes(), kEnds);
      }
   }

   // The colour map read whole, the pixels after it cut short.
   for (Encoding encoding : {Encoding::Raw, Encoding::RunLength}) {
      Tga tga = Mapped(24, 256, 20, 10, encoding, 0, 8);
      tga.pixels.resize(tga.pixels.size() - 1);
      add("MappedPixelsCut" + Name(encoding, 0), tga.Bytes(), kEnds);
   }

   // Run-length data cut short: before a packet, inside a run's pixel,
   // inside a raw packet's pixels.
   Tga rle;
   rle.image_type = 10;
   rle.width = 4;
   rle.height = 4;
   // Each row a raw packet of 4: more than the fewest bytes 4 rows need.
   const std::string raw_row = std::string(1, '\x03') + std::string(12, '\x11');
   rle.pixels = raw_row + raw_row + std::string(1, '\x83') + "abc";
   add("RunLengthEndsBeforeAPacket", rle.Bytes(), kEnds);
   rle.pixels = raw_row + raw_row + raw_row + std::string(1, '\x83') + "ab";
   add("RunLengthEndsInsideARun", rle.Bytes(), kEnds);
   rle.pixels = raw_row + raw_row + raw_row + std::string(1, '\x03') + std::string(8, '\x22');
   add("RunLengthEndsInsideARawPacket", rle.Bytes(), kEnds);
   // A wide picture whose data holds a few rows: Allegro's loader hangs.
   Tga wider = Picture(2, 24, 40, 30, Encoding::RunLength, 0, 6);
   wider.width = 60000;
   add("RunLengthPictureWiderThanItsData", wider.Bytes(), kEnds);
   Tga wider_grey = Picture(3, 8, 40, 30, Encoding::RunLength, 0xFF, 6);
   wider_grey.width = 60000;
   add("RunLengthPictureWiderThanItsDataDescriptor255", wider_grey.Bytes(), kEnds);

   // Packets past the end of a row, and past the end of the picture.
   struct PacketCase {
      const char* name;
      unsigned descriptor;
      std::string pixels;  // 3 x 2 pixels of 8-bit grey
      const char* reason;
   };
   const PacketCase packets[] = {
      {"RunPastItsRow", 0x00, "\x83\x01\x81\x02", "passes the end of its row"},
      {"RawPacketPastItsRow", 0x20, std::string("\x03\x01\x02\x03\x04\x81\x05", 7), "passes the end of its row"},
      {"RunPastThePicture", 0x00, "\x82\x01\x83\x02", "passes the end of the picture"},
      {"RawPacketPastThePicture", 0xFF, std::string("\x82\x01\x05\x01\x02\x03\x04\x05\x06", 9),
       "passes the end of the picture"},
      {"LongestRunPastThePicture", 0xFF, "\x82\x01\xFF\x02", "passes the end of the picture"},
      {"LongestRunsOnly", 0x00, "\xFF\x01\xFF\x01\xFF\x01", "passes the end of its row"},
   };
   for (const PacketCase& packet : packets) {
      Tga tga;
      tga.image_type = 11;
      tga.bits = 8;
      tga.width = 3;
      tga.height = 2;
      tga.descriptor = packet.descriptor;
      tga.pixels = packet.pixels;
      add(packet.name, tga.Bytes(), packet.reason);
   }

   // Sizes: none, past the cap, and past it with all its data there.
   const std::pair<unsigned, unsigned> no_sizes[] = {{0, 4}, {4, 0}, {0, 0}};
   for (const auto& size : no_sizes) {
      Tga tga = small;
      tga.width = size.first;
      tga.height = size.second;
      add("Size" + std::to_string(size.first) + "x" + std::to_string(size.second), tga.Bytes(), "is not a size");
   }
   Tga huge = small;
   huge.width = 65535;
   huge.height = 65535;
   add("HugeSizeWithLittleData", huge.Bytes(), kEnds);
   PictureLimits tight;
   tight.max_side = 8;
   tight.max_pixels = 32;
   add("WiderThanTheCap", Picture(2, 24, 9, 1, Encoding::Raw, 0, 7).Bytes(), "past the largest", tight);
   add("MorePixelsThanTheCap", Picture(2, 32, 6, 6, Encoding::RunLength, 0, 7).Bytes(), "past the largest", tight);
   // 16385 x 16384 grey pixels in runs of 128: past the library's own cap,
   // in a file of 4 MB.
   Tga past_cap;
   past_cap.image_type = 11;
   past_cap.bits = 8;
   past_cap.width = 16385;
   past_cap.height = 16384;
   std::string row;
   for (unsigned x = 0; x < 16385; x += 128) {
      row += static_cast<char>(0x80 | (std::min(128u, 16385 - x) - 1));
      row += '\x40';
   }
   past_cap.pixels.reserve(row.size() * 16384);
   for (unsigned y = 0; y < 16384; ++y) {
      past_cap.pixels += row;
   }
   add("PastTheLibrarysCap", past_cap.Bytes(), "16385 x 16384 is past the largest");
   return cases;
}

class TgaReaderDamaged : public TgaReaderTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(TgaReaderDamaged, IsRefusedWithItsReason) {
   const DamagedCase& c = GetParam();
   ExpectRefused(c.bytes, "tga", c.reason, c.limits);
}

// A refused file leaves the caller's palette as it was, even when its
// colour map was read whole before the fault.
TEST_P(TgaReaderDamaged, LeavesThePaletteAsItWas) {
   const DamagedCase& c = GetParam();
   PALETTE palette;
   for (int i = 0; i < PAL_SIZE; ++i) {
      palette[i].r = palette[i].g = palette[i].b = static_cast<unsigned char>(i % 64);
   }
   DecodedPicture picture;
   std::string reason;
   const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
   ASSERT_FALSE(DecodeImage(data, c.bytes.size(), "tga", c.limits, palette, picture, reason));
   for (int i = 0; i < PAL_SIZE; ++i) {
      EXPECT_TRUE(palette[i].r == i % 64 && palette[i].g == i % 64 && palette[i].b == i % 64) << "entry " << i;
   }
}

INSTANTIATE_TEST_SUITE_P(Files, TgaReaderDamaged, ::testing::ValuesIn(DamagedCases()), DamagedName);

}  // namespace

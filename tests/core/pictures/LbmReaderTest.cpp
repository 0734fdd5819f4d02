// The IFF picture reader against Allegro's own load_lbm: every kind of
// file that loader reads comes out the same (picture and palette, at the
// file's own depth and through the colour conversion at every depth), the
// valid files it gets wrong or fails come out right, and damaged files,
// built here byte by byte, are refused with their reason. Allegro's loader
// only ever sees the valid files it reads whole: it hangs on some valid
// files (an odd colour map before the BODY), writes past the bitmap for
// others (a PBM picture of an odd width), and reads damaged ones out of
// step.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/BitmapUtility.h"
#include "core/loading/ImageFile.h"
#include "core/pictures/PictureReader.h"
#include "support/HeadlessAllegro.h"
#include "support/PictureComparison.h"

namespace {

std::string Chunk(const std::string& id, const std::string& data, bool pad = true) {
   std::string chunk = id;
   AppendBe32(chunk, static_cast<unsigned long>(data.size()));
   chunk += data;
   if (pad && data.size() % 2 == 1) {
      chunk += '\0';
   }
   return chunk;
}

// The test pictures' indices: pairs of equal pixels, every index of the
// planes in use.
unsigned Index(std::int64_t x, std::int64_t y, unsigned planes) {
   return static_cast<unsigned>((x / 2) * 7 + y * 13 + x * y) % (1u << planes);
}

// ByteRun1 as the usual writers code it: runs of 3 to 128 equal bytes
// repeated, anything else copied in pieces of up to 128.
std::string ByteRun1(const std::string& row) {
   std::string coded;
   std::size_t x = 0;
   while (x < row.size()) {
      std::size_t n = 1;
      while (x + n < row.size() && row[x + n] == row[x] && n < 128) {
         ++n;
      }
      if (n >= 3) {
         coded += static_cast<char>(257 - n);
         coded += row[x];
         x += n;
         continue;
      }
      std::size_t end = x;
      while (end < row.size() && end - x < 128) {
         if (end + 2 < row.size() && row[end] == row[end + 1] && row[end] == row[end + 2]) {
            break;
         }
         ++end;
      }
      coded += static_cast<char>(end - x - 1);
      coded += row.substr(x, end - x);
      x = end;
   }
   return coded;
}

// An IFF picture's parts, put together by Bytes(): the FORM holds `before`,
// the BMHD, the CMAP (unless colour_map is false), `between`, the BODY and
// `after`. The BODY is made
// from Index() by MakeBody() unless set.
struct Lbm {
   std::string type = "ILBM";
   std::int64_t width = 1;
   std::int64_t height = 1;
   unsigned planes = 1;
   unsigned masking = 0;
   unsigned compression = 0;
   std::string header_rest = std::string(9, '\0');  // pad byte to page height
   std::string colours;
   bool colour_map = true;  // whether the CMAP chunk is there
   std::string before;
   std::string between;
   std::string body;
   std::string after;
   std::int64_t form_size = -1;  // the FORM's contents when -1

   std::string Header() const {
      std::string header;
      AppendBe16(header, static_cast<unsigned>(width));
      AppendBe16(header, static_cast<unsigned>(height));
      AppendBe32(header, 0);  // position
      header += static_cast<char>(planes);
      header += static_cast<char>(masking);
      header += static_cast<char>(compression);
      return header + header_rest;
   }

   std::string Contents() const {
      return type + before + Chunk("BMHD", Header()) + (colour_map ? Chunk("CMAP", colours) : "") + between +
             Chunk("BODY", body) + after;
   }

   std::string Bytes() const {
      const std::string contents = Contents();
      std::string bytes = "FORM";
      AppendBe32(bytes, static_cast<unsigned long>(form_size >= 0 ? form_size : contents.size()));
      return bytes + contents;
   }
};

// A colour map of count colours, every channel used.
std::string Colours(int count) {
   std::string colours;
   for (int i = 0; i < 3 * count; ++i) {
      colours += static_cast<char>(i * 37 + 11);
   }
   return colours;
}

std::int64_t RowBytes(const Lbm& lbm) {
   return lbm.type == "PBM " ? (lbm.width + 1) / 2 * 2 : (lbm.width + 15) / 16 * 2;
}

// The rows of one plane of one picture row, with the bits past the width
// (padding) set when pad_bits says so; the mask plane sets every pixel.
std::string PlaneRow(const Lbm& lbm, std::int64_t y, unsigned plane, bool pad_bits) {
   std::string row(static_cast<std::size_t>(RowBytes(lbm)), '\0');
   for (std::int64_t x = 0; x < 8 * RowBytes(lbm); ++x) {
      const bool set = x < lbm.width ? plane >= lbm.planes || (Index(x, y, lbm.planes) >> plane & 1) : pad_bits;
      if (set) {
         row[static_cast<std::size_t>(x / 8)] = static_cast<char>(row[static_cast<std::size_t>(x / 8)] | 0x80 >> x % 8);
      }
   }
   return row;
}

std::string MakeBody(const Lbm& lbm, bool pad_bits = false) {
   std::string body;
   for (std::int64_t y = 0; y < lbm.height; ++y) {
      std::vector<std::string> rows;
      if (lbm.type == "PBM ") {
         std::string row(static_cast<std::size_t>(RowBytes(lbm)), pad_bits ? '\x5A' : '\0');
         for (std::int64_t x = 0; x < lbm.width; ++x) {
            row[static_cast<std::size_t>(x)] = static_cast<char>(Index(x, y, lbm.planes));
         }
         rows.push_back(row);
      } else {
         const unsigned count = lbm.planes + (lbm.masking == 1 ? 1 : 0);
         for (unsigned plane = 0; plane < count; ++plane) {
            rows.push_back(PlaneRow(lbm, y, plane, pad_bits));
         }
      }
      for (const std::string& row : rows) {
         body += lbm.compression == 1 ? ByteRun1(row) : row;
      }
   }
   return body;
}

Lbm Planar(std::int64_t width, std::int64_t height, unsigned planes, unsigned compression = 0) {
   Lbm lbm;
   lbm.width = width;
   lbm.height = height;
   lbm.planes = planes;
   lbm.compression = compression;
   lbm.colours = Colours(1 << planes);
   lbm.body = MakeBody(lbm);
   return lbm;
}

Lbm Chunky(std::int64_t width, std::int64_t height, unsigned compression = 0, unsigned planes = 8) {
   Lbm lbm;
   lbm.type = "PBM ";
   lbm.width = width;
   lbm.height = height;
   lbm.planes = planes;
   lbm.compression = compression;
   lbm.colours = Colours(1 << planes);
   lbm.body = MakeBody(lbm);
   return lbm;
}

// Makes a ByteRun1 BODY odd, if it is not, with a no-operation code.
void MakeOdd(std::string& body) {
   if (body.size() % 2 == 0) {
      body += '\x80';
   }
}

template <typename Change>
Lbm With(Lbm lbm, Change change) {
   change(lbm);
   return lbm;
}

std::string DisplayMode(unsigned long mode) {
   std::string camg;
   AppendBe32(camg, mode);
   return Chunk("CAMG", camg);
}

struct Case {
   std::string name;
   std::string bytes;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
   return info.param.name;
}

void PrintTo(const Case& c, std::ostream* os) {
   *os << c.name;
}

// Every kind of file Allegro's loader reads, each as it reads it.
std::vector<Case> ValidCases() {
   std::vector<Case> cases;
   // Each plane count, stored and ByteRun1, at widths that end anywhere in
   // a 16-bit word.
   const std::int64_t widths[] = {1, 7, 16, 17, 31, 33, 48, 65};
   for (unsigned planes = 1; planes <= 8; ++planes) {
      for (unsigned compression : {0u, 1u}) {
         const std::int64_t width = widths[planes - 1];
         cases.push_back({std::to_string(planes) + "Planes" + (compression ? "ByteRun1" : "Stored") + "Width" +
                             std::to_string(width),
                          Planar(width, 5, planes, compression).Bytes()});
      }
   }
   const std::vector<Case> kinds = {
      {"MaskingByTransparentColour", With(Planar(9, 3, 4), [](Lbm& l) { l.masking = 2; }).Bytes()},
      {"MaskingByLasso", With(Planar(9, 3, 4, 1), [](Lbm& l) { l.masking = 3; }).Bytes()},
      // Colour maps shorter and longer than the planes need, and empty.
      {"FewerColoursThanThePlanesNeed", With(Planar(9, 3, 4), [](Lbm& l) { l.colours = Colours(2); }).Bytes()},
      {"MoreColoursThanThePlanesNeed", With(Planar(9, 3, 2), [](Lbm& l) { l.colours = Colours(256); }).Bytes()},
      {"EmptyColourMap", With(Planar(9, 3, 2), [](Lbm& l) { l.colours.clear(); }).Bytes()},
      // Chunks the picture does not need, padded when odd, and the modes
      // that do not change what the indices mean.
      {"OtherChunksBetween", With(Planar(9, 3, 4),
                                  [](Lbm& l) {
                                     l.between = DisplayMode(0x8004) + Chunk("DPI ", std::string("\0\x48\0\x48", 4)) +
                                                 Chunk("ANNO", "odd");
                                  })
                                .Bytes()},
      {"HalfBriteModeOnFivePlanes", With(Planar(9, 3, 5), [](Lbm& l) { l.between = DisplayMode(0x80); }).Bytes()},
      {"ChunksAfterTheBody",
       With(Planar(9, 3, 4), [](Lbm& l) { l.after = Chunk("ANNO", "after") + Chunk("TEXT", "x"); }).Bytes()},
      // The colour map may follow the pixels. The last before the BODY
      // counts, or, when none precedes it, the first after it.
      {"ColourMapAfterTheBody", With(Planar(9, 3, 4),
                                     [](Lbm& l) {
                                        l.after = Chunk("CMAP", l.colours) + Chunk("CMAP", Colours(2));
                                        l.colour_map = false;
                                     })
                                   .Bytes()},
      {"SecondColourMapCounts",
       With(Planar(9, 3, 4), [](Lbm& l) { l.between = Chunk("CMAP", Colours(3) + "\x7F\x7F\x7F"); }).Bytes()},
      {"ColourMapAfterTheBodyIgnored",
       With(Planar(9, 3, 4), [](Lbm& l) { l.after = Chunk("CMAP", Colours(2)); }).Bytes()},
      // The first header and the first BODY count.
      {"SecondBodyIgnored",
       With(Planar(9, 3, 4), [](Lbm& l) { l.after = Chunk("BODY", std::string(12, '\x55')); }).Bytes()},
      {"HeaderAfterTheBodyIgnored",
       With(Planar(9, 3, 4), [](Lbm& l) { l.after = Chunk("BMHD", Planar(4, 4, 2).Header()); }).Bytes()},
      {"BodyLongerThanThePicture", With(Planar(9, 3, 4), [](Lbm& l) { l.body += std::string(10, '\x33'); }).Bytes()},
      {"OddBodyLast", With(Planar(9, 3, 4, 1), [](Lbm& l) { MakeOdd(l.body); }).Bytes()},
      {"HeaderFieldsThatChangeNothing",
       With(Planar(9, 3, 4), [](Lbm& l) { l.header_rest = std::string("\x00\x00\x05\x0A\x0B\x01\x40\x00\xC8", 9); })
          .Bytes()},
      {"BytesAfterTheForm", With(Planar(9, 3, 4), [](Lbm& l) { l.after.clear(); }).Bytes() + std::string(20, '\x1A')},
      // ByteRun1's no-operation code, and runs of its longest.
      {"ByteRun1NoOperations",
       With(Planar(16, 1, 1, 1), [](Lbm& l) { l.body = std::string("\x80\x00\xAA\x80\x00\x55", 6); }).Bytes()},
      {"ByteRun1LongestRuns", With(Planar(2048, 2, 1, 1),
                                   [](Lbm& l) {
                                      const std::string literal = Colours(43).substr(0, 128);
                                      l.body = static_cast<char>(0x81) + std::string("\x0F") + static_cast<char>(0x81) +
                                               std::string("\xF0") + static_cast<char>(127) + literal +
                                               static_cast<char>(127) + literal;
                                   })
                                 .Bytes()},
      // One byte a pixel. (At an odd width Allegro copies each row's pad
      // byte too, the last one past the bitmap: those are read below.)
      {"ChunkyStored", Chunky(8, 3).Bytes()},
      {"ChunkyByteRun1", Chunky(38, 4, 1).Bytes()},
      {"ChunkyFewerPlanes", Chunky(6, 3, 0, 4).Bytes()},
   };
   cases.insert(cases.end(), kinds.begin(), kinds.end());
   return cases;
}

class LbmReaderTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

class LbmReaderValid : public LbmReaderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LbmReaderValid, ReadsAsAllegroReads) {
   ExpectReadAsAllegroReads(GetParam().bytes, "lbm", load_lbm);
}

// Through LoadImageFile at every depth, with Allegro's usual conversion.
TEST_P(LbmReaderValid, LoadsAsAllegroLoadsAtEveryDepth) {
   ExpectLoadedAsAllegroLoadsAtEveryDepth(GetParam().bytes, "lbm", load_lbm);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LbmReaderValid, ::testing::ValuesIn(ValidCases()), CaseName);

void ExpectSameReading(const std::string& bytes, const std::string& plain) {
   PALETTE palette{};
   PALETTE plain_palette{};
   const BitmapPtr bmp = DecodeOpaque(bytes, "lbm", palette);
   const BitmapPtr plain_bmp = DecodeOpaque(plain, "lbm", plain_palette);
   ASSERT_NE(bmp, nullptr);
   ASSERT_NE(plain_bmp, nullptr);
   EXPECT_TRUE(BitmapsEqual(bmp.get(), plain_bmp.get())) << "the pixels differ";
   for (int i = 0; i < PAL_SIZE; ++i) {
      EXPECT_TRUE(palette[i].r == plain_palette[i].r && palette[i].g == plain_palette[i].g &&
                  palette[i].b == plain_palette[i].b)
         << "palette entry " << i;
   }
}

struct SameAsPlainCase {
   std::string name;
   std::string bytes;
   std::string plain;
};

std::string SameAsPlainName(const ::testing::TestParamInfo<SameAsPlainCase>& info) {
   return info.param.name;
}

void PrintTo(const SameAsPlainCase& c, std::ostream* os) {
   *os << c.name;
}

// Valid files that Allegro reads wrongly or fails, each beside the plain
// file of the same picture (which it reads right, above).
std::vector<SameAsPlainCase> SameAsPlainCases() {
   const Lbm plain = Planar(9, 3, 4);
   const Lbm five_colours = With(plain, [](Lbm& l) { l.colours = Colours(5); });
   return {
      // A mask plane after each row's planes (Allegro reads it as the next
      // row's first plane).
      {"MaskPlane",
       With(plain,
            [](Lbm& l) {
               l.masking = 1;
               l.body = MakeBody(l);
            })
          .Bytes(),
       plain.Bytes()},
      {"MaskPlaneByteRun1",
       With(Planar(9, 3, 4, 1),
            [](Lbm& l) {
               l.masking = 1;
               l.body = MakeBody(l);
            })
          .Bytes(),
       Planar(9, 3, 4, 1).Bytes()},
      // Bits past the width (Allegro ORs them into the next row).
      {"PaddingBitsSet", With(plain, [](Lbm& l) { l.body = MakeBody(l, true); }).Bytes(), plain.Bytes()},
      // A PBM picture of an odd width, whose rows are padded to an even
      // one (Allegro writes the last row's pad byte past the bitmap), as
      // the same picture in eight planes.
      {"ChunkyOddWidth", Chunky(7, 3).Bytes(), Planar(7, 3, 8).Bytes()},
      {"ChunkyOddWidthByteRun1", Chunky(37, 4, 1).Bytes(), Planar(37, 4, 8, 1).Bytes()},
      {"ChunkyPaddingSet", With(Chunky(7, 3), [](Lbm& l) { l.body = MakeBody(l, true); }).Bytes(),
       Planar(7, 3, 8).Bytes()},
      // An odd colour map's pad byte, and bytes past its last colour
      // (Allegro reads the next chunk out of step and fails).
      {"OddColourMapPadded", five_colours.Bytes(),
       With(five_colours,
            [](Lbm& l) {
               l.colours = Colours(6);
               l.colours.replace(15, 3, "\0\0\0", 3);
            })
          .Bytes()},
      {"ColourMapWithBytesPastItsColours", With(plain, [](Lbm& l) { l.colours += "\x01\x02"; }).Bytes(), plain.Bytes()},
      // Chunks before the header, and a longer header (Allegro needs the
      // header first, of 20 bytes).
      {"ChunkBeforeTheHeader", With(plain, [](Lbm& l) { l.before = Chunk("ANNO", "first"); }).Bytes(), plain.Bytes()},
      {"LongerHeader", With(plain, [](Lbm& l) { l.header_rest += "\x01\x02\x03"; }).Bytes(), plain.Bytes()},
      // An odd BODY's pad byte before the colour map.
      {"OddBodyBeforeTheColourMap",
       With(Planar(9, 3, 4, 1),
            [](Lbm& l) {
               MakeOdd(l.body);
               l.after = Chunk("CMAP", l.colours);
               l.colour_map = false;
            })
          .Bytes(),
       Planar(9, 3, 4, 1).Bytes()},
      // The last chunk's pad byte counted by the FORM but not written.
      {"LastPadByteMissing",
       [] {
          const Lbm odd = With(Planar(9, 3, 4, 1), [](Lbm& l) { MakeOdd(l.body); });
          const std::string bytes = odd.Bytes();
          return bytes.substr(0, bytes.size() - 1);
       }(),
       Planar(9, 3, 4, 1).Bytes()},
   };
}

class LbmReaderSameAsPlain : public LbmReaderTest, public ::testing::WithParamInterface<SameAsPlainCase> {};

TEST_P(LbmReaderSameAsPlain, ReadsAsThePlainFile) {
   ExpectSameReading(GetParam().bytes, GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LbmReaderSameAsPlain, ::testing::ValuesIn(SameAsPlainCases()), SameAsPlainName);

// The palette's entries past the colour map are black, whatever they held
// (Allegro clears only the first 192).
TEST_F(LbmReaderTest, EntriesPastTheColourMapAreBlack) {
   PALETTE palette;
   for (int i = 0; i < PAL_SIZE; ++i) {
      palette[i] = RGB{9, 10, 11, 0};
   }
   ASSERT_NE(DecodeOpaque(Planar(9, 3, 4).Bytes(), "lbm", palette), nullptr);
   for (int i = 16; i < PAL_SIZE; ++i) {
      EXPECT_TRUE(palette[i].r == 0 && palette[i].g == 0 && palette[i].b == 0) << "entry " << i;
   }
   const std::string colours = Colours(16);
   EXPECT_EQ(palette[15].b, static_cast<unsigned char>(colours[47]) / 4);
}

// Six planes in extra-half-brite mode: indices 32 to 63 show colours 0 to
// 31 at half brightness (Allegro leaves them black), whatever a longer
// colour map holds for them; its entries from 64 on keep their own colours,
// and those past the map are black.
TEST_F(LbmReaderTest, ExtraHalfBriteHasTheHalfBrightColours) {
   for (int map_size : {32, 48, 64, 100, 256}) {
      SCOPED_TRACE(std::to_string(map_size) + " colours in the map");
      const std::string colours = Colours(map_size);
      const Lbm lbm = With(Planar(40, 2, 6), [&colours](Lbm& l) {
         l.colours = colours;
         l.between = DisplayMode(0x80);
      });
      PALETTE palette;
      const BitmapPtr bmp = DecodeOpaque(lbm.Bytes(), "lbm", palette);
      ASSERT_NE(bmp, nullptr);
      ASSERT_EQ(bitmap_color_depth(bmp.get()), 8);
      EXPECT_EQ(getpixel(bmp.get(), 39, 1), static_cast<int>(Index(39, 1, 6)));
      for (int i = 0; i < PAL_SIZE; ++i) {
         SCOPED_TRACE("entry " + std::to_string(i));
         // The map's entry that colour i shows, and at what brightness.
         const bool half = i >= 32 && i < 64;
         const int entry = half ? i - 32 : i;
         const int divisor = half ? 8 : 4;
         const auto channel = [&](int c) {
            return entry < map_size ? static_cast<unsigned char>(colours[3 * entry + c]) / divisor : 0;
         };
         EXPECT_EQ(palette[i].r, channel(0));
         EXPECT_EQ(palette[i].g, channel(1));
         EXPECT_EQ(palette[i].b, channel(2));
      }
   }
}

struct Rgb {
   int r, g, b;
};

// A picture whose rows hold the given indices, in planes planes.
Lbm FromIndices(const std::vector<std::vector<unsigned>>& rows, unsigned planes, const std::string& colours) {
   Lbm lbm;
   lbm.width = static_cast<std::int64_t>(rows[0].size());
   lbm.height = static_cast<std::int64_t>(rows.size());
   lbm.planes = planes;
   lbm.colours = colours;
   for (const std::vector<unsigned>& indices : rows) {
      for (unsigned plane = 0; plane < planes; ++plane) {
         std::string row(static_cast<std::size_t>(RowBytes(lbm)), '\0');
         for (std::size_t x = 0; x < indices.size(); ++x) {
            if (indices[x] >> plane & 1) {
               row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> x % 8);
            }
         }
         lbm.body += row;
      }
   }
   return lbm;
}

void ExpectColours(BITMAP* bmp, const std::vector<std::vector<Rgb>>& expected) {
   ASSERT_NE(bmp, nullptr);
   ASSERT_EQ(bitmap_color_depth(bmp), 24);
   for (std::size_t y = 0; y < expected.size(); ++y) {
      for (std::size_t x = 0; x < expected[y].size(); ++x) {
         const Rgb& c = expected[y][x];
         EXPECT_EQ(getpixel(bmp, static_cast<int>(x), static_cast<int>(y)), makecol24(c.r, c.g, c.b)) << x << ", " << y;
      }
   }
}

// Hold-and-modify, six planes: each pixel takes a colour of the map or
// changes the high 4 bits of one channel of the pixel before; each row
// starts from the map's first colour. Allegro reads the indices as colours.
TEST_F(LbmReaderTest, HoldAndModifySixPlanesIsDecoded) {
   std::string colours = Colours(16);
   colours.replace(0, 3, "\x13\x25\x37");
   colours.replace(3, 3, "\xAA\xBB\xCC");
   colours.replace(15, 3, "\x01\x02\x03");
   colours.replace(45, 3, "\xF0\xE0\xD0");
   Lbm lbm = FromIndices({{0x24, 0x01, 0x1F, 0x33, 0x05, 0x2A}, {0x18, 0x0F, 0x30, 0x00, 0x2F, 0x10}}, 6, colours);
   lbm.between = DisplayMode(0x800);
   PALETTE palette;
   const BitmapPtr bmp = DecodeOpaque(lbm.Bytes(), "lbm", palette);
   ExpectColours(bmp.get(), {{{0x43, 0x25, 0x37},
                              {0xAA, 0xBB, 0xCC},
                              {0xAA, 0xBB, 0xFC},
                              {0xAA, 0x3B, 0xFC},
                              {0x01, 0x02, 0x03},
                              {0xA1, 0x02, 0x03}},
                             {{0x13, 0x25, 0x87},
                              {0xF0, 0xE0, 0xD0},
                              {0xF0, 0x00, 0xD0},
                              {0x13, 0x25, 0x37},
                              {0xF3, 0x25, 0x37},
                              {0xF3, 0x25, 0x07}}});
}

// Eight planes: the value replaces a channel's high 6 bits.
TEST_F(LbmReaderTest, HoldAndModifyEightPlanesIsDecoded) {
   std::string colours = Colours(64);
   colours.replace(0, 3, "\x13\x22\x31");
   colours.replace(6, 3, "\x44\x55\x67");
   Lbm lbm = FromIndices({{0xBF, 0x41, 0xE0, 0x02, 0x40}}, 8, colours);
   lbm.between = DisplayMode(0x800);
   PALETTE palette;
   const BitmapPtr bmp = DecodeOpaque(lbm.Bytes(), "lbm", palette);
   ExpectColours(
      bmp.get(),
      {{{0xFF, 0x22, 0x31}, {0xFF, 0x22, 0x05}, {0xFF, 0x82, 0x05}, {0x44, 0x55, 0x67}, {0x44, 0x55, 0x03}}});
}

struct DamagedCase {
   std::string name;
   std::string bytes;
   std::string reason;
};

std::string DamagedName(const ::testing::TestParamInfo<DamagedCase>& info) {
   return info.param.name;
}

void PrintTo(const DamagedCase& c, std::ostream* os) {
   *os << c.name;
}

std::string Cut(const std::string& bytes, std::size_t size) {
   return bytes.substr(0, size);
}

// The chunk id at offset, with its length replaced.
std::string WithLength(std::string bytes, const std::string& id, unsigned long length) {
   std::string field;
   AppendBe32(field, length);
   bytes.replace(bytes.find(id) + 4, 4, field);
   return bytes;
}

std::vector<DamagedCase> DamagedCases() {
   const Lbm plain = Planar(9, 3, 4);
   const std::string bytes = plain.Bytes();
   const std::size_t body_start = bytes.find("BODY") + 8;
   const Lbm packed = Planar(9, 3, 4, 1);
   // ByteRun1 rows of the 9 x 3, 1-plane picture: 2 bytes each.
   const auto one_plane = [](const std::string& body) {
      return With(Planar(9, 3, 1, 1), [&body](Lbm& l) { l.body = body; }).Bytes();
   };
   return {
      {"Empty", "", "the file ends inside the FORM header"},
      {"CutInTheFormHeader", Cut(bytes, 11), "the file ends inside the FORM header"},
      {"NotAForm", "LIST" + bytes.substr(4), "the file is not an IFF FORM"},
      {"FormOfSounds", With(plain, [](Lbm& l) { l.type = "8SVX"; }).Bytes(),
       "the FORM holds 8SVX, not an ILBM or PBM picture"},
      {"ContiguousBitmap", With(plain, [](Lbm& l) { l.type = "ACBM"; }).Bytes(),
       "the FORM holds ACBM, not an ILBM or PBM picture"},
      {"FormTypeNotText", With(plain, [](Lbm& l) { l.type = std::string("\x01\x02\x03\x04", 4); }).Bytes(),
       "the FORM holds 0x01020304, not an ILBM or PBM picture"},
      {"FormTooShortForItsType", With(plain, [](Lbm& l) { l.form_size = 3; }).Bytes(),
       "the FORM's length 3 cannot hold its type"},
      // Lengths past the file and past the FORM, cut files.
      {"FormPastTheFile",
       With(plain, [](Lbm& l) { l.form_size = static_cast<std::int64_t>(l.Contents().size()) + 2; }).Bytes(),
       "the FORM passes the end of the file"},
      {"CutBetweenChunks", Cut(With(plain, [](Lbm& l) { l.after = Chunk("ANNO", "notes"); }).Bytes(), bytes.size()),
       "the FORM passes the end of the file"},
      {"CutInAChunkHeader", Cut(bytes, body_start - 3), "the FORM passes the end of the file"},
      {"CutInTheHeader", Cut(bytes, 12 + 8 + 10), "the BMHD chunk passes the end of the file"},
      {"CutInTheColourMap", Cut(bytes, bytes.find("CMAP") + 20), "the CMAP chunk passes the end of the file"},
      {"CutInTheBody", Cut(bytes, bytes.size() - 1), "the BODY chunk passes the end of the file"},
      {"HugeChunkLength", WithLength(bytes, "CMAP", 0xFFFFFFFFul), "the CMAP chunk passes the end of the file"},
      {"NegativeChunkLength", WithLength(bytes, "BODY", 0x80000000ul), "the BODY chunk passes the end of the file"},
      {"ChunkPastTheForm",
       With(plain, [](Lbm& l) { l.form_size = static_cast<std::int64_t>(l.Contents().size()) - 2; }).Bytes(),
       "the BODY chunk passes the end of its FORM"},
      // Chunks missing or out of order.
      {"NoHeader", "FORM" + std::string("\0\0\0\x0C", 4) + "ILBM" + Chunk("CMAP", ""), "no BMHD chunk"},
      {"NoBody", Cut(bytes, body_start - 8).replace(7, 1, 1, static_cast<char>(body_start - 16)), "no BODY chunk"},
      {"NoColourMap", With(plain, [](Lbm& l) { l.colour_map = false; }).Bytes(), "no CMAP chunk"},
      {"BodyBeforeTheHeader", With(plain, [](Lbm& l) { l.before = Chunk("BODY", l.body); }).Bytes(),
       "the BODY chunk comes before the BMHD chunk"},
      {"ShortHeader", With(plain, [](Lbm& l) { l.header_rest = std::string(6, '\0'); }).Bytes(),
       "the BMHD chunk holds 17 bytes, fewer than the 20 of a bitmap header"},
      // What Allegro does not read either.
      // A picture of no planes, all colour 0 to Allegro, would have the
      // largest bitmap made for a file of a few bytes.
      {"NoPlanes",
       With(plain,
            [](Lbm& l) {
               l.width = 16384;
               l.height = 16384;
               l.planes = 0;
               l.body.clear();
            })
          .Bytes(),
       "the picture has no planes"},
      {"NinePlanes", With(plain, [](Lbm& l) { l.planes = 9; }).Bytes(), "pictures of 9 planes are not read"},
      {"DeepPicture", With(plain, [](Lbm& l) { l.planes = 24; }).Bytes(), "pictures of 24 planes are not read"},
      {"CompressionTwo", With(plain, [](Lbm& l) { l.compression = 2; }).Bytes(), "compression 2 is not read"},
      {"Compression255", With(plain, [](Lbm& l) { l.compression = 255; }).Bytes(), "compression 255 is not read"},
      {"HoldAndModifyOfFourPlanes", With(plain, [](Lbm& l) { l.between = DisplayMode(0x800); }).Bytes(),
       "a hold-and-modify picture of 4 planes"},
      {"ColourMapOf257Colours", With(plain, [](Lbm& l) { l.colours = Colours(257); }).Bytes(),
       "the CMAP chunk holds 257 colours, more than 256"},
      // Sizes that are no size, or too large.
      {"NoWidth", With(plain, [](Lbm& l) { l.width = 0; }).Bytes(), "the picture's size 0 x 3 is not a size"},
      {"NoHeight", With(plain, [](Lbm& l) { l.height = 0; }).Bytes(), "the picture's size 9 x 0 is not a size"},
      {"MorePixelsThanTheCap",
       With(plain,
            [](Lbm& l) {
               l.width = 65535;
               l.height = 65535;
            })
          .Bytes(),
       "the picture's size 65535 x 65535 is past the largest"},
      // A picture that claims far more than its BODY holds is refused
      // before anything is made for it.
      {"HugePictureInASmallBody",
       With(plain,
            [](Lbm& l) {
               l.width = 16384;
               l.height = 16384;
               l.compression = 1;
            })
          .Bytes(),
       "the BODY is too short for a 16384 x 16384 picture"},
      {"StoredBodyTooShort", With(plain, [](Lbm& l) { l.body.resize(l.body.size() - 2); }).Bytes(),
       "the BODY is too short for a 9 x 3 picture"},
      // ByteRun1 data that ends early: between rows, inside a copy, after
      // a repeat's code.
      {"ByteRun1EndsBetweenRows", one_plane(std::string("\x01\x10\x20\x01\x30\x40", 6)), "the BODY ends inside row 2"},
      {"ByteRun1EndsInsideACopy", one_plane(std::string("\xFF\x10\xFF\x20\x01\x30", 6)), "the BODY ends inside row 2"},
      {"ByteRun1EndsAfterARepeatCode", one_plane(std::string("\xFF\x10\xFF\x20\x80\xFF", 6)),
       "the BODY ends inside row 2"},
      {"ByteRun1OnlyNoOperations", one_plane(std::string(6, '\x80')), "the BODY ends inside row 0"},
      // Runs past the end of their row: into the next plane's row, the
      // next picture row, the mask plane's row, and past the picture.
      {"CopyPastTheRow", one_plane(std::string("\x02\x10\x20\x30\xFF\x00\xFF\x00", 8)),
       "a ByteRun1 run passes the end of row 0"},
      {"RepeatPastTheRow", one_plane(std::string("\xFD\x10\xFF\x00\xFF\x00", 6)),
       "a ByteRun1 run passes the end of row 0"},
      {"RunIntoTheNextPlane", With(packed, [](Lbm& l) { l.body = std::string("\xF9\x00", 2) + l.body; }).Bytes(),
       "a ByteRun1 run passes the end of row 0"},
      {"RunPastThePicture", one_plane(std::string("\xFF\x10\xFF\x20\xFE\x30", 6)),
       "a ByteRun1 run passes the end of row 2"},
      {"RunPastTheMaskRow",
       With(Planar(9, 3, 1, 1),
            [](Lbm& l) {
               l.masking = 1;
               l.body = std::string("\xFF\x10\xFD\x20", 4) + std::string(8, '\0');
            })
          .Bytes(),
       "a ByteRun1 run passes the end of row 0"},
      {"ChunkyRunPastTheRow",
       With(Chunky(7, 2, 1), [](Lbm& l) { l.body = std::string("\xF7\x01\xF9\x02", 4); }).Bytes(),
       "a ByteRun1 run passes the end of row 0"},
   };
}

class LbmReaderDamaged : public LbmReaderTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(LbmReaderDamaged, IsRefusedWithItsReason) {
   ExpectRefused(GetParam().bytes, "lbm", GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Faults, LbmReaderDamaged, ::testing::ValuesIn(DamagedCases()), DamagedName);

// A file cut anywhere is refused (but for the last pad byte).
TEST_F(LbmReaderTest, EveryCutIsRefused) {
   for (const Lbm& lbm : {Planar(9, 3, 4), Planar(9, 3, 4, 1), Chunky(7, 3, 1)}) {
      const std::string bytes = lbm.Bytes();
      SCOPED_TRACE(lbm.type);
      // Only an odd BODY's pad byte, the file's last, may be missing.
      ExpectEveryCutRefusedBut(bytes, "lbm", [&](std::size_t size) {
         return size == bytes.size() - 1 && lbm.body.size() % 2 == 1;
      });
   }
}

// The cap the caller gives is the one that counts.
TEST_F(LbmReaderTest, ThePictureIsHeldToTheCallersCap) {
   PictureLimits limits;
   limits.max_pixels = 26;
   ExpectRefused(Planar(9, 3, 4).Bytes(), "lbm", "the picture's size 9 x 3 is past the largest", limits);
   limits.max_pixels = 27;
   limits.max_side = 8;
   ExpectRefused(Planar(9, 3, 4).Bytes(), "lbm", "the picture's size 9 x 3 is past the largest", limits);
}

}  // namespace

// A damaged PNG file is refused before loadpng decodes it: loadpng makes the
// whole bitmap first and drops it when libpng then fails, so a decoded
// damaged file would keep its bitmap for the rest of the run. Under the
// sanitizer build such a bitmap fails the program at its end with a leak
// report; the checks below see the refusal itself in any build.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <allegro.h>
#include <loadpng.h>
#include <png.h>
#include <zlib.h>

#include "core/BitmapHandler.h"
#include "core/PngFileCheck.h"
#include "core/Resource.h"
#include "support/FailingFolder.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Where a chunk lies. The type sits at offset + 4, the data at offset + 8, and the CRC at offset +
// 8 + length.
struct ChunkPlace {
   std::string type;
   std::string::size_type offset;  // of its length field
   std::uint32_t length;
};

// Reads four bytes as one number, most significant first: 00 00 01 02 gives 258. The caller keeps
// at + 3 inside bytes.
std::uint32_t ReadBigEndian(const std::string& bytes, std::string::size_type at) {
   std::uint32_t value = 0;
   for (int i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
   }
   return value;
}

// The inverse of ReadBigEndian: the lowest byte goes last. The four bytes must already exist.
void WriteBigEndian(std::string& bytes, std::string::size_type at, std::uint32_t value) {
   for (int i = 3; i >= 0; --i) {
      bytes[at + i] = static_cast<char>(value & 0xFF);
      value >>= 8;
   }
}

// Walks the chunks from offset 8, past the signature, taking each as 12 bytes of length, type and
// CRC around its data. It stops when fewer than 12 bytes remain. In a cut file, a chunk whose
// header fits is still listed, even if its length runs past the end.
std::vector<ChunkPlace> ChunksOf(const std::string& png) {
   std::vector<ChunkPlace> chunks;
   for (std::string::size_type at = 8; at + 12 <= png.size();) {
      const std::uint32_t length = ReadBigEndian(png, at);
      chunks.push_back({png.substr(at + 4, 4), at, length});
      at += 12 + length;
   }
   return chunks;
}

// A chunk with its length and a matching CRC.
std::string Chunk(const std::string& type, const std::string& data) {
   std::string chunk(4, '\0');
   WriteBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
   chunk += type + data;
   // The CRC covers type and data but not the length field, so it starts at byte 4 and spans 4 +
   // data.size() bytes.
   const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.data() + 4), 4 + data.size());
   std::string stored(4, '\0');
   WriteBigEndian(stored, 0, static_cast<std::uint32_t>(crc));
   return chunk + stored;
}

// Searches from the front, or from the back with last. When the type is missing, it adds a test
// failure and returns the first chunk, so the caller still gets a reference.
const ChunkPlace& Find(const std::vector<ChunkPlace>& chunks, const std::string& type, bool last) {
   for (std::size_t i = 0; i < chunks.size(); ++i) {
      // With last, i counts from the end: of 5 chunks, i = 0 looks at index 4.
      const ChunkPlace& chunk = chunks[last ? chunks.size() - 1 - i : i];
      if (chunk.type == type) {
         return chunk;
      }
   }
   ADD_FAILURE() << "no chunk " << type;
   return chunks.front();
}

const ChunkPlace& First(const std::vector<ChunkPlace>& chunks, const std::string& type) {
   return Find(chunks, type, false);
}

const ChunkPlace& Last(const std::vector<ChunkPlace>& chunks, const std::string& type) {
   return Find(chunks, type, true);
}

// The file with another length in the last IDAT chunk's length field.
std::string WithLastImageDataLength(const std::string& png, const std::vector<ChunkPlace>& chunks,
                                    std::uint32_t length) {
   std::string damaged = png;
   // The CRC stays as it was, since it does not cover the length field; only where the reader
   // looks for data and CRC changes.
   WriteBigEndian(damaged, Last(chunks, "IDAT").offset, length);
   return damaged;
}

// The image data of all IDAT chunks, inflated: each row's filter byte and
// bytes.
std::string ImageRows(const std::string& png, const std::vector<ChunkPlace>& chunks) {
   std::string deflated;
   for (const ChunkPlace& chunk : chunks) {
      if (chunk.type == "IDAT") {
         // Each chunk's data starts 8 bytes past its length field. The IDAT data are joined in
         // file order into one zlib stream.
         deflated += png.substr(chunk.offset + 8, chunk.length);
      }
   }
   // 1 MiB is ample for the noise picture's 120 rows of 481 bytes (57720). uncompress sets size to
   // the bytes it wrote, and the resize keeps just those.
   std::string rows(1 << 20, '\0');
   uLongf size = rows.size();
   EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&rows[0]), &size,
                        reinterpret_cast<const Bytef*>(deflated.data()), deflated.size()),
             Z_OK);
   rows.resize(size);
   return rows;
}

std::string Deflated(const std::string& bytes) {
   // compressBound gives room for the worst case; the string then shrinks to what compress used.
   std::string out(compressBound(bytes.size()), '\0');
   uLongf size = out.size();
   EXPECT_EQ(compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                      bytes.size()),
             Z_OK);
   out.resize(size);
   return out;
}

// The file with its IDAT chunks replaced by one holding deflated, under a
// matching CRC: damage done before the chunks were written, which their
// CRCs cannot show.
std::string WithImageData(const std::string& png, const std::vector<ChunkPlace>& chunks,
                          const std::string& deflated) {
   const ChunkPlace& first = First(chunks, "IDAT");
   const ChunkPlace& last = Last(chunks, "IDAT");
   // Everything between the first IDAT's length field and the end of the last IDAT's CRC (offset +
   // 12 + length) becomes the single new chunk.
   return png.substr(0, first.offset) + Chunk("IDAT", deflated) + png.substr(last.offset + 12 + last.length);
}

// Rows of the noise picture below: a filter byte and 160 pixels of 3 bytes.
const std::string::size_type kRowBytes = 1 + 160 * 3;

// Writes a PNG with libpng itself in the given format, its pixels a pattern.
bool WritePng(const std::string& path, int width, int height, int bit_depth, int color_type, bool interlaced) {
   std::FILE* file = std::fopen(path.c_str(), "wb");
   if (!file) {
      return false;
   }
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   std::vector<std::vector<png_byte>> rows;
   std::vector<png_bytep> row_pointers;
   std::vector<png_color> palette;
   // Errors in libpng jump back here. The write struct, its info and the file are let go and the
   // function returns false.
   if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      std::fclose(file);
      return false;
   }
   png_init_io(png, file);
   png_set_IHDR(png, info, width, height, bit_depth, color_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   if (color_type == PNG_COLOR_TYPE_PALETTE) {
      // One entry per index the bit depth allows, 2 at depth 1 and 16 at depth 4. For example,
      // entry 3 is (111, 252, 3).
      for (int i = 0; i < (1 << bit_depth); ++i) {
         palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i), static_cast<png_byte>(i)});
      }
      png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
   }
   png_write_info(png, info);
   // png_get_rowbytes gives one row's bytes for the IHDR format: 33 pixels of RGBA at 16 bits make
   // 33 × 8 = 264.
   rows.assign(height, std::vector<png_byte>(png_get_rowbytes(png, info)));
   for (int y = 0; y < height; ++y) {
      for (std::size_t i = 0; i < rows[y].size(); ++i) {
         // The bytes are packed samples in the file's own layout. Byte i of row y is the low eight
         // bits of i × 31 + y × 7, so rows differ.
         rows[y][i] = static_cast<png_byte>(i * 31 + y * 7);
      }
      row_pointers.push_back(rows[y].data());
   }
   png_write_image(png, row_pointers.data());
   png_write_end(png, nullptr);
   png_destroy_write_struct(&png, &info);
   // The fclose result counts, so a write that fails only on the final flush still returns false.
   return std::fclose(file) == 0;
}

// One way to damage a whole file. reason is the exact text CheckPngFile must give. signature_whole
// decides below whether a refusal line is expected for the .pic name.
struct Damage {
   const char* name;
   // The damaged file made from a whole one and its chunks.
   std::string (*make)(const std::string& png, const std::vector<ChunkPlace>& chunks);
   const char* reason;
   // The file still starts with the whole signature.
   bool signature_whole;
};

// Lets gtest print a Damage by its name.
std::ostream& operator<<(std::ostream& os, const Damage& damage) {
   return os << damage.name;
}

// Damages run from cut files and broken CRCs to damage under correct CRCs, which only inflating
// the image data can show.
const Damage kDamages[] = {
   {"CutInsideTheSignature", [](const std::string& png, const std::vector<ChunkPlace>&) { return png.substr(0, 5); },
    "the file does not start with the PNG signature", false},
   {"CutInsideTheHeader", [](const std::string& png, const std::vector<ChunkPlace>&) { return png.substr(0, 20); },
    "the file ends inside chunk IHDR", true},
   {"CutInsideTheFirstImageData",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       const ChunkPlace& first = First(chunks, "IDAT");
       // Keeps the first IDAT's length and type and half its data, so the file ends inside that
       // chunk.
       return png.substr(0, first.offset + 8 + first.length / 2);
    },
    "the file ends inside chunk IDAT", true},
   {"CutHalfway", [](const std::string& png, const std::vector<ChunkPlace>&) { return png.substr(0, png.size() / 2); },
    "the file ends inside chunk IDAT", true},
   {"CutBetweenChunks",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       // Stops at the last IDAT's length field. Each chunk kept is whole, but IEND is gone.
       return png.substr(0, Last(chunks, "IDAT").offset);
    },
    "the file ends without an IEND chunk", true},
   {"CutBeforeTheEnd",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       return png.substr(0, Last(chunks, "IEND").offset);
    },
    "the file ends without an IEND chunk", true},
   {"CutInsideTheEndsCrc",
    [](const std::string& png, const std::vector<ChunkPlace>&) { return png.substr(0, png.size() - 2); },
    "the file ends inside chunk IEND's CRC", true},
   {"ImageDataFailsItsCrc",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       const ChunkPlace& data = Last(chunks, "IDAT");
       std::string damaged = png;
       // Flips one bit in the middle of the last IDAT's data; length and CRC stay as they were.
       damaged[data.offset + 8 + data.length / 2] ^= 0x10;
       return damaged;
    },
    "chunk IDAT fails its CRC", true},
   {"HeaderFailsItsCrc",
    [](const std::string& png, const std::vector<ChunkPlace>&) {
       std::string damaged = png;
       damaged[8 + 8 + 3] ^= 0x01;  // the width's lowest byte
       return damaged;
    },
    "chunk IHDR fails its CRC", true},
   {"EndFailsItsCrc",
    [](const std::string& png, const std::vector<ChunkPlace>&) {
       std::string damaged = png;
       // The file's last byte is the last byte of IEND's CRC.
       damaged.back() ^= 0x01;
       return damaged;
    },
    "chunk IEND fails its CRC", true},
   {"AnotherChunkInPlaceOfTheEnd",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       // A whole tEXt chunk with a correct CRC takes IEND's place. Its data is a keyword, a zero
       // byte and the text, 11 bytes.
       return png.substr(0, Last(chunks, "IEND").offset) + Chunk("tEXt", std::string("Comment\0cut", 11));
    },
    "the file ends without an IEND chunk", true},
   {"ImageDataLongerThanTheFile",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       // A length 100000 bytes too long reaches past the end of the file.
       return WithLastImageDataLength(png, chunks, Last(chunks, "IDAT").length + 100000);
    },
    "the file ends inside chunk IDAT", true},
   {"ImageDataLengthOneTooMany",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       // With one byte too many, the data takes the CRC's first byte. The CRC is read one byte
       // late and no longer matches, while the bytes still seem to be there.
       return WithLastImageDataLength(png, chunks, Last(chunks, "IDAT").length + 1);
    },
    "chunk IDAT fails its CRC", true},
   {"ImageDataLengthOverTheFormatsLimit",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       // 0x80000000 is 2^31, one past the largest length the format allows.
       return WithLastImageDataLength(png, chunks, 0x80000000u);
    },
    "chunk IDAT claims a length over 2^31 - 1", true},
   {"HeaderNotFirst",
    [](const std::string& png, const std::vector<ChunkPlace>&) {
       // A tEXt chunk goes between the signature and IHDR, so the first chunk is not IHDR.
       return png.substr(0, 8) + Chunk("tEXt", std::string("Comment\0first", 13)) + png.substr(8);
    },
    "the first chunk is not a 13-byte IHDR", true},
   {"ImageDataEndsBeforeTheLastRowUnderMatchingCrcs",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       const std::string rows = ImageRows(png, chunks);
       // Half the inflated bytes are deflated again under a correct CRC: a valid stream holding
       // 28860 bytes, which is 60 of the 120 rows of 481 bytes.
       return WithImageData(png, chunks, Deflated(rows.substr(0, rows.size() / 2)));
    },
    "the image data ends before its last row", true},
   {"UnknownFilterTypeUnderMatchingCrcs",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       std::string rows = ImageRows(png, chunks);
       // Row 10's filter byte sits at 10 × 481 = 4810. Filter types run from 0 to 4, so 5 is
       // unknown.
       rows.at(kRowBytes * 10) = 5;
       return WithImageData(png, chunks, Deflated(rows));
    },
    "a row of the image data has an unknown filter type", true},
   {"ImageDataNotZlibUnderMatchingCrcs",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       // A correct CRC over 600 bytes that are no zlib stream.
       return WithImageData(png, chunks, std::string(600, 'x'));
    },
    "the image data is not a valid zlib stream", true},
   {"ZlibStreamCutAfterTheLastRowUnderMatchingCrcs",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       const std::string deflated = Deflated(ImageRows(png, chunks));
       // Dropping the last 4 bytes removes the stream's Adler-32 check value, so all rows inflate
       // but the stream never ends.
       return WithImageData(png, chunks, deflated.substr(0, deflated.size() - 4));
    },
    "the image data's zlib stream does not end", true},
};

// Each picture name meets a loader that reads PNG files: loadpng's own
// registration covers ".png" in any case, and "pic" is registered for
// load_png here as a program may register it under any extension.
const char* const kNames[] = {"damaged.png", "DAMAGED.PNG", "damaged.pic"};

// Each test starts Allegro headless and registers two PNG routes: loadpng's own for .png, and
// load_png again under pic. Each test also gets its own TempFolder.
class PngFileCheckTest : public ::testing::Test {
protected:
   TempFolder folder;

   void SetUp() override {
      StartHeadlessAllegro();
      register_png_file_type();
      register_bitmap_file_type("pic", load_png, save_png);
   }

   // A whole PNG of noise, large enough that libpng writes its image data in
   // several IDAT chunks and that a bitmap kept by a failed load is plain in
   // a leak report.
   std::string WholePng() {
      // 24-bit at 160 × 120, matching kRowBytes: 160 pixels of 3 bytes.
      BITMAP* picture = create_bitmap_ex(24, 160, 120);
      std::uint32_t state = 12345;
      for (int y = 0; y < picture->h; ++y) {
         for (int x = 0; x < picture->w; ++x) {
            // A linear congruential generator seeded with 12345, so each run writes the same
            // noise. The three channels come from the state's upper three bytes.
            state = state * 1103515245u + 12345u;
            putpixel(picture, x, y, makecol24(state >> 24, state >> 16 & 0xFF, state >> 8 & 0xFF));
         }
      }
      const std::string path = folder.File("whole.png");
      EXPECT_EQ(save_png(path.c_str(), picture, nullptr), 0);
      destroy_bitmap(picture);
      const std::string png = ReadBytes(path);
      const std::vector<ChunkPlace> chunks = ChunksOf(png);
      // The damages that pick first and last IDAT assume these differ.
      EXPECT_GT(chunks.size(), 3u) << "the image data should span several chunks";
      return png;
   }

};

// Runs once for each entry of kDamages, with the fixture's set-up.
class DamagedPngFile : public PngFileCheckTest, public ::testing::WithParamInterface<Damage> {};

}  // namespace

// Under each name, a whole file passes the check and loads through BitmapHandler at its full size
// and through Resource.
TEST_F(PngFileCheckTest, AWholeFileLoadsByEveryRoute) {
   const std::string png = WholePng();
   for (const char* name : {"whole.png", "WHOLE.PNG", "whole.pic"}) {
      SCOPED_TRACE(name);
      folder.WriteFile(name, png);
      const std::string path = folder.File(name);
      std::string reason;
      EXPECT_TRUE(CheckPngFile(path.c_str(), reason)) << reason;
      LogCapture log;
      BitmapHandler handler;
      ASSERT_TRUE(handler.LoadImage(path.c_str(), nullptr, MEMORY, SOLID));
      EXPECT_EQ(handler.w, 160);
      EXPECT_EQ(handler.h, 120);
      Resource resource(path, RES_TYPE_BITMAP, true, nullptr);
      EXPECT_NE(resource.data, nullptr);
      // The whole log must equal this one line, so no refusal or other line was written on the
      // way.
      EXPECT_EQ(log.Text(), "Acquiring resource : Src = FILE , Type = BITMAP : Loading " + path + " succeeded.\n");
   }
}

// Whole files of every colour type, bit depth and interlacing, at sizes that
// leave some interlace passes empty, pass the check and load.
TEST_F(PngFileCheckTest, WholeFilesOfEveryFormatPassAndLoad) {
   struct Format {
      int width, height, bit_depth, color_type;
      bool interlaced;
   };
   // Sizes of 1 × 1, 64 × 1 and 1 × 64 leave some of Adam7's seven passes with no pixels.
   const Format formats[] = {
      {1, 1, 1, PNG_COLOR_TYPE_GRAY, true},        {3, 5, 2, PNG_COLOR_TYPE_GRAY, true},
      {7, 7, 4, PNG_COLOR_TYPE_PALETTE, true},     {9, 2, 8, PNG_COLOR_TYPE_RGB, true},
      {33, 17, 16, PNG_COLOR_TYPE_RGB_ALPHA, true}, {64, 1, 1, PNG_COLOR_TYPE_PALETTE, true},
      {1, 64, 8, PNG_COLOR_TYPE_RGB_ALPHA, true},  {5, 3, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false},
      {13, 11, 16, PNG_COLOR_TYPE_GRAY, false},    {2, 9, 8, PNG_COLOR_TYPE_PALETTE, false},
      {300, 200, 16, PNG_COLOR_TYPE_RGB, true},    {10, 10, 16, PNG_COLOR_TYPE_GRAY_ALPHA, true},
   };
   for (const Format& f : formats) {
      SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height) + " depth " + std::to_string(f.bit_depth) +
                   " type " + std::to_string(f.color_type) + (f.interlaced ? " interlaced" : ""));
      const std::string path = folder.File("format.png");
      ASSERT_TRUE(WritePng(path, f.width, f.height, f.bit_depth, f.color_type, f.interlaced));
      std::string reason;
      EXPECT_TRUE(CheckPngFile(path.c_str(), reason)) << reason;
      BitmapHandler handler;
      EXPECT_TRUE(handler.LoadImage(path.c_str(), nullptr, MEMORY, SOLID));
      EXPECT_EQ(handler.w, f.width);
      EXPECT_EQ(handler.h, f.height);
   }
}

TEST_P(DamagedPngFile, ADamagedFileIsRefusedByEveryRoute) {
   const Damage& damage = GetParam();
   const std::string png = WholePng();
   const std::string damaged = damage.make(png, ChunksOf(png));
   // A damage that changed nothing would test a whole file, so the test stops here.
   ASSERT_NE(damaged, png);
   for (const char* name : kNames) {
      SCOPED_TRACE(name);
      folder.WriteFile(name, damaged);
      const std::string path = folder.File(name);
      // A file that a PNG loader meets only by its extension: one that does
      // not even start like a PNG file goes to the extension's own loader.
      const bool refused_here = damage.signature_whole || std::string(name).find(".pic") == std::string::npos;
      std::string reason;
      // CheckPngFile itself refuses every damage under every name, including the .pic file that
      // does not start like a PNG.
      EXPECT_FALSE(CheckPngFile(path.c_str(), reason));
      EXPECT_EQ(reason, damage.reason);

      LogCapture log;
      // The handler already holds a 32-bit 3 × 2 bitmap; a failed load must leave that very bitmap
      // and its width.
      BitmapHandler handler(32, 3, 2, Color(), MEMORY, SOLID, nullptr);
      BITMAP* before = handler.bmp;
      EXPECT_FALSE(handler.LoadImage(path.c_str(), nullptr, MEMORY, SOLID));
      EXPECT_EQ(handler.bmp, before);
      EXPECT_EQ(handler.w, 3);
      // Where refused_here is false, the failure is still checked, but no refusal line is looked
      // for.
      if (refused_here) {
         EXPECT_TRUE(log.HasLine("BitmapHandler::LoadImageAtDepth - refused '" + path + "' : " + damage.reason))
            << log.Text();
      }

      log.Clear();
      Resource resource(path, RES_TYPE_BITMAP, true, nullptr);
      // A refused bitmap resource holds neither data nor palette.
      EXPECT_EQ(resource.data, nullptr);
      EXPECT_EQ(resource.palette, nullptr);
      EXPECT_TRUE(log.HasLine("Acquiring resource : Src = FILE , Type = BITMAP : Loading " + path + " failed."))
         << log.Text();
      if (refused_here) {
         EXPECT_TRUE(log.HasLine("Resource::AcquireFromFile - refused '" + path + "' : " + damage.reason))
            << log.Text();
      }
   }
}

// Each instance is named after its damage, for example
// Damages/DamagedPngFile.ADamagedFileIsRefusedByEveryRoute/CutHalfway.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedPngFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

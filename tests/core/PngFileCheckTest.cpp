// A damaged PNG file is refused before loadpng decodes it: loadpng makes the
// whole bitmap first and drops it when libpng then fails, so a decoded
// damaged file would keep its bitmap for the rest of the run. Under the
// sanitizer build such a bitmap fails the program at its end with a leak
// report; the checks below see the refusal itself in any build.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <allegro.h>
#include <loadpng.h>
#include <zlib.h>

#include "core/BitmapHandler.h"
#include "core/PngFileCheck.h"
#include "core/Resource.h"
#include "support/FailingFolder.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

struct ChunkPlace {
   std::string type;
   std::string::size_type offset;  // of its length field
   std::uint32_t length;
};

std::uint32_t ReadBigEndian(const std::string& bytes, std::string::size_type at) {
   std::uint32_t value = 0;
   for (int i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
   }
   return value;
}

void WriteBigEndian(std::string& bytes, std::string::size_type at, std::uint32_t value) {
   for (int i = 3; i >= 0; --i) {
      bytes[at + i] = static_cast<char>(value & 0xFF);
      value >>= 8;
   }
}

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
   const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.data() + 4), 4 + data.size());
   std::string stored(4, '\0');
   WriteBigEndian(stored, 0, static_cast<std::uint32_t>(crc));
   return chunk + stored;
}

const ChunkPlace& Find(const std::vector<ChunkPlace>& chunks, const std::string& type, bool last) {
   for (std::size_t i = 0; i < chunks.size(); ++i) {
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

struct Damage {
   const char* name;
   // The damaged file made from a whole one and its chunks.
   std::string (*make)(const std::string& png, const std::vector<ChunkPlace>& chunks);
   const char* reason;
   // The file still starts with the whole signature.
   bool signature_whole;
};

std::ostream& operator<<(std::ostream& os, const Damage& damage) {
   return os << damage.name;
}

const Damage kDamages[] = {
   {"CutInsideTheSignature", [](const std::string& png, const std::vector<ChunkPlace>&) { return png.substr(0, 5); },
    "the file does not start with the PNG signature", false},
   {"CutInsideTheHeader", [](const std::string& png, const std::vector<ChunkPlace>&) { return png.substr(0, 20); },
    "the file ends inside chunk IHDR", true},
   {"CutInsideTheFirstImageData",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       const ChunkPlace& first = First(chunks, "IDAT");
       return png.substr(0, first.offset + 8 + first.length / 2);
    },
    "the file ends inside chunk IDAT", true},
   {"CutHalfway", [](const std::string& png, const std::vector<ChunkPlace>&) { return png.substr(0, png.size() / 2); },
    "the file ends inside chunk IDAT", true},
   {"CutBetweenChunks",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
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
       damaged.back() ^= 0x01;
       return damaged;
    },
    "chunk IEND fails its CRC", true},
   {"AnotherChunkInPlaceOfTheEnd",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       return png.substr(0, Last(chunks, "IEND").offset) + Chunk("tEXt", std::string("Comment\0cut", 11));
    },
    "the file ends without an IEND chunk", true},
   {"ImageDataLongerThanTheFile",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       const ChunkPlace& data = Last(chunks, "IDAT");
       std::string damaged = png;
       WriteBigEndian(damaged, data.offset, data.length + 100000);
       return damaged;
    },
    "the file ends inside chunk IDAT", true},
   {"ImageDataLengthOneTooMany",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       const ChunkPlace& data = Last(chunks, "IDAT");
       std::string damaged = png;
       WriteBigEndian(damaged, data.offset, data.length + 1);
       return damaged;
    },
    "chunk IDAT fails its CRC", true},
   {"ImageDataLengthOverTheFormatsLimit",
    [](const std::string& png, const std::vector<ChunkPlace>& chunks) {
       std::string damaged = png;
       WriteBigEndian(damaged, Last(chunks, "IDAT").offset, 0x80000000u);
       return damaged;
    },
    "chunk IDAT claims a length over 2^31 - 1", true},
   {"HeaderNotFirst",
    [](const std::string& png, const std::vector<ChunkPlace>&) {
       return png.substr(0, 8) + Chunk("tEXt", std::string("Comment\0first", 13)) + png.substr(8);
    },
    "the first chunk is not a 13-byte IHDR", true},
};

// Each picture name meets a loader that reads PNG files: loadpng's own
// registration covers ".png" in any case, and "pic" is registered for
// load_png here as a program may register it under any extension.
const char* const kNames[] = {"damaged.png", "DAMAGED.PNG", "damaged.pic"};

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
      BITMAP* picture = create_bitmap_ex(24, 160, 120);
      std::uint32_t state = 12345;
      for (int y = 0; y < picture->h; ++y) {
         for (int x = 0; x < picture->w; ++x) {
            state = state * 1103515245u + 12345u;
            putpixel(picture, x, y, makecol24(state >> 24, state >> 16 & 0xFF, state >> 8 & 0xFF));
         }
      }
      const std::string path = folder.File("whole.png");
      EXPECT_EQ(save_png(path.c_str(), picture, nullptr), 0);
      destroy_bitmap(picture);
      const std::string png = ReadBytes(path);
      const std::vector<ChunkPlace> chunks = ChunksOf(png);
      EXPECT_GT(chunks.size(), 3u) << "the image data should span several chunks";
      return png;
   }

};

class DamagedPngFile : public PngFileCheckTest, public ::testing::WithParamInterface<Damage> {};

}  // namespace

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
      EXPECT_EQ(log.Text(), "Acquiring resource : Src = FILE , Type = BITMAP : Loading " + path + " succeeded.\n");
   }
}

TEST_P(DamagedPngFile, ADamagedFileIsRefusedByEveryRoute) {
   const Damage& damage = GetParam();
   const std::string png = WholePng();
   const std::string damaged = damage.make(png, ChunksOf(png));
   ASSERT_NE(damaged, png);
   for (const char* name : kNames) {
      SCOPED_TRACE(name);
      folder.WriteFile(name, damaged);
      const std::string path = folder.File(name);
      // A file that a PNG loader meets only by its extension: one that does
      // not even start like a PNG file goes to the extension's own loader.
      const bool refused_here = damage.signature_whole || std::string(name).find(".pic") == std::string::npos;
      std::string reason;
      EXPECT_FALSE(CheckPngFile(path.c_str(), reason));
      EXPECT_EQ(reason, damage.reason);

      LogCapture log;
      BitmapHandler handler(32, 3, 2, Color(), MEMORY, SOLID, nullptr);
      BITMAP* before = handler.bmp;
      EXPECT_FALSE(handler.LoadImage(path.c_str(), nullptr, MEMORY, SOLID));
      EXPECT_EQ(handler.bmp, before);
      EXPECT_EQ(handler.w, 3);
      if (refused_here) {
         EXPECT_TRUE(log.HasLine("BitmapHandler::LoadImageAtDepth - refused '" + path + "' : " + damage.reason))
            << log.Text();
      }

      log.Clear();
      Resource resource(path, RES_TYPE_BITMAP, true, nullptr);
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

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPngFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

#include "core/PngFileCheck.h"

#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <zlib.h>

#include "core/FileNames.h"
#include "core/Log.h"

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The PNG format caps chunk lengths at 2^31 - 1.
const std::uint32_t kLongestChunk = 0x7FFFFFFFu;

struct FileCloser {
   void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t BigEndian(const unsigned char* bytes) {
   return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
          static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

bool IsChunkType(const unsigned char* type) {
   for (int i = 0; i < 4; ++i) {
      const unsigned char c = type[i];
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
         return false;
      }
   }
   return true;
}

bool SameType(const unsigned char* type, const char* name) {
   return std::memcmp(type, name, 4) == 0;
}

// Reads length bytes of a chunk's data into crc, a piece at a time; false
// when the file ends first.
bool AddChunkData(std::FILE* file, std::uint32_t length, uLong& crc) {
   unsigned char piece[4096];
   while (length > 0) {
      const std::size_t want = length < sizeof piece ? length : sizeof piece;
      const std::size_t got = std::fread(piece, 1, want, file);
      crc = crc32(crc, piece, static_cast<uInt>(got));
      if (got != want) {
         return false;
      }
      length -= static_cast<std::uint32_t>(got);
   }
   return true;
}

// The chunks after the signature, up to and including IEND.
bool CheckChunks(std::FILE* file, std::string& reason) {
   bool first = true;
   bool in_image_data = false;
   bool image_data_done = false;
   for (;;) {
      unsigned char head[8];
      const std::size_t got = std::fread(head, 1, sizeof head, file);
      if (got == 0) {
         reason = "the file ends without an IEND chunk";
         return false;
      }
      if (got != sizeof head) {
         reason = "the file ends inside a chunk's length and type";
         return false;
      }
      const std::uint32_t length = BigEndian(head);
      const unsigned char* type = head + 4;
      if (!IsChunkType(type)) {
         reason = "a chunk has no valid type";
         return false;
      }
      const std::string name(reinterpret_cast<const char*>(type), 4);
      if (length > kLongestChunk) {
         reason = "chunk " + name + " claims a length over 2^31 - 1";
         return false;
      }
      if (first && (!SameType(type, "IHDR") || length != 13)) {
         reason = "the first chunk is not a 13-byte IHDR";
         return false;
      }
      first = false;
      const bool image_data = SameType(type, "IDAT");
      if (image_data && image_data_done) {
         reason = "the IDAT chunks are not in one run";
         return false;
      }
      image_data_done = image_data_done || (in_image_data && !image_data);
      in_image_data = image_data;
      uLong crc = crc32(crc32(0L, Z_NULL, 0), type, 4);
      if (!AddChunkData(file, length, crc)) {
         reason = "the file ends inside chunk " + name;
         return false;
      }
      unsigned char stored[4];
      if (std::fread(stored, 1, sizeof stored, file) != sizeof stored) {
         reason = "the file ends inside chunk " + name + "'s CRC";
         return false;
      }
      if (BigEndian(stored) != static_cast<std::uint32_t>(crc)) {
         reason = "chunk " + name + " fails its CRC";
         return false;
      }
      if (SameType(type, "IEND")) {
         if (length != 0) {
            reason = "the IEND chunk is not empty";
            return false;
         }
         if (!image_data_done) {
            reason = "the file holds no image data";
            return false;
         }
         return true;
      }
   }
}

// The signature, then the chunks.
bool CheckOpenPngFile(std::FILE* file, std::string& reason) {
   unsigned char signature[sizeof kSignature];
   if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
       std::memcmp(signature, kSignature, sizeof kSignature) != 0) {
      reason = "the file does not start with the PNG signature";
      return false;
   }
   return CheckChunks(file, reason);
}

}  // namespace

bool CheckPngFile(const char* path, std::string& reason) {
   const File file(std::fopen(path, "rb"));
   if (!file) {
      reason = std::strerror(errno);
      return false;
   }
   return CheckOpenPngFile(file.get(), reason);
}

BITMAP* LoadPictureFile(const char* path, RGB* palette, const char* caller) {
   PassFileNamesUnconverted();
   const bool png_name = strcasecmp(get_extension(path), "png") == 0;
   File file(std::fopen(path, "rb"));
   if (!file) {
      // load_bitmap fails here too, but for a datafile object named as
      // "file.dat#name", which a PNG loader would read unchecked.
      return png_name ? nullptr : load_bitmap(path, palette);
   }
   // Allegro picks the loader by the extension, and a program may have
   // registered loadpng's under any: the first bytes tell a PNG file too.
   unsigned char start[sizeof kSignature];
   const bool png_start = std::fread(start, 1, sizeof start, file.get()) == sizeof start &&
                          std::memcmp(start, kSignature, sizeof kSignature) == 0;
   if (png_name || png_start) {
      std::string reason;
      std::rewind(file.get());
      if (!CheckOpenPngFile(file.get(), reason)) {
         LogLine(std::string(caller) + " - refused '" + path + "' : " + reason);
         return nullptr;
      }
   }
   file.reset();
   return load_bitmap(path, palette);
}

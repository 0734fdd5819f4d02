#include "core/PngFileCheck.h"

#include <strings.h>

#include <algorithm>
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

// Follows the image data as libpng is going to read it: one zlib stream
// over all IDAT chunks, holding for each row of each interlace pass a filter
// byte (0 to 4) and the row's bytes. libpng refuses data that breaks any of
// this only while it fills the bitmap, which loadpng then drops; CRCs that
// match say only that the chunks arrived as they were written. Keeps the
// first fault found in error and ignores data after it.
class ImageDataCheck {
public:
   ImageDataCheck() = default;
   ~ImageDataCheck() {
      if (started) {
         inflateEnd(&stream);
      }
   }
   ImageDataCheck(const ImageDataCheck&) = delete;
   ImageDataCheck& operator=(const ImageDataCheck&) = delete;

   // Takes the 13 bytes of IHDR; false for a header that describes no image
   // (libpng refuses it before a bitmap is made, but the rows below need it).
   bool Start(const unsigned char* header, std::string& reason);
   void Feed(const unsigned char* data, std::size_t size);
   // After the last IDAT chunk: true when the stream ended after the last row.
   bool Complete(std::string& reason) const;

   std::string error;

private:
   struct Pass {
      std::uint64_t rows;
      std::uint64_t row_bytes;  // without the filter byte
   };
   z_stream stream{};
   bool started = false;
   bool stream_ended = false;
   Pass passes[7] = {};
   int pass_count = 0;
   int pass = 0;
   std::uint64_t rows_left = 0;
   std::uint64_t bytes_left = 0;  // of the current row; 0 before its filter byte

   void TakeRows(const unsigned char* bytes, std::size_t size);
   void NextRow();
};

bool ImageDataCheck::Start(const unsigned char* header, std::string& reason) {
   const std::uint64_t width = BigEndian(header);
   const std::uint64_t height = BigEndian(header + 4);
   const int depth = header[8];
   const int color_type = header[9];
   const bool interlaced = header[12] == 1;
   // The channels of each colour type, and the bit depths it allows.
   int channels = 0;
   bool depth_allowed = false;
   const bool any_depth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
   switch (color_type) {
      case 0: channels = 1; depth_allowed = any_depth; break;
      case 2: channels = 3; depth_allowed = depth == 8 || depth == 16; break;
      case 3: channels = 1; depth_allowed = any_depth && depth != 16; break;
      case 4: channels = 2; depth_allowed = depth == 8 || depth == 16; break;
      case 6: channels = 4; depth_allowed = depth == 8 || depth == 16; break;
      default: break;
   }
   if (width == 0 || height == 0 || width > kLongestChunk || height > kLongestChunk || !depth_allowed ||
       header[10] != 0 || header[11] != 0 || header[12] > 1) {
      reason = "the IHDR chunk describes no valid image";
      return false;
   }
   // Adam7: where each pass starts and how far apart its pixels lie.
   const std::uint64_t x0[7] = {0, 4, 0, 2, 0, 1, 0};
   const std::uint64_t dx[7] = {8, 8, 4, 4, 2, 2, 1};
   const std::uint64_t y0[7] = {0, 0, 4, 0, 2, 0, 1};
   const std::uint64_t dy[7] = {8, 8, 8, 4, 4, 2, 2};
   for (int i = 0; i < (interlaced ? 7 : 1); ++i) {
      const std::uint64_t w = interlaced ? (width > x0[i] ? (width - x0[i] + dx[i] - 1) / dx[i] : 0) : width;
      const std::uint64_t h = interlaced ? (height > y0[i] ? (height - y0[i] + dy[i] - 1) / dy[i] : 0) : height;
      // A pass without pixels has no rows in the data, not even filter bytes.
      if (w > 0 && h > 0) {
         passes[pass_count++] = {h, (w * channels * depth + 7) / 8};
      }
   }
   rows_left = passes[0].rows;
   started = inflateInit(&stream) == Z_OK;
   if (!started) {
      reason = "no memory to check the image data";
   }
   return started;
}

void ImageDataCheck::NextRow() {
   if (--rows_left == 0 && ++pass < pass_count) {
      rows_left = passes[pass].rows;
   }
}

void ImageDataCheck::TakeRows(const unsigned char* bytes, std::size_t size) {
   std::size_t at = 0;
   // Bytes past the last row are left to libpng, which only warns of them.
   while (at < size && pass < pass_count) {
      if (bytes_left == 0) {
         if (bytes[at] > 4) {
            error = "a row of the image data has an unknown filter type";
            return;
         }
         ++at;
         bytes_left = passes[pass].row_bytes;
         continue;
      }
      const std::uint64_t take = std::min<std::uint64_t>(bytes_left, size - at);
      at += static_cast<std::size_t>(take);
      bytes_left -= take;
      if (bytes_left == 0) {
         NextRow();
      }
   }
}

void ImageDataCheck::Feed(const unsigned char* data, std::size_t size) {
   if (!error.empty() || stream_ended) {
      return;
   }
   unsigned char out[4096];
   stream.next_in = const_cast<Bytef*>(data);
   stream.avail_in = static_cast<uInt>(size);
   do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      const int result = inflate(&stream, Z_NO_FLUSH);
      TakeRows(out, sizeof out - stream.avail_out);
      if (result == Z_STREAM_END) {
         stream_ended = true;
         return;
      }
      if (result == Z_BUF_ERROR) {
         return;  // all input taken; the next chunk goes on
      }
      if (result != Z_OK) {
         error = "the image data is not a valid zlib stream";
         return;
      }
   } while (error.empty() && (stream.avail_in > 0 || stream.avail_out == 0));
}

bool ImageDataCheck::Complete(std::string& reason) const {
   if (!error.empty()) {
      reason = error;
   } else if (pass < pass_count) {
      reason = "the image data ends before its last row";
   } else if (!stream_ended) {
      reason = "the image data's zlib stream does not end";
   }
   return reason.empty();
}

// Reads length bytes of a chunk's data into crc, a piece at a time, handing
// them to image when it is given; false when the file ends first.
bool AddChunkData(std::FILE* file, std::uint32_t length, uLong& crc, ImageDataCheck* image) {
   unsigned char piece[4096];
   while (length > 0) {
      const std::size_t want = length < sizeof piece ? length : sizeof piece;
      const std::size_t got = std::fread(piece, 1, want, file);
      crc = crc32(crc, piece, static_cast<uInt>(got));
      if (image) {
         image->Feed(piece, got);
      }
      if (got != want) {
         return false;
      }
      length -= static_cast<std::uint32_t>(got);
   }
   return true;
}

// The chunks after the signature, up to and including IEND.
bool CheckChunks(std::FILE* file, std::string& reason) {
   ImageDataCheck image;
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
      const bool header = SameType(type, "IHDR");
      if (first != header || (header && length != 13)) {
         reason = first ? "the first chunk is not a 13-byte IHDR" : "the file has a second IHDR chunk";
         return false;
      }
      const bool image_data = SameType(type, "IDAT");
      if (image_data && image_data_done) {
         reason = "the IDAT chunks are not in one run";
         return false;
      }
      image_data_done = image_data_done || (in_image_data && !image_data);
      in_image_data = image_data;
      uLong crc = crc32(crc32(0L, Z_NULL, 0), type, 4);
      unsigned char header_bytes[13];
      bool whole;
      if (header) {
         whole = std::fread(header_bytes, 1, sizeof header_bytes, file) == sizeof header_bytes;
         crc = crc32(crc, header_bytes, sizeof header_bytes);
      } else {
         whole = AddChunkData(file, length, crc, image_data ? &image : nullptr);
      }
      if (!whole) {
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
      // Only a chunk that arrived whole says something about the image.
      if (header && !image.Start(header_bytes, reason)) {
         return false;
      }
      if (image_data && !image.error.empty()) {
         reason = image.error;
         return false;
      }
      first = false;
      if (SameType(type, "IEND")) {
         if (length != 0) {
            reason = "the IEND chunk is not empty";
            return false;
         }
         if (!image_data_done) {
            reason = "the file holds no image data";
            return false;
         }
         return image.Complete(reason);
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

/*
 * Reads little- and big-endian integers from a byte buffer through Take, which returns a pointer
 * to the next bytes or null; a read that gets null yields 0.
 */
#include "core/pictures/ByteReader.h"

// A null buffer counts as empty, so Seek then accepts only offset 0.
ByteReader::ByteReader(const unsigned char* data, std::size_t size) : data(data), size(data ? size : 0) {}

bool ByteReader::Seek(std::uint64_t offset) {
   // An offset equal to size is accepted and leaves the position at the end; once failed, every
   // later Seek fails.
   if (failed || offset > size) {
      failed = true;
      return false;
   }
   position = static_cast<std::size_t>(offset);
   return true;
}

bool ByteReader::Skip(std::uint64_t count) {
   // A zero count succeeds unless the reader has already failed, whatever Take returns for it.
   return Take(count) != nullptr || (count == 0 && !failed);
}

std::uint16_t ByteReader::Le16() {
   const unsigned char* b = Take(2);
   // Bytes 0x34 0x12 give 0x1234.
   return b ? static_cast<std::uint16_t>(b[0] | b[1] << 8) : 0;
}

std::uint32_t ByteReader::Le32() {
   const unsigned char* b = Take(4);
   return b ? static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                 static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24
            : 0;
}

std::uint16_t ByteReader::Be16() {
   const unsigned char* b = Take(2);
   // Bytes 0x12 0x34 give 0x1234.
   return b ? static_cast<std::uint16_t>(b[0] << 8 | b[1]) : 0;
}

std::uint32_t ByteReader::Be32() {
   const unsigned char* b = Take(4);
   return b ? static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
                 static_cast<std::uint32_t>(b[2]) << 8 | static_cast<std::uint32_t>(b[3])
            : 0;
}

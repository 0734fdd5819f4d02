#ifndef CORE_BYTEREADER_H
#define CORE_BYTEREADER_H

#include <cstddef>
#include <cstdint>

// Reads the fields of a file held in memory, never past its end. Every read
// that would pass the end fails, yields 0 (or null) and marks the reader
// failed for good, so a reader of a format can take a whole header field by
// field and ask Failed() once afterwards. Offsets and lengths are checked
// without overflow, whatever a file claims.
class ByteReader {
public:
   ByteReader(const unsigned char* data, std::size_t size);

   std::size_t Size() const { return size; }
   std::size_t Position() const { return position; }
   std::size_t Remaining() const { return size - position; }
   bool Failed() const { return failed; }

   // Moves to offset; fails past the end (the end itself is allowed).
   bool Seek(std::uint64_t offset);
   bool Skip(std::uint64_t count);

   std::uint8_t U8();
   std::uint16_t Le16();
   std::uint32_t Le32();
   std::uint16_t Be16();
   std::uint32_t Be32();
   // The next count bytes, and the position moves past them; null (and
   // failed) when fewer remain.
   const unsigned char* Take(std::uint64_t count);
   // The bytes from the position to the end, Remaining() of them, without
   // moving: for a reader that walks coded data itself, checking each byte
   // against that end, and then Skips what it used.
   const unsigned char* Rest() const { return data + position; }

private:
   const unsigned char* data;
   std::size_t size;
   std::size_t position = 0;
   bool failed = false;
};

// Take and U8 are defined here, where a reader's loops over packets and
// codes can have them inline: a call for each byte cost a large picture
// more than its decoding.
inline const unsigned char* ByteReader::Take(std::uint64_t count) {
   if (failed || count > Remaining()) {
      failed = true;
      return nullptr;
   }
   const unsigned char* taken = data + position;
   position += static_cast<std::size_t>(count);
   return taken;
}

inline std::uint8_t ByteReader::U8() {
   const unsigned char* b = Take(1);
   return b ? b[0] : 0;
}

#endif

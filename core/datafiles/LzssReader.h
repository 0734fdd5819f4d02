#ifndef CORE_LZSSREADER_H
#define CORE_LZSSREADER_H

#include <cstddef>
#include <cstdint>
#include <string>

// Unpacks one LZSS stream as Allegro's packfiles pack it (datafiles packed
// whole after "slh!", and objects packed one by one): a ring of 4096 bytes
// written from position 4078, its first 4078 bytes zero; flag bytes read
// from the lowest bit, a set bit for one literal byte, a clear bit for a
// reference of two bytes a, b to ring position a | (b & 0xF0) << 4 and
// (b & 0x0F) + 3 bytes.
//
// The stream runs to the end of packed (a flag byte's unused bits at the
// end are allowed). The bytes are appended to unpacked. False with reason
// when the stream would unpack to more than max_bytes, ends inside a
// reference, or refers to one of the ring's last 18 bytes before anything
// was written there: Allegro never clears those, so what it would unpack
// there is whatever its memory held.
bool UnpackLzss(const unsigned char* packed, std::size_t size, std::uint64_t max_bytes, std::string& unpacked,
                std::string& reason);

// The most bytes a stream of size packed bytes can unpack to: every two
// bytes a reference of 18, after a flag byte for each eight.
std::uint64_t MostLzssBytes(std::uint64_t size);

#endif

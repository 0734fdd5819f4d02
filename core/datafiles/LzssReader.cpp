/*
 * Unpacks one LZSS stream by replaying it through a zeroed 4096-byte ring, appending each output
 * byte both to the caller's string and to the ring so later references can copy it. On any failure
 * the string is cut back to its length at entry, keeping what it held before.
 */
#include "core/datafiles/LzssReader.h"

#include <array>
#include <new>

namespace {

constexpr std::size_t kRingSize = 4096;
constexpr std::size_t kLongest = 18;
constexpr std::size_t kShortest = 3;
constexpr std::size_t kStart = kRingSize - kLongest;

}  // namespace

std::uint64_t MostLzssBytes(std::uint64_t size) {
   // Eight references (16 bytes) after one flag byte give 8 * 18 bytes:
   // at most 9 bytes out for each byte in, and one partial group more.
   return size * 9 + kLongest;
}

bool UnpackLzss(const unsigned char* packed, std::size_t size, std::uint64_t max_bytes, std::string& unpacked,
                std::string& reason) {
   std::array<unsigned char, kRingSize> ring{};
   std::size_t r = kStart;
   // Bytes written so far; below kLongest, the ring's tail past kStart is
   // partly unwritten.
   std::uint64_t written = 0;
   // Every failure resizes back to this, so earlier contents survive.
   const std::size_t base = unpacked.size();
   std::size_t at = 0;
   unsigned flags = 0;
   int flag_bits = 0;
   try {
      while (at < size) {
         // The loop test is rechecked after each flag byte, so unused flag bits at the end of the
         // input stop cleanly.
         if (flag_bits == 0) {
            flags = packed[at++];
            flag_bits = 8;
            continue;
         }
         const bool literal = (flags & 1) != 0;
         flags >>= 1;
         --flag_bits;
         std::size_t from = 0;
         std::size_t count = 1;
         unsigned char byte = 0;
         if (literal) {
            byte = packed[at++];
         } else {
            if (size - at < 2) {
               unpacked.resize(base);
               reason = "the packed data ends inside a reference";
               return false;
            }
            const unsigned a = packed[at];
            const unsigned b = packed[at + 1];
            at += 2;
            // For example, a = 0x34 and b = 0x5A give from = 0x534 and count = 0xA + 3 = 13.
            from = a | (b & 0xF0) << 4;
            count = (b & 0x0F) + kShortest;
         }
         // The whole reference is checked before any of it is copied, so output never passes
         // max_bytes.
         if (written + count > max_bytes) {
            unpacked.resize(base);
            reason = "the packed data unpacks to more than " + std::to_string(max_bytes) + " bytes";
            return false;
         }
         for (std::size_t k = 0; k < count; ++k) {
            if (!literal) {
               // The mask wraps a reference running past 4095 back to position 0.
               const std::size_t p = (from + k) & (kRingSize - 1);
               // With written = 2, p = 4080 gives 4080 - 4078 = 2, which is not yet written, so it
               // is refused.
               if (written < kLongest && p >= kStart && p - kStart >= written) {
                  unpacked.resize(base);
                  reason = "the packed data refers to bytes before its start";
                  return false;
               }
               byte = ring[p];
            }
            unpacked.push_back(static_cast<char>(byte));
            ring[r] = byte;
            r = (r + 1) & (kRingSize - 1);
            ++written;
         }
      }
   } catch (const std::bad_alloc&) {
      unpacked.resize(base);
      reason = "not enough memory to unpack the datafile";
      return false;
   }
   return true;
}

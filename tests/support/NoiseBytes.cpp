/*
 * Fills strings with Noise bytes; one Noise can be passed across several calls to continue its
 * sequence.
 */
#include "support/NoiseBytes.h"

void AppendNoise(std::string& bytes, Noise& noise, std::size_t count) {
   // A count of zero appends nothing; reserving avoids repeated growth.
   bytes.reserve(bytes.size() + count);
   for (std::size_t i = 0; i < count; ++i) {
      bytes += static_cast<char>(noise.Next());
   }
}

std::string NoiseBytes(std::uint32_t seed, std::size_t count) {
   Noise noise(seed);
   std::string bytes;
   AppendNoise(bytes, noise, count);
   return bytes;
}

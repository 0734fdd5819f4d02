#ifndef TESTS_SUPPORT_NOISE_H
#define TESTS_SUPPORT_NOISE_H

#include <cstdint>

// Bytes that look random but are the same on every run, for the contents of
// test files: the same seed gives the same bytes.
class Noise {
public:
   explicit Noise(std::uint32_t seed);
   // The next byte, 0 to 255.
   unsigned Next();

private:
   std::uint32_t state;
};

#endif

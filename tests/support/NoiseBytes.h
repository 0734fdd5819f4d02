#ifndef TESTS_SUPPORT_NOISEBYTES_H
#define TESTS_SUPPORT_NOISEBYTES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/Noise.h"

// Runs of Noise's bytes for the parts of test files that hold no meaning of
// their own: colour tables, rows of pixels, the body of an object.

// Appends the next count bytes of noise to bytes, so that one generator can
// fill parts with other bytes between them (a row's padding, a colour
// table's unused fourth byte).
void AppendNoise(std::string& bytes, Noise& noise, std::size_t count);

// The first count bytes of Noise(seed).
std::string NoiseBytes(std::uint32_t seed, std::size_t count);

#endif

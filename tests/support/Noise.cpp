/*
 * A linear congruential generator that wraps modulo 2^32.
 */
#include "support/Noise.h"

Noise::Noise(std::uint32_t seed) : state(seed * 2654435761u + 1) {}

unsigned Noise::Next() {
   state = state * 1664525u + 1013904223u;
   // The top 8 bits of the state, so 0 to 255.
   return state >> 24;
}

#ifndef CORE_SATURATE_H
#define CORE_SATURATE_H

// Places and sizes reach the library as any int (a program's arithmetic, a
// file, a drag far off the screen), and a sum of two of them need not fit:
// signed overflow is undefined, and in practice wraps to the far side of the
// plane. Such sums are worked out in 64 bits, where two or three ints always
// fit, and brought back here: past either end of the int range they stop at
// INT_MAX or INT_MIN.
int SaturateToInt(long long value);

#endif

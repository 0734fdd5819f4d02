#ifndef CORE_PCXREADER_H
#define CORE_PCXREADER_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/pictures/PictureReader.h"

// Reads a PCX file held whole in data (a PictureReader). It reads what
// Allegro's own PCX loader reads, as it reads it: 8 bits a plane, in one
// plane (an 8-bit picture of the file's indices) or three (red, green and
// blue planes of each line, into a 24-bit picture); the sides are
// xmax - xmin + 1 and ymax - ymin + 1; each line holds bytes-per-line bytes
// a plane, odd or even, of which the bytes past the width are padding. The
// pixel data is run-length coded (a byte 0xC0 | n repeats the next byte n
// times; n may be 0) whatever the encoding byte says, except for an
// encoding byte of 0, which says the lines are stored as they are and are
// read so. A run may pass from one plane of a line into the next.
//
// An 8-bit picture's palette is the 256 colours that follow the first 0x0C
// byte after the pixel data; without that marker, the 16 colours of the
// header fill the first entries and the others are black (Allegro leaves
// those as they were). A 24-bit picture gets Allegro's 3-3-2 palette, or,
// where it is to be converted to 8 bits, the header's 16 colours over the
// caller's palette, as Allegro leaves them for the conversion. The
// manufacturer and version bytes are not looked at, as Allegro does not.
//
// Refused, with reason: another bit count a plane or plane count (1-, 2-
// and 4-bit files, and four planes); a header cut short; a size that is no
// size or is past limits; lines of fewer bytes than the width; pixel data
// that ends before the last line, or a run that passes the end of its line
// (each line is coded on its own); a palette marker followed by fewer than
// 768 bytes.
bool ReadPcx(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason);

#endif

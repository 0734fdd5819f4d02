#ifndef CORE_BMPREADER_H
#define CORE_BMPREADER_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/PictureReader.h"

// Reads a BMP file held whole in data (a PictureReader). It reads what
// Allegro's own BMP loader reads, as it reads it: the OS/2 (12-byte) and
// Windows (40-byte) info headers, stored bottom-up; 1, 4 and 8 bits a pixel
// into an 8-bit picture of the file's indices, uncompressed or RLE (RLE8
// at 8 bits, RLE4 at 4); 16 bits a pixel as 5-5-5 into a 16-bit picture;
// 24 and 32 bits into pictures of those depths (a 32-bit file's fourth
// byte is not alpha); and BI_BITFIELDS files whose masks are 5-5-5 or 5-6-5
// (16 bits a pixel, into 15- and 16-bit pictures) or 8-8-8 (32 bits).
//
// The palette, as Allegro's loader leaves it: the colour table (every
// entry before the pixel data, up to 256, but none in a bit-field file)
// fills its first entries and the others keep what the caller had; a
// true-colour picture then gets Allegro's 3-3-2 palette, unless Allegro's
// colour conversion as it stands takes it to 8 bits, which makes its own
// palette on top of the one given. The palette is changed only for a file
// read whole.
//
// The pixel data is read from the offset the file header gives, and every
// size, offset and RLE code is checked against the file and the picture.
// Refused, with reason: another signature, header size, bit count or
// compression, or bit masks; a paletted file whose header counts more than
// 256 colours; a top-down picture (negative height); pixel data that
// starts inside the headers or past the end of the file, or ends before
// the last pixel (only the last row's padding may be missing, as some
// writers leave it out); an RLE run, copy or move that passes the end of
// its row, padding included, or the top of the picture, and RLE data that
// ends before the picture does; a size past limits. RLE pixels that run on
// into a row's padding, as some writers write them, are dropped.
bool ReadBmp(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason);

#endif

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
// (16 bits a pixel, into 15- and 16-bit pictures) or 8-8-8 (32 bits). The
// colour table, up to 256 entries, fills the palette's first entries (the
// others are left as they are) for a paletted file; a true-colour file gets
// Allegro's 3-3-2 palette.
//
// The pixel data is read from the offset the file header gives, and every
// size, offset and RLE code is checked against the file and the picture.
// Refused, with reason: another signature, header size, bit count or
// compression; a top-down picture (negative height); pixel data that
// starts inside the headers or past the end of the file, or ends before
// the last pixel (only the last row's padding may be missing, as some
// writers leave it out); an RLE run, absolute run or delta that passes its
// row or leaves the picture, and RLE data that ends before the picture
// does; a size past limits.
bool ReadBmp(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason);

#endif

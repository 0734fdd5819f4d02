#ifndef CORE_BMPREADER_H
#define CORE_BMPREADER_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/pictures/PictureReader.h"

// Reads a BMP file held whole in data (a PictureReader). Every file that
// Allegro's own BMP loader reads comes out as it reads it; beside those, the
// BMP files of today's writers.
//
// Read: the OS/2 1.x (12-byte) info header, the OS/2 2.x ones (16 to 64
// bytes, fields past a short one's end taken as 0) and the Windows ones of
// 40, 52, 56, 108 (V4) and 124 (V5) bytes, whose colour-space and profile
// fields are ignored; rows stored bottom-up, or top-down (negative height)
// when uncompressed. 1, 2, 4 and 8 bits a pixel make an 8-bit picture of
// the file's indices, uncompressed or RLE (RLE8 at 8 bits, RLE4 at 4);
// uncompressed 16 bits a pixel are 5-5-5, scaled into a 16-bit picture; 24
// and 32 bits go into pictures of those depths (a 32-bit file's fourth byte
// is not alpha). Bit fields (BI_BITFIELDS, BI_ALPHABITFIELDS, masks after
// a 40-byte header or inside a longer one) at 16 or 32 bits: 5-5-5 and
// 5-6-5 into 15- and 16-bit pictures as they are, 8-8-8 into a 32-bit one,
// any other masks (each one run of bits) with each channel scaled to 8 bits
// by repeating its bits, as Allegro scales 5 and 6 bits, into a 32-bit
// picture. An alpha mask makes the picture's alpha (has_alpha), as a 32-bit
// TGA file's fourth byte does.
//
// The palette, as Allegro's loader leaves it: the colour table (the entries
// between the headers and the pixel data, the first 256 of a longer one,
// but none in a bit-field file) fills its first entries and the others keep
// what the caller had; a true-colour picture then gets Allegro's 3-3-2
// palette, unless Allegro's colour conversion as it stands takes it to 8
// bits, which makes its own palette on top of the one given. The palette is
// changed only for a file read whole.
//
// The pixel data is read from the offset the file header gives, and every
// size, offset and RLE code is checked against the file and the picture.
// Refused, with reason: another signature or header size; compression it
// does not decode (JPEG or PNG inside the BMP file, OS/2 Huffman 1D and
// RLE24, and unknown codes, each named); 64 bits a pixel and other bit
// counts; bit masks that are 0 for a colour, not one run of bits, overlap,
// or pass the pixel's bits; RLE data stored top-down; a paletted file whose
// header counts more than 256 colours and more than its colour table holds;
// pixel data that starts inside the headers or past the end of the file, or
// ends before the last pixel (only the last row's padding may be missing,
// as some writers leave it out); an RLE run, copy or move that passes the
// end of its row, padding included, or the top of the picture, and RLE data
// that ends before the picture does; a size past limits. RLE pixels that
// run on into a row's padding, as some writers write them, are dropped.
bool ReadBmp(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason);

#endif

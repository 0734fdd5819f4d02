#ifndef CORE_PNGREADER_H
#define CORE_PNGREADER_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/pictures/PictureReader.h"

// PNG files, decoded by libpng from the bytes in memory, in one pass.
//
// A picture comes out as loadpng's load_png gives it: a paletted file at 8
// bits with its indices, its palette in palette (entries past the file's
// set to black); any other at 24 bits, or at 32 bits with alpha where the
// file has an alpha channel or a tRNS chunk, its byte order as the current
// pixel format packs red and blue, and palette filled with the 3-3-2
// palette. 16-bit samples are cut to 8 bits, grey becomes RGB, and the
// screen gamma of _png_screen_gamma is applied as loadpng applies it (0.0
// none; -1.0 the SCREEN_GAMMA environment variable, or 2.2; any other value
// as it is) against the file's gAMA (or sRGB) chunk.
//
// Whatever libpng fails on, at any point, refuses the file with libpng's
// message as reason, and nothing is kept: the bitmap is made only after the
// header was read, through CreatePictureBitmap (so a header past the cap is
// refused before anything is allocated), and destroyed when libpng fails
// later. What libpng only warns about (a damaged ancillary chunk, data after
// the last row) is read as libpng reads it, silently. A chunk whose length
// passes the end of the file is refused as soon as its header is read,
// before libpng makes room for it.
bool ReadPng(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason);

#endif

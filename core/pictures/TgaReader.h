#ifndef CORE_TGAREADER_H
#define CORE_TGAREADER_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/pictures/PictureReader.h"

// Reads a TGA file held whole in data, as Allegro's load_tga reads the
// files it can (the PictureReader entry; see core/pictures/PictureReader.h):
//
// - colour-mapped (image type 1, or 9 run-length encoded) with 8-bit
//   indices: an 8-bit picture of the file's indices; map entry i of 15, 16,
//   24 or 32 bits goes to palette entry "first entry" + i, the other
//   palette entries are left as they are;
// - true colour (2, or 10) of 15, 16, 24 or 32 bits without a colour map:
//   a picture of 15 (for 15 and 16), 24 or 32 bits, has_alpha at 32 bits
//   (each pixel's fourth byte); the palette gets generate_332_palette,
//   unless Allegro's colour conversion takes the picture to 8 bits as it
//   stands (then, as in Allegro's loader, the conversion makes the palette
//   out of the caller's);
// - grey (3, or 11) of 8 bits without a colour map: an 8-bit picture of the
//   grey levels, the palette a ramp of all 256 greys.
//
// Rows run bottom to top unless descriptor bit 5 says top to bottom, and
// right to left when bit 4 says so; the image ID field, the origin fields
// and anything after the pixel data are skipped.
//
// Nothing in the header is trusted. Refused, with a reason, nothing kept and
// the palette untouched: any other image type, colour-map type or pixel
// size; a colour map of other entry sizes, that is empty, or that passes
// entry 255; a pixel whose index lies outside the colour map; a run-length
// packet that passes the end of its row (or of the picture); a picture past
// limits; and a file that ends before any of its parts does.
bool ReadTga(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason);

#endif

#ifndef CORE_LBMREADER_H
#define CORE_LBMREADER_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/pictures/PictureReader.h"

// Reads an IFF picture file (.lbm) held whole in data (a PictureReader):
// a FORM of type ILBM (bit planes) or PBM (one byte a pixel) holding a
// bitmap header (BMHD), a colour map (CMAP) and the pixels (BODY), in
// chunks padded to an even length and in any order but BMHD before BODY.
// It reads what Allegro's own loader reads, as it reads it: 1 to 8 planes,
// uncompressed or ByteRun1, into an 8-bit picture of the file's indices;
// each row of each plane is coded on its own and holds the width rounded
// up to 16 bits (a PBM row: the width rounded up to an even byte count).
// The palette gets the colour map's colours and black after them (Allegro
// leaves the last 64 entries as they were). The first BMHD and BODY count,
// and the last CMAP before the BODY or, when none precedes it, the first
// after it.
//
// Where Allegro reads a valid file wrongly or not at all, it is read as
// the format means it: a mask plane after each row's planes (masking 1) is
// passed over; the bits past the width in a row's last word are padding
// (Allegro ORs them into the next row); a 6-plane extra-half-brite picture
// (CAMG) gets the half bright colours at entries 32 to 63; a
// hold-and-modify picture (CAMG, 5 to 8 planes) is decoded into a 24-bit
// picture, with the palette of a true-colour picture; the pad byte of an
// odd chunk, chunks before the BMHD, a longer BMHD and a CMAP whose length
// is not a multiple of 3 are taken as IFF allows.
//
// Refused, with reason: another container or FORM type; a chunk that
// passes the end of the file or of its FORM, or a FORM that passes the end
// of the file; no BMHD, CMAP or BODY, or a BODY before the BMHD; a BMHD
// shorter than 20 bytes; no planes or more than 8, another compression, a
// hold-and-modify picture of fewer than 5 planes; a colour map of more
// than 256 colours; a size that is no size or is past limits; a BODY that
// ends before the last row, or a ByteRun1 run that passes the end of its
// row.
bool ReadLbm(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason);

#endif

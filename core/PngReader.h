#ifndef CORE_PNGREADER_H
#define CORE_PNGREADER_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/PictureReader.h"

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

// Registers the library's reader for PNG objects of Allegro datafiles, type
// DAT_ID('P','N','G',' ') (the type loadpng registers for them), in place of
// any reader registered for that type before, loadpng's included. An object
// is read by ReadPng and converted to the current colour depth as load_png
// converts it. The registration is Allegro's, for the whole program: it
// stays for the rest of the program, for every load_datafile (the
// program's own calls included), until something registers another reader
// for that type.
//
// A damaged object is refused, with the log line "load_datafile - refused a
// PNG object : <reason>". Allegro's load_datafile frees its list of objects
// twice when a reader returns no object, which ends the program; so the
// reader hands Allegro an empty 1 x 1 bitmap in its place and counts the
// refusal (RefusedPngDatafileObjects). Resource checks that count and fails
// the whole load, keeping nothing; a program that calls load_datafile
// itself gets the datafile with that empty bitmap in place of the picture.
void RegisterPngDatafileObject();

// How many PNG objects of datafiles this thread's load_datafile calls have
// refused so far: a load that changed it read a damaged object.
unsigned long RefusedPngDatafileObjects();

#endif

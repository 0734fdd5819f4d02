#ifndef CORE_PNGFILECHECK_H
#define CORE_PNGFILECHECK_H

#include <string>

#include <allegro.h>

// loadpng makes the whole bitmap before libpng reads the image data, and
// when libpng then meets damage (a file cut short, a chunk whose CRC does not
// match, a missing end) loadpng returns null without destroying that bitmap:
// each failed load of a large damaged file keeps megabytes for the rest of
// the run. So the library reads a PNG file through once before it is
// decoded, in small pieces and keeping nothing, and refuses a damaged one.

// True when the file at path is a whole PNG file: the signature, an IHDR
// chunk of 13 bytes first that describes an image, every chunk's length
// within the file and its CRC matching, the image data (IDAT) in one run
// holding one zlib stream that ends after the last row, each row with a
// known filter type, and an IEND chunk closing it. Otherwise false, with
// reason saying what is wrong ("the file ends inside chunk IDAT"). The file
// is read in small pieces; nothing is kept.
bool CheckPngFile(const char* path, std::string& reason);

// load_bitmap(path, palette), with the loaders the program registered, but a
// damaged PNG file is refused before any loader sees it: null, and the log
// line "<caller> - refused '<path>' : <reason>". A file is taken for a PNG
// by its extension (any case) or by its first bytes, so a program that
// registered loadpng under another extension is covered too. A ".png" file
// that cannot be opened gives null without a line, as load_bitmap would.
BITMAP* LoadPictureFile(const char* path, RGB* palette, const char* caller);

#endif

#ifndef TESTS_SUPPORT_PICTURECOMPARISON_H
#define TESTS_SUPPORT_PICTURECOMPARISON_H

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

#include <allegro.h>

#include "core/pictures/PictureReader.h"

// Checks shared by the tests of the picture file readers: a valid file is
// read exactly as Allegro's (or loadpng's) own loader reads it, and a
// damaged one is refused with its reason and nothing kept.

// An Allegro loader of one format: load_bmp, load_tga, load_png, ...
using AllegroLoader = BITMAP* (*)(const char* path, RGB* palette);

// Writes bytes to a private temporary file named with extension, reads it
// with loader and through DecodeImage (the library's reader), both at the
// file's own depth (COLORCONV_NONE), and expects the same depth, size and
// pixels, and for an 8-bit picture the same palette entries. Both must read
// the file.
void ExpectReadAsAllegroReads(const std::string& bytes, const char* extension, AllegroLoader loader);

// The same file through LoadImageFile and through loader, with Allegro's
// colour conversion and colour depth as they stand (set by the caller):
// the same picture and palette come out. Without a palette both are given
// null, and only the pictures are compared.
enum class PaletteGiven { YES, NO };
void ExpectLoadedAsAllegroLoads(const std::string& bytes, const char* extension, AllegroLoader loader,
                                PaletteGiven given = PaletteGiven::YES);

// Allegro's colour depth, colour conversion and current palette as they
// were when the object dies, for a test that changes them: the next test
// of the process must not load at a depth or through a palette left over.
class ColourSettingsKept {
public:
   ColourSettingsKept();
   ~ColourSettingsKept();
   ColourSettingsKept(const ColourSettingsKept&) = delete;
   ColourSettingsKept& operator=(const ColourSettingsKept&) = delete;

private:
   int depth;
   int conversion;
   PALETTE palette;
};

// ExpectLoadedAsAllegroLoads at every colour depth (8, 15, 16, 24 and 32
// bits), each with every colour conversion of conversions, palette
// selected: at 8 bits a true-colour picture is matched to the palette in
// force. Depth, conversion and palette are put back afterwards.
void ExpectLoadedAsAllegroLoadsAtEveryDepth(const std::string& bytes, const char* extension, AllegroLoader loader,
                                            std::initializer_list<int> conversions = {COLORCONV_TOTAL},
                                            const RGB* palette = default_palette);

// The picture of bytes as DecodeImage reads it (at the file's own depth)
// into palette, with the library's limits: it must be read, and without
// alpha.
BitmapPtr DecodeOpaque(const std::string& bytes, const char* extension, RGB* palette);

// DecodeImage refuses bytes cut at every length shorter than the whole,
// with a reason and no picture, but for the lengths at which readable_at
// holds, which it reads.
void ExpectEveryCutRefusedBut(const std::string& bytes, const char* extension,
                              const std::function<bool(std::size_t size)>& readable_at);

// DecodeImage refuses bytes (with limits) and its reason contains
// reason_part; LoadImageFile refuses the file too and logs
// "<caller> - refused '<path>' : <reason>".
void ExpectRefused(const std::string& bytes, const char* extension, const std::string& reason_part,
                   const PictureLimits& limits = PictureLimits());

// Little- and big-endian fields for tests that build files byte by byte.
void AppendLe16(std::string& bytes, unsigned value);
void AppendLe32(std::string& bytes, unsigned long value);
void AppendBe16(std::string& bytes, unsigned value);
void AppendBe32(std::string& bytes, unsigned long value);

#endif

#ifndef TESTS_SUPPORT_SAVEDBYTES_H
#define TESTS_SUPPORT_SAVEDBYTES_H

#include <string>

#include <allegro.h>

// A picture file as a saver writes it, for the readers' tests to read back
// and compare with what Allegro's own loader makes of the same file.

// An Allegro saver of one format: save_bmp, save_tga, save_pcx, ...
using AllegroSaver = int (*)(const char* path, BITMAP* bmp, const RGB* palette);

// The bytes save writes for bmp and palette, through a private temporary
// file named with extension (some savers go by it). Empty, and the test
// failed, when the save fails.
std::string BytesSavedBy(AllegroSaver save, BITMAP* bmp, const RGB* palette, const char* extension);

#endif

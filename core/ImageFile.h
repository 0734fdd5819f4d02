#ifndef CORE_IMAGEFILE_H
#define CORE_IMAGEFILE_H

#include <string>

#include <allegro.h>

// Writing files so that a failed write never costs the file that was there.
// Both functions leave path holding either all of the new contents or,
// whatever fails (a full disk, a missing folder, a folder in the way), exactly
// what it held before, and leave no other file behind. On failure reason holds
// the system's text for what went wrong ("No space left on device").

// Writes bytes under a temporary name beside path, flushes them to the disk
// and renames the temporary file over path.
bool ReplaceFileWhole(const std::string& path, const std::string& bytes, std::string& reason);

// Saves bmp as the picture file path, its type taken from the extension
// (png, bmp, pcx or tga, in any case; palette as Allegro's savers take it):
// the whole picture is made in memory first, then written by ReplaceFileWhole.
bool SaveImageFile(const std::string& path, BITMAP* bmp, const RGB* palette, std::string& reason);

#endif

#ifndef CORE_IMAGEFILE_H
#define CORE_IMAGEFILE_H

#include <cstddef>
#include <string>

#include <allegro.h>

#include "core/pictures/PictureReader.h"

// Every path between a picture file and a bitmap: loading (the library reads
// each format itself, each reader in a file of its own in core/pictures/) and
// saving (through Allegro's savers, written whole).

// Loading. Reads path as a picture: a PNG file by its first bytes whatever
// its extension, any other by its extension (bmp, lbm, pcx, png or tga, in
// any case). The whole file is read and checked by the library's reader of
// its format, so a damaged or hostile file (a header whose sizes, offsets
// or counts pass the file or the picture, compressed data that runs past
// its row, a picture past PictureLimits) is refused: null, nothing kept,
// and the log line "<caller> - refused '<path>' : <reason>". A path may
// name an object of a datafile ("file.dat#name.png"), as for load_bitmap.
// The picture comes out as load_bitmap gives it: converted to the current
// colour depth by Allegro's colour conversion, and at the file's own depth
// (a paletted file at 8 bits, with its indices) under COLORCONV_NONE;
// palette (which may be null) gets the file's colours. A file of another
// extension goes to load_bitmap, for the types a program registered itself.
// A file that cannot be opened gives null without a line.
BITMAP* LoadImageFile(const char* path, RGB* palette, const char* caller);

// The library's reader for the file in data, chosen as LoadImageFile
// chooses it (extension without the dot, or null when there is none), at
// the file's own depth, with no colour conversion. False with reason for a
// damaged file and for one of a type the library does not read.
bool DecodeImage(const unsigned char* data, std::size_t size, const char* extension, const PictureLimits& limits,
                 RGB* palette, DecodedPicture& picture, std::string& reason);

// Registers the library's reader for PNG objects of Allegro datafiles, type
// DAT_ID('P','N','G',' ') (the type loadpng registers for them), in place of
// any reader registered for that type before, loadpng's included. An object
// is read by the library's PNG reader and converted to the current colour
// depth as load_png converts it. The registration is Allegro's, for the whole program: it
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

// Saving.
// Writing files so that a failed write never costs the file that was there.
// Both functions leave path holding either all of the new contents or,
// whatever fails (a full disk, a missing folder, a folder in the way), exactly
// what it held before, and leave no other file behind. On failure reason holds
// the system's text for what went wrong ("No space left on device").

// Writes bytes under a temporary name beside path, flushes them to the disk
// and renames the temporary file over path, then flushes the folder so that
// the new name survives a power cut. A file already at path keeps its
// permission bits and, where the system lets the writer give it away, its
// owner and group; a file the writer may not write is refused as writing
// into it would be ("Permission denied"). A write past the process's file
// size limit fails with "File too large" instead of ending the process.
// A folder flush that fails fails the call, the new contents in place.
// Where path is a symbolic link, the file it leads to is replaced (its
// temporary file beside that file) and the link stays, as an editor saves
// through a link.
bool ReplaceFileWhole(const std::string& path, const std::string& bytes, std::string& reason);

// Saves bmp as the picture file path, its type taken from the extension
// (png, bmp, pcx or tga, in any case; palette as Allegro's savers take it):
// the whole picture is made in memory first, then written by ReplaceFileWhole.
bool SaveImageFile(const std::string& path, BITMAP* bmp, const RGB* palette, std::string& reason);

// SaveImageFile for a picture that other programs are to show as the screen
// does, opaque. The PNG and TGA savers write a 32-bit bitmap's alpha byte,
// and colours packed by makecol32 carry alpha 0: saved as it is, such a
// picture is fully see-through in the file. A 32-bit picture is therefore
// saved through a 24-bit copy, which has no alpha to write (BMP and PCX
// files come out as they would anyway). So is an 8-bit picture given no
// palette, in the current palette's colours, as the screen shows it (the
// PNG saver refuses it). Other pictures are saved as they are.
bool SaveOpaqueImageFile(const std::string& path, BITMAP* bmp, const RGB* palette, std::string& reason);

// For tests only: the calls that flush a file or folder to the disk (fsync)
// and close the temporary file (close), put in place of the system's so
// that a test can make them fail as a failing disk would, or see their
// order. Null puts the system's call back.
using ImageFileCall = int (*)(int fd);
void SetImageFileCallsForTests(ImageFileCall sync, ImageFileCall close);

#endif

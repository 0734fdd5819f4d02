#ifndef CORE_DATAFILELOADER_H
#define CORE_DATAFILELOADER_H

#include <allegro.h>

// Loads the datafile at path as Allegro's load_datafile loads it, once the
// library has read and checked every byte of it (ReadDatafile in
// core/datafiles/DatafileReader.h): Allegro's loader is given exactly the bytes that
// were checked, from memory, so a file that changes meanwhile changes
// nothing. A damaged datafile, a path that is not a regular file and a PNG
// object that the library's reader refuses (the reader is registered here,
// RegisterPngDatafileObject in core/loading/ImageFile.h) give null, keep nothing and
// log "<caller> - refused '<path>' : <reason>"; a path where there is no
// file gives null without a line.
DATAFILE* LoadDatafileFile(const char* path, const char* caller);

// Whether the objects of type DAT_ID('P','N','G',' ') of a datafile loaded
// now come out as bitmaps: a reader for them is registered (the library's,
// which LoadDatafileFile registers, or one the program registered).
bool PngDatafileObjectsAreBitmaps();

#endif

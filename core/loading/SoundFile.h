#ifndef CORE_SOUNDFILE_H
#define CORE_SOUNDFILE_H

#include <allegro.h>

// Samples and MIDI tunes from files, read as Allegro's load_sample and
// load_midi read them, but through the library's file reading
// (core/loading/FileContents.h): a path that is not a regular file is refused at
// once, and "file.dat#name" reaches the object through the library's
// checked datafile reader. A refusal logs "<caller> - refused '<path>' :
// <reason>"; a path where there is no file gives null without a line.

// WAV and VOC files are read by Allegro's readers of those types; a file of
// another extension goes to load_sample, for types the program registered.
SAMPLE* LoadSampleFile(const char* path, const char* caller);

MIDI* LoadMidiFile(const char* path, const char* caller);

#endif

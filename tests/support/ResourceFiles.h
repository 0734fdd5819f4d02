#ifndef TESTS_SUPPORT_RESOURCEFILES_H
#define TESTS_SUPPORT_RESOURCEFILES_H

#include <string>
#include <vector>

// Small asset files written through Allegro's packfile functions, for the
// resource tests. Each returns false when the file cannot be written.

// A mono 8-bit PCM wave of the given number of samples.
bool WriteWaveFile(const std::string& path, int samples);
// A format-0 MIDI file with one empty track.
bool WriteMidiFile(const std::string& path);
// A datafile of four entries: 0 an 8-bit 3 x 2 bitmap, 1 an 8-bit sample of
// 4 samples, 2 a block of binary data, 3 a nested datafile holding one
// 8-bit 2 x 2 bitmap.
bool WriteDatafile(const std::string& path);

// One object of a datafile: its type, its name (a NAME property; none when
// empty) and its contents, stored as they are.
struct DatafileObject {
   int type;
   std::string name;
   std::string contents;
};
// A datafile of the given objects, in order.
bool WriteDatafileObjects(const std::string& path, const std::vector<DatafileObject>& objects);

#endif

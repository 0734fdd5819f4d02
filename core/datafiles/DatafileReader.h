#ifndef CORE_DATAFILEREADER_H
#define CORE_DATAFILEREADER_H

#include <cstddef>
#include <cstdint>
#include <string>

// Reads Allegro datafiles held in memory, as the bytes of their file, without
// trusting anything in them: Allegro's own load_datafile follows every count
// and size a file gives and ends the program on a damaged one.

struct DatafileLimits {
   // The datafile unpacked, as for a picture file: at most 1 GiB + 64 MiB.
   std::uint64_t max_bytes = (std::uint64_t{1} << 30) + (std::uint64_t{64} << 20);
   // Datafiles inside datafiles, counted from the file itself.
   int max_depth = 16;
   // Objects and properties over the whole datafile: Allegro keeps each in
   // blocks of its own, several times the 12 bytes each takes in the file,
   // and takes about a second over a million of them.
   std::uint64_t max_entries = std::uint64_t{1} << 20;
   // Properties of one object: Allegro grows an object's list of properties
   // one at a time, so its time grows with about their square (200000
   // empty properties on one object, a file of 2.4 MB, take 11 s; a
   // million spread 1024 to an object take under one).
   std::uint32_t max_properties = 1024;
};

// Checks a whole datafile in any of the forms Allegro writes (plain
// "slh.ALL.", packed whole "slh!", objects packed one by one), every count,
// size and property against what is left and every object against what
// Allegro's reader of its type will take (CheckDatafileObject), nested
// datafiles included. True with plain holding the same datafile written
// plain ("slh.ALL.", no packed object), which load_datafile reads into the
// same objects as the original; false with reason otherwise, plain empty.
//
// Refused besides damage and the limits: a datafile of Allegro's first form
// ("all."), one joined to a program ("slh+"), one locked with a password,
// bytes after the last object (of the file or of a nested datafile), an
// object or property of type -1 (Allegro's end of a list), a plain object
// whose two sizes differ (Allegro follows the second, dat writes them
// equal), a packed object that does not unpack to exactly its size, and
// packed data that refers to ring bytes before anything was written there.
// Objects are numbered from 1 in reasons, a nested one after its
// datafile's number ("object 7/2").
bool ReadDatafile(const unsigned char* data, std::size_t size, const DatafileLimits& limits, std::string& plain,
                  std::string& reason);

// ReadDatafile writing the plain datafile into the file fd from its start,
// through a small buffer, rather than into a string: the same bytes, never
// held whole in memory (a datafile handed to Allegro from a memory file).
// fd must take writes at a position (a regular or a memory file). False
// with reason when the datafile is refused or the file cannot be written;
// the file then holds any part of it.
bool ReadDatafile(const unsigned char* data, std::size_t size, const DatafileLimits& limits, int fd,
                  std::string& reason);

// The bytes of the object named name in a datafile file ("logo.png", or
// "sub.dat/logo.png" inside a nested datafile: what follows '#' in a path),
// as pack_fopen of "file.dat#name" reads them: unpacked, and a nested
// datafile as it stands (its count and objects). As there, names are
// compared without case (ASCII letters only here), each part of name is
// matched against the NAME properties of the objects in turn and only the
// first object that matches is taken, '/' only separates parts, and an
// object without NAME is never found. The walk stops at the object: the
// objects before it are checked as entries of the datafile (properties and
// sizes), not unpacked; a nested datafile handed out is checked whole, as
// ReadDatafile checks one. False with reason, object empty, when the
// datafile is damaged on the way to it or has no such object.
bool FindDatafileObject(const unsigned char* data, std::size_t size, const std::string& name,
                        const DatafileLimits& limits, std::string& object, std::string& reason);

#endif

#ifndef CORE_DATAFILEOBJECTS_H
#define CORE_DATAFILEOBJECTS_H

#include <cstddef>
#include <cstdint>
#include <string>

// Whether one object of a datafile, of Allegro type type (DAT_ID), is one
// that Allegro's reader of that type reads safely: data is the object's
// bytes unpacked (what the reader is given), size their count. False with
// reason for anything the reader would follow past the object, allocate
// from a size the object does not hold, or leave for a later draw to crash
// on. Types the library does not know are passed (their bytes are kept as
// they are, or read by a reader the program registered). Nested datafiles
// are walked by ReadDatafile, not here.
bool CheckDatafileObject(std::uint32_t type, const unsigned char* data, std::size_t size, std::string& reason);

#endif

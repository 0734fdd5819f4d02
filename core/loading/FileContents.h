#ifndef CORE_FILECONTENTS_H
#define CORE_FILECONTENTS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <allegro.h>

#include "core/files/FileDescriptor.h"

// Where every load of the library meets the disk: a file, or an object of a
// datafile, read whole into memory before any reader looks at it. Only
// regular files are read; a folder, a named pipe, a device or a socket is
// refused at once (a folder opened through Allegro's packfiles reads as
// nonsense counts, and opening a pipe waits for a writer for ever).

// A file's bytes in memory. A large block is mapped from the system, apart
// from the heap, and asked for in huge pages. In the heap the file sat below
// the picture's bitmaps and lifted the heap's top past glibc's trim
// threshold, so that each later load met freshly returned pages; in small
// pages the file alone took a page fault every 4 KB. Either way a large PNG
// loaded up to 3 times slower than load_png, which reads the file in
// pieces. Making room leaves the new bytes as they are, untouched: the
// file's bytes are read straight into them, and a walk over them first (as
// a vector's resize makes, even when it writes nothing) costs about as much
// as reading the file.
class FileContents {
public:
   FileContents() = default;
   ~FileContents();
   FileContents(FileContents&& other) noexcept;
   FileContents& operator=(FileContents&& other) noexcept;
   FileContents(const FileContents&) = delete;
   FileContents& operator=(const FileContents&) = delete;

   unsigned char* data() { return bytes; }
   const unsigned char* data() const { return bytes; }
   const unsigned char* begin() const { return bytes; }
   const unsigned char* end() const { return bytes + count; }
   std::size_t size() const { return count; }
   bool empty() const { return count == 0; }
   std::size_t capacity() const { return room; }

   // Keeps the room for the next contents.
   void clear() { count = 0; }
   // Makes size bytes, keeping those there were; the ones beyond are not
   // set. Throws std::bad_alloc, leaving the contents as they were.
   void resize(std::size_t size);
   // Adds size bytes at the end, room growing by doubling. Throws as
   // resize does.
   void append(const unsigned char* more, std::size_t size);
   void assign(const unsigned char* from, std::size_t size);
   void swap(FileContents& other) noexcept;

private:
   // Room of at least this many bytes is mapped.
   static constexpr std::size_t kMapped = std::size_t{1} << 20;

   // Moves the bytes into room of exactly size bytes.
   void Reallocate(std::size_t size);
   static unsigned char* Allocate(std::size_t size);
   static void Free(unsigned char* block, std::size_t size);

   unsigned char* bytes = nullptr;
   std::size_t count = 0;
   std::size_t room = 0;
};

enum class FileRead {
   kRead,     // contents hold the whole file
   kMissing,  // nothing to read there: no such file, or no right to open it
   kRefused   // something is there that is not read: reason says why
};

// Reads path whole into contents, at most max_bytes. A path of the form
// "file.dat#name" (where file.dat exists) names an object of a datafile, as
// for Allegro's pack_fopen: the datafile is read and checked by the library
// (core/datafiles/DatafileReader.h) and contents get the object's bytes. Anything
// that is not a regular file is refused before it is opened for reading,
// and the open itself never waits.
FileRead ReadFileContents(const char* path, std::uint64_t max_bytes, FileContents& contents, std::string& reason);

// ReadFileContents for a load by caller: true when contents hold the file.
// A refusal is logged as "<caller> - refused '<path>' : <reason>"; a path
// where there is nothing is not.
bool ReadFileToLoad(const char* path, std::uint64_t max_bytes, FileContents& contents, const char* caller);

// The line every load of the library logs when it refuses a file.
void LogRefusedFile(const char* caller, const char* path, const std::string& reason);

// Refuses at once, with the reason, a path that names something other than
// a regular file (for "file.dat#name", file.dat); true for a regular file
// and for a path where there is nothing (the caller's own open then fails
// as it would). For loads handed to Allegro by name.
bool CheckRegularFile(const char* path, std::string& reason);

// A packfile that reads bytes (which must outlive it) from memory, for
// Allegro's readers that take one.
PACKFILE* OpenMemoryPackfile(const unsigned char* bytes, std::size_t size);

// A private file in memory, empty, for the caller to write, and a name by
// which Allegro's loaders that take only a name open it ("/proc/self/fd/N").
// False, with the system's reason, when it cannot be made. A write past the
// process's file size limit raises SIGXFSZ, as on a disk file: write it
// under a FileSizeSignalBlock.
bool MakeEmptyMemoryFile(std::unique_ptr<FileDescriptor>& file, std::string& name, std::string& reason);

#endif

#ifndef CORE_FILECONTENTS_H
#define CORE_FILECONTENTS_H

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <allegro.h>

#include "core/FileDescriptor.h"

// Where every load of the library meets the disk: a file, or an object of a
// datafile, read whole into memory before any reader looks at it. Only
// regular files are read; a folder, a named pipe, a device or a socket is
// refused at once (a folder opened through Allegro's packfiles reads as
// nonsense counts, and opening a pipe waits for a writer for ever).

// Memory for a file's bytes: a large block is mapped from the system,
// apart from the heap, and asked for in huge pages. In the heap the file
// sat below the picture's bitmaps and lifted the heap's top past glibc's
// trim threshold, so that each later load met freshly returned pages; in
// small pages the file alone took a page fault every 4 KB. Either way a
// large PNG loaded up to 3 times slower than load_png, which reads the file
// in pieces. Growing the block leaves its new bytes as they are: the file's
// bytes are read straight into them.
template <typename T>
struct FileByteAllocator {
   using value_type = T;
   static constexpr std::size_t kMapped = std::size_t{1} << 20;

   FileByteAllocator() = default;
   template <typename U>
   explicit FileByteAllocator(const FileByteAllocator<U>&) {}

   T* allocate(std::size_t n) {
      const std::size_t bytes = n * sizeof(T);
      if (bytes < kMapped) {
         return std::allocator<T>().allocate(n);
      }
      void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (mapped == MAP_FAILED) {
         throw std::bad_alloc();
      }
      madvise(mapped, bytes, MADV_HUGEPAGE);
      return static_cast<T*>(mapped);
   }
   void deallocate(T* p, std::size_t n) {
      if (n * sizeof(T) < kMapped) {
         std::allocator<T>().deallocate(p, n);
      } else {
         munmap(p, n * sizeof(T));
      }
   }
   // Default-initialised, not zeroed: resize makes room that a read fills.
   template <typename U>
   void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
   }
   template <typename U, typename... Args>
   void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
   }
   friend bool operator==(const FileByteAllocator&, const FileByteAllocator&) { return true; }
   friend bool operator!=(const FileByteAllocator&, const FileByteAllocator&) { return false; }
};
using FileContents = std::vector<unsigned char, FileByteAllocator<unsigned char>>;

enum class FileRead {
   kRead,     // contents hold the whole file
   kMissing,  // nothing to read there: no such file, or no right to open it
   kRefused   // something is there that is not read: reason says why
};

// Reads path whole into contents, at most max_bytes. A path of the form
// "file.dat#name" (where file.dat exists) names an object of a datafile, as
// for Allegro's pack_fopen: the datafile is read and checked by the library
// (core/DatafileReader.h) and contents get the object's bytes. Anything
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

// A private file in memory holding bytes, and a name by which Allegro's
// loaders that take only a name open it ("/proc/self/fd/N"). False, with the
// system's reason, when it cannot be made.
bool MakeMemoryFile(const std::string& bytes, std::unique_ptr<FileDescriptor>& file, std::string& name,
                    std::string& reason);

#endif

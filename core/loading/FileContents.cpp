/*
 * Holds a file's bytes in a buffer whose blocks come from the heap below kMapped and from
 * anonymous mappings above it. ReadFileContents reads a path whole: a "file#object" path whose
 * file part exists goes through ReadDatafileObject, and any other path goes through
 * ReadRegularFile, which checks the type before and after the open. The file also gives Allegro a
 * read-only packfile over bytes in memory, and a memfd-backed file it can open by name.
 * ReadFileToLoad joins the read to the refusal log line that every loader writes.
 */
#include "core/loading/FileContents.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "core/datafiles/DatafileReader.h"
#include "core/Log.h"

// Free gets room, not count, because the block's size decides whether it was mapped; a null block
// is skipped.
FileContents::~FileContents() {
   Free(bytes, room);
}

// The members start null and zero, so the swap leaves other empty.
FileContents::FileContents(FileContents&& other) noexcept {
   swap(other);
}

FileContents& FileContents::operator=(FileContents&& other) noexcept {
   // A move from itself keeps the contents: gone takes them and the swap puts them back.
   FileContents gone(std::move(other));
   swap(gone);
   return *this;
}

void FileContents::resize(std::size_t size) {
   // Growing asks for exactly size, with no doubling; shrinking keeps the room.
   if (size > room) {
      Reallocate(size);
   }
   count = size;
}

void FileContents::append(const unsigned char* more, std::size_t size) {
   // count never passes room, so room - count cannot wrap.
   if (size > room - count) {
      if (size > SIZE_MAX - count) {
         throw std::bad_alloc();
      }
      // With count 10, room 16 and 10 more bytes, this gives max(20, 32) = 32.
      Reallocate(std::max(count + size, room <= SIZE_MAX / 2 ? room * 2 : SIZE_MAX));
   }
   // bytes may still be null when nothing is added.
   if (size != 0) {
      std::memcpy(bytes + count, more, size);
   }
   count += size;
}

void FileContents::assign(const unsigned char* from, std::size_t size) {
   clear();
   append(from, size);
}

void FileContents::swap(FileContents& other) noexcept {
   std::swap(bytes, other.bytes);
   std::swap(count, other.count);
   std::swap(room, other.room);
}

void FileContents::Reallocate(std::size_t size) {
   // The new block is taken before anything changes, so a throw leaves bytes, count and room as
   // they were.
   unsigned char* block = Allocate(size);
   if (count != 0) {
      std::memcpy(block, bytes, count);
   }
   Free(bytes, room);
   bytes = block;
   room = size;
}

unsigned char* FileContents::Allocate(std::size_t size) {
   if (size < kMapped) {
      return static_cast<unsigned char*>(::operator new(size));
   }
   // The huge-page request is advice only; the mapping is used whatever madvise says.
   void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   if (mapped == MAP_FAILED) {
      throw std::bad_alloc();
   }
   madvise(mapped, size, MADV_HUGEPAGE);
   return static_cast<unsigned char*>(mapped);
}

void FileContents::Free(unsigned char* block, std::size_t size) {
   if (block == nullptr) {
      return;
   }
   // size must be the room the block was made with, so the same threshold picks delete or munmap.
   if (size < kMapped) {
      ::operator delete(block);
   } else {
      munmap(block, size);
   }
}

namespace {

// What a path names when it is not a regular file; null for a regular one.
const char* NotAFile(mode_t mode) {
   if (S_ISREG(mode)) {
      return nullptr;
   }
   if (S_ISDIR(mode)) {
      return "it is a folder, not a file";
   }
   if (S_ISFIFO(mode)) {
      return "it is a named pipe, not a file";
   }
   if (S_ISSOCK(mode)) {
      return "it is a socket, not a file";
   }
   if (S_ISCHR(mode) || S_ISBLK(mode)) {
      return "it is a device, not a file";
   }
   return "it is not a regular file";
}

// Splits "file.dat#name" into the datafile and the object's name, as
// Allegro's pack_fopen does, when the part before the '#' is there (status
// then tells what it is); a path without one, or whose datafile part does
// not exist, is a file's name.
bool SplitDatafilePath(const std::string& path, std::string& file, std::string& object, struct stat& status) {
   // The first '#' splits the path: "a#b#c" gives file "a" and object "b#c".
   const std::string::size_type hash = path.find('#');
   if (hash == std::string::npos) {
      return false;
   }
   // When the part before '#' is missing, the whole path is read as a file's name, so a name that
   // holds '#' still reads.
   if (stat(path.substr(0, hash).c_str(), &status) != 0) {
      return false;
   }
   file = path.substr(0, hash);
   object = path.substr(hash + 1);
   return true;
}

// Reads the regular file path whole. The type is checked before the open
// (so that nothing is opened that is not a file: a device may act on an
// open) and again on what was opened (something else may have taken the
// name meanwhile); O_NONBLOCK keeps a pipe put there in between from
// stopping the open.
FileRead ReadRegularFile(const char* path, std::uint64_t max_bytes, FileContents& contents, std::string& reason) {
   struct stat status;
   if (stat(path, &status) != 0) {
      return FileRead::kMissing;
   }
   if (const char* what = NotAFile(status.st_mode)) {
      reason = what;
      return FileRead::kRefused;
   }
   const FileDescriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
   // A failed open, such as one without permission, counts as nothing there, not as a refusal.
   if (file.Get() < 0) {
      return FileRead::kMissing;
   }
   if (fstat(file.Get(), &status) != 0) {
      reason = std::strerror(errno);
      return FileRead::kRefused;
   }
   if (const char* what = NotAFile(status.st_mode)) {
      reason = what;
      return FileRead::kRefused;
   }
   if (static_cast<std::uint64_t>(status.st_size) > max_bytes) {
      reason = "the file is larger than " + std::to_string(max_bytes) + " bytes";
      return FileRead::kRefused;
   }
   // One byte past the limit lets the loop notice a file that grew beyond max_bytes after the
   // fstat.
   const std::uint64_t too_large = max_bytes + 1;
   const std::uint64_t expected = std::min<std::uint64_t>(static_cast<std::uint64_t>(status.st_size), too_large);
   contents.clear();
   std::size_t done = 0;
   try {
      // Room for the whole file at once, rather than a copy at each
      // doubling; the file may still grow or shrink while it is read.
      contents.resize(static_cast<std::size_t>(std::max<std::uint64_t>(expected, 1 << 16)));
      // When the room is full, it doubles up to too_large. A file that claims 10 bytes starts with
      // 65536 bytes of room and grows to 131072.
      for (;;) {
         if (done == contents.size()) {
            // Full at too_large means more than max_bytes came in, and the check after the loop
            // refuses it.
            if (done >= too_large) {
               break;
            }
            contents.resize(static_cast<std::size_t>(std::min<std::uint64_t>(too_large, std::uint64_t{done} * 2)));
         }
         const ssize_t n = read(file.Get(), contents.data() + done, contents.size() - done);
         if (n < 0 && errno == EINTR) {
            continue;
         }
         if (n < 0) {
            reason = std::string("the file cannot be read: ") + std::strerror(errno);
            contents.clear();
            return FileRead::kRefused;
         }
         // The end may come before st_size if the file shrank meanwhile.
         if (n == 0) {
            break;
         }
         done += static_cast<std::size_t>(n);
      }
   } catch (const std::bad_alloc&) {
      reason = "not enough memory to read the file";
      // Assigning a fresh FileContents frees the block; clear would keep it.
      contents = FileContents();
      return FileRead::kRefused;
   }
   if (done > max_bytes) {
      reason = "the file is larger than " + std::to_string(max_bytes) + " bytes";
      contents = FileContents();
      return FileRead::kRefused;
   }
   // Cuts the size to the bytes read and keeps the room.
   contents.resize(done);
   return FileRead::kRead;
}

// The object of a datafile, read as the library reads datafiles.
FileRead ReadDatafileObject(const std::string& file, const std::string& object, std::uint64_t max_bytes,
                            FileContents& contents, std::string& reason) {
   DatafileLimits limits;
   FileContents datafile;
   // The whole datafile is held to the datafile limit; max_bytes bounds only the object.
   const FileRead read = ReadRegularFile(file.c_str(), limits.max_bytes, datafile, reason);
   if (read != FileRead::kRead) {
      return read;
   }
   std::string bytes;
   if (!FindDatafileObject(datafile.data(), datafile.size(), object, limits, bytes, reason)) {
      return FileRead::kRefused;
   }
   if (bytes.size() > max_bytes) {
      reason = "the object is larger than " + std::to_string(max_bytes) + " bytes";
      return FileRead::kRefused;
   }
   try {
      // assign clears first, so a throw leaves no old bytes behind.
      contents.assign(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
   } catch (const std::bad_alloc&) {
      reason = "not enough memory to read the object";
      contents = FileContents();
      return FileRead::kRefused;
   }
   return FileRead::kRead;
}

// The reading end of a memory packfile.
struct MemorySource {
   const unsigned char* bytes;
   std::size_t size;
   std::size_t position;
};

MemorySource& SourceOf(void* userdata) {
   return *static_cast<MemorySource*>(userdata);
}

int MemoryClose(void* userdata) {
   // Allegro's close of the packfile frees the source that OpenMemoryPackfile made.
   delete static_cast<MemorySource*>(userdata);
   return 0;
}

int MemoryGetc(void* userdata) {
   MemorySource& source = SourceOf(userdata);
   // A byte comes out as 0 .. 255, so it never equals EOF.
   return source.position < source.size ? source.bytes[source.position++] : EOF;
}

int MemoryUngetc(int c, void* userdata) {
   MemorySource& source = SourceOf(userdata);
   // Only steps back over the byte last read; c itself is not stored.
   if (source.position == 0 || c == EOF) {
      return EOF;
   }
   --source.position;
   return c;
}

long MemoryRead(void* p, long n, void* userdata) {
   MemorySource& source = SourceOf(userdata);
   if (n <= 0) {
      return 0;
   }
   // With 3 bytes left, a read of 10 copies 3 and returns 3; at the end it returns 0.
   const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), source.size - source.position);
   std::memcpy(p, source.bytes + source.position, count);
   source.position += count;
   return static_cast<long>(count);
}

// Writes are refused: putc gives EOF and write gives 0 bytes.
int MemoryPutc(int, void*) {
   return EOF;
}

long MemoryWrite(const void*, long, void*) {
   return 0;
}

// Moves forward only. Size 10, position 8 and offset 5 give position 10, and the seek still
// succeeds.
int MemorySeek(void* userdata, int offset) {
   MemorySource& source = SourceOf(userdata);
   if (offset < 0) {
      return -1;
   }
   source.position += std::min<std::size_t>(static_cast<std::size_t>(offset), source.size - source.position);
   return 0;
}

int MemoryEof(void* userdata) {
   const MemorySource& source = SourceOf(userdata);
   return source.position >= source.size;
}

// The source never reports an error.
int MemoryError(void*) {
   return 0;
}

const PACKFILE_VTABLE kMemoryPackfile = {MemoryClose, MemoryGetc,  MemoryUngetc, MemoryRead, MemoryPutc,
                                         MemoryWrite, MemorySeek, MemoryEof,    MemoryError};

}  // namespace

FileRead ReadFileContents(const char* path, std::uint64_t max_bytes, FileContents& contents, std::string& reason) {
   // Cleared first, so a failed read leaves no earlier bytes or reason behind.
   contents.clear();
   reason.clear();
   if (path == nullptr) {
      return FileRead::kMissing;
   }
   std::string file;
   std::string object;
   struct stat status;
   if (SplitDatafilePath(path, file, object, status)) {
      return ReadDatafileObject(file, object, max_bytes, contents, reason);
   }
   return ReadRegularFile(path, max_bytes, contents, reason);
}

bool CheckRegularFile(const char* path, std::string& reason) {
   if (path == nullptr) {
      return true;
   }
   std::string file;
   std::string object;
   struct stat status;
   // After a split, status holds the datafile's type and the object is not looked at; otherwise
   // the whole path is stat-ed.
   if (!SplitDatafilePath(path, file, object, status) && stat(path, &status) != 0) {
      return true;
   }
   if (const char* what = NotAFile(status.st_mode)) {
      reason = what;
      return false;
   }
   return true;
}

PACKFILE* OpenMemoryPackfile(const unsigned char* bytes, std::size_t size) {
   MemorySource* source = new MemorySource{bytes, size, 0};
   PACKFILE* file = pack_fopen_vtable(&kMemoryPackfile, source);
   if (file == nullptr) {
      // On success the packfile owns source and frees it through MemoryClose.
      delete source;
   }
   return file;
}

bool MakeEmptyMemoryFile(std::unique_ptr<FileDescriptor>& file, std::string& name, std::string& reason) {
   file = std::make_unique<FileDescriptor>(memfd_create("evaluator-file", MFD_CLOEXEC));
   const int fd = file->Get();
   if (fd < 0) {
      reason = std::strerror(errno);
      // A failed memfd_create leaves file empty rather than holding a bad descriptor.
      file.reset();
      return false;
   }
   // The name opens the file only while file keeps the descriptor open.
   name = "/proc/self/fd/" + std::to_string(fd);
   return true;
}

void LogRefusedFile(const char* caller, const char* path, const std::string& reason) {
   LogLine(std::string(caller) + " - refused '" + path + "' : " + reason);
}

bool ReadFileToLoad(const char* path, std::uint64_t max_bytes, FileContents& contents, const char* caller) {
   std::string reason;
   const FileRead read = ReadFileContents(path, max_bytes, contents, reason);
   // kMissing returns false without a log line.
   if (read == FileRead::kRefused) {
      LogRefusedFile(caller, path, reason);
   }
   return read == FileRead::kRead;
}

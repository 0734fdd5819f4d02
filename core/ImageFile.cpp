#include "core/ImageFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include <allegro/internal/aintern.h>
#include <loadpng.h>

#include "core/BmpReader.h"
#include "core/FileNames.h"
#include "core/LbmReader.h"
#include "core/Log.h"
#include "core/PcxReader.h"
#include "core/PngReader.h"
#include "core/TgaReader.h"

namespace {

using ImageSaver = int (*)(const char* path, BITMAP* bmp, const RGB* palette);

// The picture file types by extension: the library's reader of each and
// which of Allegro's savers writes it (null: none).
// Allegro's save_bitmap picks a saver by the extension too; a program need
// not register loadpng's type for saving PNG files here.
// A true-colour picture made 8-bit for a caller who asked for no palette is
// matched to the current palette by Allegro's own loaders, while loadpng
// makes it a palette of its own all the same: current_palette_without_one.
struct ImageType {
   const char* extension;
   PictureReader read;
   ImageSaver save;
   bool current_palette_without_one;
};

const ImageType kImageTypes[] = {
   {"png", ReadPng, save_png, false},
   {"bmp", ReadBmp, save_bmp, true},
   {"pcx", ReadPcx, save_pcx, true},
   {"tga", ReadTga, save_tga, true},
   {"lbm", ReadLbm, nullptr, true},
};

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

const ImageType* TypeByExtension(const char* extension) {
   if (extension == nullptr) {
      return nullptr;
   }
   for (const ImageType& type : kImageTypes) {
      if (strcasecmp(type.extension, extension) == 0) {
         return &type;
      }
   }
   return nullptr;
}

// A PNG file by its first bytes, so that a program that registered loadpng
// under another extension has those files read as PNG too; any other by
// its extension.
const ImageType* TypeOfFile(const unsigned char* start, std::size_t size, const char* extension) {
   if (size >= sizeof kPngSignature && std::memcmp(start, kPngSignature, sizeof kPngSignature) == 0) {
      return TypeByExtension("png");
   }
   return TypeByExtension(extension);
}

ImageSaver SaverFor(const std::string& path) {
   const std::string::size_type slash = path.find_last_of('/');
   const std::string::size_type dot = path.find_last_of('.');
   if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
      return nullptr;
   }
   const ImageType* type = TypeByExtension(path.c_str() + dot + 1);
   return type != nullptr ? type->save : nullptr;
}

// Memory for a picture file's bytes: a large block is mapped from the
// system, apart from the heap, and asked for in huge pages. In the heap the
// file sat below the picture's bitmaps and lifted the heap's top past
// glibc's trim threshold, so that each later load met freshly returned
// pages; in small pages the file alone took a page fault every 4 KB. Either
// way a large PNG loaded up to 3 times slower than load_png, which reads
// the file in pieces.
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
   friend bool operator==(const FileByteAllocator&, const FileByteAllocator&) { return true; }
   friend bool operator!=(const FileByteAllocator&, const FileByteAllocator&) { return false; }
};
using FileBytes = std::vector<unsigned char, FileByteAllocator<unsigned char>>;

struct PackfileCloser {
   void operator()(PACKFILE* file) const { pack_fclose(file); }
};
using Packfile = std::unique_ptr<PACKFILE, PackfileCloser>;

// Reads the rest of file onto the end of bytes. Through Allegro's
// packfiles, as its loaders read, so that a path may name an object of a
// datafile.
bool ReadRest(PACKFILE* file, std::uint64_t max_bytes, FileBytes& bytes, std::string& reason) {
   unsigned char block[1 << 16];
   for (;;) {
      const long n = pack_fread(block, sizeof block, file);
      if (n <= 0) {
         break;
      }
      if (bytes.size() + static_cast<std::uint64_t>(n) > max_bytes) {
         reason = "the file is larger than " + std::to_string(max_bytes) + " bytes";
         return false;
      }
      try {
         bytes.insert(bytes.end(), block, block + n);
      } catch (const std::bad_alloc&) {
         reason = "not enough memory to read the file";
         return false;
      }
   }
   if (pack_ferror(file)) {
      reason = "the file cannot be read";
      return false;
   }
   return true;
}

// Converts a picture read at its own depth as Allegro's loaders convert
// what they read: to the depth its colour conversion asks for (none under
// COLORCONV_NONE). A paletted picture goes through its file's colours; a
// true-colour one made 8-bit gets a palette of its own in file_palette, or
// is matched to the current palette where own_palette is false.
BITMAP* ConvertLoaded(DecodedPicture& picture, RGB* file_palette, bool own_palette, std::string& reason) {
   const int depth = bitmap_color_depth(picture.bmp.get());
   const int wanted = _color_load_depth(depth, picture.has_alpha);
   if (wanted == depth) {
      return picture.bmp.release();
   }
   RGB* through = depth == 8 || own_palette ? file_palette : nullptr;
   // Destroys what it is given when it fails.
   BITMAP* converted = _fixup_loaded_bitmap(picture.bmp.release(), through, wanted);
   if (converted == nullptr) {
      reason = "not enough memory to convert the picture to " + std::to_string(wanted) + " bits";
   }
   return converted;
}

// The objects refused by the calls of load_datafile on each thread; a
// datafile is loaded on the thread that asked for it.
thread_local unsigned long refused_datafile_objects = 0;

// A PNG object of a datafile, read as load_png reads a file and converted
// to the depth Allegro's colour conversion asks for.
void* LoadDatafilePng(PACKFILE* file, long size) {
   const PictureLimits limits;
   std::string reason;
   BITMAP* loaded = nullptr;
   if (size <= 0 || static_cast<std::uint64_t>(size) > limits.max_file_bytes) {
      reason = "the object's size " + std::to_string(size) + " is not a picture file's";
   } else {
      // Read as it comes rather than sized by the claim: a datafile of a few
      // bytes may claim an object of a gigabyte.
      FileBytes bytes;
      PALETTE palette;
      DecodedPicture picture;
      if (ReadRest(file, static_cast<std::uint64_t>(size), bytes, reason)) {
         if (bytes.size() != static_cast<std::uint64_t>(size)) {
            reason = "the datafile ends inside the object";
         } else if (ReadPng(bytes.data(), bytes.size(), limits, palette, picture, reason)) {
            loaded = ConvertLoaded(picture, palette, true, reason);
         }
      }
   }
   if (loaded == nullptr) {
      LogLine("load_datafile - refused a PNG object : " + reason);
      ++refused_datafile_objects;
      // Never null: Allegro would free its list of objects twice.
      loaded = create_bitmap(1, 1);
      if (loaded != nullptr) {
         clear_bitmap(loaded);
      }
   }
   return loaded;
}

void DestroyDatafilePng(void* data) {
   destroy_bitmap(static_cast<BITMAP*>(data));
}

// Writes all of bytes; false with errno set when the system refuses any part.
bool WriteAll(int fd, const std::string& bytes) {
   std::string::size_type done = 0;
   while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) {
         continue;
      }
      if (n <= 0) {
         if (n == 0) {
            errno = EIO;
         }
         return false;
      }
      done += static_cast<std::string::size_type>(n);
   }
   return true;
}

bool ReadAll(int fd, std::string& bytes, std::string& reason) {
   struct stat status;
   if (fstat(fd, &status) != 0) {
      reason = std::strerror(errno);
      return false;
   }
   bytes.assign(static_cast<std::string::size_type>(status.st_size), '\0');
   std::string::size_type done = 0;
   while (done < bytes.size()) {
      const ssize_t n = pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) {
         continue;
      }
      if (n <= 0) {
         reason = n == 0 ? "the picture ended early" : std::strerror(errno);
         return false;
      }
      done += static_cast<std::string::size_type>(n);
   }
   return true;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
   explicit Descriptor(int fd) : fd(fd) {}
   ~Descriptor() {
      if (fd >= 0) {
         close(fd);
      }
   }
   Descriptor(const Descriptor&) = delete;
   Descriptor& operator=(const Descriptor&) = delete;
   int Get() const { return fd; }

private:
   int fd;
};

// Allegro's file layer reports a failed write as EFAULT, not with the
// system's error. A memory file only fails at a limit (memory, the process's
// file size limit), which one more byte written at its end meets again, this
// time with the system's reason.
std::string EncodingFailure(int fd, int save_errno) {
   struct stat status;
   const char byte = 0;
   if (fstat(fd, &status) == 0 && pwrite(fd, &byte, 1, status.st_size) < 0) {
      return std::strerror(errno);
   }
   if (allegro_error[0] != '\0') {
      return allegro_error;
   }
   return save_errno != 0 ? std::strerror(save_errno) : "the picture could not be made";
}

// Runs save into a file in memory and takes what it wrote. Allegro's savers
// (loadpng's above all) ignore a write that fails, even the last one at
// closing, so they are never let near the disk: only ReplaceFileWhole is.
bool EncodeImage(ImageSaver save, BITMAP* bmp, const RGB* palette, std::string& bytes, std::string& reason) {
   const Descriptor memory(memfd_create("picture", MFD_CLOEXEC));
   const int fd = memory.Get();
   if (fd < 0) {
      reason = std::strerror(errno);
      return false;
   }
   // The savers open files by name; this name opens the memory file.
   const std::string name = "/proc/self/fd/" + std::to_string(fd);
   allegro_error[0] = '\0';
   errno = 0;
   const int result = save(name.c_str(), bmp, palette);
   // A saver that returns 0 after a failed write still leaves the failure
   // in errno, which nothing sets back to 0.
   const int save_errno = errno;
   bool made = result == 0 && save_errno == 0;
   if (!made) {
      reason = EncodingFailure(fd, save_errno);
   } else {
      made = ReadAll(fd, bytes, reason);
   }
   return made;
}

// The system's calls unless a test put others in their place.
ImageFileCall sync_call = fsync;
ImageFileCall close_call = close;

// Keeps SIGXFSZ from the calling thread while it lives. A write past the
// process's file size limit raises it, and its default action ends the
// process: a save under `ulimit -f` would take the whole program down
// instead of failing with EFBIG. Blocked, not ignored: the disposition is
// the whole process's, and Allegro's threads run meanwhile; the mask is this
// thread's alone. The signal a refused write raises is sent to the writing
// thread, so it waits here while blocked and is taken before unblocking,
// or it would end the process the moment it is let through.
class FileSizeSignalBlock {
public:
   FileSizeSignalBlock() {
      sigemptyset(&file_size);
      sigaddset(&file_size, SIGXFSZ);
      sigset_t previous;
      // A caller that blocks it already keeps it as it is, pending or not.
      blocked_here = pthread_sigmask(SIG_BLOCK, &file_size, &previous) == 0 && !sigismember(&previous, SIGXFSZ);
   }
   ~FileSizeSignalBlock() {
      if (!blocked_here) {
         return;
      }
      const int saved_errno = errno;
      const timespec now{0, 0};
      while (sigtimedwait(&file_size, nullptr, &now) == SIGXFSZ) {
      }
      pthread_sigmask(SIG_UNBLOCK, &file_size, nullptr);
      errno = saved_errno;
   }
   FileSizeSignalBlock(const FileSizeSignalBlock&) = delete;
   FileSizeSignalBlock& operator=(const FileSizeSignalBlock&) = delete;

private:
   sigset_t file_size;
   bool blocked_here = false;
};

// The folder part of path ("." for a bare name) and the name in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
   const std::string::size_type slash = path.find_last_of('/');
   if (slash == std::string::npos) {
      folder = ".";
      name = path;
      return;
   }
   folder = slash == 0 ? "/" : path.substr(0, slash);
   name = path.substr(slash + 1);
}

// "<name>.<pid>-<n>.part". A name may have only so many bytes (255 on the
// usual file systems): where the whole would pass that, the name is cut
// short, at a character's start in UTF-8, so that every name that fits
// gets a temporary name that fits too. O_EXCL keeps a cut name that meets
// another file from being written into.
std::string TemporaryName(const std::string& name, std::string::size_type name_max, int n) {
   const std::string suffix = "." + std::to_string(getpid()) + "-" + std::to_string(n) + ".part";
   std::string::size_type keep = name.size();
   if (keep + suffix.size() > name_max) {
      keep = name_max > suffix.size() ? name_max - suffix.size() : 0;
      while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
         --keep;
      }
   }
   return name.substr(0, keep) + suffix;
}

std::string::size_type NameMax(int folder) {
   const long name_max = fpathconf(folder, _PC_NAME_MAX);
   return name_max > 0 ? static_cast<std::string::size_type>(name_max) : NAME_MAX;
}

// Whether a refused fchown only means the writer may not give the file
// away: EPERM, or EINVAL for an id that a user namespace cannot name.
bool OwnerRefused(int error) {
   return error == EPERM || error == EINVAL;
}

// Gives the new file what the replaced one had: its owner and group where
// the system allows (only root may give a file away; a user may still keep
// a group of theirs; where it refuses, the new file stays the writer's, as
// after any copy), and its permission bits, umask or not, so that a private
// picture stays private. The set-id bits are not taken over: the system
// drops them too when another user writes into such a file. False with
// errno set when a call fails for another reason.
bool TakeOverOwnerAndMode(int fd, const struct stat& earlier) {
   struct stat now;
   if (fstat(fd, &now) != 0) {
      return false;
   }
   const bool same_owner = now.st_uid == earlier.st_uid;
   const bool same_group = now.st_gid == earlier.st_gid;
   if ((!same_owner || !same_group) && fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
      if (!OwnerRefused(errno)) {
         return false;
      }
      if (!same_group && fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) != 0 && !OwnerRefused(errno)) {
         return false;
      }
   }
   return fchmod(fd, earlier.st_mode & 01777) == 0;
}

// Flushes the folder's entries, the rename among them, to the disk. A file
// system that cannot flush folders says EINVAL; a folder the writer may
// not read cannot be opened to be flushed. Neither fails the save.
int SyncFolder(int folder) {
   const Descriptor opened(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
   if (opened.Get() < 0) {
      return 0;
   }
   return sync_call(opened.Get()) == 0 || errno == EINVAL ? 0 : errno;
}

// ReplaceFileWhole within the open folder. Names are taken relative to it,
// so that every step meets the same folder.
bool ReplaceInFolder(int folder, const std::string& name, const std::string& bytes, std::string& reason) {
   struct stat earlier;
   const bool replacing = fstatat(folder, name.c_str(), &earlier, 0) == 0;
   // A name too long, a folder in the way, a loop of links: the save
   // fails as writing into the file would.
   if (!replacing && errno != ENOENT) {
      reason = std::strerror(errno);
      return false;
   }
   // The rename needs only the folder's permission, and would replace a
   // file its owner made read-only. The effective ids decide, as they do
   // for writing into the file: root still may.
   if (replacing && faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) {
      reason = std::strerror(errno);
      return false;
   }
   // Beside path, so that the rename stays on one file system and replaces
   // path in one step; O_EXCL never writes into a file (or through a link)
   // someone else made, and another name is tried. Made private when it is
   // to replace a file, until that file's mode is set.
   const std::string::size_type name_max = NameMax(folder);
   std::string temp;
   int fd = -1;
   for (int n = 0; fd < 0 && n < 100; ++n) {
      temp = TemporaryName(name, name_max, n);
      fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
      if (fd < 0 && errno != EEXIST) {
         break;
      }
   }
   if (fd < 0) {
      reason = std::strerror(errno);
      return false;
   }
   // fsync reports what the file system only finds out when it writes the
   // data back (a full disk on some file systems, an I/O error), and so may
   // close; the descriptor is gone either way.
   int error = 0;
   if ((replacing && !TakeOverOwnerAndMode(fd, earlier)) || !WriteAll(fd, bytes) || sync_call(fd) != 0) {
      error = errno;
   }
   if (close_call(fd) != 0 && error == 0) {
      error = errno;
   }
   if (error == 0 && renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
      error = errno;
   }
   if (error != 0) {
      unlinkat(folder, temp.c_str(), 0);
      reason = std::strerror(error);
      return false;
   }
   // Until the folder is on the disk, a power cut may bring back the old
   // file, or none.
   error = SyncFolder(folder);
   if (error != 0) {
      reason = std::strerror(error);
      return false;
   }
   return true;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const std::string& bytes, std::string& reason) {
   FileSizeSignalBlock no_file_size_signal;
   std::string folder_path;
   std::string name;
   SplitPath(path, folder_path, name);
   // O_PATH: a folder the writer may write but not read still takes files.
   const Descriptor folder(open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
   if (folder.Get() < 0) {
      reason = std::strerror(errno);
      return false;
   }
   return ReplaceInFolder(folder.Get(), name, bytes, reason);
}

bool SaveImageFile(const std::string& path, BITMAP* bmp, const RGB* palette, std::string& reason) {
   if (bmp == nullptr) {
      reason = "no picture to save";
      return false;
   }
   const ImageSaver save = SaverFor(path);
   if (save == nullptr) {
      reason = "unknown picture file type";
      return false;
   }
   // The picture made in memory meets the file size limit as well.
   FileSizeSignalBlock no_file_size_signal;
   std::string bytes;
   return EncodeImage(save, bmp, palette, bytes, reason) && ReplaceFileWhole(path, bytes, reason);
}

bool SaveOpaqueImageFile(const std::string& path, BITMAP* bmp, const RGB* palette, std::string& reason) {
   const bool copy = bmp != nullptr && (bitmap_color_depth(bmp) == 32 ||
                                        (bitmap_color_depth(bmp) == 8 && palette == nullptr));
   if (!copy || SaverFor(path) == nullptr) {
      return SaveImageFile(path, bmp, palette, reason);
   }
   BITMAP* opaque = create_bitmap_ex(24, bmp->w, bmp->h);
   if (opaque == nullptr) {
      reason = "Not enough memory for the picture";
      return false;
   }
   blit(bmp, opaque, 0, 0, 0, 0, bmp->w, bmp->h);
   const bool saved = SaveImageFile(path, opaque, nullptr, reason);
   destroy_bitmap(opaque);
   return saved;
}

void SetImageFileCallsForTests(ImageFileCall sync, ImageFileCall close) {
   sync_call = sync != nullptr ? sync : fsync;
   close_call = close != nullptr ? close : ::close;
}

bool DecodeImage(const unsigned char* data, std::size_t size, const char* extension, const PictureLimits& limits,
                 RGB* palette, DecodedPicture& picture, std::string& reason) {
   picture = DecodedPicture();
   const ImageType* type = TypeOfFile(data, size, extension);
   if (type == nullptr) {
      reason = "the library does not read this type of picture file";
      return false;
   }
   if (!type->read(data, size, limits, palette, picture, reason)) {
      picture = DecodedPicture();
      return false;
   }
   return true;
}

BITMAP* LoadImageFile(const char* path, RGB* palette, const char* caller) {
   PassFileNamesUnconverted();
   const Packfile file(pack_fopen(path, F_READ));
   if (!file) {
      // load_bitmap fails here too, but it reads a file of a type the
      // program registered by its own means.
      return TypeByExtension(get_extension(path)) != nullptr ? nullptr : load_bitmap(path, palette);
   }
   unsigned char start[sizeof kPngSignature];
   const long started = std::max(0L, pack_fread(start, sizeof start, file.get()));
   const ImageType* type = TypeOfFile(start, static_cast<std::size_t>(started), get_extension(path));
   if (type == nullptr) {
      return load_bitmap(path, palette);
   }
   const PictureLimits limits;
   FileBytes bytes;
   // Room for the whole file at once where its size is known (not for an
   // object of a datafile), rather than a copy at each doubling.
   const std::uint64_t size = static_cast<std::uint64_t>(std::max<std::int64_t>(file_size_ex(path), 0));
   try {
      bytes.reserve(static_cast<std::size_t>(std::min(size, limits.max_file_bytes)));
   } catch (const std::bad_alloc&) {
      // Read block by block then, as far as memory goes.
   }
   bytes.assign(start, start + started);
   // Entries a file's colour table does not reach stay black.
   PALETTE scratch_palette{};
   RGB* file_palette = palette != nullptr ? palette : scratch_palette;
   DecodedPicture picture;
   std::string reason;
   BITMAP* loaded = nullptr;
   if (ReadRest(file.get(), limits.max_file_bytes, bytes, reason) &&
       DecodeImage(bytes.data(), bytes.size(), get_extension(path), limits, file_palette, picture, reason)) {
      const bool own_palette = palette != nullptr || !type->current_palette_without_one;
      loaded = ConvertLoaded(picture, file_palette, own_palette, reason);
   }
   if (loaded == nullptr) {
      LogLine(std::string(caller) + " - refused '" + path + "' : " + reason);
   }
   return loaded;
}

void RegisterPngDatafileObject() {
   register_datafile_object(DAT_ID('P', 'N', 'G', ' '), LoadDatafilePng, DestroyDatafilePng);
}

unsigned long RefusedPngDatafileObjects() {
   return refused_datafile_objects;
}

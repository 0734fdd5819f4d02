#include "core/loading/ImageFile.h"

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

#include "core/pictures/BmpReader.h"
#include "core/loading/FileContents.h"
#include "core/files/FileDescriptor.h"
#include "core/FileNames.h"
#include "core/files/FileSizeSignalBlock.h"
#include "core/pictures/LbmReader.h"
#include "core/Log.h"
#include "core/pictures/PcxReader.h"
#include "core/pictures/PngReader.h"
#include "core/pictures/TgaReader.h"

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

// Reads the rest of file onto the end of bytes: an object of a datafile,
// which Allegro's datafile loader hands its reader as a packfile.
bool ReadRest(PACKFILE* file, std::uint64_t max_bytes, FileContents& bytes, std::string& reason) {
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
         bytes.append(block, static_cast<std::size_t>(n));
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
      FileContents bytes;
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

// The room a picture file was read into, kept on each thread for the next
// load: fresh room costs a page fault at every page the file fills, which
// took a large picture to one and a half times (an 8-bit PCX to twice) the
// time Allegro's loaders take, as they read through one small buffer. Room
// for a file of up to 64 MiB is kept; a larger one's is given back.
thread_local FileContents kept_file_bytes;

class KeptFileBytes {
public:
   KeptFileBytes() { bytes.swap(kept_file_bytes); }
   ~KeptFileBytes() {
      if (bytes.capacity() <= kKeptBytes) {
         bytes.clear();
         kept_file_bytes.swap(bytes);
      }
   }
   KeptFileBytes(const KeptFileBytes&) = delete;
   KeptFileBytes& operator=(const KeptFileBytes&) = delete;

   FileContents bytes;

private:
   static constexpr std::size_t kKeptBytes = std::size_t{64} << 20;
};

void DestroyDatafilePng(void* data) {
   destroy_bitmap(static_cast<BITMAP*>(data));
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
   const FileDescriptor memory(memfd_create("picture", MFD_CLOEXEC));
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
   const FileDescriptor opened(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
   if ((replacing && !TakeOverOwnerAndMode(fd, earlier)) || !WriteWhole(fd, bytes) || sync_call(fd) != 0) {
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

// The file a save to path replaces: path itself, or where path is a
// symbolic link (to a link, ...), the file it leads to, so that the link
// stays and the file it shares gets the new contents, as editors save
// through a link. A link to a name where nothing is leads to that name,
// which the save creates. A loop of links fails as opening it would.
bool LinkTarget(const std::string& path, std::string& target, std::string& reason) {
   target = path;
   // The system's own limit on links followed in one path.
   for (int followed = 0; followed < 40; ++followed) {
      struct stat status;
      if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
         return true;
      }
      std::string link(PATH_MAX, '\0');
      const ssize_t n = readlink(target.c_str(), &link[0], link.size());
      if (n < 0 || static_cast<std::string::size_type>(n) >= link.size()) {
         reason = std::strerror(n < 0 ? errno : ENAMETOOLONG);
         return false;
      }
      link.resize(static_cast<std::string::size_type>(n));
      if (link.empty()) {
         reason = std::strerror(ENOENT);
         return false;
      }
      if (link[0] != '/') {
         std::string folder;
         std::string name;
         SplitPath(target, folder, name);
         link = folder + "/" + link;
      }
      target = link;
   }
   reason = std::strerror(ELOOP);
   return false;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const std::string& bytes, std::string& reason) {
   FileSizeSignalBlock no_file_size_signal;
   std::string target;
   if (!LinkTarget(path, target, reason)) {
      return false;
   }
   std::string folder_path;
   std::string name;
   SplitPath(target, folder_path, name);
   // O_PATH: a folder the writer may write but not read still takes files.
   const FileDescriptor folder(open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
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
   const PictureLimits limits;
   KeptFileBytes kept;
   FileContents& bytes = kept.bytes;
   std::string reason;
   switch (ReadFileContents(path, limits.max_file_bytes, bytes, reason)) {
      case FileRead::kMissing:
         // load_bitmap fails here too, but it reads a file of a type the
         // program registered by its own means.
         return TypeByExtension(get_extension(path)) != nullptr ? nullptr : load_bitmap(path, palette);
      case FileRead::kRefused:
         LogRefusedFile(caller, path, reason);
         return nullptr;
      case FileRead::kRead:
         break;
   }
   const ImageType* type = TypeOfFile(bytes.data(), bytes.size(), get_extension(path));
   if (type == nullptr) {
      // A regular file (or a checked object of a datafile) of a type the
      // program registered by its own means.
      return load_bitmap(path, palette);
   }
   // Entries a file's colour table does not reach stay black.
   PALETTE scratch_palette{};
   RGB* file_palette = palette != nullptr ? palette : scratch_palette;
   DecodedPicture picture;
   BITMAP* loaded = nullptr;
   if (DecodeImage(bytes.data(), bytes.size(), get_extension(path), limits, file_palette, picture, reason)) {
      const bool own_palette = palette != nullptr || !type->current_palette_without_one;
      loaded = ConvertLoaded(picture, file_palette, own_palette, reason);
   }
   if (loaded == nullptr) {
      LogRefusedFile(caller, path, reason);
   }
   return loaded;
}

void RegisterPngDatafileObject() {
   register_datafile_object(DAT_ID('P', 'N', 'G', ' '), LoadDatafilePng, DestroyDatafilePng);
}

unsigned long RefusedPngDatafileObjects() {
   return refused_datafile_objects;
}

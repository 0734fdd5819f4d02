#include "core/ImageFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <loadpng.h>

namespace {

using ImageSaver = int (*)(const char* path, BITMAP* bmp, const RGB* palette);

struct ImageType {
   const char* extension;
   ImageSaver save;
};

// Allegro's save_bitmap picks one of these by the extension too; a program
// need not register loadpng's type for saving PNG files here.
const ImageType kImageTypes[] = {
   {"png", save_png},
   {"bmp", save_bmp},
   {"pcx", save_pcx},
   {"tga", save_tga},
};

ImageSaver SaverFor(const std::string& path) {
   const std::string::size_type slash = path.find_last_of('/');
   const std::string::size_type dot = path.find_last_of('.');
   if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
      return nullptr;
   }
   const char* extension = path.c_str() + dot + 1;
   for (const ImageType& type : kImageTypes) {
      if (strcasecmp(type.extension, extension) == 0) {
         return type.save;
      }
   }
   return nullptr;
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
   const int fd = memfd_create("picture", MFD_CLOEXEC);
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
   close(fd);
   return made;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const std::string& bytes, std::string& reason) {
   // Beside path, so that the rename stays on one file system and replaces
   // path in one step; O_EXCL never takes over a file someone else made.
   std::string temp;
   int fd = -1;
   for (int n = 0; fd < 0 && n < 100; ++n) {
      temp = path + "." + std::to_string(getpid()) + "-" + std::to_string(n) + ".part";
      fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) {
         break;
      }
   }
   if (fd < 0) {
      reason = std::strerror(errno);
      return false;
   }
   // fsync reports what the file system only finds out when it writes the
   // data back (a full disk on some file systems, an I/O error).
   int error = WriteAll(fd, bytes) && fsync(fd) == 0 ? 0 : errno;
   if (close(fd) != 0 && error == 0) {
      error = errno;
   }
   if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) {
      error = errno;
   }
   if (error != 0) {
      unlink(temp.c_str());
      reason = std::strerror(error);
      return false;
   }
   return true;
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
   std::string bytes;
   return EncodeImage(save, bmp, palette, bytes, reason) && ReplaceFileWhole(path, bytes, reason);
}

/*
 * Owns a descriptor and closes it on destruction, and writes whole buffers through loops that
 * retry short writes. Each loop moves forward by what the system accepted and retries a call the
 * system interrupted (EINTR).
 */
#include "core/files/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

FileDescriptor::~FileDescriptor() {
   if (fd >= 0) {
      close(fd);
   }
}

bool WriteWhole(int fd, const std::string& bytes) {
   std::string::size_type done = 0;
   while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) {
         continue;
      }
      // A write that accepts nothing would loop forever, so it counts as a failure with errno set
      // to EIO, and every false result comes with errno set.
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

bool WriteWholeAt(int fd, const void* bytes, std::size_t size, std::uint64_t at) {
   const auto* from = static_cast<const unsigned char*>(bytes);
   while (size > 0) {
      // pwrite writes at the given position and leaves the file offset alone, so the position is
      // moved forward here by hand along with the buffer.
      const ssize_t n = pwrite(fd, from, size, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) {
         continue;
      }
      if (n <= 0) {
         if (n == 0) {
            errno = EIO;
         }
         return false;
      }
      from += n;
      size -= static_cast<std::size_t>(n);
      at += static_cast<std::uint64_t>(n);
   }
   return true;
}

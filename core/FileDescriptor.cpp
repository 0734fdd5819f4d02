/*
 * Closes the held descriptor on destruction, and writes a whole string to a descriptor, resuming
 * after partial or interrupted writes.
 */
#include "core/FileDescriptor.h"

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
      // A write of zero bytes sets EIO, so a false return carries an errno as a failed write does.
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

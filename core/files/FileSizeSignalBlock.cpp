#include "core/files/FileSizeSignalBlock.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

FileSizeSignalBlock::FileSizeSignalBlock() {
   sigemptyset(&file_size);
   sigaddset(&file_size, SIGXFSZ);
   sigset_t previous;
   // A caller that blocks it already keeps it as it is, pending or not.
   blocked_here = pthread_sigmask(SIG_BLOCK, &file_size, &previous) == 0 && !sigismember(&previous, SIGXFSZ);
}

FileSizeSignalBlock::~FileSizeSignalBlock() {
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

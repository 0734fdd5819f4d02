#ifndef CORE_FILESIZESIGNALBLOCK_H
#define CORE_FILESIZESIGNALBLOCK_H

#include <csignal>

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
   FileSizeSignalBlock();
   ~FileSizeSignalBlock();
   FileSizeSignalBlock(const FileSizeSignalBlock&) = delete;
   FileSizeSignalBlock& operator=(const FileSizeSignalBlock&) = delete;

private:
   sigset_t file_size;
   bool blocked_here = false;
};

#endif

#ifndef TESTS_SUPPORT_SHAREDMEMORYSEGMENTS_H
#define TESTS_SUPPORT_SHAREDMEMORYSEGMENTS_H

#include <sys/types.h>

#include <optional>
#include <vector>

// System V shared memory segments, as the kernel lists them. Allegro draws
// an X11 window through one. A process is told by the ids of the segments it
// has mapped, never by its pid alone: pids wrap, and a segment that an
// earlier program left may have been made by a process with the same pid.

// One segment of /proc/sysvipc/shm.
struct SharedMemorySegment {
   int id = -1;
   unsigned mode = 0;  // permission bits, with SHM_DEST once marked for removal
   pid_t creator = -1;
   unsigned long attached = 0;
};

// The ids of the segments that the running process pid has mapped (empty
// when it has none or has ended).
std::vector<int> SegmentsMappedBy(pid_t pid);

// The segment id as it stands, or nothing once it is gone.
std::optional<SharedMemorySegment> FindSegment(int id);

// Waits up to seconds until none of the segments ids that creator made
// exists any more (the X server lets go of a dead client's segment a moment
// after the client has gone); returns those that are left.
std::vector<int> SegmentsLeft(const std::vector<int>& ids, pid_t creator, double seconds);

#endif

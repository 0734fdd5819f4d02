/*
 * Reads Linux's /proc listings to find System V shared memory segments: the ones a process has
 * mapped, the kernel's current entry for an id, and a polling wait until a creator's segments are
 * gone. Each call rereads the files, so results reflect the moment of the call.
 */
#include "support/SharedMemorySegments.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

std::vector<int> SegmentsMappedBy(pid_t pid) {
   // A mapping of a System V segment is named "/SYSV" and the segment's key;
   // its inode column holds the segment's id.
   std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
   std::vector<int> ids;
   std::string line;
   while (std::getline(maps, line)) {
      std::istringstream fields(line);
      std::string range, permissions, offset, device, name;
      // Stays -1 when the read stops before the inode column; such lines fail the whole check and
      // are skipped.
      long inode = -1;
      // Only lines whose name begins with /SYSV count. A mapping with no name field fails the read
      // and is skipped.
      if (fields >> range >> permissions >> offset >> device >> inode >> name && name.rfind("/SYSV", 0) == 0) {
         ids.push_back(static_cast<int>(inode));
      }
   }
   return ids;
}

namespace {

std::vector<SharedMemorySegment> AllSegments() {
   std::vector<SharedMemorySegment> segments;
   std::ifstream list("/proc/sysvipc/shm");
   std::string line;
   std::getline(list, line);  // the heading
   while (std::getline(list, line)) {
      // key shmid perms size cpid lpid nattch ...; perms in octal.
      std::istringstream fields(line);
      long key = 0;
      unsigned long size = 0;
      pid_t last = 0;
      SharedMemorySegment s;
      // std::oct applies only to perms, then std::dec is restored for the rest. The key, size and
      // last pid are read only to step past them.
      if (fields >> key >> s.id >> std::oct >> s.mode >> std::dec >> size >> s.creator >> last >> s.attached) {
         segments.push_back(s);
      }
   }
   return segments;
}

}  // namespace

std::optional<SharedMemorySegment> FindSegment(int id) {
   for (const SharedMemorySegment& s : AllSegments()) {
      if (s.id == id) {
         return s;
      }
   }
   return std::nullopt;
}

std::vector<int> SegmentsLeft(const std::vector<int>& ids, pid_t creator, double seconds) {
   const auto start = std::chrono::steady_clock::now();
   for (;;) {
      std::vector<int> left;
      for (int id : ids) {
         const std::optional<SharedMemorySegment> s = FindSegment(id);
         // An id now held by a segment of another creator counts as gone.
         if (s && s->creator == creator) {
            left.push_back(id);
         }
      }
      // Returns as soon as no segments are left, or with those still present once the time is up;
      // it checks again every 50 ms.
      if (left.empty() || std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
         return left;
      }
      usleep(50 * 1000);
   }
}

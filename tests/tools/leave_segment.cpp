// leave_segment [marked]: makes a small System V shared memory segment open
// to its user only, prints its id and ends without removing it, as a program
// killed with its window open does. With "marked" it marks the segment for
// removal first, as the library does, so that it goes with the process.
// Exit status 0 when the segment was made.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
   const int id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
   if (id < 0) {
      std::perror("shmget");
      return 1;
   }
   if (argc > 1 && std::strcmp(argv[1], "marked") == 0) {
      shmctl(id, IPC_RMID, nullptr);
   }
   std::printf("%d\n", id);
   return 0;
}

// hold_segment KEEP: makes a small System V shared memory segment open to its
// user only and attached by nobody, as a program that is still running may
// have one, and holds it from a process of its own in the background: it
// prints "ID PID" (the segment and the process that made it and holds it)
// and returns as soon as the segment exists. The holder lets go, removing
// its segment, once the file KEEP is gone, on SIGTERM, SIGINT or SIGHUP, or
// after ten minutes at most, so that neither outlives a test that dies.
// Exit status 0 when the segment was made.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void RequestStop(int) {
   stop_requested = 1;
}

double Now() {
   timespec t{};
   clock_gettime(CLOCK_MONOTONIC, &t);
   return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The holder: tells the parent through ready once the segment is made and its
// line printed, lets go of every descriptor it was started with (a pipe that
// a caller reads to its end would otherwise wait for the holder), and waits.
int Hold(const char* keep, int ready) {
   struct sigaction action {};
   action.sa_handler = RequestStop;
   sigemptyset(&action.sa_mask);
   for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      sigaction(signal, &action, nullptr);
   }
   const int id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
   if (id < 0) {
      std::perror("shmget");
      return 1;
   }
   std::printf("%d %d\n", id, static_cast<int>(getpid()));
   std::fflush(stdout);
   const int devnull = open("/dev/null", O_RDWR);
   if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
   }
   const char byte = 1;
   if (write(ready, &byte, 1) != 1) {
      shmctl(id, IPC_RMID, nullptr);
      return 1;
   }
   closefrom(3);
   const double until = Now() + 600.0;
   while (!stop_requested && access(keep, F_OK) == 0 && Now() < until) {
      const timespec pause{0, 50 * 1000 * 1000};
      nanosleep(&pause, nullptr);
   }
   shmctl(id, IPC_RMID, nullptr);
   return 0;
}

}  // namespace

int main(int argc, char** argv) {
   if (argc != 2) {
      std::fprintf(stderr, "usage: hold_segment KEEP\n");
      return 2;
   }
   int fds[2];
   if (pipe(fds) != 0) {
      std::perror("pipe");
      return 1;
   }
   std::fflush(nullptr);
   const pid_t holder = fork();
   if (holder < 0) {
      std::perror("fork");
      return 1;
   }
   if (holder == 0) {
      close(fds[0]);
      _exit(Hold(argv[1], fds[1]));
   }
   close(fds[1]);
   char byte = 0;
   ssize_t n;
   do {
      n = read(fds[0], &byte, 1);
   } while (n < 0 && errno == EINTR);
   close(fds[0]);
   return n == 1 ? 0 : 1;
}

#include "support/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::~XvfbServer() {
   Stop();
}

bool XvfbServer::Start(const std::string& screen) {
   int fds[2];
   if (pipe(fds) != 0) {
      return false;
   }
   // Everything the child needs is built before fork: between fork and exec
   // only async-signal-safe calls are allowed, and allocating there can
   // deadlock when another thread held the allocator's lock.
   const std::string fd = std::to_string(fds[1]);
   const pid_t owner = getpid();
   pid = fork();
   if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      return false;
   }
   if (pid == 0) {
      // A test killed by its time limit or by a crash runs no destructor:
      // the kernel then ends the server in its place. The owner may already
      // be gone before the request is in place.
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != owner) {
         _exit(126);
      }
      close(fds[0]);
      // Keep the server's chatter out of the test output.
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
         dup2(devnull, 1);
         dup2(devnull, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
   }
   close(fds[1]);
   // Xvfb writes the display number once it accepts connections.
   std::string number;
   pollfd p{fds[0], POLLIN, 0};
   for (int waited = 0; waited < 100; ++waited) {
      int r = poll(&p, 1, 100);
      if (r < 0 && errno == EINTR) {
         continue;
      }
      if (r > 0) {
         char c;
         ssize_t n = read(fds[0], &c, 1);
         if (n <= 0) {
            break;
         }
         if (c == '\n') {
            break;
         }
         number += c;
         --waited;
      }
   }
   close(fds[0]);
   if (number.empty()) {
      Stop();
      return false;
   }
   display = ":" + number;
   setenv("DISPLAY", display.c_str(), 1);
   return true;
}

void XvfbServer::Stop() {
   if (pid > 0) {
      kill(pid, SIGTERM);
      int status;
      waitpid(pid, &status, 0);
      pid = -1;
   }
}

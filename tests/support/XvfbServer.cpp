#include "support/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::~XvfbServer() {
   Stop();
}

bool XvfbServer::Start(const std::string& screen) {
   return Launch(screen, false, 0, 0).empty();
}

std::string XvfbServer::StartAsUser(const char* user, const std::string& screen) {
   if (geteuid() != 0) {
      return "only root can start the X server as another user";
   }
   // Looked up before fork, as everything the child needs.
   const passwd* entry = getpwnam(user);
   if (!entry || entry->pw_uid == 0) {
      return std::string("there is no user '") + user + "' other than root to run the X server as";
   }
   const std::string why_not = Launch(screen, true, entry->pw_uid, entry->pw_gid);
   return why_not.empty() ? why_not : why_not + " as user '" + user + "'";
}

std::string XvfbServer::Launch(const std::string& screen, bool as_other_user, uid_t uid, gid_t gid) {
   int fds[2];
   if (pipe(fds) != 0) {
      return "no pipe for the X server's display number";
   }
   // Everything the child needs is built before fork: between fork and exec
   // only async-signal-safe calls are allowed, and allocating there can
   // deadlock when another thread held the allocator's lock.
   // The server gets the display number's pipe as descriptor 3 and no other
   // descriptor of ours: whoever waits for the end of one of them (a death
   // test's parent for its status pipe, ctest for the output of a test
   // process) would otherwise wait for the server's end too, which comes
   // only once its owner has gone and the server has shut down.
   const int kDisplayFd = 3;
   const std::string fd = std::to_string(kDisplayFd);
   const pid_t owner = getpid();
   pid = fork();
   if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      return "cannot fork the X server";
   }
   if (pid == 0) {
      if (as_other_user && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
         _exit(125);
      }
      // A test killed by its time limit or by a crash runs no destructor:
      // the kernel then ends the server in its place. Changing the user
      // clears this request, so it is made afterwards; the owner may already
      // be gone before it is in place.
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
      if ((fds[1] != kDisplayFd && dup2(fds[1], kDisplayFd) != kDisplayFd) ||
          close_range(kDisplayFd + 1, ~0u, 0) != 0) {
         _exit(127);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
   }
   close(fds[1]);
   // Xvfb writes the display number, then the newline (in two writes), once
   // it accepts connections; the pipe is read to the newline, or Xvfb fails
   // on the second write.
   std::string number;
   pollfd p{fds[0], POLLIN, 0};
   for (int waited = 0; waited < 100; ++waited) {
      int r = poll(&p, 1, 100);
      if (r < 0 && errno == EINTR) {
         continue;
      }
      if (r > 0) {
         char c;
         if (read(fds[0], &c, 1) <= 0 || c == '\n') {
            break;
         }
         number += c;
         --waited;
      }
   }
   close(fds[0]);
   if (number.empty()) {
      Stop();
      return "Xvfb did not come up";
   }
   display = ":" + number;
   setenv("DISPLAY", display.c_str(), 1);
   return "";
}

void XvfbServer::Stop() {
   if (pid > 0) {
      kill(pid, SIGTERM);
      int status;
      waitpid(pid, &status, 0);
      pid = -1;
   }
}

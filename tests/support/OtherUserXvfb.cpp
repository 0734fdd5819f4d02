#include "support/OtherUserXvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kUser[] = "nobody";

class Server {
public:
   ~Server() { Stop(); }

   std::string Start() {
      if (geteuid() != 0) {
         return "only root can start the X server as another user";
      }
      // Everything the child needs is looked up before fork: between fork
      // and exec only async-signal-safe calls are allowed.
      const passwd* entry = getpwnam(kUser);
      if (!entry || entry->pw_uid == 0) {
         return std::string("there is no user '") + kUser + "' other than root to run the X server as";
      }
      const uid_t uid = entry->pw_uid;
      const gid_t gid = entry->pw_gid;
      int fds[2];
      if (pipe(fds) != 0) {
         return "no pipe for the X server's display number";
      }
      const std::string fd = std::to_string(fds[1]);
      const pid_t owner = getpid();
      pid = fork();
      if (pid < 0) {
         close(fds[0]);
         close(fds[1]);
         return "cannot fork the X server";
      }
      if (pid == 0) {
         if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
            _exit(125);
         }
         // Changing the user clears the parent-death signal, so it is asked
         // for afterwards: a test killed by its time limit or by a crash
         // runs no destructor, and the kernel then ends the server.
         if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != owner) {
            _exit(126);
         }
         close(fds[0]);
         const int devnull = open("/dev/null", O_WRONLY);
         if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
         }
         execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                "-noreset", static_cast<char*>(nullptr));
         _exit(127);
      }
      close(fds[1]);
      // Xvfb writes the display number, then the newline, once it accepts
      // connections; the pipe is read to the newline.
      std::string number;
      pollfd p{fds[0], POLLIN, 0};
      for (int waited = 0; waited < 100; ++waited) {
         const int r = poll(&p, 1, 100);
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
         return std::string("Xvfb did not come up as user '") + kUser + "'";
      }
      setenv("DISPLAY", (":" + number).c_str(), 1);
      return "";
   }

private:
   pid_t pid = -1;

   void Stop() {
      if (pid > 0) {
         kill(pid, SIGTERM);
         int status;
         waitpid(pid, &status, 0);
         pid = -1;
      }
   }
};

}  // namespace

std::string StartOtherUserXvfb() {
   static Server server;
   static const std::string why_not = server.Start();
   return why_not;
}

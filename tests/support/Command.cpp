#include "support/Command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// Starts argv with actions applied to its descriptors; -1 when it could not.
pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
   if (argv.empty()) {
      return -1;
   }
   std::vector<std::string> words(argv);
   std::vector<char*> pointers;
   for (std::string& word : words) {
      pointers.push_back(word.data());
   }
   pointers.push_back(nullptr);
   pid_t pid;
   if (posix_spawnp(&pid, pointers[0], actions, nullptr, pointers.data(), environ) != 0) {
      return -1;
   }
   return pid;
}

// The exit code of pid, or -1 when a signal ended it.
int ExitCode(pid_t pid) {
   int status = 0;
   while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
         return -1;
      }
   }
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunCommand(const std::vector<std::string>& argv, bool quiet) {
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   if (quiet) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
   }
   const pid_t pid = Spawn(argv, &actions);
   posix_spawn_file_actions_destroy(&actions);
   return pid < 0 ? -1 : ExitCode(pid);
}

bool CommandOutput(const std::vector<std::string>& argv, std::string& output) {
   output.clear();
   int pipe_fds[2];
   if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
      return false;
   }
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
   posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
   const pid_t pid = Spawn(argv, &actions);
   posix_spawn_file_actions_destroy(&actions);
   // Only the program may hold the writing end now, so that the reading
   // below ends when the program's output does.
   close(pipe_fds[1]);
   if (pid < 0) {
      close(pipe_fds[0]);
      return false;
   }
   char buffer[4096];
   for (;;) {
      const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n > 0) {
         output.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
         break;
      }
   }
   close(pipe_fds[0]);
   return ExitCode(pid) == 0;
}

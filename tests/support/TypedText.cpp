/*
 * Runs xdotool as a child process with posix_spawnp and waits for it, to type text or tap a key on
 * the X display during tests.
 */
#include "support/TypedText.h"

#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <vector>

extern char** environ;

namespace {

// Runs xdotool with arguments and waits for it; true when it succeeded.
bool RunXdotool(std::vector<std::string> arguments) {
   arguments.insert(arguments.begin(), "xdotool");
   std::vector<char*> argv;
   for (std::string& argument : arguments) {
      // These pointers point into the strings in arguments, which is not resized again, so they
      // stay valid through the spawn.
      argv.push_back(argument.data());
   }
   argv.push_back(nullptr);
   pid_t pid = -1;
   if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      return false;
   }
   int status = 0;
   // Retries a wait that a signal interrupted; any other wait error counts as failure.
   while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
         return false;
      }
   }
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool TypeText(const std::string& text, int delay_ms) {
   // The "--" ends xdotool's options, so text that starts with a dash is typed rather than parsed
   // as an option.
   return RunXdotool({"type", "--delay", std::to_string(delay_ms), "--", text});
}

bool TapKey(const std::string& key, int times, int delay_ms) {
   return RunXdotool({"key", "--repeat", std::to_string(times), "--delay", std::to_string(delay_ms), key});
}

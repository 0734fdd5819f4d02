/*
 * Runs a program as a child process, optionally under a private Xvfb display. The child's standard
 * input, output and error are pipes, and it starts in a fresh temporary directory that the
 * destructor removes. Start must come first. Send feeds input. WaitUntil and WaitForOutput drive
 * Pump, which appends whatever the pipes hold to out and err. Finish closes input, waits for or
 * kills the child, drains the pipes and decodes the exit status. The exited and status fields are
 * shared by Running, Kill and Finish, so the child is reaped only once.
 */
#include "support/ProgramRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The parent's environment, copied into the child's with PATH and possibly DISPLAY replaced.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
   return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

ProgramRunner::ProgramRunner() : ProgramRunner(EVALUATOR_BINARY) {}

ProgramRunner::ProgramRunner(std::string program_path) : program(std::move(program_path)) {}

ProgramRunner::ProgramRunner(std::string program_path, std::vector<std::string> program_arguments)
   : program(std::move(program_path)), arguments(std::move(program_arguments)) {}

// The child is killed and reaped before its pipes close. The directory is removed through an
// error_code, so a failure never throws from the destructor.
ProgramRunner::~ProgramRunner() {
   Kill();
   CloseFd(in_fd);
   CloseFd(out_fd);
   CloseFd(err_fd);
   if (!work_dir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(work_dir, ec);
   }
}

void ProgramRunner::CloseFd(int& fd) {
   if (fd >= 0) {
      close(fd);
      fd = -1;
   }
}

bool ProgramRunner::Start(bool with_display) {
   // A write to a program that has already ended must fail, not kill the test.
   signal(SIGPIPE, SIG_IGN);
   if (with_display && !xvfb.Start()) {
      return false;
   }
   std::string templ = (std::filesystem::temp_directory_path() / "evaluator-run-XXXXXX").string();
   // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated buffer rather
   // than the string's own storage.
   std::vector<char> dir(templ.begin(), templ.end());
   dir.push_back('\0');
   if (!mkdtemp(dir.data())) {
      return false;
   }
   work_dir = dir.data();

   int in_pipe[2], out_pipe[2], err_pipe[2];
   // With O_CLOEXEC the child keeps none of these ends after exec except the three that dup2
   // places on 0, 1 and 2, because dup2 clears the flag on its copies.
   if (pipe2(in_pipe, O_CLOEXEC) != 0) {
      return false;
   }
   if (pipe2(out_pipe, O_CLOEXEC) != 0) {
      close(in_pipe[0]);
      close(in_pipe[1]);
      return false;
   }
   if (pipe2(err_pipe, O_CLOEXEC) != 0) {
      close(in_pipe[0]);
      close(in_pipe[1]);
      close(out_pipe[0]);
      close(out_pipe[1]);
      return false;
   }

   // A message box would wait for a click nobody gives: without xmessage on
   // the PATH, Allegro writes its messages to the output instead.
   std::vector<std::string> env_text;
   for (char** e = environ; *e; ++e) {
      // PATH is always dropped. DISPLAY is kept only when a display was asked for.
      if (std::strncmp(*e, "PATH=", 5) != 0 && (with_display || std::strncmp(*e, "DISPLAY=", 8) != 0)) {
         env_text.push_back(*e);
      }
   }
   env_text.push_back("PATH=/nonexistent");
   std::vector<char*> env;
   for (std::string& s : env_text) {
      env.push_back(s.data());
   }
   env.push_back(nullptr);

   // Made before the fork: the child only calls what is safe after it.
   std::vector<char*> argv{program.data()};
   for (std::string& argument : arguments) {
      argv.push_back(argument.data());
   }
   argv.push_back(nullptr);

   // Taken before the fork. If the parent dies before prctl takes effect, the child's parent id no
   // longer matches, and the child leaves.
   const pid_t owner = getpid();
   pid = fork();
   if (pid < 0) {
      return false;
   }
   if (pid == 0) {
      // The program must not outlive a test that dies without cleaning up.
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != owner) {
         // Exit code 126 marks a failure to set up the child, and 127 marks a failed execve.
         _exit(126);
      }
      dup2(in_pipe[0], 0);
      dup2(out_pipe[1], 1);
      dup2(err_pipe[1], 2);
      if (chdir(work_dir.c_str()) != 0) {
         _exit(126);
      }
      execve(program.c_str(), argv.data(), env.data());
      _exit(127);
   }
   // The parent closes the child's ends, so reads see end of file once the child and its copies
   // are gone.
   close(in_pipe[0]);
   close(out_pipe[1]);
   close(err_pipe[1]);
   in_fd = in_pipe[1];
   out_fd = out_pipe[0];
   err_fd = err_pipe[0];
   return true;
}

bool ProgramRunner::Send(const std::string& text) {
   if (in_fd < 0) {
      return false;
   }
   size_t done = 0;
   while (done < text.size()) {
      // A partial write is continued from where it stopped. With SIGPIPE ignored, writing to an
      // ended program fails with an error instead.
      ssize_t n = write(in_fd, text.data() + done, text.size() - done);
      if (n < 0) {
         if (errno == EINTR) {
            continue;
         }
         return false;
      }
      done += static_cast<size_t>(n);
   }
   return true;
}

void ProgramRunner::StopDisplay() {
   xvfb.Stop();
}

void ProgramRunner::CloseInput() {
   CloseFd(in_fd);
}

bool ProgramRunner::Pump(int timeout_ms) {
   pollfd fds[2];
   int count = 0;
   if (out_fd >= 0) {
      fds[count++] = {out_fd, POLLIN, 0};
   }
   if (err_fd >= 0) {
      fds[count++] = {err_fd, POLLIN, 0};
   }
   if (count == 0) {
      return false;
   }
   // A timeout returns true with nothing read, because the pipes are still open.
   int r = poll(fds, count, timeout_ms);
   if (r <= 0) {
      return true;
   }
   for (int i = 0; i < count; ++i) {
      // Hang-up and error also lead to a read, so the last data and the end of file are both
      // picked up.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
         continue;
      }
      bool is_out = fds[i].fd == out_fd;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
         (is_out ? out : err).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
         CloseFd(is_out ? out_fd : err_fd);
      }
   }
   return out_fd >= 0 || err_fd >= 0;
}

bool ProgramRunner::WaitForOutput(const std::string& text, double seconds) {
   return WaitUntil([&text](const std::string& output) { return output.find(text) != std::string::npos; },
                    seconds);
}

bool ProgramRunner::WaitUntil(const std::function<bool(const std::string&)>& done, double seconds) {
   Clock::time_point start = Clock::now();
   // The condition is tested before any waiting, so output that already matches returns true at
   // once.
   while (!done(out)) {
      if (SecondsSince(start) > seconds) {
         return false;
      }
      if (!Pump(50)) {
         // Both pipes closed: the program is on its way out, but its exit
         // status comes a moment after its pipes close. A condition about
         // the program having ended must not be judged in that gap.
         while (Running() && SecondsSince(start) <= seconds) {
            usleep(10000);
         }
         return done(out);
      }
   }
   return true;
}

bool ProgramRunner::Running() {
   if (pid <= 0 || exited) {
      return false;
   }
   // Once reaped, exited stays set, and no later call waits on that pid again.
   if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      return false;
   }
   return true;
}

void ProgramRunner::Kill() {
   if (pid > 0 && !exited) {
      kill(pid, SIGKILL);
      // The wait reaps the killed child, so no zombie is left and status holds its end.
      waitpid(pid, &status, 0);
      exited = true;
   }
}

ProgramResult ProgramRunner::Finish(double seconds) {
   ProgramResult result;
   result.started = pid > 0;
   // Closing input first lets a program that reads until end of file finish on its own.
   CloseInput();
   Clock::time_point start = Clock::now();
   while (pid > 0 && !exited) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
         exited = true;
         break;
      }
      if (SecondsSince(start) > seconds) {
         result.timed_out = true;
         Kill();
         break;
      }
      // When both pipes are closed, Pump returns at once, so the 20 ms sleep keeps this loop from
      // spinning.
      if (!Pump(20)) {
         usleep(20000);
      }
   }
   // Whatever is still in the pipes belongs to the run; once the program has
   // ended they close, so this takes at most a moment.
   Clock::time_point drain = Clock::now();
   while (Pump(50) && SecondsSince(drain) < 2.0) {
   }
   // After a timeout, exit_code stays -1 and signal stays 0, even though the child was ended by
   // SIGKILL.
   if (exited && !result.timed_out) {
      if (WIFEXITED(status)) {
         result.exit_code = WEXITSTATUS(status);
      } else if (WIFSIGNALED(status)) {
         result.signal = WTERMSIG(status);
      }
   }
   result.output = out;
   result.errors = err;
   return result;
}

ProgramResult ProgramRunner::Run(const std::string& script, double seconds) {
   ProgramRunner runner;
   if (!runner.Start()) {
      // A failed start returns a default result, with started false.
      return ProgramResult();
   }
   runner.Send(script);
   return runner.Finish(seconds);
}

bool SendAndWaitForPrompt(ProgramRunner& runner, const std::string& line, double seconds) {
   // Only output after this point counts, so an earlier prompt cannot end the wait.
   const std::size_t from = runner.Output().size();
   if (!runner.Send(line + "\n")) {
      return false;
   }
   return runner.WaitUntil([from](const std::string& out) { return out.size() > from && out.back() == '>'; },
                           seconds);
}

void ExpectProgramEndsCleanly(const char* program, const std::vector<std::string>& arguments) {
   ProgramRunner runner(program, arguments);
   ASSERT_TRUE(runner.Start(false));
   const ProgramResult result = runner.Finish(60);
   EXPECT_FALSE(result.timed_out);
   EXPECT_EQ(result.signal, 0) << result.errors;
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   // Sanitizer reports are found by their text on standard error, since such a program can still
   // exit with 0.
   EXPECT_EQ(result.errors.find("Sanitizer"), std::string::npos) << result.errors;
   EXPECT_EQ(result.errors.find("runtime error"), std::string::npos) << result.errors;
}

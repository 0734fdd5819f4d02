#ifndef TESTS_SUPPORT_PROGRAMRUNNER_H
#define TESTS_SUPPORT_PROGRAMRUNNER_H

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/XvfbServer.h"

// What one run of the real program left behind.
struct ProgramResult {
   bool started = false;
   bool timed_out = false;  // killed because it outran the time limit
   int exit_code = -1;      // -1 when it did not exit normally
   int signal = 0;          // the signal that ended it, if any
   std::string output;      // standard output, in order
   std::string errors;      // standard error
};

// Runs the real evaluator (or another program of the build, such as an
// example) under a private Xvfb, in a fresh temporary working directory,
// with pipes on its standard input, output and error. A test can feed lines,
// wait for text to appear, act on the window in between (for instance send
// it a close request) and then collect the result.
class ProgramRunner {
public:
   ProgramRunner();
   explicit ProgramRunner(std::string program);
   // The program is started with these arguments after its name.
   ProgramRunner(std::string program, std::vector<std::string> arguments);
   ~ProgramRunner();
   ProgramRunner(const ProgramRunner&) = delete;
   ProgramRunner& operator=(const ProgramRunner&) = delete;

   // Starts Xvfb and the program. False when either cannot be started.
   // Without a display the program starts with no DISPLAY at all.
   bool Start(bool with_display = true);

   // Writes text to the program's standard input (false once it is closed).
   bool Send(const std::string& text);
   // Ends the program's standard input.
   void CloseInput();

   // Waits until standard output, read from its start, contains text. False
   // when the time runs out or the program ends without writing it.
   bool WaitForOutput(const std::string& text, double seconds);
   // Waits until done(standard output so far) holds; false on timeout or
   // when the program ends first.
   bool WaitUntil(const std::function<bool(const std::string&)>& done, double seconds);
   // Whether the program is still running.
   bool Running();

   // Closes standard input, waits up to seconds for the program to end and
   // kills it when it does not.
   ProgramResult Finish(double seconds);

   // The running program's process id (-1 before Start), for a test that
   // sends it a signal.
   pid_t Pid() const { return pid; }
   // Ends the private X server under the running program, as a closed
   // remote session or a crashed server would.
   void StopDisplay();

   const std::string& Output() const { return out; }
   const std::string& WorkDir() const { return work_dir; }
   const std::string& Display() const { return xvfb.Display(); }

   // The common case: starts the program, writes script, ends the input and
   // collects the result within seconds.
   static ProgramResult Run(const std::string& script, double seconds = 60.0);

private:
   // Reads whatever output is ready, waiting at most timeout_ms for some.
   // False once both output pipes are closed.
   bool Pump(int timeout_ms);
   void Kill();
   void CloseFd(int& fd);

   std::string program;
   std::vector<std::string> arguments;
   XvfbServer xvfb;
   pid_t pid = -1;
   int in_fd = -1;
   int out_fd = -1;
   int err_fd = -1;
   bool exited = false;
   int status = 0;
   std::string out;
   std::string err;
   std::string work_dir;
};

// Sends the evaluator a line and waits up to seconds for the prompt that
// follows its handling. False when the line could not be sent or no prompt came.
bool SendAndWaitForPrompt(ProgramRunner& runner, const std::string& line, double seconds = 30);

// Runs program with arguments to its end (at most 60 s) and expects it to
// end cleanly: status 0, by no signal, with nothing from a sanitizer on
// standard error. For programs that must end well whatever their globals
// do after main.
void ExpectProgramEndsCleanly(const char* program, const std::vector<std::string>& arguments);

#endif

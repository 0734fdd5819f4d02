#ifndef CORE_LOG_H
#define CORE_LOG_H

#include <fstream>
#include <mutex>
#include <ostream>
#include <string>

// The program-wide log stream. Every diagnostic line of the library, the
// engine and the application goes to the stream GetLog() yields; it starts as
// standard output and is never owned.
std::ostream* GetLog();
void SetLog(std::ostream* os);

// Redirects the log to a file (the program-wide log_file) and writes header
// as its first line. Returns false, and leaves the log as it was, when the
// file cannot be opened.
bool OpenLogFile(const std::string& path, const std::string& header, bool append);

extern std::ofstream log_file;

// Allegro's threads (the close button, display switches) log too. Every
// whole line goes out under this lock, so lines never interleave mid-line;
// console output of the main thread takes the same lock.
std::recursive_mutex& OutputMutex();

// Writes text followed by std::endl to the log stream as one locked write.
// A null log stream drops the line.
void LogLine(const std::string& text);

// Writes text to standard output and flushes, under the output lock (the
// console dialogue's own output, which shares the terminal with the log).
void WriteConsole(const std::string& text);

#endif

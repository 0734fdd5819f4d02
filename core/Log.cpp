#include "core/Log.h"

#include <iostream>

// Constant-initialised, so it is valid before any other global is built.
static std::ostream* log_stream = &std::cout;

std::ofstream log_file;

std::ostream* GetLog() {
   return log_stream;
}

void SetLog(std::ostream* os) {
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   log_stream = os;
}

bool OpenLogFile(const std::string& path, const std::string& header, bool append) {
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   log_file.close();
   log_file.clear();
   log_file.open(path, append ? (std::ios::out | std::ios::app) : std::ios::out);
   if (!log_file.good()) {
      return false;
   }
   SetLog(&log_file);
   LogLine(header);
   return true;
}

std::recursive_mutex& OutputMutex() {
   // Built on first use, so callers during static initialisation find it.
   static std::recursive_mutex mutex;
   return mutex;
}

void LogLine(const std::string& text) {
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   std::ostream* os = GetLog();
   if (os) {
      *os << text << std::endl;
   }
}

void WriteConsole(const std::string& text) {
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   std::cout << text;
   std::cout.flush();
}

/*
 * Sends the program's log into an in-memory stream and reads it back under OutputMutex. The
 * constructor swaps the stream in and the destructor swaps the old one back.
 */
#include "support/LogCapture.h"

#include <algorithm>
#include <mutex>

#include "core/Log.h"

// previous is read before SetLog, so whatever stream was in place comes back, even another
// capture's.
LogCapture::LogCapture() : previous(GetLog()) {
   SetLog(&stream);
}

LogCapture::~LogCapture() {
   SetLog(previous);
}

std::string LogCapture::Text() const {
   // Both reading and clearing take OutputMutex, so a write done under that lock is never seen
   // half done.
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   return stream.str();
}

std::vector<std::string> LogCapture::Lines() const {
   std::vector<std::string> lines;
   std::string text = Text();
   size_t start = 0;
   // Example: "a\nb\n" gives "a", "b"; "a\n\nb" gives "a", "", "b"; empty text gives no lines.
   while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) {
         lines.push_back(text.substr(start));
         break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
   }
   return lines;
}

bool LogCapture::HasLine(const std::string& line) const {
   std::vector<std::string> lines = Lines();
   return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void LogCapture::Clear() {
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   stream.str("");
}

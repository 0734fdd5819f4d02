#ifndef TESTS_SUPPORT_LOGCAPTURE_H
#define TESTS_SUPPORT_LOGCAPTURE_H

#include <sstream>
#include <string>
#include <vector>

// Sends the log stream into a string for the object's lifetime and restores
// the previous stream afterwards (before the string dies, so a line logged
// later from one of Allegro's threads never reaches a dead stream).
class LogCapture {
public:
   LogCapture();
   ~LogCapture();
   LogCapture(const LogCapture&) = delete;
   LogCapture& operator=(const LogCapture&) = delete;

   std::string Text() const;
   // The text split at '\n'; a final line end gives no empty last entry.
   std::vector<std::string> Lines() const;
   bool HasLine(const std::string& line) const;
   void Clear();

private:
   std::ostringstream stream;
   std::ostream* previous;
};

#endif

#ifndef TESTS_ENGINE_LOGCAPTURE_H
#define TESTS_ENGINE_LOGCAPTURE_H

#include <ostream>
#include <sstream>
#include <string>

#include "core/Log.h"

// Sends the log stream into a string while in scope.
class LogCapture {
public:
   LogCapture() : previous_(GetLog()) {
      SetLog(&text_);
   }
   ~LogCapture() {
      SetLog(previous_);
   }
   std::string Text() const {
      return text_.str();
   }

private:
   std::ostream* previous_;
   std::ostringstream text_;
};

#endif

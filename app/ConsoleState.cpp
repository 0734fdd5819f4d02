/*
 * Both writers do nothing while out is null, and hold the recursive output lock across writing and
 * flushing.
 */
#include "app/ConsoleState.h"

#include <mutex>

#include "core/Log.h"

void ConsoleState::Print(const std::string& text) const {
   if (!out) {
      return;
   }
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   *out << text << '\n';
   out->flush();
}

void ConsoleState::PrintText(const std::string& text) const {
   if (!out) {
      return;
   }
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   *out << text;
   out->flush();
}

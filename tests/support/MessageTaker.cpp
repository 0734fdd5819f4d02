/*
 * Empties the root's message queue in order, logging messages from live senders and setting aside
 * those whose sender lies in memory the test marked as gone.
 */
#include "support/MessageTaker.h"

bool MessageTaker::IsGone(const WidgetBase* w) const {
   // The address is compared as an integer against each [start, start + size) range. Example: an
   // object at 1000 of 64 bytes covers 1000 to 1063.
   const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(w);
   for (const auto& object : gone) {
      if (at >= object.first && at < object.first + object.second) {
         return true;
      }
   }
   return false;
}

void MessageTaker::TakeAll(const std::function<void(const WidgetMsg&)>& answer) {
   while (gui.HasMessages()) {
      const WidgetMsg m = gui.TakeNextMessage();
      if (IsGone(m.from)) {
         // Only topic and msgs are read; m.from itself is never followed.
         from_gone.push_back("topic " + std::to_string(m.topic) + ", message " + std::to_string(m.msgs));
         continue;
      }
      log << m << '\n';
      taken.push_back(m);
      // answer may queue more messages; the while loop takes them as well.
      if (answer) {
         answer(m);
      }
   }
}

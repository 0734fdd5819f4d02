#ifndef TESTS_SUPPORT_MESSAGETAKER_H
#define TESTS_SUPPORT_MESSAGETAKER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "widgets/WidgetHandler.h"

// The message loop of a program that logs every message it takes from its
// root with operator<< (which reads the sender's name) and may answer one by
// deleting widgets. The test names what it is about to delete, the object's
// whole memory (its children held by value lie inside it); a message whose
// sender lies there is recorded and never printed, for reading its name
// would read freed memory. Senders are only compared, never followed.
class MessageTaker {
public:
   explicit MessageTaker(WidgetHandler& gui) : gui(gui) {}

   // Every widget inside the object's memory is gone from now on.
   template <typename T>
   void Gone(const T& object) {
      gone.emplace_back(reinterpret_cast<std::uintptr_t>(&object), sizeof(T));
   }
   bool IsGone(const WidgetBase* w) const;

   // Takes every queued message in order, the ones that answer queues
   // included, and hands each one from a live sender to answer after
   // logging it.
   void TakeAll(const std::function<void(const WidgetMsg&)>& answer = nullptr);

   // The messages taken from live senders, in order, and the log lines.
   std::vector<WidgetMsg> taken;
   std::ostringstream log;
   // Topic and number of each message taken from a gone sender.
   std::vector<std::string> from_gone;

private:
   WidgetHandler& gui;
   std::vector<std::pair<std::uintptr_t, std::size_t>> gone;
};

#endif

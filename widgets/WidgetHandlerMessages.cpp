#include "widgets/WidgetHandler.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

// The dialog container's routing of messages and its queue for the
// application, with the count that lets a dying widget find the queues that
// hold its messages without looking at any other.

namespace {

// For each sender with a message counted in some queue, the handlers whose
// queue counts one: usually a single one, the root. Pointers are compared,
// never followed, except a handler's, which leaves every entry before it
// dies. Made on first use and never freed, so that handlers and widgets
// made or destroyed by static initialisers and destructors, in whatever
// order, find it whole.
typedef std::unordered_map<const WidgetBase*, std::vector<WidgetHandler*>> SenderIndex;

SenderIndex& Holders() {
   static SenderIndex* const index = new SenderIndex;
   return *index;
}

void DropHolder(const WidgetBase* from, WidgetHandler* holder) {
   SenderIndex& index = Holders();
   auto entry = index.find(from);
   if (entry == index.end()) {
      return;
   }
   std::vector<WidgetHandler*>& holders = entry->second;
   holders.erase(std::remove(holders.begin(), holders.end(), holder), holders.end());
   if (holders.empty()) {
      index.erase(entry);
   }
}

}  // namespace

void WidgetHandler::QueueUserMessage(const WidgetMsg& msg) {
   if (msg == WidgetMsg(&titlebar, TOPIC_TITLE_BAR, TITLE_MAXIMIZED) ||
       msg == WidgetMsg(&mintitlebar, TOPIC_TITLE_BAR, TITLE_MINIMIZED)) {
      return;  // echoes of our own calls on the bars
   }
   // The full bar minimizes the dialog and the small bar restores it; the
   // other bar follows, and the parent repaints the place that changed.
   const bool minimizing = msg == WidgetMsg(&titlebar, TOPIC_TITLE_BAR, TITLE_MINIMIZED);
   if (minimizing || msg == WidgetMsg(&mintitlebar, TOPIC_TITLE_BAR, TITLE_MAXIMIZED)) {
      minimized = minimizing;
      if (minimizing) {
         mintitlebar.Minimize();
      } else {
         titlebar.Restore();
      }
      MinimizedStateChanged();
      if (parent) {
         parent->SetRedrawAllFlag();
      }
      WidgetBase::QueueUserMessage(msg);
      return;
   }
   if (msg == WidgetMsg(&mintitlebar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE)) {
      QueueUserMessage(WidgetMsg(&titlebar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE));
      return;
   }
   if (msg == WidgetMsg(&cam, TOPIC_CAMERA, CAMERA_VIEW_MOVED)) {
      // Keeps the title bar at the top-left of the visible part.
      titlebar.SetDrawPos(cam.view.x, cam.view.y);
      return;
   }
   if (message_target || parent) {
      WidgetBase::QueueUserMessage(msg);
   } else if (unheard_depth == 0) {
      AddToQueue(msg);
   }
}

void WidgetHandler::AddToQueue(const WidgetMsg& msg) {
   queue.push_back(msg);
   if (queued_from[msg.from]++ == 0) {
      Holders()[msg.from].push_back(this);
   }
}

void WidgetHandler::CountTaken(const WidgetBase* from) {
   auto counted = queued_from.find(from);
   if (counted == queued_from.end()) {
      return;
   }
   if (--counted->second == 0) {
      queued_from.erase(counted);
      DropHolder(from, this);
   }
}

WidgetMsg WidgetHandler::TakeNextMessage() {
   if (queue.empty()) {
      return EMPTY_MESSAGE;
   }
   WidgetMsg msg = queue.front();
   queue.pop_front();
   CountTaken(msg.from);
   return msg;
}

void WidgetHandler::ClearMessageQueue() {
   queue.clear();
   for (const auto& counted : queued_from) {
      DropHolder(counted.first, this);
   }
   queued_from.clear();
}

void WidgetHandler::ForgetMessagesFrom(const WidgetBase* w) {
   SenderIndex& index = Holders();
   auto entry = index.find(w);
   if (entry == index.end()) {
      return;
   }
   const std::vector<WidgetHandler*> holders = std::move(entry->second);
   index.erase(entry);
   for (WidgetHandler* h : holders) {
      h->queue.remove_if([w](const WidgetMsg& m) { return m.from == w; });
      h->queued_from.erase(w);
   }
}

size_t WidgetHandler::QueuesHoldingMessagesFrom(const WidgetBase* w) {
   const SenderIndex& index = Holders();
   auto entry = index.find(w);
   return entry == index.end() ? 0 : entry->second.size();
}

#include "widgets/WidgetHandler.h"

#include <algorithm>
#include <utility>

#include "core/DirtyRectangles.h"

// The dialog container's members and the title bars. The routing of
// messages and the queue are in WidgetHandlerMessages.cpp; input, focus and
// update in WidgetHandlerInput.cpp; bitmaps, background, geometry and
// drawing in WidgetHandlerDrawing.cpp.

namespace {

template <typename T>
void EraseValue(std::vector<T>& list, const T& value) {
   list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// The lists hold each member once: erasing the one found is enough, and
// moves only what lies after it.
void EraseFirst(std::vector<WidgetBase*>& list, const WidgetBase* w) {
   auto it = std::find(list.begin(), list.end(), w);
   if (it != list.end()) {
      list.erase(it);
   }
}

void EraseLast(std::vector<WidgetBase*>& list, const WidgetBase* w) {
   auto it = std::find(list.rbegin(), list.rend(), w);
   if (it != list.rend()) {
      list.erase(std::next(it).base());
   }
}

}  // namespace

WidgetHandler::WidgetHandler(std::string name, BITMAP* target, Rectangle position, unsigned int widget_flags)
   : WidgetBase(name, target, position, widget_flags),
     titlebar(name + "-titlebar", ::font, "", false, false),
     mintitlebar(name + "-mintitlebar", ::font, "", false, false),
     cam(name + "-cam") {
   Construct(true, true);
}

WidgetHandler::WidgetHandler(std::string name, FONT* title_font, std::string title, bool is_minimized,
                             bool drag_allowed, BITMAP* target, Rectangle position, unsigned int widget_flags)
   : WidgetBase(name, target, position, widget_flags),
     titlebar(name + "-titlebar", title_font, title, is_minimized, drag_allowed),
     mintitlebar(name + "-mintitlebar", title_font, title, is_minimized, drag_allowed),
     minimized(is_minimized),
     cam(name + "-cam") {
   Construct(false, true);
}

WidgetHandler::WidgetHandler(std::string name)
   : WidgetBase(name, nullptr, Rectangle(0, 0, 0, 0), DEFAULT_WIDGET_FLAGS),
     titlebar(name + "-titlebar", ::font, "", false, false),
     mintitlebar(name + "-mintitlebar", ::font, "", false, false),
     cam(name + "-cam") {
   Construct(false, false);
}

void WidgetHandler::Construct(bool hide_titlebar, bool size_from_area) {
   AddWidget(&titlebar, false);
   titlebar.SetWindow(this);
   mintitlebar.SetWindow(this);
   mintitlebar.parent = this;
   mintitlebar.UseColorset(wcols);
   PositionTitleBars();
   if (hide_titlebar) {
      ShowTitleBar(false);
   }
   if (size_from_area) {
      buffer_w = std::max(buffer_w, area.w);
      buffer_h = std::max(buffer_h, area.h);
   }
   cam.parent = this;
   if (size_from_area) {
      cam.SetArea(0, 0, area.w, area.h);
   }
   cam.SetTakesFocus(false);
   SetDisplayPriority(192);
   SetRedrawFlag();
}

WidgetHandler::~WidgetHandler() {
   // Members we do not own may already be gone (declared after us on the
   // same stack): touch only those we delete.
   std::map<WidgetBase*, bool> owned;
   owned.swap(delete_map);
   for (const auto& entry : owned) {
      if (entry.second) {
         delete entry.first;
      }
   }
   // Our queue dies with us, also what the members sent while they died: no
   // index entry may lead a later death to it.
   ClearMessageQueue();
}

// ---------------------------------------------------------------- members

void WidgetHandler::AddWidget(WidgetBase* w, bool delete_when_removed) {
   if (!w || w == this || HasWidget(w)) {
      return;
   }
   delete_map[w] = delete_when_removed;
   wlist.push_back(w);
   IndexNewMember(w);
   inputlist.push_back(w);
   PlaceInDrawOrder(w, false);
   if (wlist.size() == 1) {
      GiveWidgetFocus(w, true);
   } else if (w->GetWidgetHandler()) {
      w->GiveWidgetFocus(nullptr, false);
   }
   w->parent = this;
   MemberJoined(w);
   w->SetDrawingTarget(buffer.bmp);
   w->UseColorset(wcols);
   w->SetBgRedrawFlag();
   // A widget asks for its first drawing when it is made, before it has a
   // container, and a request already made does not climb again: mark its
   // place here as well, or a dialog added while the program runs would
   // take input without being shown.
   MakeAreaDirty(w->Area());
}

WidgetHandler& WidgetHandler::operator<<(WidgetBase& w) {
   AddWidget(&w, false);
   return *this;
}

void WidgetHandler::SyncMemberIndex() const {
   if (member_positions.size() == wlist.size()) {
      return;
   }
   member_positions.clear();
   nested_members.clear();
   for (size_t i = 0; i < wlist.size(); ++i) {
      if (member_positions.emplace(wlist[i], MemberEntry{i, i}).second) {
         if (WidgetHandler* nested = wlist[i]->GetWidgetHandler()) {
            nested_members.push_back(nested);
         }
      }
   }
   next_member_order = wlist.size();
}

size_t WidgetHandler::MemberPosition(const WidgetBase* w) const {
   auto entry = member_positions.find(w);
   if (entry == member_positions.end()) {
      return wlist.size();
   }
   MemberEntry& e = entry->second;
   if (wlist.empty()) {
      return 0;
   }
   // Where it was, or a little below: members before it left one by one.
   // Members are added at the end only, so it never moves up.
   const size_t last_seen = std::min(e.position, wlist.size() - 1);
   for (size_t back = 0; back <= 8 && back <= last_seen; ++back) {
      if (wlist[last_seen - back] == w) {
         return e.position = last_seen - back;
      }
   }
   // wlist is in add order: search by it.
   size_t low = 0;
   size_t high = last_seen + 1;
   while (low < high) {
      const size_t mid = low + (high - low) / 2;
      auto other = member_positions.find(wlist[mid]);
      if (other == member_positions.end()) {
         break;
      }
      if (other->second.order < e.order) {
         low = mid + 1;
      } else {
         high = mid;
      }
   }
   if (low < wlist.size() && wlist[low] == w) {
      return e.position = low;
   }
   // The program reordered wlist itself.
   const auto found = std::find(wlist.begin(), wlist.end(), w);
   e.position = static_cast<size_t>(found - wlist.begin());
   return e.position;
}

// w was just appended to wlist.
void WidgetHandler::IndexNewMember(WidgetBase* w) {
   if (member_positions.size() + 1 != wlist.size()) {
      return;  // built again from wlist at the next lookup
   }
   member_positions.emplace(w, MemberEntry{next_member_order++, wlist.size() - 1});
   if (WidgetHandler* nested = w->GetWidgetHandler()) {
      nested_members.push_back(nested);
   }
}

void WidgetHandler::UnindexMember(WidgetBase* w) {
   member_positions.erase(w);
   if (WidgetHandler* nested = w->GetWidgetHandler()) {
      nested_members.erase(std::remove(nested_members.begin(), nested_members.end(), nested),
                           nested_members.end());
   }
}

bool WidgetHandler::HasWidget(const WidgetBase* w) const {
   if (OwnsWidget(w)) {
      return true;
   }
   for (WidgetHandler* nested : nested_members) {
      if (nested->HasWidget(w)) {
         return true;
      }
   }
   return false;
}

bool WidgetHandler::OwnsWidget(const WidgetBase* w) const {
   SyncMemberIndex();
   return member_positions.count(w) != 0;
}

int WidgetHandler::IndexOfWidgetContaining(const WidgetBase* w) const {
   size_t first = OwnsWidget(w) ? MemberPosition(w) : wlist.size();
   // nested_members is in wlist order: the first dialog holding w is the
   // one nearest the front.
   for (WidgetHandler* nested : nested_members) {
      if (nested->HasWidget(w)) {
         first = std::min(first, MemberPosition(nested));
         break;
      }
   }
   return static_cast<int>(first);
}

std::vector<WidgetBase*>::iterator WidgetHandler::FindInInputOrder(const WidgetBase* w) {
   return std::find(inputlist.begin(), inputlist.end(), w);
}

// A hidden member draws nothing, an open menu or list of its included.
bool WidgetHandler::ShowsPopUp(WidgetBase* w) {
   return (w->flags & VISIBLE) && w->HasOpenPopUp();
}

// Ascending display priority, except that members showing an open menu or
// list come after all others: such a pop-up lies on top of every dialog,
// whatever priority its owner has.
bool WidgetHandler::DrawsBelow(WidgetBase* a, WidgetBase* b) {
   const bool a_up = ShowsPopUp(a);
   const bool b_up = ShowsPopUp(b);
   if (a_up != b_up) {
      return b_up;
   }
   return DisplayPriorityLess(a, b);
}

void WidgetHandler::SortDrawOrder() {
   std::stable_sort(drawlist.begin(), drawlist.end(), DrawsBelow);
}

void WidgetHandler::PlaceInDrawOrder(WidgetBase* w, bool above_equals) {
   const auto place = above_equals ? std::upper_bound(drawlist.begin(), drawlist.end(), w, DrawsBelow)
                                   : std::lower_bound(drawlist.begin(), drawlist.end(), w, DrawsBelow);
   drawlist.insert(place, w);
}

// A menu or list opens and closes inside its owner's input, or by a call of
// the program's, and a member's display priority changes by the program's
// call, where the handler does not see it: each drawing checks, and so does
// a press's hit test, which must see what the next drawing shows. A change
// re-sorts the members. A member given a new priority asked for a background
// redraw, so the pass after the sort repaints its place and draws what
// overlaps it in the new order. An opened pop-up's owner, now last, is drawn
// again over whatever lay above it; a closed one may have covered anything,
// so all is repainted and it leaves nothing behind.
void WidgetHandler::KeepDrawOrder() {
   // In add order, which sorting leaves alone, so that the lists compare.
   std::vector<WidgetBase*> showing;
   std::vector<Rectangle> areas;
   for (WidgetBase* w : wlist) {
      if (ShowsPopUp(w)) {
         showing.push_back(w);
         areas.push_back(w->DrawnArea());
      }
   }
   const bool popups_changed = showing != popup_members;
   if (!popups_changed) {
      // The same members still show a pop-up, but one that shrank (a
      // sub-menu closed) or moved leaves its old place to repaint.
      for (size_t i = 0; i < areas.size(); ++i) {
         const Rectangle& was = popup_areas[i];
         const Rectangle& now = areas[i];
         if (!SameRectangle(was, now)) {
            MakeAreaDirty(was);
         }
      }
      popup_areas = areas;
      if (std::is_sorted(drawlist.begin(), drawlist.end(), DrawsBelow)) {
         return;
      }
   }
   const bool closed_any = std::any_of(popup_members.begin(), popup_members.end(), [&showing](WidgetBase* w) {
      return std::find(showing.begin(), showing.end(), w) == showing.end();
   });
   popup_members = showing;
   popup_areas = areas;
   SortDrawOrder();
   if (closed_any) {
      SetRedrawAllFlag();
      return;
   }
   if (popups_changed) {
      for (WidgetBase* w : showing) {
         w->SetRedrawFlag();
      }
   }
}

Rectangle WidgetHandler::DrawnArea() {
   Rectangle drawn = Area();
   if (minimized || !(flags & VISIBLE)) {
      return drawn;
   }
   for (WidgetBase* w : wlist) {
      if (ShowsPopUp(w)) {
         drawn = BoundingRectangle(drawn, BufferToTarget(w->DrawnArea()));
      }
   }
   return drawn;
}

bool WidgetHandler::HasOpenPopUp() {
   if (minimized || !(flags & VISIBLE)) {
      return false;
   }
   for (WidgetBase* w : wlist) {
      if (ShowsPopUp(w)) {
         return true;
      }
   }
   return false;
}

// The one routine that detaches a member: afterwards nothing of ours, of an
// enclosing handler or of the member itself refers to the other side.
void WidgetHandler::RemoveWidget(WidgetBase* w) {
   if (!w || !OwnsWidget(w)) {
      return;
   }
   // Nothing here sends a message of the member to the program: a program
   // that removes a dialog in answer to one of its messages may delete it
   // with the removal, and must not take a message of it afterwards.
   MakeAreaDirty(w->Area());
   const bool had_focus = MemberLeaving(w);
   const size_t position = MemberPosition(w);
   if (position < wlist.size()) {
      wlist.erase(wlist.begin() + static_cast<std::ptrdiff_t>(position));
   }
   UnindexMember(w);
   ++members_left;
   EraseFirst(inputlist, w);
   // New members go beneath their equals, so the oldest lie near the back.
   EraseLast(drawlist, w);
   if (queued_members.erase(w) != 0) {
      EraseValue(removal_queue, w);
   }
   if (whover == w) {
      whover = nullptr;
   }
   MemberLeft(had_focus);
   bool owned = false;
   auto entry = delete_map.find(w);
   if (entry != delete_map.end()) {
      owned = entry->second;
      delete_map.erase(entry);
   }
   if (owned) {
      delete w;
      return;
   }
   w->parent = nullptr;
   w->UseColorset(&w->wc);
   w->SetDrawingTarget(nullptr);
   DropHeldInputUnheard(w);
}

void WidgetHandler::DropHeldInputUnheard(WidgetBase* w) {
   // With no parent, what it and its children send stops at it, except
   // that a dialog now queues for itself and that a message target the
   // program set, on it or on any widget inside it, would pass it on: the
   // depth keeps both from it.
   ++unheard_depth;
   w->DropHeldInput();
   --unheard_depth;
}

void WidgetHandler::QueueRemoval(WidgetBase* w) {
   if (!OwnsWidget(w)) {
      return;
   }
   if (!queued_members.insert(w).second) {
      return;
   }
   removal_queue.push_back(w);
   // The member goes at the next drawing: the request climbs to the root,
   // whose frame loop may otherwise see nothing to draw.
   SetRedrawFlag();
}

void WidgetHandler::RemoveQueuedWidgets() {
   // The queue is taken whole, and what a removal queues meanwhile waits
   // for the next round. An entry that left in between (RemoveWidget takes
   // it out of queued_members) is passed over, even when added again since.
   // Entries the program put into the queue itself count too.
   queued_members.insert(removal_queue.begin(), removal_queue.end());
   while (!removal_queue.empty()) {
      std::vector<WidgetBase*> taken;
      taken.swap(removal_queue);
      for (WidgetBase* w : taken) {
         if (queued_members.erase(w) != 0) {
            RemoveWidget(w);
         }
      }
   }
   // Nested dialogs empty theirs now too: one that is hidden or not redrawn
   // this frame would keep a member that still takes input. Every drawing
   // comes here, so the members are walked only when something waits.
   if (!HasQueuedRemovals()) {
      return;
   }
   const std::vector<WidgetBase*> members = wlist;
   for (WidgetBase* w : members) {
      WidgetHandler* nested = w->GetWidgetHandler();
      if (nested && OwnsWidget(w)) {
         nested->RemoveQueuedWidgets();
      }
   }
}

bool WidgetHandler::HasChangesToShow() const {
   return (flags & NEEDS_REDRAW) || HasQueuedRemovals();
}

// A hidden nested dialog keeps its redraw request, which is why only the
// removal queues are looked for below us.
bool WidgetHandler::HasQueuedRemovals() const {
   if (!removal_queue.empty()) {
      return true;
   }
   SyncMemberIndex();
   for (const WidgetHandler* nested : nested_members) {
      if (nested->HasQueuedRemovals()) {
         return true;
      }
   }
   return false;
}

void WidgetHandler::ClearLayout() {
   const std::vector<WidgetBase*> members = wlist;
   for (WidgetBase* w : members) {
      RemoveWidget(w);
   }
   focus_wrapped = true;
   wfocus = nullptr;
   ClearMessageQueue();
   AddWidget(&titlebar, false);
}

// ---------------------------------------------------------------- lifecycle

bool WidgetHandler::Init() {
   ClearMessageQueue();
   bool ok = true;
   const std::vector<WidgetBase*> members = wlist;
   for (WidgetBase* w : members) {
      if (!w->Init()) {
         ok = false;
      }
      w->SetRedrawFlag();
   }
   if (ok) {
      // Hidden only to paint the buffer unseen: the focus and any press in
      // progress stay where they are.
      painting_unseen = true;
      SetVisibilityState(false);
      SetRedrawFlag();
      DisplayOn(dest, 0, 0);
      SetVisibilityState(true);
      painting_unseen = false;
   }
   return ok;
}

bool WidgetHandler::Ready() {
   if (!background.bmp || !buffer.bmp) {
      return false;
   }
   bool ok = true;
   for (WidgetBase* w : wlist) {
      if (!w->Ready()) {
         ok = false;
      }
   }
   return ok;
}

bool WidgetHandler::Shutdown() {
   bool ok = true;
   for (WidgetBase* w : wlist) {
      if (!w->Shutdown()) {
         ok = false;
      }
   }
   return ok;
}

// ---------------------------------------------------------------- title bars

void WidgetHandler::ShowTitleBar(bool show) {
   if (show) {
      titlebar.ShowWidget();
   } else {
      titlebar.HideWidget();
   }
}

Rectangle WidgetHandler::TitleBarArea() {
   FONT* title_font = titlebar.TitleFont();
   const int height = title_font ? 2 * text_height(title_font) : 0;
   const Rectangle& v = cam.view;
   if (bg_type == BG_DEFAULT) {
      return Rectangle(v.x + border_size + 2, v.y + 2, area.w - 2 * border_size - 4, height);
   }
   return Rectangle(v.x + 1, v.y + 1, area.w - 2, height);
}

void WidgetHandler::SetTitleFont(FONT* title_font) {
   if (!title_font || title_font == titlebar.TitleFont()) {
      return;
   }
   titlebar.SetFont(title_font);
   titlebar.SetArea(TitleBarArea());
   mintitlebar.SetFont(title_font);
   Rectangle r = mintitlebar.WidgetBase::Area();
   r.SetDimensions(r.w, std::max(r.h, 2 * text_height(title_font)));
   // A bar that is not minimized would snap to the title bar area, which is
   // in buffer coordinates; place it the way PositionTitleBars does.
   const bool was_minimized = mintitlebar.IsMinimized();
   mintitlebar.Minimize();
   mintitlebar.SetArea(r);
   mintitlebar.SetMinimizedState(was_minimized);
   if (minimized && parent) {
      parent->SetRedrawAllFlag();
   }
}

void WidgetHandler::PositionTitleBars() {
   Rectangle r = TitleBarArea();
   r.MoveBy(area.x, area.y);
   const bool was_minimized = mintitlebar.IsMinimized();
   mintitlebar.Minimize();
   mintitlebar.SetArea(r);
   mintitlebar.SetMinimizedState(was_minimized);
}

void WidgetHandler::Minimize() {
   SetBgRedrawFlag();
   minimized = true;
   titlebar.Minimize();
   mintitlebar.Minimize();
   MinimizedStateChanged();
   SetRedrawFlag();
}

void WidgetHandler::Maximize() {
   SetBgRedrawFlag();
   minimized = false;
   titlebar.Restore();
   mintitlebar.Restore();
   MinimizedStateChanged();
   SetRedrawFlag();
}

void WidgetHandler::SetMinimizedState(bool state) {
   if (state) {
      Minimize();
   } else {
      Maximize();
   }
}

Rectangle WidgetHandler::Area() {
   return minimized ? mintitlebar.WidgetBase::Area() : area;
}

bool WidgetHandler::IsMouseOver(int msx, int msy) {
   return Area().Contains(msx, msy) || PopUpMemberAt(msx, msy);
}

void WidgetHandler::SetTitle(std::string title) {
   titlebar.SetTitle(title);
   mintitlebar.SetTitle(title);
}

void WidgetHandler::SetEnabledState(bool state) {
   const bool was = (flags & ENABLED) != 0;
   WidgetBase::SetEnabledState(state);
   mintitlebar.WidgetBase::SetEnabledState(state);
   ShownStateChanged(was && (flags & VISIBLE));
}

void WidgetHandler::SetVisibilityState(bool state) {
   const bool was = (flags & VISIBLE) != 0;
   const bool hiding_small_bar = minimized && !state && was;
   WidgetBase::SetVisibilityState(state);
   mintitlebar.WidgetBase::SetVisibilityState(state);
   // A minimized dialog shows as its small bar, which can lie outside the
   // full area that the base class made dirty; the bar is drawn in the
   // parent's buffer, so that is where its place must be repainted.
   if (hiding_small_bar) {
      if (WidgetHandler* handler = NearestWidgetHandler()) {
         handler->MakeAreaDirty(mintitlebar.WidgetBase::Area());
      }
   }
   ShownStateChanged(was && (flags & ENABLED));
}

void WidgetHandler::DropHeldInput() {
   if (painting_unseen) {
      return;
   }
   DropShownPartsHeldInput();
   mintitlebar.DropHeldInput();
}

void WidgetHandler::DropShownPartsHeldInput() {
   // A member's release may make the program change the lists: walk a copy.
   const std::vector<WidgetBase*> members = wlist;
   const size_t left_before = members_left;
   for (WidgetBase* w : members) {
      if (!WalkMustCheckMembers(left_before) || OwnsWidget(w)) {
         w->DropHeldInput();
      }
   }
   cam.DropHeldInput();
}

void WidgetHandler::SetDrawingTarget(BITMAP* target) {
   WidgetBase::SetDrawingTarget(target);
}

bool WidgetHandler::IsWidgetHandler() { return true; }
WidgetHandler* WidgetHandler::GetWidgetHandler() { return this; }

// ---------------------------------------------------------------- printing

std::ostream& WidgetHandler::PrintTo(std::ostream& os, Indenter& indent) {
   os << indent << "WidgetHandler class object - address " << static_cast<const void*>(this) << " {" << std::endl;
   ++indent;
   os << indent << "Buffer Data :" << std::endl;
   ++indent;
   buffer.PrintTo(os, indent);
   --indent;
   os << indent << "Background Data :" << std::endl;
   ++indent;
   background.PrintTo(os, indent);
   --indent;
   os << indent << "clear_background = " << (clear_background ? "true" : "false") << std::endl;
   os << indent << "wfocus = " << static_cast<const void*>(wfocus) << " , whover = "
      << static_cast<const void*>(whover) << std::endl;
   WidgetBase::PrintTo(os, indent);
   os << indent << "Widgets used by this dialog : {" << std::endl;
   ++indent;
   for (size_t i = 0; i < wlist.size(); ++i) {
      os << indent << "Widget # " << i << std::endl;
      wlist[i]->PrintTo(os, indent);
   }
   --indent;
   os << indent << "}" << std::endl;
   --indent;
   os << indent << "}" << std::endl;
   return os;
}

std::ostream& operator<<(std::ostream& os, WidgetHandler& handler) {
   Indenter indent(0, 3);
   return handler.PrintTo(os, indent);
}

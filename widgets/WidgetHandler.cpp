#include "widgets/WidgetHandler.h"

#include <algorithm>
#include <utility>

#include "core/ColorDepth.h"
#include "core/DirtyRectangles.h"
#include "core/Drawing.h"
#include "core/Input.h"
#include "widgets/TabGroup.h"

namespace {

// The depth of the screen; without one (headless) the library's current depth.
int ScreenDepth() {
   return screen ? bitmap_color_depth(screen) : get_color_depth();
}

bool Overlaps(const Rectangle& a, const Rectangle& b) {
   return a.x <= b.brx && a.brx >= b.x && a.y <= b.bry && a.bry >= b.y;
}

template <typename T>
void EraseValue(std::vector<T>& list, const T& value) {
   list.erase(std::remove(list.begin(), list.end(), value), list.end());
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
}

// ---------------------------------------------------------------- members

void WidgetHandler::AddWidget(WidgetBase* w, bool delete_when_removed) {
   if (!w || w == this || HasWidget(w)) {
      return;
   }
   delete_map[w] = delete_when_removed;
   wlist.push_back(w);
   inputlist.push_back(w);
   drawlist.insert(drawlist.begin(), w);
   if (wlist.size() == 1) {
      GiveWidgetFocus(w, true);
   } else if (w->GetWidgetHandler()) {
      w->GiveWidgetFocus(nullptr, false);
   }
   SortDrawOrder();
   w->parent = this;
   w->SetDrawingTarget(buffer.bmp);
   w->UseColorset(wcols);
   w->SetBgRedrawFlag();
}

WidgetHandler& WidgetHandler::operator<<(WidgetBase& w) {
   AddWidget(&w, false);
   return *this;
}

bool WidgetHandler::HasWidget(const WidgetBase* w) const {
   for (WidgetBase* member : wlist) {
      if (member == w) {
         return true;
      }
      WidgetHandler* nested = member->GetWidgetHandler();
      if (nested && nested->HasWidget(w)) {
         return true;
      }
   }
   return false;
}

bool WidgetHandler::OwnsWidget(const WidgetBase* w) const {
   return std::find(wlist.begin(), wlist.end(), w) != wlist.end();
}

int WidgetHandler::IndexOfWidgetContaining(const WidgetBase* w) const {
   for (size_t i = 0; i < wlist.size(); ++i) {
      if (wlist[i] == w) {
         return static_cast<int>(i);
      }
      WidgetHandler* nested = wlist[i]->GetWidgetHandler();
      if (nested && nested->HasWidget(w)) {
         return static_cast<int>(i);
      }
   }
   return static_cast<int>(wlist.size());
}

std::vector<WidgetBase*>::iterator WidgetHandler::FindInInputOrder(const WidgetBase* w) {
   return std::find(inputlist.begin(), inputlist.end(), w);
}

void WidgetHandler::SortDrawOrder() {
   std::stable_sort(drawlist.begin(), drawlist.end(), DisplayPriorityLess);
}

bool WidgetHandler::FocusIsInside(const WidgetBase* w) const {
   if (!wfocus || !w) {
      return false;
   }
   if (wfocus == w) {
      return true;
   }
   WidgetHandler* nested = const_cast<WidgetBase*>(w)->GetWidgetHandler();
   return nested && nested->HasWidget(wfocus);
}

// The one routine that detaches a member: afterwards nothing of ours, of an
// enclosing handler or of the member itself refers to the other side.
void WidgetHandler::RemoveWidget(WidgetBase* w) {
   if (!w || !OwnsWidget(w)) {
      return;
   }
   MakeAreaDirty(w->Area());
   // Drop the focus while the member is still in our tree, so that every
   // enclosing handler lets go of it too.
   const bool had_focus = FocusIsInside(w);
   if (had_focus) {
      GiveWidgetFocus(nullptr, true);
      if (FocusIsInside(w)) {
         // No root handler above us took the request.
         GiveWidgetFocus(nullptr, false);
      }
   }
   EraseValue(wlist, w);
   EraseValue(inputlist, w);
   EraseValue(drawlist, w);
   EraseValue(removal_queue, w);
   if (whover == w) {
      whover = nullptr;
   }
   if (!had_focus && wfocus) {
      GiveWidgetFocus(wfocus, true);
   }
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
}

void WidgetHandler::QueueRemoval(WidgetBase* w) {
   if (!OwnsWidget(w)) {
      return;
   }
   if (std::find(removal_queue.begin(), removal_queue.end(), w) != removal_queue.end()) {
      return;
   }
   removal_queue.push_back(w);
}

void WidgetHandler::RemoveQueuedWidgets() {
   // RemoveWidget takes each entry out of the queue itself.
   while (!removal_queue.empty()) {
      WidgetBase* w = removal_queue.front();
      RemoveWidget(w);
      EraseValue(removal_queue, w);
   }
}

void WidgetHandler::ClearLayout() {
   const std::vector<WidgetBase*> members = wlist;
   for (WidgetBase* w : members) {
      RemoveWidget(w);
   }
   focus_wrapped = true;
   wfocus = nullptr;
   queue.clear();
   AddWidget(&titlebar, false);
}

// ---------------------------------------------------------------- lifecycle

bool WidgetHandler::Init() {
   queue.clear();
   bool ok = true;
   const std::vector<WidgetBase*> members = wlist;
   for (WidgetBase* w : members) {
      if (!w->Init()) {
         ok = false;
      }
      w->SetRedrawFlag();
   }
   if (ok) {
      SetVisibilityState(false);
      SetRedrawFlag();
      DisplayOn(dest, 0, 0);
      SetVisibilityState(true);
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

// ---------------------------------------------------------------- messages

void WidgetHandler::QueueUserMessage(const WidgetMsg& msg) {
   if (msg == WidgetMsg(&titlebar, TOPIC_TITLE_BAR, TITLE_MAXIMIZED) ||
       msg == WidgetMsg(&mintitlebar, TOPIC_TITLE_BAR, TITLE_MINIMIZED)) {
      return;  // echoes of our own calls on the bars
   }
   if (msg == WidgetMsg(&titlebar, TOPIC_TITLE_BAR, TITLE_MINIMIZED)) {
      minimized = true;
      mintitlebar.Minimize();
      if (parent) {
         parent->SetRedrawAllFlag();
      }
      WidgetBase::QueueUserMessage(msg);
      return;
   }
   if (msg == WidgetMsg(&mintitlebar, TOPIC_TITLE_BAR, TITLE_MAXIMIZED)) {
      minimized = false;
      titlebar.Restore();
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
   } else {
      queue.push_back(msg);
   }
}

WidgetMsg WidgetHandler::TakeNextMessage() {
   if (queue.empty()) {
      return EMPTY_MESSAGE;
   }
   WidgetMsg msg = queue.front();
   queue.pop_front();
   return msg;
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
   SetRedrawFlag();
}

void WidgetHandler::Maximize() {
   SetBgRedrawFlag();
   minimized = false;
   titlebar.Restore();
   mintitlebar.Restore();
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

void WidgetHandler::SetTitle(std::string title) {
   titlebar.SetTitle(title);
   mintitlebar.SetTitle(title);
}

void WidgetHandler::SetEnabledState(bool state) {
   WidgetBase::SetEnabledState(state);
   mintitlebar.WidgetBase::SetEnabledState(state);
}

void WidgetHandler::SetVisibilityState(bool state) {
   WidgetBase::SetVisibilityState(state);
   mintitlebar.WidgetBase::SetVisibilityState(state);
}

void WidgetHandler::SetDrawingTarget(BITMAP* target) {
   WidgetBase::SetDrawingTarget(target);
}

bool WidgetHandler::IsWidgetHandler() { return true; }
WidgetHandler* WidgetHandler::GetWidgetHandler() { return this; }

// ---------------------------------------------------------------- input, focus, update

WidgetMsg WidgetHandler::Update(double tsec) {
   if (minimized) {
      mintitlebar.Update(tsec);
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = DIALOG_OKAY;
   // A member's update may change the lists (focus, removals): walk a copy
   // and skip members that left meanwhile.
   const std::vector<WidgetBase*> order = inputlist;
   for (WidgetBase* w : order) {
      if (!OwnsWidget(w)) {
         continue;
      }
      const WidgetMsg m = w->Update(tsec);
      if (m.topic != TOPIC_DIALOG || m.msgs == 0) {
         continue;
      }
      if (m.msgs & DIALOG_CLOSE) {
         return m;
      }
      if (m.msgs & DIALOG_REDRAW_ME) {
         SetRedrawFlag();
         bits |= DIALOG_REDRAW_ME;
      }
      if (m.msgs & DIALOG_REDRAW_ALL) {
         clear_background = true;
         SetRedrawFlag();
         bits |= DIALOG_REDRAW_ME;
      }
   }
   cam.Update(tsec);
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetMsg WidgetHandler::CheckInputs(int msx, int msy) {
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_DISABLED);
   }
   if (wlist.empty()) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   const int bx = TargetToBufferX(msx);
   const int by = TargetToBufferY(msy);
   int bits = DIALOG_OKAY;
   const bool press_inside = parent && area.Contains(msx, msy) && Input(INPUT_MOUSE, INPUT_PRESS, 0);

   if (minimized) {
      const WidgetMsg m = mintitlebar.CheckInputs(msx, msy);
      if (m.topic == TOPIC_DIALOG && (m.msgs & DIALOG_CLOSE)) {
         return WidgetMsg(&titlebar, TOPIC_DIALOG, m.msgs);
      }
   } else {
      WidgetBase* hovered = nullptr;
      for (auto it = drawlist.rbegin(); it != drawlist.rend(); ++it) {
         if ((*it)->IsMouseOver(bx, by)) {
            hovered = *it;
            break;
         }
      }
      if (hovered != whover) {
         if (whover) {
            whover->SetHoverState(false);
         }
         if (hovered) {
            hovered->SetHoverState(true);
         }
         whover = hovered;
      }

      // Taking the focus reorders inputlist: walk a copy.
      const std::vector<WidgetBase*> order = inputlist;
      for (WidgetBase* w : order) {
         if (!OwnsWidget(w) || !(w->flags & ENABLED)) {
            continue;
         }
         const WidgetMsg m = w->CheckInputs(bx, by);
         if (m.topic != TOPIC_DIALOG || m.msgs == 0) {
            continue;
         }
         if (m.msgs & DIALOG_CLOSE) {
            return m;
         }
         if (m.msgs & DIALOG_REDRAW_ME) {
            SetRedrawFlag();
            bits |= DIALOG_REDRAW_ME;
         }
         if (m.msgs & DIALOG_REDRAW_ALL) {
            clear_background = true;
            SetRedrawFlag();
            bits |= DIALOG_REDRAW_ME;
         }
         if (m.msgs & DIALOG_REMOVE_ME) {
            QueueRemoval(w);
         }
         const bool take_focus = (m.msgs & DIALOG_TAKE_FOCUS) != 0;
         if (take_focus) {
            // A title bar asks for its whole dialog.
            GiveWidgetFocus(w == &titlebar ? this : w, true);
         }
         if (m.msgs & DIALOG_INPUT_USED) {
            return WidgetMsg(this, TOPIC_DIALOG, bits | DIALOG_INPUT_USED);
         }
         if (take_focus) {
            return WidgetMsg(this, TOPIC_DIALOG, bits);
         }
      }

      const WidgetMsg m = cam.CheckInputs(TargetToCameraX(msx), TargetToCameraY(msy));
      if (m.msgs & DIALOG_INPUT_USED) {
         return WidgetMsg(this, TOPIC_DIALOG, bits | DIALOG_INPUT_USED);
      }
      if (focus_next_input) {
         FocusNextWidget();
      }
      if (focus_prev_input) {
         FocusPreviousWidget();
      }
   }
   if (press_inside) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_TAKE_FOCUS);
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

bool WidgetHandler::GiveWidgetFocus(WidgetBase* w, bool notify_parent) {
   if (parent && notify_parent) {
      return parent->GiveWidgetFocus(w, true);
   }
   if (!w) {
      SetFocusState(false);
      return true;
   }
   if (!HasWidget(w) || !w->AcceptsFocus()) {
      return false;
   }
   if (wfocus) {
      SetFocusState(false);
   }
   if (OwnsWidget(w)) {
      SetFocusState(true);
   }
   wfocus = w;
   focus_index = IndexOfWidgetContaining(w);
   w->SetFocusState(true);

   auto pos = FindInInputOrder(w);
   if (pos == inputlist.end()) {
      for (auto it = inputlist.begin(); it != inputlist.end(); ++it) {
         WidgetHandler* nested = (*it)->GetWidgetHandler();
         if (nested && nested->HasWidget(w)) {
            nested->GiveWidgetFocus(w, false);
            pos = it;
            break;
         }
      }
   }
   if (pos != inputlist.end()) {
      WidgetBase* member = *pos;
      inputlist.erase(pos);
      inputlist.insert(inputlist.begin(), member);
      EraseValue(drawlist, member);
      drawlist.push_back(member);
      SortDrawOrder();
   }
   return true;
}

// Drops the focus along the whole path below this handler: the focused
// widget and every nested handler between us and it let go.
void WidgetHandler::ClearFocusPath() {
   WidgetBase* old = wfocus;
   if (!old) {
      return;
   }
   wfocus = nullptr;
   old->SetFocusState(false);
   for (WidgetBase* member : wlist) {
      WidgetHandler* nested = member->GetWidgetHandler();
      if (nested && member != old && nested->HasWidget(old)) {
         nested->SetFocusState(false);
         break;
      }
   }
}

void WidgetHandler::SetFocusState(bool state) {
   const bool has = (flags & HASFOCUS) != 0;
   if (has != state) {
      WidgetBase::SetFocusState(state);
      titlebar.WidgetBase::SetFocusState(state);
      mintitlebar.WidgetBase::SetFocusState(state);
   }
   // Also when our own flag was already clear: the focus may sit in a nested
   // handler, where this flag is never set.
   if (!state) {
      ClearFocusPath();
   }
}

void WidgetHandler::FocusNextWidget() {
   if (parent) {
      return;
   }
   WidgetBase* w = FindNextFocusWidget();
   if (!w) {
      w = FindNextFocusWidget();
   }
   GiveWidgetFocus(w, true);
}

void WidgetHandler::FocusPreviousWidget() {
   if (parent) {
      return;
   }
   WidgetBase* w = FindPreviousFocusWidget();
   if (!w) {
      w = FindPreviousFocusWidget();
   }
   GiveWidgetFocus(w, true);
}

WidgetBase* WidgetHandler::FindNextFocusWidget() {
   return FindFocusWidget(1);
}

WidgetBase* WidgetHandler::FindPreviousFocusWidget() {
   return FindFocusWidget(-1);
}

// Walks the members after (step 1) or before (step -1) the focus index,
// descending into nested handlers. A search that runs off the end of the list
// leaves focus_wrapped set, so the next one starts again from the far end.
WidgetBase* WidgetHandler::FindFocusWidget(int step) {
   const int count = static_cast<int>(wlist.size());
   int start = step > 0 ? 0 : count - 1;
   if (focus_wrapped) {
      focus_wrapped = false;
   } else {
      start = focus_index + step;
      // After removals focus_index may point past the list.
      if (focus_index >= 0 && focus_index < count) {
         WidgetHandler* nested = wlist[focus_index]->GetWidgetHandler();
         if (nested) {
            WidgetBase* found = nested->FindFocusWidget(step);
            if (found) {
               return found;
            }
         }
      }
   }
   start = std::clamp(start, step > 0 ? 0 : -1, step > 0 ? count : count - 1);
   for (int i = start; i >= 0 && i < count; i += step) {
      WidgetBase* w = wlist[i];
      if (!w->HasFlags(ENABLED | VISIBLE) || !IsOnCamera(w)) {
         continue;
      }
      WidgetHandler* nested = w->GetWidgetHandler();
      if (nested) {
         nested->RestartFocusSearch();
         WidgetBase* found = nested->FindFocusWidget(step);
         if (found) {
            return found;
         }
      } else if (w->AcceptsFocus()) {
         return w;
      }
   }
   focus_wrapped = true;
   return nullptr;
}

bool WidgetHandler::IsOnCamera(const WidgetBase* w) {
   if (!w) {
      return false;
   }
   return Overlaps(cam.view, const_cast<WidgetBase*>(w)->Area());
}

void WidgetHandler::SetFocusStyle(int style, bool recurse) {
   focus_style = style;
   if (wfocus) {
      wfocus->SetBgRedrawFlag();
   }
   if (!recurse) {
      return;
   }
   for (WidgetBase* w : wlist) {
      TabGroup* group = dynamic_cast<TabGroup*>(w);
      if (group) {
         group->SetFocusStyle(style);
      } else if (WidgetHandler* nested = w->GetWidgetHandler()) {
         nested->SetFocusStyle(style, true);
      }
   }
}

void WidgetHandler::DrawFocus() {
   if (!wfocus || !OwnsWidget(wfocus) || !buffer.bmp) {
      return;
   }
   BITMAP* bmp = buffer.bmp;
   const Rectangle a = wfocus->Area();
   const int c4 = (*wfocus->wcols)[4].color;
   const int c0 = (*wfocus->wcols)[0].color;
   const Rectangle inner(a.x + 1, a.y + 1, a.w - 2, a.h - 2);
   switch (focus_style) {
   case FOCUS_RECT:
      rect(bmp, a.x, a.y, a.brx, a.bry, c4);
      break;
   case FOCUS_DOUBLE_RECT:
      rect(bmp, a.x, a.y, a.brx, a.bry, c4);
      rect(bmp, a.x + 1, a.y + 1, a.brx - 1, a.bry - 1, c4);
      break;
   case FOCUS_DOTTED:
      a.DottedOutline(bmp, c4, true);
      a.DottedOutline(bmp, c0, false);
      break;
   case FOCUS_DOUBLE_DOTTED:
      a.DottedOutline(bmp, c4, true);
      a.DottedOutline(bmp, c0, false);
      inner.DottedOutline(bmp, c4, true);
      inner.DottedOutline(bmp, c0, false);
      break;
   default:
      break;
   }
}

bool WidgetHandler::AreaFree(const Rectangle& r, WidgetBase* except) {
   if (r.x < area.x || r.y < area.y || r.brx > area.brx || r.bry > area.bry) {
      return false;
   }
   for (WidgetBase* w : wlist) {
      if (w != except && Overlaps(r, w->Area())) {
         return false;
      }
   }
   return true;
}

// ---------------------------------------------------------------- bitmaps and background

bool WidgetHandler::SetupBitmapHandlers(int type, int memtype, int drawtype) {
   if (buffer.w == buffer_w && buffer.h == buffer_h && type == bg_type && memtype == buffer.memtype &&
       drawtype == buffer.drawtype) {
      return true;
   }
   bool ok = buffer.ReallocAndClear(ScreenDepth(), buffer_w, buffer_h, memtype, drawtype);
   if (ok) {
      cam.SetView(buffer.bmp, Rectangle(cam.view.x, cam.view.y, area.w, area.h));
      cam.SetDrawType(drawtype);
   }
   ok = SetBackgroundType(type) && ok;
   RetargetWidgets();
   SetBgRedrawFlag();
   if (parent) {
      parent->SetRedrawAllFlag();
   }
   return ok;
}

bool WidgetHandler::SetBufferDimensions(int w, int h) {
   buffer_w = std::max(w, area.w);
   buffer_h = std::max(h, area.h);
   if (buffer.bmp) {
      return SetupBitmapHandlers(bg_type, buffer.memtype, buffer.drawtype);
   }
   return true;
}

bool WidgetHandler::ChangeBitmapFormat(int color_depth, int memtype, int drawtype) {
   const Rectangle saved_view = cam.view;
   bool ok = buffer.Convert(color_depth, memtype, drawtype);
   if (ok) {
      ok = background.Convert(color_depth, memtype, drawtype);
   }
   if (buffer.bmp) {
      cam.SetView(buffer.bmp, saved_view);
   }
   RetargetWidgets();
   WidgetBase::SetColorDepth(color_depth);
   for (WidgetBase* w : wlist) {
      if (!w->SetColorDepth(color_depth)) {
         ok = false;
      }
   }
   return ok;
}

bool WidgetHandler::ChangeMemoryType(int memtype) {
   const Rectangle saved_view = cam.view;
   bool ok = buffer.Convert(buffer.cd, memtype, buffer.drawtype);
   if (ok) {
      ok = background.Convert(background.cd, memtype, background.drawtype);
   }
   if (buffer.bmp) {
      cam.SetView(buffer.bmp, saved_view);
   }
   RetargetWidgets();
   return ok;
}

bool WidgetHandler::SetColorDepth(int color_depth) {
   WidgetBase::SetColorDepth(color_depth);
   const Rectangle saved_view = cam.view;
   bool ok = background.Convert(color_depth, background.memtype, background.drawtype);
   if (ok) {
      ok = buffer.Convert(color_depth, buffer.memtype, buffer.drawtype);
   }
   if (buffer.bmp) {
      cam.SetView(buffer.bmp, saved_view);
   }
   RetargetWidgets();
   if (!mintitlebar.WidgetBase::SetColorDepth(color_depth)) {
      ok = false;
   }
   for (WidgetBase* w : wlist) {
      if (!w->SetColorDepth(color_depth)) {
         ok = false;
      }
   }
   return ok;
}

void WidgetHandler::FreeBitmaps() {
   background.Free();
   buffer.Free();
}

void WidgetHandler::RetargetWidgets() {
   for (WidgetBase* w : wlist) {
      w->SetDrawingTarget(buffer.bmp);
   }
}

bool WidgetHandler::SetBackgroundType(int type) {
   bg_type = type;
   const int depth = ScreenDepth();
   Color clear;
   switch (type) {
   case BG_COLOR:
      clear = (*wcols)[1];
      clear.SetColorDepth(depth);
      break;
   case BG_DEFAULT:
   case BG_MASK:
      clear = Color(0, 0, 0, 0, depth);
      clear.SetPacked(MaskColorForDepth(depth));
      break;
   default:
      // (0, 0, 0, 0) packs to 0 at every depth: the clear colour of types 3
      // and 4, and the packed 0 of an unknown type.
      clear = Color(0, 0, 0, 0, depth);
      break;
   }
   if (type != BG_IMAGE) {
      user_bg = nullptr;
   }
   background.clear_color = clear;
   const bool ok = background.ReallocAndClear(depth, buffer_w, buffer_h, buffer.memtype, SOLID);
   if (ok) {
      if (type == BG_DEFAULT) {
         DrawDefaultBackground();
      }
      if (user_bg) {
         SetBackgroundBitmap(user_bg);
      }
   }
   clear_background = true;
   return ok;
}

void WidgetHandler::SetBackgroundBitmap(BITMAP* bmp) {
   if (!bmp) {
      return;
   }
   user_bg = bmp;
   BITMAP* target = background.bmp;
   if (target && target->w > 0 && target->h > 0) {
      // stretch_blit wants a memory source of the target's depth.
      if (bitmap_color_depth(bmp) == bitmap_color_depth(target) && !is_video_bitmap(bmp) &&
          !is_system_bitmap(bmp)) {
         stretch_blit(bmp, target, 0, 0, bmp->w, bmp->h, 0, 0, target->w, target->h);
      } else {
         BITMAP* copy = create_bitmap_ex(bitmap_color_depth(target), bmp->w, bmp->h);
         if (copy) {
            blit(bmp, copy, 0, 0, 0, 0, bmp->w, bmp->h);
            stretch_blit(copy, target, 0, 0, copy->w, copy->h, 0, 0, target->w, target->h);
            destroy_bitmap(copy);
         }
      }
   }
   clear_background = true;
   bg_type = BG_IMAGE;
}

void WidgetHandler::DrawDefaultBackground() {
   BITMAP* bmp = background.bmp;
   if (bmp) {
      clear_to_color(bmp, bitmap_mask_color(bmp));
      const WidgetColorset& cols = *wcols;
      const Rectangle whole(0, 0, bmp->w, bmp->h);
      whole.RoundedFill(bmp, border_size, cols[1].color);
      whole.RoundedOutline(bmp, border_size, cols[3].color);
      const Rectangle inner(1, 1, bmp->w - 2, bmp->h - 2);
      inner.RoundedOutline(bmp, border_size - 1, cols[3].color);
   }
   clear_background = true;
   SetBgRedrawFlag();
}

void WidgetHandler::SetBorderRatio(double ratio) {
   border_ratio = std::min(1.0, std::max(0.0, ratio));
   border_size = static_cast<int>(border_ratio * (std::min(area.w, area.h) / 2));
   if (bg_type == BG_DEFAULT) {
      DrawDefaultBackground();
      titlebar.ResetPositions(false);
   }
}

void WidgetHandler::RefreshBackground() {
   if (bg_type == BG_COLOR && background.bmp) {
      clear_to_color(background.bmp, (*wcols)[1].color);
   } else if (bg_type == BG_DEFAULT) {
      DrawDefaultBackground();
   }
}

// ---------------------------------------------------------------- colours

void WidgetHandler::SetWidgetColor(const int& index, int color) {
   if (index < 0 || index >= NUM_COLORSET_COLORS) {
      return;
   }
   wc[index].SetPacked(color);
   if (wcols == &wc) {
      SetRedrawAllFlag();
   }
   if (index == 1) {
      RefreshBackground();
   }
}

void WidgetHandler::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   wcols = colorset;
   mintitlebar.UseColorset(colorset);
   for (WidgetBase* w : wlist) {
      w->UseColorset(colorset);
   }
   RefreshBackground();
   SetRedrawAllFlag();
}

void WidgetHandler::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   if (mintitlebar.wcols != &mintitlebar.wc) {
      mintitlebar.UseColorset(wcols);
   }
   for (WidgetBase* w : wlist) {
      if (w->wcols != &w->wc) {
         w->UseColorset(wcols);
      }
   }
   RefreshBackground();
   SetRedrawAllFlag();
}

// ---------------------------------------------------------------- geometry

void WidgetHandler::FinishResize() {
   cam.SetArea(0, 0, area.w, area.h);
   if (buffer.bmp) {
      SetupBitmapHandlers(bg_type, buffer.memtype, buffer.drawtype);
      // A shrink leaves the buffer as it was, so SetupBitmapHandlers changes
      // nothing; the view must still take the new size, or the picture would
      // be centred off the mouse translation.
      cam.SetView(buffer.bmp, Rectangle(cam.view.x, cam.view.y, area.w, area.h));
   }
   QueueUserMessage(WidgetMsg(this, TOPIC_GUI, GUI_RESIZED));
}

void WidgetHandler::SetDrawPos(int x, int y) {
   if (!(flags & MOVEABLE)) {
      return;
   }
   if (minimized) {
      mintitlebar.SetDrawPos(x, y);
      if (parent) {
         parent->SetRedrawAllFlag();
      }
   } else {
      WidgetBase::SetDrawPos(x, y);
   }
   SetBgRedrawFlag();
}

void WidgetHandler::SetDrawDimensions(int w, int h) {
   if (!(flags & RESIZEABLE)) {
      return;
   }
   if (minimized) {
      mintitlebar.SetDrawDimensions(w, h);
      SetBgRedrawFlag();
      if (parent) {
         parent->SetRedrawAllFlag();
      }
      return;
   }
   buffer_w = std::max(buffer_w, w);
   buffer_h = std::max(buffer_h, h);
   WidgetBase::SetDrawDimensions(w, h);
   FinishResize();
}

void WidgetHandler::SetArea(int x, int y, int w, int h) {
   const bool moveable = (flags & MOVEABLE) != 0;
   const bool resizeable = (flags & RESIZEABLE) != 0;
   if (moveable && !resizeable) {
      SetDrawPos(x, y);
      return;
   }
   if (resizeable && !moveable) {
      SetDrawDimensions(w, h);
      return;
   }
   if (!moveable) {
      return;
   }
   if (minimized) {
      mintitlebar.SetArea(x, y, w, h);
      SetBgRedrawFlag();
      if (parent) {
         parent->SetRedrawAllFlag();
      }
      return;
   }
   buffer_w = std::max(buffer_w, w);
   buffer_h = std::max(buffer_h, h);
   WidgetBase::SetArea(x, y, w, h);
   FinishResize();
}

void WidgetHandler::SetArea(const Rectangle& r) {
   if (minimized) {
      mintitlebar.SetArea(r);
      SetBgRedrawFlag();
      if (parent) {
         parent->SetRedrawAllFlag();
      }
      return;
   }
   SetArea(r.x, r.y, r.w, r.h);
}

// ---------------------------------------------------------------- redraw bookkeeping

void WidgetHandler::SetRedrawFlag() {
   // A see-through buffer asks the parent to repaint what lies behind it.
   if (BufferIsTransparent()) {
      WidgetBase::SetNeedsBgRedrawState(true);
   } else {
      WidgetBase::SetNeedsRedrawState(true);
   }
}

void WidgetHandler::SetNeedsRedrawState(bool state) {
   if (state && BufferIsTransparent()) {
      WidgetBase::SetNeedsBgRedrawState(true);
   } else {
      WidgetBase::SetNeedsRedrawState(state);
   }
}

void WidgetHandler::SetRedrawAllFlag() {
   clear_background = true;
   SetRedrawFlag();
}

void WidgetHandler::MakeAreaDirty(const Rectangle& r) {
   dirty.push_back(r);
   SetRedrawFlag();
}

void WidgetHandler::MarkDirtyOverlaps() {
   // A member's redraw request may append to dirty while we walk it; list
   // iterators stay valid and the new rectangles are visited too. Each
   // member is flagged at most once, so the walk ends.
   for (auto d = dirty.begin(); d != dirty.end(); ++d) {
      const Rectangle r = *d;
      for (size_t i = 0; i < drawlist.size(); ++i) {
         WidgetBase* w = drawlist[i];
         if (Overlaps(r, w->Area()) && !(w->flags & NEEDS_REDRAW)) {
            w->SetRedrawFlag();
         }
      }
   }
   for (size_t i = 0; i < drawlist.size(); ++i) {
      CascadeRedraw(static_cast<unsigned int>(i));
   }
}

void WidgetHandler::CascadeRedraw(unsigned int k) {
   if (k >= drawlist.size()) {
      return;
   }
   WidgetBase* w = drawlist[k];
   const unsigned int f = w->flags;
   const Rectangle a = w->Area();
   if ((f & NEEDS_BG_REDRAW) || ((f & NEEDS_REDRAW) && !(f & VISIBLE))) {
      for (unsigned int i = 0; i < k && i < drawlist.size(); ++i) {
         WidgetBase* below = drawlist[i];
         if (Overlaps(a, below->Area()) && !(below->flags & NEEDS_REDRAW)) {
            below->SetRedrawFlag();
            CascadeRedraw(i);
         }
      }
   }
   if ((f & NEEDS_REDRAW) && (f & VISIBLE)) {
      for (unsigned int j = k + 1; j < drawlist.size(); ++j) {
         WidgetBase* above = drawlist[j];
         if (Overlaps(a, above->Area()) && !(above->flags & NEEDS_REDRAW)) {
            above->SetRedrawFlag();
            CascadeRedraw(j);
         }
      }
   }
}

// ---------------------------------------------------------------- drawing

void WidgetHandler::DrawMember(WidgetBase* w) {
   w->DisplayOn(w->dest, 0, 0);
   if (w == wfocus) {
      DrawFocus();
   }
}

void WidgetHandler::DisplayOn(BITMAP* bmp, int x, int y) {
   RemoveQueuedWidgets();
   // Until SetupBitmapHandlers there is nothing to draw into or from.
   if ((flags & NEEDS_REDRAW) && !minimized && buffer.bmp) {
      const std::vector<WidgetBase*> order = drawlist;
      if (clear_background) {
         if (background.bmp) {
            blit(background.bmp, buffer.bmp, 0, 0, 0, 0, background.bmp->w, background.bmp->h);
         }
         dirty.clear();
         for (WidgetBase* w : order) {
            if (w->flags & VISIBLE) {
               DrawMember(w);
            }
         }
         clear_background = false;
      } else {
         MarkDirtyOverlaps();
         std::list<Rectangle> pending = dirty;
         dirty = ConsolidateRectangles(pending);
         if (background.bmp) {
            for (const Rectangle& r : dirty) {
               blit(background.bmp, buffer.bmp, r.x, r.y, r.x, r.y, r.w, r.h);
            }
         }
         dirty.clear();
         bool drawn_any = false;
         for (WidgetBase* w : order) {
            if (!(w->flags & VISIBLE)) {
               continue;
            }
            if ((w->flags & NEEDS_REDRAW) || ((w->flags & ALLOW_OVERLAP) && drawn_any)) {
               DrawMember(w);
               drawn_any = true;
            }
         }
      }
   }
   if (flags & VISIBLE) {
      if (minimized) {
         mintitlebar.DisplayOn(bmp, x, y);
      } else if (bmp) {
         cam.DisplayOn(bmp, x + area.x, y + area.y);
      }
   }
   ClearRedrawFlag();
}

void WidgetHandler::SetCameraBlenderType(int type) {
   cam.SetBlenderType(type);
   SetBgRedrawFlag();
}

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

#include <algorithm>
#include <iterator>

#include "core/DirtyRectangles.h"
#include "widgets/TabGroup.h"
#include "widgets/WidgetHandler.h"

// The dialog container's keyboard focus, for the whole tree of dialogs: who
// holds it, who held it before, and how it is given, taken, given back,
// asked for again by its holder and moved with Tab. The root decides (a
// request climbs to it) and keeps the tree's record (FocusRecord); every
// handler on the way down to the focused widget marks that way in wfocus,
// focus_index and its member lists.

WidgetHandler* WidgetHandler::TreeRoot() {
   WidgetHandler* root = this;
   for (WidgetBase* p = parent; p; p = p->parent) {
      if (WidgetHandler* handler = p->GetWidgetHandler()) {
         root = handler;
      }
   }
   return root;
}

std::vector<WidgetBase*> WidgetHandler::WayDownTo(WidgetBase* w) {
   std::vector<WidgetBase*> way;
   for (WidgetBase* p = w; p && p != this; p = p->parent) {
      way.push_back(p);
   }
   std::reverse(way.begin(), way.end());
   return way;
}

// ---------------------------------------------------------------- given and taken

bool WidgetHandler::GiveWidgetFocus(WidgetBase* w, bool notify_parent) {
   if (parent && notify_parent) {
      return parent->GiveWidgetFocus(w, true);
   }
   if (!w) {
      SetFocusState(false);
      return true;
   }
   // Nobody sees a hidden widget, nor one in a dialog that is not shown:
   // it must take no key.
   if (!HasWidget(w) || !w->AcceptsFocus() || !(w->flags & VISIBLE) || InsideUnshownDialog(w)) {
      return false;
   }
   // Asked again by the widget that holds it (a press on a focused field),
   // or given it again by anyone, the focus stays where it is and its holder
   // is told nothing: losing the focus would end what it was doing (a drag,
   // a held key) and gaining it would drop keys it has not read yet.
   const bool held = w == wfocus && (w->flags & HASFOCUS);
   if (!held) {
      if (this == TreeRoot()) {
         focus_record.Given(WayDownTo(w), this);
      }
      if (wfocus) {
         SetFocusState(false);
      }
      if (OwnsWidget(w)) {
         SetFocusState(true);
      }
   }
   wfocus = w;
   focus_index = IndexOfWidgetContaining(w);
   // A TAB search that ran off the end earlier must not restart from the
   // far end now: the next one goes on from the widget given the focus.
   focus_wrapped = false;
   if (!held) {
      w->SetFocusState(true);
   }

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
      // Shifts only what lay before it: nothing when the focus stays in the
      // member that had it.
      std::rotate(inputlist.begin(), pos, std::next(pos));
      // The member drawn above its equals; it was last among them already
      // when it had the focus before.
      auto drawn = std::find(drawlist.rbegin(), drawlist.rend(), member);
      if (drawn != drawlist.rend()) {
         drawlist.erase(std::next(drawn).base());
      }
      PlaceInDrawOrder(member, true);
   }
   return true;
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

// Drops the focus along the whole path below this handler: the focused
// widget and every nested handler between us and it let go.
void WidgetHandler::ClearFocusPath() {
   WidgetBase* old = wfocus;
   if (!old) {
      return;
   }
   wfocus = nullptr;
   old->SetFocusState(false);
   SyncMemberIndex();
   for (WidgetHandler* nested : nested_members) {
      if (nested != old && nested->HasWidget(old)) {
         nested->SetFocusState(false);
         break;
      }
   }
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

bool WidgetHandler::InsideUnshownDialog(const WidgetBase* w) const {
   SyncMemberIndex();
   for (WidgetHandler* nested : nested_members) {
      if (nested == w || !nested->HasWidget(w)) {
         continue;
      }
      return !nested->HasFlags(ENABLED | VISIBLE) || nested->minimized || nested->InsideUnshownDialog(w);
   }
   return false;
}

// ---------------------------------------------------------------- lost and given back

void WidgetHandler::GiveFocusToEarlierHolder() {
   WidgetHandler* root = TreeRoot();
   if (painting_unseen || root->GetFocusWidget()) {
      return;
   }
   WidgetBase* before = root->focus_record.HolderBeforeWhatWent(*root);
   // Membership first: only a widget still in the tree may be touched.
   if (!before || !root->HasWidget(before) || !before->HasFlags(ENABLED | VISIBLE)) {
      return;
   }
   root->GiveWidgetFocus(before, false);
}

bool WidgetHandler::GiveUpFocus() {
   WidgetHandler* root = TreeRoot();
   if (root == this || painting_unseen) {
      return false;
   }
   WidgetBase* focus = root->wfocus;
   if (focus && (focus == this || HasWidget(focus))) {
      root->GiveWidgetFocus(nullptr, false);
      return true;
   }
   return false;
}

void WidgetHandler::ShownStateChanged(bool was_shown) {
   const bool shown = HasFlags(ENABLED | VISIBLE);
   if (!shown) {
      if (GiveUpFocus()) {
         GiveFocusToEarlierHolder();
      }
   } else if (!was_shown) {
      HandBackFocus();
   }
}

void WidgetHandler::MinimizedStateChanged() {
   if (!minimized) {
      mintitlebar.DropHeldInput();
      HandBackFocus();
      return;
   }
   GiveUpFocus();
   DropShownPartsHeldInput();
}

bool WidgetHandler::MemberLeaving(WidgetBase* w) {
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
   // Nothing may keep the widget, or one inside it, to give the focus back
   // to: it may be deleted next. A dialog takes along whom the focus goes
   // back to inside it.
   WidgetHandler* leaving = w->GetWidgetHandler();
   TreeRoot()->focus_record.Forget(w, leaving ? &leaving->focus_record : nullptr);
   return had_focus;
}

void WidgetHandler::MemberLeft(bool had_focus) {
   if (had_focus) {
      GiveFocusToEarlierHolder();
   } else if (wfocus) {
      // The focused widget stays, and hears nothing of it (see
      // GiveWidgetFocus); the members after the one that left moved down.
      GiveWidgetFocus(wfocus, true);
   }
}

void WidgetHandler::MemberJoined(WidgetBase* w) {
   if (WidgetHandler* dialog = w->GetWidgetHandler()) {
      TreeRoot()->focus_record.TakeOver(dialog->focus_record);
   }
}

void WidgetHandler::TakeFocusAsDialog() {
   WidgetHandler* root = TreeRoot();
   const WidgetBase* focus = root->GetFocusWidget();
   if (focus && focus != this && HasWidget(focus)) {
      return;
   }
   WidgetBase* last = root->focus_record.LastInside(this);
   if (last && HasWidget(last) && GiveWidgetFocus(last, true)) {
      return;
   }
   GiveWidgetFocus(this, true);
}

void WidgetHandler::HandBackFocus() {
   WidgetHandler* root = TreeRoot();
   if (root == this || painting_unseen) {
      return;
   }
   WidgetBase* last = root->focus_record.LastInside(this);
   if (!last || !HasWidget(last)) {
      return;
   }
   const WidgetBase* focus = root->GetFocusWidget();
   if (!focus || focus == this) {
      GiveWidgetFocus(last, true);
   }
}

// ---------------------------------------------------------------- Tab and Shift+Tab

void WidgetHandler::FocusNextWidget() {
   MoveFocus(1);
}

void WidgetHandler::FocusPreviousWidget() {
   MoveFocus(-1);
}

// Only the root moves the focus. A search that runs off the end of the list
// finds nothing and restarts from the far end: a second search wraps round.
void WidgetHandler::MoveFocus(int step) {
   if (parent) {
      return;
   }
   WidgetBase* w = FindFocusWidget(step);
   if (!w) {
      w = FindFocusWidget(step);
   }
   // Come round to the widget that holds the focus, Tab enters it anew, as
   // it enters any other: a widget of parts (the file selector) starts
   // again at its first part, or with Shift+Tab at its last.
   if (w && w == wfocus && (w->flags & HASFOCUS)) {
      w->SetFocusState(false);
      w->SetFocusState(true);
   }
   if (GiveWidgetFocus(w, true) && w) {
      BringFocusIntoView(w);
   }
}

// Every dialog between us and the newly focused widget scrolls its view so
// that the part holding it shows, the innermost first.
void WidgetHandler::BringFocusIntoView(WidgetBase* w) {
   for (WidgetBase* p = w; p->parent; p = p->parent) {
      if (WidgetHandler* handler = dynamic_cast<WidgetHandler*>(p->parent)) {
         handler->BringIntoView(p->Area());
      }
      if (p->parent == this) {
         break;
      }
   }
}

// The view moves as little as it can to show r whole below the title bar,
// or, when r is larger than the view, its top-left part.
void WidgetHandler::BringIntoView(const Rectangle& r) {
   const Rectangle& v = cam.view;
   const int top_inset =
      (OwnsWidget(&titlebar) && (titlebar.flags & VISIBLE)) ? titlebar.area.bry - v.y + 1 : 0;
   int x = v.x;
   int y = v.y;
   if (r.brx > x + v.w - 1) {
      x = r.brx - v.w + 1;
   }
   if (r.x < x) {
      x = r.x;
   }
   if (r.bry > y + v.h - 1) {
      y = r.bry - v.h + 1;
   }
   if (r.y < y + top_inset) {
      y = r.y - top_inset;
   }
   if (x != v.x || y != v.y) {
      cam.MoveViewTo(x, y, 0.0);
   }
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
      // After removals focus_index may point past the list. A dialog hidden
      // or minimized since it had the focus is passed over, as the scan
      // below passes over it.
      if (focus_index >= 0 && focus_index < count && IsFocusCandidate(wlist[focus_index])) {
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
      if (!IsFocusCandidate(w)) {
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

// A member outside the camera's view is a candidate too: TAB reaches every
// field, and the view is brought to the one it focuses. Only one lying
// wholly off the buffer, where no view can go, is passed over.
bool WidgetHandler::IsFocusCandidate(WidgetBase* w) {
   if (!w->HasFlags(ENABLED | VISIBLE) || !RectanglesOverlap(Rectangle(0, 0, buffer_w, buffer_h), w->Area())) {
      return false;
   }
   WidgetHandler* nested = w->GetWidgetHandler();
   return !(nested && nested->minimized);
}

bool WidgetHandler::IsOnCamera(const WidgetBase* w) {
   if (!w) {
      return false;
   }
   return RectanglesOverlap(cam.view, const_cast<WidgetBase*>(w)->Area());
}

// ---------------------------------------------------------------- the mark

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

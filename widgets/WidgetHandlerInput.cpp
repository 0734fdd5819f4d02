#include "widgets/WidgetHandler.h"

#include <algorithm>
#include <iterator>

#include "core/DirtyRectangles.h"
#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "widgets/Button.h"
#include "widgets/TabGroup.h"

// The dialog container's input, focus and update.

namespace {

// Takes a member's answer from Update or CheckInputs into the handler's:
// any redraw request makes the handler redraw (a full one over a cleared
// background) and adds DIALOG_REDRAW_ME to bits. Returns the member's dialog
// flags (0 for an answer on another topic); a member that asks to close
// leaves the handler as it was, since the answer goes up unchanged.
int FoldMemberAnswer(WidgetHandler& handler, const WidgetMsg& m, int& bits) {
   if (m.topic != TOPIC_DIALOG) {
      return 0;
   }
   if (m.msgs & DIALOG_CLOSE) {
      return m.msgs;
   }
   if (m.msgs & DIALOG_REDRAW_ALL) {
      handler.clear_background = true;
   }
   if (m.msgs & (DIALOG_REDRAW_ME | DIALOG_REDRAW_ALL)) {
      handler.SetRedrawFlag();
      bits |= DIALOG_REDRAW_ME;
   }
   return m.msgs;
}

// Whether a member paints the point (bx, by) of its container's buffer.
// Both tests: an open menu's drawn area is the box around its whole tree,
// and a closed stand-alone menu still reports its area as under the mouse.
bool DrawsAt(WidgetBase& w, int bx, int by) {
   return (w.flags & VISIBLE) && w.IsMouseOver(bx, by) && w.DrawnArea().Contains(bx, by);
}

// While it lives, the input of this frame is held back from whoever reads
// it: the mouse presses (and double clicks) and the wheel always, and with
// keys every key edge and held key and the queue of key presses. Releases
// and held mouse buttons stay, so that whatever a member began earlier (a
// drag, a button held down) ends as it should. Everything comes back at the
// end.
class HeldBackInput {
public:
   explicit HeldBackInput(bool keys)
      : press(mouse_press_bits),
        double_click(mouse_double_click_bits),
        wheel_z(mouse_delta_z),
        wheel_w(mouse_delta_w),
        with_keys(keys) {
      mouse_press_bits = 0;
      mouse_double_click_bits = 0;
      mouse_delta_z = 0;
      mouse_delta_w = 0;
      if (with_keys) {
         std::copy(std::begin(key_states), std::end(key_states), std::begin(saved_keys));
         std::fill(std::begin(key_states), std::end(key_states), 0);
         saved_press_count = key_press_count;
         saved_release_count = key_release_count;
         key_press_count = 0;
         key_release_count = 0;
      }
   }
   ~HeldBackInput() {
      mouse_press_bits = press;
      mouse_double_click_bits = double_click;
      mouse_delta_z = wheel_z;
      mouse_delta_w = wheel_w;
      if (with_keys) {
         std::copy(std::begin(saved_keys), std::end(saved_keys), std::begin(key_states));
         key_press_count = saved_press_count;
         key_release_count = saved_release_count;
      }
   }
   HeldBackInput(const HeldBackInput&) = delete;
   HeldBackInput& operator=(const HeldBackInput&) = delete;

private:
   const int press;
   const int double_click;
   const int wheel_z;
   const int wheel_w;
   const bool with_keys;
   unsigned char saved_keys[NUM_KEY_STATES] = {};
   int saved_press_count = 0;
   int saved_release_count = 0;
};

// A member covered at the pointer, or lying there unseen outside its
// dialog's view, gets no press and no turn of the wheel. A hidden member gets
// none either (it would answer a click on a place where nobody sees it),
// and no key: nobody sees what a key would do to it. Only a button keeps
// its keys while hidden: it answers its own key condition alone (Enter and
// Space only when shown and focused), which is how a program gives itself
// hot keys.
WidgetMsg CheckInputsHeldBack(WidgetBase& w, int bx, int by, bool hidden) {
   const HeldBackInput held_back(hidden && !dynamic_cast<Button*>(&w));
   return w.CheckInputs(bx, by);
}

}  // namespace

// ---------------------------------------------------------------- update and input

WidgetMsg WidgetHandler::Update(double tsec) {
   if (minimized) {
      mintitlebar.Update(tsec);
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = DIALOG_OKAY;
   // A member's update may change the lists (focus, removals): walk a copy
   // and skip members that left meanwhile.
   const std::vector<WidgetBase*> order = inputlist;
   const size_t left_before = members_left;
   for (WidgetBase* w : order) {
      if (WalkMustCheckMembers(left_before) && !OwnsWidget(w)) {
         continue;
      }
      const WidgetMsg m = w->Update(tsec);
      if (FoldMemberAnswer(*this, m, bits) & DIALOG_CLOSE) {
         return m;
      }
   }
   cam.Update(tsec);
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetBase* WidgetHandler::TopmostMemberAt(int bx, int by) {
   for (auto it = drawlist.rbegin(); it != drawlist.rend(); ++it) {
      if (DrawsAt(**it, bx, by)) {
         return *it;
      }
   }
   return nullptr;
}

WidgetBase* WidgetHandler::PopUpMemberAt(int msx, int msy) {
   if (minimized || !(flags & VISIBLE)) {
      return nullptr;
   }
   const int bx = TargetToBufferX(msx);
   const int by = TargetToBufferY(msy);
   for (auto it = drawlist.rbegin(); it != drawlist.rend(); ++it) {
      if (ShowsPopUp(*it) && DrawsAt(**it, bx, by)) {
         return *it;
      }
   }
   return nullptr;
}

bool WidgetHandler::ShowsMembersAt(int msx, int msy) {
   return !parent || area.Contains(msx, msy) || PopUpMemberAt(msx, msy);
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
   // Inside what is drawn: a minimized dialog is its small bar alone.
   const bool press_inside = parent && IsMouseOver(msx, msy) && Input(INPUT_MOUSE, INPUT_PRESS, 0);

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

      // The keyboard goes to the focused member first, but a mouse press or
      // a turn of the wheel belongs to the member drawn on top at the
      // pointer: the members beneath it there do not see it (members
      // elsewhere do, and take a press as one outside them, which closes an
      // open menu). Where the pointer lies outside what the dialog shows,
      // the target shows what lies beneath the dialog, and no member lying
      // there unseen takes it. A hidden member sees no press at all, and no
      // key (see CheckInputsHeldBack).
      const bool pointing = mouse_press_bits || mouse_double_click_bits || mouse_delta_z || mouse_delta_w;
      WidgetBase* topmost = nullptr;
      bool unseen = false;
      if (pointing) {
         KeepDrawOrder();
         unseen = !ShowsMembersAt(msx, msy);
         topmost = unseen ? nullptr : TopmostMemberAt(bx, by);
      }
      // Taking the focus reorders inputlist: walk a copy.
      const std::vector<WidgetBase*> order = inputlist;
      const size_t left_before = members_left;
      for (WidgetBase* w : order) {
         if ((WalkMustCheckMembers(left_before) && !OwnsWidget(w)) || !(w->flags & ENABLED)) {
            continue;
         }
         const bool covered = unseen ? w->IsMouseOver(bx, by) : topmost && w != topmost && DrawsAt(*w, bx, by);
         const bool hidden = !(w->flags & VISIBLE);
         const WidgetMsg m =
            (covered || hidden) ? CheckInputsHeldBack(*w, bx, by, hidden) : w->CheckInputs(bx, by);
         const int msgs = FoldMemberAnswer(*this, m, bits);
         if (msgs & DIALOG_CLOSE) {
            return m;
         }
         if (msgs & DIALOG_REMOVE_ME) {
            QueueRemoval(w);
         }
         const bool take_focus = (msgs & DIALOG_TAKE_FOCUS) != 0;
         if (take_focus) {
            // A title bar asks for its whole dialog, a nested dialog pressed
            // where none of its members took the press for itself.
            WidgetHandler* dialog = w == &titlebar ? this : w->GetWidgetHandler();
            if (dialog) {
               dialog->TakeFocusAsDialog();
            } else {
               GiveWidgetFocus(w, true);
            }
         }
         if (msgs & DIALOG_INPUT_USED) {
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

// ---------------------------------------------------------------- focus

int WidgetHandler::quiet_refocus = 0;

bool WidgetHandler::GiveWidgetFocus(WidgetBase* w, bool notify_parent) {
   if (parent && notify_parent) {
      return parent->GiveWidgetFocus(w, true);
   }
   RememberFocus();
   if (!w) {
      SetFocusState(false);
      return true;
   }
   // Nobody sees a hidden widget, nor one in a dialog that is not shown:
   // it must take no key.
   if (!HasWidget(w) || !w->AcceptsFocus() || !(w->flags & VISIBLE) || InsideUnshownDialog(w)) {
      return false;
   }
   // Put back in place after a removal elsewhere, the widget that holds the
   // focus is told nothing: losing the focus ends what it was doing (a
   // drag, a held key) and gaining it drops keys it has not read yet. Given
   // again by anyone else, it hears both, as a dialog that hands the focus
   // on to its parts must.
   const bool kept = quiet_refocus > 0 && w == wfocus && (w->flags & HASFOCUS);
   if (!kept) {
      RememberFocusBefore(w);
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
   if (!kept) {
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

void WidgetHandler::RememberFocus() {
   if (!wfocus) {
      return;
   }
   for (WidgetBase* p = wfocus->parent; p; p = p->parent) {
      if (WidgetHandler* handler = p->GetWidgetHandler()) {
         handler->focus_to_restore = wfocus;
      }
      if (p == this) {
         break;
      }
   }
}

void WidgetHandler::RememberFocusBefore(const WidgetBase* w) {
   for (WidgetBase* p = w->parent; p; p = p->parent) {
      WidgetHandler* handler = p->GetWidgetHandler();
      // focus_to_restore is the widget in the handler's tree that had the
      // focus last (RememberFocus ran just before): the one before w when
      // it sits in another member. A move inside one member changes nothing.
      WidgetBase* last = handler ? handler->focus_to_restore : nullptr;
      if (last && last != w && handler->HasWidget(last) &&
          handler->IndexOfWidgetContaining(last) != handler->IndexOfWidgetContaining(w)) {
         handler->focus_before = last;
      }
      if (p == this) {
         break;
      }
   }
}

void WidgetHandler::GiveFocusToEarlierHolder() {
   WidgetHandler* root = parent ? RootWidgetHandler() : this;
   WidgetBase* before = focus_before;
   if (!root || painting_unseen || !before || root->GetFocusWidget()) {
      return;
   }
   // Membership first: only a widget still in the tree may be touched.
   if (!HasWidget(before) || !before->HasFlags(ENABLED | VISIBLE)) {
      return;
   }
   GiveWidgetFocus(before, true);
}

void WidgetHandler::TakeFocusAsDialog() {
   WidgetHandler* root = RootWidgetHandler();
   const WidgetBase* focus = root ? root->GetFocusWidget() : wfocus;
   if (focus && focus != this && HasWidget(focus)) {
      return;
   }
   if (focus_to_restore && HasWidget(focus_to_restore) && GiveWidgetFocus(focus_to_restore, true)) {
      return;
   }
   GiveWidgetFocus(this, true);
}

void WidgetHandler::HandBackFocus() {
   WidgetHandler* root = RootWidgetHandler();
   if (!root || painting_unseen || !focus_to_restore || !HasWidget(focus_to_restore)) {
      return;
   }
   const WidgetBase* focus = root->GetFocusWidget();
   if (!focus || focus == this) {
      GiveWidgetFocus(focus_to_restore, true);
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

bool WidgetHandler::GiveUpFocus() {
   WidgetHandler* root = RootWidgetHandler();
   if (!root || painting_unseen) {
      return false;
   }
   WidgetBase* focus = root->wfocus;
   if (focus && (focus == this || HasWidget(focus))) {
      root->GiveWidgetFocus(nullptr, false);
      return true;
   }
   return false;
}

bool WidgetHandler::IsOnCamera(const WidgetBase* w) {
   if (!w) {
      return false;
   }
   return RectanglesOverlap(cam.view, const_cast<WidgetBase*>(w)->Area());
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

bool WidgetHandler::AreaFree(const Rectangle& r, WidgetBase* except) {
   if (r.x < area.x || r.y < area.y || r.brx > area.brx || r.bry > area.bry) {
      return false;
   }
   for (WidgetBase* w : wlist) {
      if (w != except && RectanglesOverlap(r, w->Area())) {
         return false;
      }
   }
   return true;
}

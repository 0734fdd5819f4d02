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

// ---------------------------------------------------------------- placement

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

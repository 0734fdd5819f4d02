#include "dialogs/PartFocus.h"

#include <algorithm>
#include <utility>

#include "core/input/Input.h"
#include "core/input/InputGroup.h"
#include "widgets/WidgetHandler.h"

PartFocus::PartFocus(WidgetBase& focus_owner, std::vector<WidgetBase*> owner_parts, WidgetBase* first)
   : owner(focus_owner), parts(std::move(owner_parts)), focused(first) {}

bool PartFocus::TakesFocus(WidgetBase* part) {
   return part && part->HasFlags(ENABLED | VISIBLE) && part->AcceptsFocus();
}

WidgetBase* PartFocus::NextPart(WidgetBase* part, int step) const {
   const int count = static_cast<int>(parts.size());
   int i = static_cast<int>(std::find(parts.begin(), parts.end(), part) - parts.begin());
   if (i == count) {
      i = (step > 0) ? -1 : count;
   }
   for (i += step; i >= 0 && i < count; i += step) {
      if (TakesFocus(parts[static_cast<size_t>(i)])) {
         return parts[static_cast<size_t>(i)];
      }
   }
   return nullptr;
}

bool PartFocus::KeysReachParts() const {
   return owner.HasFlags(HASFOCUS | VISIBLE | ENABLED);
}

void PartFocus::Show() {
   const bool keys = KeysReachParts();
   for (WidgetBase* part : parts) {
      part->SetFocusState(keys && part == focused);
   }
}

void PartFocus::FocusPart(WidgetBase* part) {
   if (part == focused) {
      return;
   }
   WidgetBase* old = focused;
   focused = part;
   Show();
   RepaintMark(old);
   RepaintMark(part);
}

Rectangle PartFocus::MarkArea(WidgetBase* part) const {
   const Rectangle a = part->Area();
   const Rectangle mark(a.x - 2, a.y - 2, a.w + 4, a.h + 4);
   const Rectangle inside = owner.Area();
   const int x = std::max(mark.x, inside.x);
   const int y = std::max(mark.y, inside.y);
   const int brx = std::min(mark.brx, inside.brx);
   const int bry = std::min(mark.bry, inside.bry);
   return Rectangle(x, y, std::max(brx - x + 1, 0), std::max(bry - y + 1, 0));
}

// The mark lies outside the part, where the part paints nothing: a part's
// own redraw leaves the old mark standing, and the owner's background
// request is no help while a redraw the owner still owes has it pending (it
// marks nothing dirty twice). The container repaints the mark's place from
// its background, and with it whatever it overlaps, the owner included.
void PartFocus::RepaintMark(WidgetBase* part) {
   if (!part || !owner.HasFlags(VISIBLE)) {
      return;
   }
   WidgetHandler* handler = dynamic_cast<WidgetHandler*>(owner.parent);
   if (handler) {
      handler->MakeAreaDirty(MarkArea(part));
      owner.SetRedrawFlag();
   } else {
      owner.SetBgRedrawFlag();
   }
}

// The container's own conditions, which a program may have changed; the
// root's, since only the root moves the focus.
int PartFocus::TabStep() const {
   static const InputGroup tab = Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_TAB) &&
                                 Input(INPUT_KEYBOARD, INPUT_HELD, KEY_NO_MOD);
   static const InputGroup shift_tab = Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_TAB) &&
                                       Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_SHIFT);
   WidgetHandler* root = owner.RootWidgetHandler();
   if (root ? static_cast<bool>(root->focus_next_input) : static_cast<bool>(tab)) {
      return 1;
   }
   if (root ? static_cast<bool>(root->focus_prev_input) : static_cast<bool>(shift_tab)) {
      return -1;
   }
   return 0;
}

void PartFocus::OwnerFocusChanged(bool gained) {
   if (gained) {
      const int step = TabStep();
      WidgetBase* end = (step != 0) ? NextPart(nullptr, step) : nullptr;
      if (end) {
         focused = end;
      } else if (!TakesFocus(focused)) {
         if (WidgetBase* any = NextPart(nullptr, 1)) {
            focused = any;
         }
      }
   }
   Show();
}

void PartFocus::OwnerShownOrEnabledChanged() {
   Show();
}

int PartFocus::CheckInputs(int msx, int msy, int part_bits) {
   int bits = 0;
   // Also where the part itself asks for no focus (a folder's name in the
   // tree).
   if (Input(INPUT_MOUSE, INPUT_PRESS, 0)) {
      for (WidgetBase* part : parts) {
         if (TakesFocus(part) && part->Area().Contains(msx, msy)) {
            FocusPart(part);
            bits |= DIALOG_TAKE_FOCUS;
            break;
         }
      }
   }
   // As in the container, a Tab in a frame whose input a part used is no
   // focus move. Past the last part (or before the first) the Tab is left to
   // the container, which moves the focus on out of the owner.
   const int step = TabStep();
   if (step != 0 && KeysReachParts() && !(part_bits & DIALOG_INPUT_USED)) {
      WidgetBase* next = NextPart(focused, step);
      if (next) {
         FocusPart(next);
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      }
   }
   return bits;
}

void PartFocus::DrawMark(BITMAP* bmp, int x, int y) {
   if (!KeysReachParts() || !TakesFocus(focused)) {
      return;
   }
   // Two pixels outside the part: inside the margins around it, and clear
   // of the part's own frame.
   const Rectangle part = focused->Area();
   Rectangle mark(part.x - 2, part.y - 2, part.w + 4, part.h + 4);
   mark.MoveBy(x, y);
   Rectangle inside = owner.Area();
   inside.MoveBy(x, y);
   ClipScope clip(bmp, inside);
   mark.DottedOutline(bmp, (*owner.wcols)[4].color, true);
   mark.DottedOutline(bmp, (*owner.wcols)[0].color, false);
}

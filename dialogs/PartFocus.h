#ifndef DIALOGS_PARTFOCUS_H
#define DIALOGS_PARTFOCUS_H

#include <vector>

#include <allegro.h>

#include "widgets/WidgetBase.h"

// The keyboard focus among the parts of a composite widget (the file
// selector, the graphics-mode dialog). Its container sees one widget and
// gives the focus to it; which part the keys then go to is the composite's
// own business. While the owner has the focus and is shown and enabled,
// exactly one part has it too: the first part at first, the one last
// clicked, or the one reached with the container's Tab and Shift+Tab, which
// walk the parts in order and leave the owner past either end. A part that
// is hidden, disabled or refuses the focus is passed over. Hidden or
// disabled, the owner's parts let go of the focus; they get it back when it
// is shown and enabled again.
//
// The parts are members of the owner and live as long as it; the owner
// calls the operations below from its own.
class PartFocus {
public:
   PartFocus(WidgetBase& owner, std::vector<WidgetBase*> parts, WidgetBase* first);

   WidgetBase* Focused() const { return focused; }
   bool KeysReachParts() const;

   // From the owner's SetFocusState, after the base operation. Reached with
   // Tab the owner starts at its first part, with Shift+Tab at its last;
   // otherwise (a click, the program) at the part that had the focus last.
   void OwnerFocusChanged(bool gained);
   // From the owner's SetEnabledState and SetVisibilityState.
   void OwnerShownOrEnabledChanged();
   // After the parts' input in the owner's CheckInputs, with the bits they
   // returned: a press on a part focuses it (DIALOG_TAKE_FOCUS), a Tab moves
   // on (DIALOG_INPUT_USED | DIALOG_REDRAW_ME) unless a part used the input
   // or the Tab leads out of the owner. Returns the bits to add.
   int CheckInputs(int msx, int msy, int part_bits);
   // A dotted outline two pixels outside the focused part, clipped to the
   // owner's area, while the keys reach the parts.
   void DrawMark(BITMAP* bmp, int x, int y);

private:
   WidgetBase& owner;
   std::vector<WidgetBase*> parts;
   WidgetBase* focused;

   static bool TakesFocus(WidgetBase* part);
   // The next part that takes the focus, step (1 or -1) at a time from part,
   // or from before the first (after the last) when part is none of them;
   // null past the end.
   WidgetBase* NextPart(WidgetBase* part, int step) const;
   void Show();
   void FocusPart(WidgetBase* part);
   // Where the part's mark is drawn, in the owner's coordinates: two pixels
   // outside the part, cut to the owner's area.
   Rectangle MarkArea(WidgetBase* part) const;
   // Has the mark around the part painted over from what lies beneath it.
   void RepaintMark(WidgetBase* part);
   // 1 for the root container's Tab, -1 for its Shift+Tab, 0 for neither.
   int TabStep() const;
};

#endif

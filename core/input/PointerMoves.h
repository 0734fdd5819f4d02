#ifndef CORE_POINTERMOVES_H
#define CORE_POINTERMOVES_H

// Setting a graphics mode puts the mouse pointer at the new window's centre,
// wherever the user left it. A widget that follows the pointer (a menu's
// highlight, a menu bar's item, an open drop-down list's row) must not take
// that jump for a move of the user's, or it throws away what the keys
// chose. The rule lives here, so that every such widget asks the same
// question the same way.

// How many graphics modes have been set so far. change_res and every other
// mode setter of the library count each mode they set; a program that calls
// set_gfx_mode itself calls NoteGfxModeChange after it.
unsigned int GfxModeChanges();
void NoteGfxModeChange();

// Called where the frame reads the pointer (UpdateInputState): the place it
// reads was taken after as many mode changes as are counted now.
void NotePointerRead();

// The mode changes counted, and those counted when the pointer was last
// read, as they stood at one moment. A gesture that keeps one and finds
// either count moved since has a mode change between its looks (see
// PointerMoves).
struct GfxModeCounts {
   unsigned int changes;
   unsigned int at_pointer_read;

   static GfxModeCounts Now();
   bool operator==(const GfxModeCounts& o) const {
      return changes == o.changes && at_pointer_read == o.at_pointer_read;
   }
   bool operator!=(const GfxModeCounts& o) const { return !(*this == o); }
};

// One widget's view of the pointer: whether it moved since the widget last
// looked, not counting a jump that a mode change made.
//
// A mode change counts against a look in two ways. It may be counted between
// two looks (a program's loop changes the mode, then the widgets look), or
// between the two reads of the pointer that the looks were given: a program
// that changes the mode in its key handling, after the frame read the
// pointer and before the widgets look, shows them the jump only in the next
// frame, when the count has long been seen.
class PointerMoves {
public:
   // As if last seen at (x, y) after the mode changes counted now.
   explicit PointerMoves(int x = 0, int y = 0);

   // Whether (x, y) lies elsewhere than the place last seen, through a move
   // of the user's. Asking does not look.
   bool Moved(int x, int y) const;
   // Takes (x, y) as the place last seen, with the mode changes counted now.
   void Seen(int x, int y);
   // Moved, then Seen: the usual question of a pass.
   bool Look(int x, int y);

   int LastX() const { return last_x; }
   int LastY() const { return last_y; }

private:
   int last_x;
   int last_y;
   // The mode counts at the last look.
   GfxModeCounts counts_seen;
};

#endif

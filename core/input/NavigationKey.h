#ifndef CORE_NAVIGATIONKEY_H
#define CORE_NAVIGATIONKEY_H

// The keys that move through a list or along a track, read in one place so
// that every widget that takes them takes them alike: a step back or forward
// (Up and Down, or Left and Right along a horizontal track), a page back or
// forward (Page Up, Page Down) and either end (Home, End).
//
// A key acts once for its press and once more for each press the system
// repeats while it stays down (KeyStrokes), so a held arrow moves at the
// system's repeat rate, as it does in a text field, and not once per hold.

enum NavigationMove {
   NAVIGATE_NONE = 0,
   NAVIGATE_STEP_BACK,
   NAVIGATE_STEP_FORWARD,
   NAVIGATE_PAGE_BACK,
   NAVIGATE_PAGE_FORWARD,
   NAVIGATE_FIRST,
   NAVIGATE_LAST
};

// Which arrows step: Up and Down through a list or a vertical track, Left
// and Right along a horizontal one. Each arrow belongs to one axis only, so
// the other pair stays free for whatever else wants it.
enum NavigationAxis { NAVIGATE_VERTICAL = 0, NAVIGATE_HORIZONTAL = 1 };

// The kinds of moves a widget takes, or-ed: a menu takes only the steps.
enum { NAVIGATE_STEPS = 0x1, NAVIGATE_PAGES = 0x2, NAVIGATE_ENDS = 0x4, NAVIGATE_ALL = 0x7 };

// The modifiers held with the key. Each widget decides what it does with
// them; none acts on a combination it has no meaning for, so that the key
// stays free for a hot key of the program.
enum NavigationModifiers { NAVIGATE_PLAIN = 0, NAVIGATE_WITH_SHIFT, NAVIGATE_WITH_OTHERS };

// One frame's navigation key: what it asks, how often, under what modifiers.
class NavigationKey {
public:
   NavigationMove move;
   int code;     // the key; 0 with NAVIGATE_NONE
   int strokes;  // its press and repeats in this frame; 0 with NAVIGATE_NONE
   NavigationModifiers modifiers;

   NavigationKey();
   NavigationKey(NavigationMove move, int code, int strokes, NavigationModifiers modifiers);

   // The first key of the table (steps, pages, ends) of the kinds asked for
   // that acts in this frame; NAVIGATE_NONE when none does.
   static NavigationKey Read(NavigationAxis axis, int kinds = NAVIGATE_ALL);

   bool Acts() const { return move != NAVIGATE_NONE; }
   bool Plain() const { return Acts() && modifiers == NAVIGATE_PLAIN; }
   // Shift alone held.
   bool WithShift() const { return Acts() && modifiers == NAVIGATE_WITH_SHIFT; }
   bool IsStep() const { return move == NAVIGATE_STEP_BACK || move == NAVIGATE_STEP_FORWARD; }
   bool IsEnd() const { return move == NAVIGATE_FIRST || move == NAVIGATE_LAST; }

   // Signed counts: the steps, and the pages, it moves by (negative back);
   // 0 for the other moves.
   int Steps() const;
   int Pages() const;

   // The place it reaches from `from` among places 0 .. count - 1, a page
   // being `page` places (at least one): the ends for Home and End, else
   // from moved by the steps and pages and held within the places. -1 when
   // there are no places.
   int Target(int from, int count, int page) const;
};

#endif

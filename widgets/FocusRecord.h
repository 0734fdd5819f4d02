#ifndef WIDGETS_FOCUSRECORD_H
#define WIDGETS_FOCUSRECORD_H

#include <unordered_map>
#include <vector>

class WidgetBase;
class WidgetHandler;

// Who held the keyboard focus in one tree of dialogs. The root handler
// keeps it, once for the whole tree, whatever the depth of the dialogs in
// it; the handlers on the way to the focused widget only mark that way
// (wfocus, focus_index). It knows:
// - the widget that had the focus last, which may hold it still;
// - the way down to that widget, from the root's member that holds it
//   through every dialog between, each step with the widget that had the
//   focus before the focus entered there: when a step leaves the tree, is
//   hidden or is disabled, the focus goes back to that widget, as it does
//   when a dialog box closes;
// - for every dialog, the widget inside it that had the focus last, which
//   it gets back when the dialog is made active, shown or enabled again.
// Only widgets of the tree are kept: the root tells the record of every
// widget that leaves it (Forget), and a dialog that leaves takes along what
// was known of the widgets inside it, as the root of a tree of its own.
// Widgets are compared freely and followed only once the root found them
// still in its tree.
class FocusRecord {
public:
   // The focus went to the last widget of `way`, the way down to it from
   // the root's member holding it; `root` is the tree's root.
   void Given(const std::vector<WidgetBase*>& way, const WidgetHandler* root);

   // The widget that had the focus before it entered the first step of the
   // way to the last holder that has gone (left the tree, hidden, disabled
   // or minimized), as `root` finds it now; null when every step is still
   // there or nobody had the focus before.
   WidgetBase* HolderBeforeWhatWent(WidgetHandler& root) const;

   // The widget inside the dialog that had the focus last, or null.
   WidgetBase* LastInside(const WidgetHandler* dialog) const;

   // w leaves the tree: nothing of it or inside it stays here. A dialog
   // takes along into its own record what was known of its inside (pass
   // its record, or null for a plain widget).
   void Forget(WidgetBase* w, FocusRecord* leaving_dialog_record);

   // A tree that joins this one brings what its record knew of the dialogs
   // in it; the joining record is left empty.
   void TakeOver(FocusRecord& joining);

private:
   struct Step {
      // Null once it left the tree.
      const WidgetBase* node;
      WidgetBase* before;
   };
   WidgetBase* last_holder = nullptr;
   std::vector<Step> way;
   std::unordered_map<const WidgetHandler*, WidgetBase*> last_inside;
};

#endif

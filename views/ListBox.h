#ifndef VIEWS_LISTBOX_H
#define VIEWS_LISTBOX_H

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <allegro.h>

#include "core/input/NavigationKey.h"
#include "widgets/ScrollBar.h"
#include "widgets/WidgetBase.h"

// One row of a list box.
class ListItem {
public:
   std::string text;
   bool selected;

   ListItem(std::string text, bool selected);
};

// A framed box of text rows with a vertical and a horizontal scroll bar.
// Rows are picked with the left button: a plain click selects one row, a
// double click selects and reports it, and in a multiple-selection box Shift
// extends from the anchor row and Control toggles a row. With the focus, the
// navigation keys (Up and Down, Page Up and Page Down by the rows shown, Home
// and End; a held key again with each repeat) choose the row they reach as a
// plain click would, and in a multiple-selection box the same keys with
// Shift extend the selection from the anchor to it as a Shift-click does;
// with Control or Alt held they do nothing. The view follows the row the
// keys reach. Enter reports the chosen row as a double click does. Every
// selection step reports LISTBOX_SELECTION_CHANGED on TOPIC_LISTBOX, also one
// that changed nothing, so receivers read the selection back on each.
//
// The rows change only through the box's operations, which keep what they
// need in step with them; a frame at rest, and a key, then cost what they
// change and never a walk of every row.
class ListBox : public WidgetBase {
public:
   std::vector<ListItem> items;
   ScrollBar vbar;
   ScrollBar hbar;
   int yoffset;  // first row shown; follows vbar
   int xoffset;  // horizontal scroll in pixels; follows hbar
   FONT* font;   // not owned
   int margin;
   int row_height;
   Rectangle inner;  // where the rows are drawn
   int anchor;
   bool anchor_valid;
   bool multiple_selection;

   // font must be a real font of height 1 or more: rows are measured by it.
   ListBox(std::string name, FONT* font, bool multiple_selection, Rectangle position, unsigned int flags);
   ~ListBox() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetFont(FONT* font) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;

   // Filling; none of these reports a selection step unless it makes one.
   virtual void AddListItem(std::string s, bool selected);
   virtual ListBox& operator<<(std::string s);
   virtual void ClearList();
   virtual void RemoveListItem(std::string s);
   virtual void SetList(std::list<std::string> ls);
   // One row per entry of the file list, named after the entry's last path
   // component.
   virtual void CopyFromFileList();

   // Selection steps.
   void ClearSelection();
   void SetSelectedIndex(int index);
   void SelectRange(unsigned int first, unsigned int last, bool state);
   void SetItemSelected(std::string text, bool state);
   void SetIndexSelected(unsigned int index, bool state);
   void ToggleItem(std::string text);
   void ToggleIndex(unsigned int index);
   void SelectItem(std::string text);
   void SetMultipleSelection(bool on);

   // Reading.
   bool AnySelected() const;
   std::string GetSelection() const;
   std::list<std::string> GetSelections() const;
   // Each selected text between two copies of wrap, separated by separator;
   // null counts as empty.
   std::string GetSelectionsAsString(const char* wrap, const char* separator) const;
   bool HasItem(std::string text) const;
   int WidestItemWidth() const;
   bool IsRowVisible(int row);
   // How many rows the box has looked at, in walks of its rows, since it
   // was made: what a frame or a key costs, counted so that a check of it
   // does not hang on a clock.
   long long RowsVisited() const { return rows_visited; }

   void ResetPositions();
   void ResetScrollbars();

private:
   // Index of the first or last row with this text; -1 when none has it.
   int FirstIndexOf(const std::string& text) const;
   int LastIndexOf(const std::string& text) const;
   void SetRowSelected(unsigned int index, bool state);
   void ToggleRow(unsigned int index);
   void ReportSelectionStep();
   int BlankWidth() const;
   // Shows each bar exactly when the rows do not fit that way and sets its
   // range over all of them, scrolled to the wanted place as far as the
   // range allows.
   void FitScrollbars(int first_row, int scroll_x);
   // Lays out the rows and the bars for the area as it is now.
   void AreaChanged();
   // The row under a point of the drawing target; may lie past the last row.
   int RowAt(int msy) const;
   // The keys of a focused box: the navigation keys (MoveByKey), then
   // Enter, which picks the chosen row as a double click does. Returns
   // dialog flags.
   int CheckKeys();
   // A plain navigation key chooses the row it reaches from the row the
   // keys start from (KeyRow); with Shift in a multiple-selection box it
   // selects the range from there to the row it reaches from the one the
   // keys reached last. Returns dialog flags; 0 for a key the box leaves to
   // others.
   int MoveByKey(const NavigationKey& key);
   // The row the keys start from: the anchor while its row is selected,
   // else the first selected row; -1 for none.
   int KeyRow() const;
   // Scrolls as little as it takes to show the row.
   void ScrollToShow(int row);
   // Row of the last left press on the rows, so that a double click counts
   // only on the row of its first click; none after a press elsewhere.
   static const int NO_CLICK_ROW = -1;
   int click_row = NO_CLICK_ROW;
   // The row the keys (or a click) reached last: the moving end of a range
   // that Shift with the keys extends; -1 for none.
   int key_row = -1;

   // The selection's count, and the rows it lies within (first > last when
   // empty): clearing and reading it walk those rows, not every row.
   int selected_count = 0;
   int selected_first = 0;
   int selected_last = -1;
   mutable long long rows_visited = 0;
   // Every change of a row's selected state goes through here.
   void MarkRow(int row, bool state);
   // Unselects every row, with no message.
   void UnmarkAll();
   int FirstSelectedRow() const;
   void BarsUse(WidgetColorset* colorset);

   // What filling and the bars need, kept in step with items by every
   // operation that adds or removes rows, so that they cost the rows added
   // and never a walk of the rows already there: the number of rows with
   // each text (the no-duplicates rule), and the number of rows of each
   // width in font (the widest row, also after the widest one goes).
   std::unordered_map<std::string, int> text_counts;
   std::map<int, int> width_counts;
   void AppendRow(std::string text);
   // For a row whose text is counted already.
   void AppendCountedRow(std::string text);
   void ForgetRow(const std::string& text);
   // Keeps the rows that the view, the anchor, the keys, a first click and
   // the selection's bookkeeping refer to after the row at this index has
   // gone.
   void RowRemoved(int row, bool was_selected);
   void ForgetAllRows();
   // The widths depend on the font: measured again when it changes.
   void MeasureAllRows();
};

#endif

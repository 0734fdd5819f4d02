#ifndef VIEWS_LISTBOX_H
#define VIEWS_LISTBOX_H

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <allegro.h>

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
// extends from the anchor row and Control toggles a row. With the focus, Up
// and Down move the choice a row as a plain click would, and Enter reports
// the chosen row as a double click does. Every selection step
// reports LISTBOX_SELECTION_CHANGED on TOPIC_LISTBOX, also one that changed
// nothing, so receivers read the selection back on each.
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
   // The keys of a focused box: Up and Down choose the row before or after
   // the anchor (the first chosen row without one), Enter picks the chosen
   // row as a double click does. Returns dialog flags.
   int CheckKeys();
   // The row the keys start from: the anchor on a selected row, else the
   // first selected row; -1 for none.
   int KeyRow() const;
   // Scrolls as little as it takes to show the row.
   void ScrollToShow(int row);
   // Row of the last left press on the rows, so that a double click counts
   // only on the row of its first click; none after a press elsewhere.
   static const int NO_CLICK_ROW = -1;
   int click_row = NO_CLICK_ROW;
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
   // Keeps the rows that the view, the anchor and a first click refer to
   // after the row at this index has gone.
   void RowRemoved(int row);
   void ForgetAllRows();
   // The widths depend on the font: measured again when it changes.
   void MeasureAllRows();
};

#endif

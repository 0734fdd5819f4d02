#include "views/ListBox.h"

#include <algorithm>
#include <utility>

#include "core/files/FileListEntry.h"
#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "core/TextFormat.h"

namespace {

// The frame's two pixels plus one bar of 16.
const int BAR_SIDE = 16;
const int FRAME_AND_BAR = 2 + BAR_SIDE;

int BarValue(ScrollBar& bar) {
   return bar.scroller.value;
}

}  // namespace

ListItem::ListItem(std::string item_text, bool is_selected)
   : text(std::move(item_text)), selected(is_selected) {}

ListBox::ListBox(std::string box_name, FONT* row_font, bool multiple, Rectangle position,
                 unsigned int widget_flags)
   : WidgetBase(box_name, position, widget_flags),
     items(),
     vbar(box_name + "-vscroller", 10, 0, 1, 1, true, Rectangle(0, 0, 0, 40), DEFAULT_WIDGET_FLAGS),
     hbar(box_name + "-hscroller", 10, 0, 1, 1, false, Rectangle(0, 0, 40, 0), DEFAULT_WIDGET_FLAGS),
     yoffset(0),
     xoffset(0),
     font(nullptr),
     margin(0),
     row_height(0),
     inner(0, 0, 0, 0),
     anchor(0),
     anchor_valid(false),
     multiple_selection(multiple),
     text_counts(),
     width_counts() {
   vbar.parent = this;
   hbar.parent = this;
   BarsUse(wcols);
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   ResetPositions();
   SetFont(row_font);
}

ListBox::~ListBox() = default;

// ---------------------------------------------------------------- filling

namespace {

// A row is as wide as the text that is drawn for it.
int RowWidth(const FONT* f, const std::string& text) {
   return text_length(f, DisplayText(text).c_str());
}

}  // namespace

void ListBox::AppendRow(std::string text) {
   ++text_counts[text];
   AppendCountedRow(std::move(text));
}

void ListBox::AppendCountedRow(std::string text) {
   ++width_counts[RowWidth(font, text)];
   items.emplace_back(std::move(text), false);
}

void ListBox::ForgetRow(const std::string& text) {
   auto t = text_counts.find(text);
   if (t != text_counts.end() && --t->second == 0) {
      text_counts.erase(t);
   }
   auto w = width_counts.find(RowWidth(font, text));
   if (w != width_counts.end() && --w->second == 0) {
      width_counts.erase(w);
   }
}

void ListBox::ForgetAllRows() {
   text_counts.clear();
   width_counts.clear();
}

void ListBox::MeasureAllRows() {
   width_counts.clear();
   rows_visited += static_cast<long long>(items.size());
   for (const ListItem& item : items) {
      ++width_counts[RowWidth(font, item.text)];
   }
}

void ListBox::AddListItem(std::string s, bool selected) {
   // One lookup both refuses a present text and counts a new one.
   if (!text_counts.emplace(s, 1).second) {
      return;
   }
   AppendCountedRow(s);
   if (selected) {
      SetItemSelected(s, true);
   }
   ResetScrollbars();
}

ListBox& ListBox::operator<<(std::string s) {
   AddListItem(std::move(s), false);
   return *this;
}

void ListBox::ClearList() {
   items.clear();
   ForgetAllRows();
   // The rows they named are gone: a Shift-click must not reach back to a
   // row of the old list by its number.
   anchor_valid = false;
   click_row = NO_CLICK_ROW;
   key_row = -1;
   selected_count = 0;
   selected_first = 0;
   selected_last = -1;
   ResetScrollbars();
}

void ListBox::RemoveListItem(std::string s) {
   if (text_counts.count(s) == 0) {
      return;
   }
   const int i = FirstIndexOf(s);
   const bool was_selected = items[i].selected;
   items.erase(items.begin() + i);
   ForgetRow(s);
   RowRemoved(i, was_selected);
   ResetScrollbars();
}

namespace {

// Where one end of a range (-1: none) lies once the row at `row` has gone,
// the other end being at `other` (-1: none). An end stays on its row; an
// end whose own row goes passes to the next row of the range towards the
// other end, so that Shift with a key goes on from the rows the user still
// sees chosen. An end with no range beyond it goes with its row.
int RangeEndAfterRemoval(int end, int other, int row) {
   if (end < 0 || row > end) {
      return end;
   }
   if (row < end) {
      return end - 1;
   }
   if (other < 0 || other == end) {
      return -1;
   }
   return other > end ? end : end - 1;
}

}  // namespace

void ListBox::RowRemoved(int row, bool was_selected) {
   // What the user looks at and clicked stays on its row, which is now one
   // place up when the row removed lay before it; the first click of a
   // double click is dropped with its own row, the ends of a range as
   // RangeEndAfterRemoval says.
   if (row < yoffset) {
      --yoffset;
   }
   const int old_anchor = anchor_valid ? anchor : -1;
   const int new_anchor = RangeEndAfterRemoval(old_anchor, key_row, row);
   key_row = RangeEndAfterRemoval(key_row, old_anchor, row);
   if (anchor_valid) {
      anchor_valid = new_anchor >= 0;
      if (anchor_valid) {
         anchor = new_anchor;
      }
   }
   if (was_selected && --selected_count == 0) {
      selected_first = 0;
      selected_last = -1;
   } else {
      // The rows after it moved up one place; the bounds still hold every
      // selected row.
      if (selected_first > row) {
         --selected_first;
      }
      if (selected_last >= row) {
         --selected_last;
      }
   }
   if (click_row != NO_CLICK_ROW) {
      if (row == click_row) {
         click_row = NO_CLICK_ROW;
      } else if (row < click_row) {
         --click_row;
      }
   }
}

void ListBox::SetList(std::list<std::string> ls) {
   ClearList();
   items.reserve(ls.size());
   text_counts.reserve(ls.size());
   for (std::string& s : ls) {
      AppendRow(std::move(s));
   }
   ResetScrollbars();
}

void ListBox::CopyFromFileList() {
   ClearList();
   items.reserve(GetFileList().size());
   text_counts.reserve(GetFileList().size());
   for (const FileListEntry& entry : GetFileList()) {
      AppendRow(FileNameFromPath(entry.path));
   }
   ResetScrollbars();
}

// ------------------------------------------------------- selection steps

void ListBox::ReportSelectionStep() {
   QueueUserMessage(WidgetMsg(this, TOPIC_LISTBOX, LISTBOX_SELECTION_CHANGED));
   SetRedrawFlag();
}

void ListBox::MarkRow(int row, bool state) {
   ListItem& item = items[static_cast<size_t>(row)];
   if (item.selected == state) {
      return;
   }
   item.selected = state;
   if (state) {
      selected_first = selected_count == 0 ? row : std::min(selected_first, row);
      selected_last = selected_count == 0 ? row : std::max(selected_last, row);
      ++selected_count;
   } else if (--selected_count == 0) {
      selected_first = 0;
      selected_last = -1;
   }
}

void ListBox::UnmarkAll() {
   // Only the bounds are walked: a single selection costs one row, however
   // many rows the box holds.
   for (int i = selected_first; i <= selected_last && selected_count > 0; ++i) {
      ++rows_visited;
      MarkRow(i, false);
   }
}

int ListBox::FirstSelectedRow() const {
   for (int i = selected_first; i <= selected_last; ++i) {
      ++rows_visited;
      if (items[static_cast<size_t>(i)].selected) {
         return i;
      }
   }
   return -1;
}

void ListBox::ClearSelection() {
   UnmarkAll();
   ReportSelectionStep();
}

void ListBox::SetSelectedIndex(int index) {
   UnmarkAll();
   if (index >= 0 && static_cast<size_t>(index) < items.size()) {
      MarkRow(index, true);
   }
   if (!IsRowVisible(index)) {
      vbar.SetScrollValue(index);
   }
   ReportSelectionStep();
}

void ListBox::SelectRange(unsigned int first, unsigned int last, bool state) {
   if (!multiple_selection) {
      ClearSelection();
      last = first;
   }
   for (size_t i = first; i <= last && i < items.size(); ++i) {
      ++rows_visited;
      MarkRow(static_cast<int>(i), state);
   }
   ReportSelectionStep();
}

void ListBox::SetRowSelected(unsigned int index, bool state) {
   if (state && !multiple_selection) {
      ClearSelection();
   }
   MarkRow(static_cast<int>(index), state);
   ReportSelectionStep();
}

void ListBox::SetItemSelected(std::string text, bool state) {
   const int i = LastIndexOf(text);
   if (i >= 0) {
      SetRowSelected(static_cast<unsigned int>(i), state);
   }
}

void ListBox::SetIndexSelected(unsigned int index, bool state) {
   if (index < items.size()) {
      SetRowSelected(index, state);
   }
}

void ListBox::ToggleRow(unsigned int index) {
   const int row = static_cast<int>(index);
   if (!multiple_selection && !items[index].selected) {
      ClearSelection();
      MarkRow(row, true);
   } else {
      MarkRow(row, !items[index].selected);
   }
   ReportSelectionStep();
}

void ListBox::ToggleItem(std::string text) {
   const int i = LastIndexOf(text);
   if (i >= 0) {
      ToggleRow(static_cast<unsigned int>(i));
   }
}

void ListBox::ToggleIndex(unsigned int index) {
   if (index < items.size()) {
      ToggleRow(index);
   }
}

void ListBox::SelectItem(std::string text) {
   const int i = FirstIndexOf(text);
   if (i >= 0) {
      SetSelectedIndex(i);
   }
}

void ListBox::SetMultipleSelection(bool on) {
   multiple_selection = on;
   if (on) {
      return;
   }
   // Kept by its place: rows may share a text, and looking the text up
   // would find the last row that has it.
   const int first = FirstSelectedRow();
   ClearSelection();
   if (first >= 0) {
      SetIndexSelected(static_cast<unsigned int>(first), true);
   }
}

// ---------------------------------------------------------------- reading

bool ListBox::AnySelected() const {
   return selected_count > 0;
}

std::string ListBox::GetSelection() const {
   const int first = FirstSelectedRow();
   return first < 0 ? std::string() : items[static_cast<size_t>(first)].text;
}

std::list<std::string> ListBox::GetSelections() const {
   std::list<std::string> out;
   for (int i = selected_first; i <= selected_last; ++i) {
      ++rows_visited;
      if (items[static_cast<size_t>(i)].selected) {
         out.push_back(items[static_cast<size_t>(i)].text);
      }
   }
   return out;
}

std::string ListBox::GetSelectionsAsString(const char* wrap, const char* separator) const {
   const std::string w = wrap ? wrap : "";
   const std::string sep = separator ? separator : "";
   std::string out;
   bool first = true;
   for (int i = selected_first; i <= selected_last; ++i) {
      ++rows_visited;
      const ListItem& item = items[static_cast<size_t>(i)];
      if (!item.selected) {
         continue;
      }
      if (!first) {
         out += sep;
      }
      out += w;
      out += item.text;
      out += w;
      first = false;
   }
   return out;
}

bool ListBox::HasItem(std::string text) const {
   return text_counts.count(text) != 0;
}

int ListBox::WidestItemWidth() const {
   return width_counts.empty() ? 0 : std::max(width_counts.rbegin()->first, 0);
}

bool ListBox::IsRowVisible(int row) {
   const int first = BarValue(vbar);
   return first <= row && row <= first + inner.h / row_height - 1;
}

int ListBox::FirstIndexOf(const std::string& text) const {
   for (size_t i = 0; i < items.size(); ++i) {
      ++rows_visited;
      if (items[i].text == text) {
         return static_cast<int>(i);
      }
   }
   return -1;
}

int ListBox::LastIndexOf(const std::string& text) const {
   for (size_t i = items.size(); i > 0; --i) {
      ++rows_visited;
      if (items[i - 1].text == text) {
         return static_cast<int>(i - 1);
      }
   }
   return -1;
}

int ListBox::BlankWidth() const {
   return text_length(font, " ");
}

// ----------------------------------------------------------------- layout

void ListBox::ResetPositions() {
   inner = Rectangle(area.x + 1, area.y + 1, area.w - FRAME_AND_BAR, area.h - FRAME_AND_BAR);
   vbar.SetArea(inner.brx + 1, area.y + 1, BAR_SIDE, area.h - FRAME_AND_BAR);
   hbar.SetArea(area.x + 1, inner.bry + 1, area.w - FRAME_AND_BAR, BAR_SIDE);
}

void ListBox::ResetScrollbars() {
   // Rows added or removed, or a new font, are no reason to lose the place
   // the user scrolled to: the view stays there as far as the new ranges
   // reach. A list cleared starts again at its top, having no rows.
   FitScrollbars(yoffset, xoffset);
}

void ListBox::FitScrollbars(int first_row, int scroll_x) {
   const int needed_width = WidestItemWidth() + 2 * margin;
   const int visible_rows = inner.h / row_height;
   const int rows = static_cast<int>(items.size());
   // The scroller takes a view below 1 as 1; the last place is worked out
   // with the view it will really have.
   auto place = [](int wanted, int total, int view) {
      return std::max(0, std::min(wanted, total - std::max(view, 1)));
   };
   if (inner.w < needed_width) {
      hbar.ShowWidget();
      xoffset = place(scroll_x, needed_width, inner.w);
      hbar.SetParameters(needed_width, xoffset, BlankWidth(), inner.w);
   } else {
      hbar.HideWidget();
      // A hidden bar must not keep the rows scrolled out of sight, nor let
      // the wheel scroll rows that all fit: one view over the whole range.
      const int view = std::max(inner.w, 1);
      hbar.SetParameters(view, 0, BlankWidth(), view);
      xoffset = 0;
   }
   if (rows > visible_rows) {
      vbar.ShowWidget();
      yoffset = place(first_row, rows, visible_rows);
      vbar.SetParameters(rows, yoffset, 1, visible_rows);
   } else {
      vbar.HideWidget();
      const int view = std::max(visible_rows, 1);
      vbar.SetParameters(view, 0, 1, view);
      yoffset = 0;
   }
   SetBgRedrawFlag();
}

void ListBox::AreaChanged() {
   ResetPositions();
   // The constructor sizes the box before it has a font to measure rows
   // with; SetFont fits the bars then.
   if (font == nullptr) {
      return;
   }
   // A new size is no new content: the rows stay where they were scrolled
   // to, as far as the new ranges reach.
   FitScrollbars(yoffset, xoffset);
}

void ListBox::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   AreaChanged();
}

void ListBox::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   AreaChanged();
}

void ListBox::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   AreaChanged();
}

void ListBox::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   AreaChanged();
}

int ListBox::AbsMinWidth() {
   return hbar.AbsMinWidth() + FRAME_AND_BAR;
}

int ListBox::AbsMinHeight() {
   return vbar.AbsMinHeight() + FRAME_AND_BAR;
}

void ListBox::SetFont(FONT* row_font) {
   font = ChosenFont(row_font, font);
   margin = text_height(font) / 4;
   row_height = TextRowHeight(font, margin);
   MeasureAllRows();
   ResetScrollbars();
   SetRedrawFlag();
}

// ----------------------------------------------------------------- colours

void ListBox::BarsUse(WidgetColorset* colorset) {
   vbar.UseColorset(colorset);
   hbar.UseColorset(colorset);
}

void ListBox::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   BarsUse(wcols);
}

void ListBox::UseColorset(WidgetColorset* colorset) {
   WidgetBase::UseColorset(colorset);
   BarsUse(wcols);
}

void ListBox::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   BarsUse(wcols);
}

// ------------------------------------------------------ messages and input

void ListBox::QueueUserMessage(const WidgetMsg& msg) {
   if (msg == WidgetMsg(&vbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED) ||
       msg == WidgetMsg(&hbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)) {
      xoffset = BarValue(hbar);
      yoffset = BarValue(vbar);
      SetRedrawFlag();
      return;
   }
   WidgetBase::QueueUserMessage(msg);
}

WidgetMsg ListBox::Update(double tsec) {
   const int bits = vbar.Update(tsec).msgs | hbar.Update(tsec).msgs;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

int ListBox::RowAt(int msy) const {
   return (msy - inner.y + yoffset * row_height) / row_height;
}

WidgetMsg ListBox::CheckInputs(int msx, int msy) {
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = vbar.CheckInputs(msx, msy).msgs | hbar.CheckInputs(msx, msy).msgs;
   const bool over_rows = inner.Contains(msx, msy);
   const bool press = Input(INPUT_MOUSE, INPUT_PRESS, 0);
   if (press && !over_rows) {
      click_row = NO_CLICK_ROW;
   }
   if (over_rows && press) {
      bits |= DIALOG_TAKE_FOCUS;
      const int row = RowAt(msy);
      // A quick second press near the first may still land on the next row;
      // only the row of the first click takes it as a double click.
      const bool same_row_double = Input(INPUT_MOUSE, INPUT_DOUBLE_CLICK, 0) && row == click_row;
      click_row = row;
      // A double click past the last row picks nothing, so it is only a
      // plain click there: reporting it would announce a row that is not.
      const bool double_click = same_row_double && row < static_cast<int>(items.size());
      const bool plain = Input(INPUT_KEYBOARD, INPUT_HELD, KEY_NO_MOD) || same_row_double;
      if (plain) {
         ClearSelection();
         SelectRange(row, row, true);
         anchor = row;
         anchor_valid = true;
         key_row = row;
         if (double_click) {
            // The next press starts a new pair: a third quick click must not
            // pick again whatever the double click has put under the mouse.
            click_row = NO_CLICK_ROW;
            QueueUserMessage(WidgetMsg(this, TOPIC_LISTBOX, LISTBOX_DOUBLE_CLICK_SELECT));
            if (flags & ALLOW_CLOSE) {
               bits |= DIALOG_CLOSE | DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
               SetRedrawFlag();
               return WidgetMsg(this, TOPIC_DIALOG, bits);
            }
         }
      }
      if (Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_SHIFT) && anchor_valid && multiple_selection) {
         ClearSelection();
         SelectRange(std::min(anchor, row), std::max(anchor, row), true);
         key_row = row;
      }
      if (Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL) && multiple_selection) {
         ToggleIndex(row);
         anchor_valid = false;
      }
      bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      SetRedrawFlag();
   }
   // A hidden box is not under the pointer for anyone: it must neither
   // scroll unseen nor use up a turn of the wheel meant for what shows.
   if (over_rows && (flags & VISIBLE)) {
      if (mouse_delta_w != 0) {
         hbar.Scroll(mouse_delta_w * BlankWidth());
         SetRedrawFlag();
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      }
      if (mouse_delta_z != 0) {
         vbar.Scroll(-mouse_delta_z);
         SetRedrawFlag();
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      }
   }
   // Keys belong to the focused box, and only to one the user sees.
   if ((flags & VISIBLE) && (flags & HASFOCUS)) {
      bits |= CheckKeys();
      if (bits & DIALOG_CLOSE) {
         return WidgetMsg(this, TOPIC_DIALOG, bits);
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

namespace {

bool PlainKeyPress(int code) {
   return Input(INPUT_KEYBOARD, INPUT_PRESS, code) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_NO_MOD);
}

}  // namespace

int ListBox::KeyRow() const {
   // An anchor whose row the program has since unselected is not where the
   // user sees the choice.
   const bool live = anchor_valid && anchor >= 0 && static_cast<size_t>(anchor) < items.size() &&
                     items[static_cast<size_t>(anchor)].selected;
   return live ? anchor : FirstSelectedRow();
}

void ListBox::ScrollToShow(int row) {
   if (IsRowVisible(row)) {
      return;
   }
   const int visible_rows = std::max(inner.h / row_height, 1);
   vbar.SetScrollValue(row < yoffset ? row : row - visible_rows + 1);
}

int ListBox::MoveByKey(const NavigationKey& key) {
   const int rows = static_cast<int>(items.size());
   // As the clicks go: Shift extends only in a multiple-selection box, and
   // Control or Alt have no meaning for a key that has no row of its own
   // to toggle, so the key is left to others.
   const bool extend = key.WithShift() && multiple_selection;
   if (rows == 0 || !(key.Plain() || extend)) {
      return 0;
   }
   const int page = std::max(inner.h / row_height, 1);
   // The keys start from the anchor, or from the chosen row the user sees
   // when the program chose it or a Control-click dropped the anchor.
   const int from = KeyRow();
   int row = 0;
   if (extend && from >= 0) {
      // The range runs from there to the row the keys reached last, while
      // that row is still chosen; a Shift-click on the row reached would
      // select the same rows.
      const bool lead_chosen = key_row >= 0 && key_row < rows && items[static_cast<size_t>(key_row)].selected;
      row = key.Target(lead_chosen ? key_row : from, rows, page);
      ClearSelection();
      SelectRange(std::min(from, row), std::max(from, row), true);
   } else {
      // Plain, or Shift with nothing chosen to extend: the row reached is
      // chosen as a plain click chooses it. From no row a step or a page
      // starts where the user looks: the first row shown.
      row = (from < 0 && !key.IsEnd()) ? std::min(yoffset, rows - 1) : key.Target(from, rows, page);
      ClearSelection();
      SelectRange(row, row, true);
   }
   // A range keeps its anchor; a row chosen alone becomes the anchor.
   anchor = (extend && from >= 0) ? from : row;
   anchor_valid = true;
   key_row = row;
   ScrollToShow(row);
   return DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
}

int ListBox::CheckKeys() {
   const NavigationKey key = NavigationKey::Read(NAVIGATE_VERTICAL);
   if (key.Acts()) {
      return MoveByKey(key);
   }
   // The chosen row is looked for only in a frame with Enter: a box at rest
   // looks at none of its rows.
   if (!PlainKeyPress(KEY_ENTER) && !PlainKeyPress(KEY_ENTER_PAD)) {
      return 0;
   }
   if (KeyRow() < 0) {
      return 0;
   }
   // Enter on a chosen row picks it, as a double click does.
   QueueUserMessage(WidgetMsg(this, TOPIC_LISTBOX, LISTBOX_DOUBLE_CLICK_SELECT));
   SetRedrawFlag();
   int bits = DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
   if (flags & ALLOW_CLOSE) {
      bits |= DIALOG_CLOSE;
   }
   return bits;
}

// ---------------------------------------------------------------- drawing

void ListBox::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      Rectangle r = area;
      r.MoveBy(x, y);
      Rectangle i = inner;
      i.MoveBy(x, y);
      rectfill(bmp, r.x, r.y, r.brx, r.bry, (*wcols)[0].color);
      rect(bmp, r.x, r.y, r.brx, r.bry, (*wcols)[3].color);
      Rectangle v = vbar.area;
      v.MoveBy(x, y);
      rectfill(bmp, v.x, v.bry + 1, v.x + v.w - 1, v.bry + v.w, (*wcols)[3].color);
      vbar.DisplayOn(bmp, x, y);
      hbar.DisplayOn(bmp, x, y);
      ClipScope clip(bmp, i);
      const int left = i.x - xoffset;
      const int highlight_width = WidestItemWidth() + 2 * margin;
      // Only the rows that reach into i are visited: the clipping would cut
      // the others, but walking them would make a long list slow to draw.
      const int rows = static_cast<int>(items.size());
      const int first = std::max(yoffset, 0);
      const int end = std::min(rows, first + i.h / row_height + 1);
      int top = i.y + (first - yoffset) * row_height;
      for (int n = first; n < end; ++n) {
         ++rows_visited;
         const ListItem& item = items[n];
         if (item.selected) {
            rectfill(bmp, left, top, left + highlight_width - 1, top + row_height - 1, (*wcols)[2].color);
         }
         textout_ex(bmp, font, DisplayText(item.text).c_str(), left + margin, top + margin, (*wcols)[5].color, -1);
         top += row_height;
      }
   }
   // Cleared like every other widget, so a container does not draw the box
   // again on every frame.
   ClearRedrawFlag();
}

void ListBox::DropHeldInput() {
   // A press made after the box was hidden, disabled or taken out of its
   // dialog is no second half of a double click begun before.
   click_row = NO_CLICK_ROW;
   vbar.DropHeldInput();
   hbar.DropHeldInput();
}

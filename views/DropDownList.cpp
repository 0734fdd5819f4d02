#include "views/DropDownList.h"

#include <algorithm>
#include <utility>

#include "core/DirtyRectangles.h"
#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/input/InputGroup.h"
#include "core/input/InputState.h"
#include "core/input/NavigationKey.h"
#include "core/TextFormat.h"
#include "views/PopUpScreen.h"
#include "widgets/WidgetHandler.h"

namespace {

const int ARROW_STRIP = 16;  // width of the arrow button and of the scroller

bool KeyPress(int code) {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, code));
}

bool EnterOrSpace() {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ENTER) ||
                            Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_SPACE));
}

bool LeftPress() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

int ItemHeightOf(FONT* f) {
   return TextRowHeight(f, text_height(f) / 2);
}

// Items are measured and drawn as the list box shows its rows, so that a
// name from the disk reads the same in both.
int ItemWidth(FONT* f, const std::string& s) {
   return text_length(f, DisplayText(s).c_str());
}

void DrawItem(BITMAP* bmp, FONT* f, const std::string& s, int x, int y, int color) {
   textout_ex(bmp, f, DisplayText(s).c_str(), x, y, color, -1);
}

}  // namespace

DropDownList::DropDownList(std::string list_name, FONT* text_font, int shown, Rectangle position,
                           int direction, unsigned int widget_flags)
   : WidgetBase(list_name, position, widget_flags),
     list_btn(list_name + "-list_btn", SCROLL_DOWN, Rectangle(0, 0, 0, 0), widget_flags),
     list_scroller(list_name + "-list_scroller", 1, 0, 1, 1, true, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS),
     top_item(0),
     items(),
     selected(0),
     font(ChosenFont(text_font)),
     open(false),
     hover(0),
     items_shown(std::max(shown, 1)),
     item_height(0),
     open_direction(direction),
     list_area(0, 0, 0, 0),
     item_texts(),
     widest_item(0),
     shown_direction(direction) {
   list_btn.parent = this;
   list_scroller.parent = this;
   ChildrenUse(&wc);
   item_height = ItemHeightOf(font);
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   ResetPositions();
   if (open_direction == DDL_OPEN_ABOVE) {
      list_btn.SetDirection(SCROLL_UP);
   }
}

DropDownList::~DropDownList() = default;

// ------------------------------------------------------------------ items

void DropDownList::AddItem(std::string s) {
   if (!item_texts.insert(s).second) {
      return;
   }
   widest_item = std::max(widest_item, ItemWidth(font, s));
   // No highlighted row is written as the item count, so it must follow the
   // count: else the new item would be highlighted, perhaps out of view,
   // and Enter would pick it.
   const bool on_row = IsItem(hover);
   items.push_back(s);
   if (!on_row) {
      hover = ItemCount();
   }
   if (items.size() == 1) {
      SetSelectedText(s);
   }
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   ResetPositions();
   SetRedrawFlag();
}

DropDownList& DropDownList::operator<<(std::string s) {
   AddItem(std::move(s));
   return *this;
}

unsigned int DropDownList::SelectedIndex() const {
   return items.empty() ? 0 : selected;
}

void DropDownList::SetSelectedIndex(unsigned int i) {
   if (i >= items.size()) {
      return;
   }
   selected = i;
   SetRedrawFlag();
}

std::string DropDownList::SelectedText() const {
   return items.empty() ? std::string() : items[selected];
}

void DropDownList::SetSelectedText(std::string s) {
   for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == s) {
         SetSelectedIndex(static_cast<unsigned int>(i));
      }
   }
}

// ----------------------------------------------------------------- layout

void DropDownList::ResetButtonPos() {
   list_btn.SetArea(area.brx - 17, area.y + 1, ARROW_STRIP, area.h - 2);
}

Rectangle DropDownList::ListAreaFor(int direction) const {
   const int h = items_shown * item_height + 2;
   int y = 0;
   if (direction == DDL_OPEN_ABOVE) {
      y = area.y - h;
   } else if (direction == DDL_OPEN_BELOW) {
      y = area.bry + 1;
   }
   return Rectangle(area.x + 1, y, area.w - 2, h);
}

void DropDownList::ResetListArea() {
   shown_direction = open_direction;
   if (open && (open_direction == DDL_OPEN_ABOVE || open_direction == DDL_OPEN_BELOW)) {
      const PopUpScreen screen(this);
      // A list cut off by the edge of the screen offers rows nobody can see
      // or reach: it opens the other way when more of it shows there.
      const int other = open_direction == DDL_OPEN_ABOVE ? DDL_OPEN_BELOW : DDL_OPEN_ABOVE;
      if (screen.ShownPart(ListAreaFor(other)).h > screen.ShownPart(ListAreaFor(open_direction)).h) {
         shown_direction = other;
      }
      SetArrowForState();
   }
   list_area = ListAreaFor(shown_direction);
}

bool DropDownList::ShowsListAt(int x, int y) {
   return HasOpenPopUp() && PopUpScreen::TakesPointerAt(this, list_area, x, y);
}

void DropDownList::PlaceScroller() {
   // A free-standing scroller keeps a least height that a list of one or
   // two rows lacks; stretched to it, the track would hang below the list,
   // where nothing paints it away, and take presses there.
   const int h = ListInterior().h;
   list_scroller.minh = h;
   list_scroller.SetArea(list_area.brx - 17, list_area.y + 1, ARROW_STRIP, h);
}

void DropDownList::ResetScroller() {
   PlaceScroller();
   const bool shown = ItemCount() > items_shown;
   list_scroller.SetVisibilityState(shown);
   list_scroller.SetEnabledState(shown);
   if (shown) {
      const int top = top_item;
      list_scroller.SetParameters(ItemCount(), 0, 1, items_shown);
      // The scroller sends nothing here; the rows follow it by hand.
      top_item = 0;
      if (open) {
         // Rows added or a new font under the open list: the rows stay where
         // the user sees them, and the highlighted one, which Enter picks,
         // stays in view.
         list_scroller.SetScrollValue(top);
         top_item = list_scroller.value;
         ScrollToShow(hover);
      }
   }
}

void DropDownList::ResetPositions() {
   ResetButtonPos();
   ResetListArea();
   ResetScroller();
}

void DropDownList::FollowBox() {
   ResetButtonPos();
   if (open) {
      SetRedrawAllFlag();
   }
   ResetListArea();
   PlaceScroller();
}

void DropDownList::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   FollowBox();
}

void DropDownList::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   FollowBox();
}

void DropDownList::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   FollowBox();
}

void DropDownList::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   FollowBox();
}

void DropDownList::SetVisibilityState(bool state) {
   // Hiding paints over the box's own area only; an open list outside it
   // would stay on the screen.
   if (!state && open) {
      Close();
      SetRedrawAllFlag();
   }
   WidgetBase::SetVisibilityState(state);
}

bool DropDownList::IsMouseOver(int msx, int msy) {
   return area.Contains(msx, msy) || ShowsListAt(msx, msy);
}

Rectangle DropDownList::DrawnArea() {
   return open ? BoundingRectangle(area, list_area) : area;
}

bool DropDownList::HasOpenPopUp() {
   return open && (flags & VISIBLE);
}

void DropDownList::SetFont(FONT* f) {
   if (!f || f == font) {
      return;
   }
   font = f;
   item_height = ItemHeightOf(font);
   MeasureAllItems();
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   if (open) {
      // The list takes the rows' new height: a smaller one leaves rows of
      // the old size below it, outside anything the list will cover again.
      SetRedrawAllFlag();
   }
   ResetPositions();
   SetRedrawFlag();
}

void DropDownList::MeasureAllItems() {
   widest_item = 0;
   for (const std::string& s : items) {
      widest_item = std::max(widest_item, ItemWidth(font, s));
   }
}

int DropDownList::AbsMinWidth() {
   // Room for the text behind its inset of a blank and a pixel, the arrow
   // button's strip of 17 and both frames; an open list with its scroller
   // then shows the same text whole too.
   return widest_item + text_length(font, " ") + 21;
}

int DropDownList::AbsMinHeight() {
   return item_height + 2;
}

Rectangle DropDownList::ListInterior() const {
   return Rectangle(list_area.x + 1, list_area.y + 1, list_area.w - 2, list_area.h - 2);
}

Rectangle DropDownList::RowArea() const {
   Rectangle rows = ListInterior();
   if (list_scroller.flags & VISIBLE) {
      rows.SetDimensions(rows.w - list_scroller.area.w, rows.h);
   }
   return rows;
}

// ---------------------------------------------------------------- colours

void DropDownList::ChildrenUse(WidgetColorset* colorset) {
   list_btn.WidgetBase::UseColorset(colorset);
   list_scroller.WidgetBase::UseColorset(colorset);
}

void DropDownList::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   ChildrenUse(&wc);
}

void DropDownList::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   WidgetBase::UseColorset(colorset);
   ChildrenUse(colorset);
}

void DropDownList::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   ChildrenUse(&wc);
}

// ------------------------------------------------------- open, close, pick

void DropDownList::SetArrowForState() {
   const int direction = open ? shown_direction : open_direction;
   const bool points_up = (direction == DDL_OPEN_ABOVE) != open;
   list_btn.SetDirection(points_up ? SCROLL_UP : SCROLL_DOWN);
}

void DropDownList::Open() {
   open = true;
   hover = 0;
   top_item = 0;
   // Where the list fits depends on where the box is now on the screen.
   ResetListArea();
   PlaceScroller();
   list_scroller.SetScrollValue(0);
   SetArrowForState();
   SetRedrawFlag();
}

void DropDownList::Close() {
   open = false;
   SetArrowForState();
}

void DropDownList::Pick(int row) {
   // A pick of no row, or of the row already chosen, changes nothing and
   // so reports nothing.
   const bool changes = IsItem(row) && static_cast<unsigned int>(row) != selected;
   if (changes) {
      SetSelectedIndex(static_cast<unsigned int>(row));
   }
   Close();
   if (changes) {
      QueueUserMessage(WidgetMsg(this, TOPIC_DDL, DDL_SELECTION_CHANGED));
   }
}

// ------------------------------------------------------ messages and input

void DropDownList::QueueUserMessage(const WidgetMsg& msg) {
   if (msg.from == &list_btn && msg.topic == TOPIC_BUTTON_WIDGET) {
      if (msg.msgs == BUTTON_RELEASED) {
         if (open) {
            Close();
            SetRedrawAllFlag();
         } else {
            Open();
         }
      }
      return;
   }
   if (msg == WidgetMsg(&list_scroller, TOPIC_SCROLLER, SCROLLER_VALUE_CHANGED)) {
      top_item = list_scroller.value;
      return;
   }
   WidgetBase::QueueUserMessage(msg);
}

WidgetMsg DropDownList::Update(double tsec) {
   const int bits = list_btn.Update(tsec).msgs | list_scroller.Update(tsec).msgs;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetMsg DropDownList::CheckInputs(int msx, int msy) {
   const bool moved = pointer.Look(msx, msy);
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = list_btn.CheckInputs(msx, msy).msgs;
   if (open) {
      bits |= list_scroller.CheckInputs(msx, msy).msgs;
   }
   if (bits & DIALOG_INPUT_USED) {
      return WidgetMsg(this, TOPIC_DIALOG, bits);
   }
   if (LeftPress() && area.Contains(msx, msy)) {
      bits |= DIALOG_TAKE_FOCUS;
   }
   int h = hover;
   // Keys belong to the focused widget, and only to one the user sees: a
   // hidden list that kept the focus must not open, move or pick unseen.
   const bool takes_keys = (flags & VISIBLE) && (flags & HASFOCUS);
   // A keyboard pick closes the list, yet the mouse still gets its turn.
   const bool was_open = open;
   bool wheeled = false;
   if (open && takes_keys) {
      bits |= TakeOpenListKeys(&h, &wheeled);
   }
   if (was_open) {
      bits |= TakeListPointer(msx, msy, moved, wheeled, &h);
   } else if (takes_keys) {
      bits |= TakeOpeningKeys(&h);
   }
   if (h != hover) {
      bits |= DIALOG_REDRAW_ME;
      SetRedrawFlag();
   }
   hover = h;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

// A pick closes the list with a full repaint: the list lay outside the
// box, where nothing else would paint over it.
int DropDownList::PickAndClose(int row) {
   Pick(row);
   SetRedrawFlag();
   return DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
}

int DropDownList::TakeOpenListKeys(int* row, bool* wheeled) {
   int bits = DIALOG_OKAY;
   // The open list takes the navigation keys, a held one again with each
   // repeat; with a modifier held they are left to others. From no row (the
   // mouse left the list, or rests below the last item) a step or a page
   // starts where the user looks: the first row shown.
   const NavigationKey key = NavigationKey::Read(NAVIGATE_VERTICAL);
   if (key.Plain()) {
      if (!items.empty()) {
         *row = (!IsItem(*row) && !key.IsEnd()) ? top_item : key.Target(*row, ItemCount(), items_shown);
         ScrollToShow(*row);
      }
      bits |= DIALOG_INPUT_USED;
      SetRedrawFlag();
   }
   if (EnterOrSpace()) {
      bits |= PickAndClose(*row);
   } else if (KeyPress(KEY_ESC)) {
      // Leaves the selection as it was; the key goes no further, so a
      // Cancel button on Escape does not also close the dialog.
      Close();
      bits |= DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
      SetRedrawFlag();
   }
   // The wheel moves the rows under a resting pointer: the highlight
   // follows the pointer then only if it lies on the rows. Elsewhere the
   // row chosen with the keys stays chosen.
   if (mouse_delta_z != 0) {
      *wheeled = true;
      list_scroller.Scroll(-mouse_delta_z);
      bits |= DIALOG_INPUT_USED;
   }
   return bits;
}

int DropDownList::TakeListPointer(int msx, int msy, bool moved, bool wheeled, int* row) {
   // Only where the list is seen: a press beyond the screen's edge is a
   // press outside it.
   const Rectangle interior = ListInterior();
   if (interior.Contains(msx, msy) && ShowsListAt(msx, msy)) {
      if (!RowArea().Contains(msx, msy)) {
         return DIALOG_OKAY;
      }
      if (moved || wheeled) {
         *row = (msy - interior.y) / item_height + top_item;
      }
      return LeftPress() ? PickAndClose(*row) : DIALOG_OKAY;
   }
   if (moved) {
      *row = ItemCount();
   }
   if (LeftPress() && !list_btn.area.Contains(msx, msy)) {
      Close();
      SetRedrawFlag();
      return DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
   }
   return DIALOG_OKAY;
}

int DropDownList::TakeOpeningKeys(int* row) {
   if (!EnterOrSpace()) {
      return DIALOG_OKAY;
   }
   // Used up, so that the same press does not also work a default button
   // of the dialog.
   Open();
   *row = 0;
   return DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
}

void DropDownList::ScrollToShow(int row) {
   if (!IsItem(row)) {
      return;
   }
   if (row < top_item) {
      list_scroller.SetScrollValue(row);
   } else if (row >= top_item + items_shown) {
      list_scroller.SetScrollValue(row - items_shown + 1);
   }
   top_item = list_scroller.value;
}

// ---------------------------------------------------------------- drawing

void DropDownList::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      const WidgetColorset& c = *wcols;
      Rectangle r = area;
      r.MoveBy(x, y);
      rectfill(bmp, r.x, r.y, r.brx, r.bry, c[2].color);
      rect(bmp, r.x, r.y, r.brx, r.bry, c[3].color);
      const int blank = text_length(font, " ");
      if (!items.empty()) {
         DrawItem(bmp, font, items[selected], r.x + blank + 1, r.y + (r.h - text_height(font)) / 2, c[5].color);
      }
      list_btn.DisplayOn(bmp, x, y);
      if (open) {
         Rectangle l = list_area;
         l.MoveBy(x, y);
         rectfill(bmp, l.x, l.y, l.brx, l.bry, c[2].color);
         rect(bmp, l.x, l.y, l.brx, l.bry, c[3].color);
         const Rectangle in(l.x + 1, l.y + 1, l.w - 2, l.h - 2);
         // The container repaints only what DrawnArea reports; whatever the
         // rows or the scroller's grips drew past the frame would stay.
         ClipScope clip(bmp, in);
         const int scroller_w = (list_scroller.flags & VISIBLE) ? list_scroller.area.w : 0;
         if (hover != ItemCount() && top_item <= hover && hover < top_item + items_shown) {
            const int hy = in.y + (hover - top_item) * item_height;
            rectfill(bmp, in.x, hy, in.x + in.w - scroller_w - 1, hy + item_height - 1, c[3].color);
         }
         for (int i = top_item; i < top_item + items_shown && i < ItemCount(); ++i) {
            DrawItem(bmp, font, items[i], in.x + blank, in.y + text_height(font) / 2 + (i - top_item) * item_height,
                     c[5].color);
         }
         list_scroller.DisplayOn(bmp, x, y);
      }
   }
   ClearRedrawFlag();
}

void DropDownList::DropHeldInput() {
   // The arrow, let go, reports its release, which toggles the list: the
   // list is closed after it, whatever the toggle did.
   list_btn.DropHeldInput();
   list_scroller.DropHeldInput();
   // Called when the list, or a dialog around it, stops being shown or
   // taking input: an open list would stay on the screen, over whatever
   // comes there, and keep taking clicks.
   if (open) {
      Close();
      SetRedrawAllFlag();
   }
}

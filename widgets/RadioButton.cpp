/*
 * Keeps a group of radio items, each of which must also be a WidgetBase, and keeps one of them
 * pressed. AddItem stores an item in items, which sets the order for layout, and in delete_map,
 * which holds membership and ownership; membership checks go through the map. A click on an item
 * comes back through QueueUserMessage as BUTTON_TOGGLED, which makes that item active and reports
 * RADIO_BTN_CLICKED for a newly chosen one. The arrow keys queue that same message. Layout divides
 * the area into equal cells along a row or column and places the items one after another, gap
 * apart.
 */
#include "widgets/RadioButton.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "core/input/Input.h"
#include "core/Log.h"
#include "core/TalvenError.h"
#include "widgets/Button.h"

namespace {

// Logged and then thrown by AddItem when an item cannot be cross-cast to a WidgetBase.
const char* const NOT_A_WIDGET = "Radio Button Items must also be derived from WidgetBase!!! ABORT! ABORT! Ayuuugah!";

}  // namespace

// A negative gap is clamped to 0. The group starts empty, with no active or hovered item.
RadioButton::RadioButton(std::string name, int item_layout, Rectangle position, int item_gap,
                         unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     gap(std::max(item_gap, 0)),
     layout(item_layout),
     text_font(nullptr),
     items(),
     delete_map(),
     active_item(nullptr),
     hover_item(nullptr) {}

RadioButton::~RadioButton() {
   // The parent may already be gone (a container tears down its own members
   // first), and no destructor notifies its parent anyway.
   parent = nullptr;
   message_target = nullptr;
   // Deletes the owned items and releases the rest, then shrinks the emptied group to its minimum
   // size.
   ClearItems();
}

WidgetBase* RadioButton::WidgetOf(RadioButtonItemBase* item) {
   // A cross-cast from the item interface to the widget it also derives from; it gives null for a
   // non-widget. Only AddItem tests for null, so every other caller relies on members having
   // passed that check.
   return dynamic_cast<WidgetBase*>(item);
}

void RadioButton::Release(RadioButtonItemBase* item) {
   WidgetBase* w = WidgetOf(item);
   // Each link is reset only while it still points at this group, so a link set elsewhere is left
   // alone.
   if (w->parent == this) {
      w->parent = nullptr;
   }
   if (w->message_target == this) {
      w->message_target = nullptr;
   }
   // An item that uses the group's colour set goes back to its own.
   if (w->wcols == &wc) {
      w->UseWidgetColorset();
   }
}

WidgetMsg RadioButton::Update(double /*tsec*/) {
   // Time is not passed on to the items from here.
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg RadioButton::CheckInputs(int msx, int msy) {
   // A disabled group neither tracks hover nor passes input to its items.
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   RadioButtonItemBase* hovered = nullptr;
   if (flags & HOVER) {
      // The last item under the mouse wins.
      for (RadioButtonItemBase* item : items) {
         if (WidgetOf(item)->Area().Contains(msx, msy)) {
            hovered = item;
         }
      }
   }
   // Without the HOVER flag, hovered stays null, so any earlier hover is cleared. The old item is
   // cleared before the new one is set.
   if (hovered != hover_item) {
      if (hover_item) {
         WidgetOf(hover_item)->SetHoverState(false);
      }
      if (hovered) {
         WidgetOf(hovered)->SetHoverState(true);
      }
      hover_item = hovered;
   }
   int bits = DIALOG_OKAY;
   // A click may change the group (an owner acting on RADIO_BTN_CLICKED), so
   // walk a copy.
   const std::vector<RadioButtonItemBase*> current = items;
   for (RadioButtonItemBase* item : current) {
      // An item that an earlier item's click removed is skipped.
      if (HasItem(item)) {
         bits |= WidgetOf(item)->CheckInputs(msx, msy).msgs;
      }
   }
   // The items never hold the focus themselves: the group takes it for
   // them, so the keys are the group's.
   if (HasFlags(VISIBLE | HASFOCUS)) {
      bits |= CheckArrowKeys();
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

// One step per arrow pressed in this frame: Up or Left to the previous item,
// Down or Right to the next, in either layout, wrapping round at the ends.
int RadioButton::CheckArrowKeys() {
   struct ArrowKey {
      int code;
      int step;
   };
   // Only the first arrow found pressed, in this order, counts. With Up and Down held together,
   // the choice moves back one item.
   static const ArrowKey arrows[] = {{KEY_UP, -1}, {KEY_LEFT, -1}, {KEY_DOWN, 1}, {KEY_RIGHT, 1}};
   for (const ArrowKey& arrow : arrows) {
      if (Input(INPUT_KEYBOARD, INPUT_PRESS, arrow.code)) {
         // With no active item, NeighbourOf starts from an end, so Down or Right picks the first
         // choosable item and Up or Left the last.
         RadioButtonItemBase* next = NeighbourOf(active_item, arrow.step);
         // When the active item is the only one that can be chosen, nothing is queued.
         if (next && next != active_item) {
            // Exactly what a click on that item sends: its toggle, which
            // makes it active and reports RADIO_BTN_CLICKED.
            QueueUserMessage(WidgetMsg(WidgetOf(next), TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED));
         }
         // The key counts as used even when no other item could be chosen.
         return DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      }
   }
   return DIALOG_OKAY;
}

// An item a click can choose: shown, enabled, and toggled by a click (a
// spring picture item reports clicks, which choose nothing).
bool RadioButton::CanBeChosen(RadioButtonItemBase* item) {
   WidgetBase* w = WidgetOf(item);
   const Button* button = dynamic_cast<const Button*>(w);
   // Items that are not Buttons, such as RadioButtonItem, count whenever they are enabled and
   // visible.
   return w->HasFlags(ENABLED | VISIBLE) && !(button && button->action == SPRING_BTN);
}

RadioButtonItemBase* RadioButton::NeighbourOf(RadioButtonItemBase* item, int step) {
   const int n = NumItems();
   const int from = HasItem(item) ? IndexOf(item) : (step > 0 ? n - 1 : 0);
   for (int k = 1; k <= n; ++k) {
      // The double modulo keeps negative steps in range. For example, with n = 4, from = 0 and
      // step -1, k = 1 gives ((-1 % 4) + 4) % 4 = 3, the last item. The start item itself is tried
      // last, at k = n. With no items the loop never runs, so there is no modulo by zero.
      RadioButtonItemBase* candidate = items[static_cast<std::size_t>(((from + step * k) % n + n) % n)];
      if (CanBeChosen(candidate)) {
         return candidate;
      }
   }
   return nullptr;
}

void RadioButton::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      for (RadioButtonItemBase* item : items) {
         // Each item draws at its own area, offset by the same x, y as the group.
         WidgetOf(item)->DisplayOn(bmp, x, y);
      }
   }
   ClearRedrawFlag();
}

bool RadioButton::Init() {
   // Every item is initialised even after one fails; the result is false if any failed. Ready and
   // Shutdown work the same way.
   bool ok = true;
   for (RadioButtonItemBase* item : items) {
      ok = WidgetOf(item)->Init() && ok;
   }
   return ok;
}

bool RadioButton::Ready() {
   bool ok = true;
   for (RadioButtonItemBase* item : items) {
      ok = WidgetOf(item)->Ready() && ok;
   }
   return ok;
}

bool RadioButton::Shutdown() {
   bool ok = true;
   for (RadioButtonItemBase* item : items) {
      ok = WidgetOf(item)->Shutdown() && ok;
   }
   return ok;
}

void RadioButton::QueueUserMessage(const WidgetMsg& msg) {
   // Through LogLine: a program may have set a null log to silence us.
   std::ostringstream received;
   received << name << "::QueueUserMessage received : " << msg;
   LogLine(received.str());
   // Every message is logged, but only a button toggle goes further. Other messages stop here and
   // are not passed on.
   if (msg.topic != TOPIC_BUTTON_WIDGET || msg.msgs != BUTTON_TOGGLED) {
      return;
   }
   // The sender must itself be a member. A RadioButtonItem reports its toggle as coming from the
   // item, not from its inner button.
   RadioButtonItemBase* rbi = dynamic_cast<RadioButtonItemBase*>(msg.from);
   std::ostringstream found;
   found << "   rbi is " << static_cast<const void*>(rbi);
   LogLine(found.str());
   // RADIO_BTN_CLICKED is sent only for a member that was not already active.
   if (rbi && HasItem(rbi) && rbi != active_item) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_RADIO_BUTTON, RADIO_BTN_CLICKED));
   }
   // A click on the active item released its button; this presses it again.
   SetActiveItem(rbi);
}

void RadioButton::SetColors(const WidgetColorset& colors) {
   // The colours are copied into the group and into each item.
   WidgetBase::SetColors(colors);
   for (RadioButtonItemBase* item : items) {
      WidgetOf(item)->SetColors(colors);
   }
}

void RadioButton::UseColorset(WidgetColorset* colorset) {
   // A null colour set is ignored, so the current set stays.
   if (!colorset) {
      return;
   }
   wcols = colorset;
   for (RadioButtonItemBase* item : items) {
      WidgetOf(item)->UseColorset(colorset);
   }
}

void RadioButton::UseWidgetColorset() {
   // The items get the group's own set rather than their own. Release later undoes that for any
   // item let go of.
   WidgetBase::UseWidgetColorset();
   for (RadioButtonItemBase* item : items) {
      WidgetOf(item)->UseColorset(wcols);
   }
}

void RadioButton::SetDrawPos(int x, int y) {
   // The items follow only as far as the group really moved.
   const int old_x = area.x;
   const int old_y = area.y;
   WidgetBase::SetDrawPos(x, y);
   const int dx = area.x - old_x;
   // For example, a group moved from (10,20) to (30,20) gives dx = 20, dy = 0, and each item's
   // area moves by that much.
   const int dy = area.y - old_y;
   if (dx == 0 && dy == 0) {
      return;
   }
   for (RadioButtonItemBase* item : items) {
      WidgetBase* w = WidgetOf(item);
      w->SetDrawPos(w->area.x + dx, w->area.y + dy);
   }
}

void RadioButton::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   // Any size change divides the area among the items again and places them again.
   ResetItemSizes();
}

void RadioButton::SetArea(int x, int y, int w, int h) {
   // The position is set first, so placing the resized items starts from the new corner.
   SetDrawPos(x, y);
   SetDrawDimensions(w, h);
}

void RadioButton::SetArea(const Rectangle& r) {
   SetDrawPos(r.x, r.y);
   SetDrawDimensions(r.w, r.h);
}

void RadioButton::SetFont(FONT* font) {
   // A null font is ignored. A new font changes label sizes, so the minimum size and the cells are
   // recomputed.
   if (!font) {
      return;
   }
   text_font = font;
   for (RadioButtonItemBase* item : items) {
      WidgetOf(item)->SetFont(font);
   }
   ResetLayout();
}

int RadioButton::AbsMinWidth() {
   const int n = NumItems();
   // The gaps are clamped so an empty group (n = 0) gets 0, not a negative value.
   const int spacing = std::max(gap * (n - 1), 0);
   int widest = 0;
   for (RadioButtonItemBase* item : items) {
      widest = std::max(widest, WidgetOf(item)->AbsMinWidth());
   }
   int result = 1;
   if (layout == RADIO_ROW) {
      result = spacing + n * widest;
   } else if (layout == RADIO_COLUMN) {
      result = widest;
   }
   // For example, a row of 3 items, the widest 40, with gap 5 gives 2 * 5 + 3 * 40 = 130. An empty
   // group, or a layout that is neither row nor column, gives 1 and never 0.
   return result == 0 ? 1 : result;
}

// Mirrors AbsMinWidth with the row and column roles swapped.
int RadioButton::AbsMinHeight() {
   const int n = NumItems();
   const int spacing = std::max(gap * (n - 1), 0);
   int tallest = 0;
   for (RadioButtonItemBase* item : items) {
      tallest = std::max(tallest, WidgetOf(item)->AbsMinHeight());
   }
   int result = 1;
   if (layout == RADIO_ROW) {
      result = tallest;
   } else if (layout == RADIO_COLUMN) {
      result = spacing + n * tallest;
   }
   return result == 0 ? 1 : result;
}

void RadioButton::AddItem(RadioButtonItemBase* item, bool delete_when_done) {
   if (!item) {
      return;
   }
   WidgetBase* w = WidgetOf(item);
   if (!w) {
      LogLine(NOT_A_WIDGET);
      throw TalvenError(NOT_A_WIDGET);
   }
   // Adding a member again does nothing; its ownership flag is left as it was.
   if (HasItem(item)) {
      return;
   }
   items.push_back(item);
   delete_map[item] = delete_when_done;
   // The first item becomes active; each later one is set up, so only one stays pressed.
   if (items.size() == 1) {
      SetActiveItem(item);
   } else {
      item->SetButtonUpState(true);
   }
   w->parent = this;
   w->UseColorset(wcols);
   ResetLayout();
}

void RadioButton::AddItem(RadioButtonItemBase* item) {
   AddItem(item, false);
}

// The names are collected first because RemoveItem erases from items. Every item with that name is
// removed.
void RadioButton::RemoveItem(const std::string& item_name) {
   std::vector<RadioButtonItemBase*> named;
   for (RadioButtonItemBase* item : items) {
      if (item->GetItemName() == item_name) {
         named.push_back(item);
      }
   }
   for (RadioButtonItemBase* item : named) {
      RemoveItem(item);
   }
}

void RadioButton::RemoveItem(RadioButtonItemBase* item) {
   // A non-member does nothing, and so does a repeated call.
   auto entry = delete_map.find(item);
   if (entry == delete_map.end()) {
      return;
   }
   const bool owned = entry->second;
   const bool was_hovered = (item == hover_item);
   const bool was_active = (item == active_item);
   delete_map.erase(entry);
   items.erase(std::find(items.begin(), items.end(), item));
   if (owned) {
      delete item;
   } else {
      Release(item);
   }
   if (was_hovered) {
      hover_item = nullptr;
   }
   // If the active item goes, the first remaining item becomes active. With none left, the group
   // has no active item.
   if (was_active) {
      active_item = nullptr;
      if (!items.empty()) {
         SetActiveItem(items.front());
      }
   }
}

void RadioButton::ClearItems() {
   // Emptied first: an item's teardown must not find itself in the group.
   std::vector<RadioButtonItemBase*> old_items;
   old_items.swap(items);
   std::map<RadioButtonItemBase*, bool> old_map;
   old_map.swap(delete_map);
   active_item = nullptr;
   hover_item = nullptr;
   for (RadioButtonItemBase* item : old_items) {
      if (old_map[item]) {
         delete item;
      } else {
         Release(item);
      }
   }
   // With items empty, both minima come out as 1, so the group becomes 1 by 1.
   ResetMinDimensions();
   SetDrawDimensions(AbsMinWidth(), AbsMinHeight());
}

void RadioButton::SetActiveItem(RadioButtonItemBase* item) {
   // Null or a non-member leaves the current choice as it was.
   if (!item || !HasItem(item)) {
      return;
   }
   for (RadioButtonItemBase* each : items) {
      if (each == item) {
         // Pressed means not up; every other item is set up.
         each->SetButtonUpState(false);
         active_item = each;
      } else {
         each->SetButtonUpState(true);
      }
   }
   SetBgRedrawFlag();
}

// Picks the first item with that name; an unknown name changes nothing.
void RadioButton::SetActiveItem(const std::string& item_name) {
   for (RadioButtonItemBase* item : items) {
      if (item->GetItemName() == item_name) {
         SetActiveItem(item);
         return;
      }
   }
}

bool RadioButton::HasItem(RadioButtonItemBase* item) const {
   return delete_map.count(item) != 0;
}

int RadioButton::NumItems() const {
   return static_cast<int>(items.size());
}

int RadioButton::IndexOf(RadioButtonItemBase* item) const {
   // A non-member gives NumItems(). So does ActiveIndex when no item is active.
   return static_cast<int>(std::find(items.begin(), items.end(), item) - items.begin());
}

int RadioButton::ActiveIndex() const {
   return IndexOf(active_item);
}

RadioButtonItemBase* RadioButton::ActiveItem() const {
   return active_item;
}

std::string RadioButton::ActiveItemName() const {
   // An empty string when no item is active.
   return active_item ? active_item->GetItemName() : std::string();
}

void RadioButton::ResetMinDimensions() {
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
}

void RadioButton::ResetLayout() {
   ResetMinDimensions();
   ResetItemSizes();
}

void RadioButton::ResetItemSizes() {
   const int n = NumItems();
   if (n == 0) {
      return;
   }
   int cell_w = 0;
   int cell_h = 0;
   if (layout == RADIO_ROW) {
      // For example, a row of 3 in a 130-wide area with gap 5 gives (130 - 10) / 3 = 40 per cell.
      // Integer division leaves any remainder unused at the end. A layout that is neither row nor
      // column sizes every item 0 by 0.
      cell_w = (area.w - gap * (n - 1)) / n;
      cell_h = area.h;
   } else if (layout == RADIO_COLUMN) {
      cell_w = area.w;
      cell_h = (area.h - gap * (n - 1)) / n;
   }
   for (RadioButtonItemBase* item : items) {
      WidgetOf(item)->SetDrawDimensions(cell_w, cell_h);
   }
   ResetItemPositions();
}

void RadioButton::ResetItemPositions() {
   int x = area.x;
   int y = area.y;
   for (RadioButtonItemBase* item : items) {
      WidgetBase* w = WidgetOf(item);
      w->SetDrawPos(x, y);
      if (layout == RADIO_ROW) {
         // Steps by the width each item actually took after sizing, not by the cell size asked
         // for.
         x += w->Area().w + gap;
      } else if (layout == RADIO_COLUMN) {
         y += w->Area().h + gap;
      }
   }
}

void RadioButton::DropHeldInput() {
   for (RadioButtonItemBase* item : items) {
      // Every item drops its held input, since the group keeps none of its own.
      WidgetOf(item)->DropHeldInput();
   }
}

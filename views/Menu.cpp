#include "views/Menu.h"

#include <algorithm>
#include <utility>

#include "core/DirtyRectangles.h"
#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/PopUpScreen.h"
#include "widgets/WidgetHandler.h"

namespace {

// Extra height between two groups; the double separator sits in it.
const int GROUP_GAP = 10;

bool KeyPressed(int code) {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, code));
}

bool LeftPressed() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

// An entry that is drawn and enabled: one that is hidden shows a blank row,
// and neither may be chosen or open its sub-menu.
bool IsUsable(const WidgetBase* w) {
   return (w->flags & (ENABLED | VISIBLE)) == (ENABLED | VISIBLE);
}

// The start of a span of length len placed at want, kept between lo and hi
// (inclusive) where it fits; where it does not, it starts at lo.
int KeepInside(int want, int len, int lo, int hi) {
   if (want + len - 1 > hi) {
      want = hi - len + 1;
   }
   return std::max(want, lo);
}

}  // namespace

bool Menu::IsShown(WidgetBase* w) {
   for (WidgetBase* p = w; p; p = p->parent) {
      if (!p->HasFlags(ENABLED | VISIBLE)) {
         return false;
      }
      WidgetHandler* dialog = p->GetWidgetHandler();
      if (dialog && dialog->IsMinimized()) {
         return false;
      }
   }
   return true;
}

bool Menu::IsInDialog() const {
   return parent && parent->IsWidgetHandler();
}

void Menu::GiveFocusBack() {
   HandFocusBack(this, focus_before);
}

void Menu::HandFocusBack(WidgetBase* holder, WidgetBase*& before) {
   WidgetBase* const was = before;
   before = nullptr;
   if (!was || was == holder || !(holder->flags & HASFOCUS)) {
      return;
   }
   // Membership first: only a widget still in the dialogs may be touched.
   WidgetHandler* root = holder->RootWidgetHandler();
   if (!root || !root->HasWidget(was) || !IsShown(was)) {
      return;
   }
   holder->GiveWidgetFocus(was, true);
}

Menu::Menu(std::string name, Rectangle position, unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     groups(),
     icon_column_width(0),
     label_column_width(0),
     key_text_column_width(0),
     arrow_column_width(0),
     item_row_height(0),
     padding(0),
     item_highlight(-1),
     num_items(0),
     menu_open(false),
     just_opened(false),
     open_sub_menu(nullptr),
     item_hover(nullptr),
     last_mouse_x(0),
     last_mouse_y(0),
     pointer(0, 0) {}

Menu::Menu(std::string name)
   : Menu(std::move(name), Rectangle(0, 0, 0, 0), DEFAULT_WIDGET_FLAGS | ALLOW_OVERLAP) {}

Menu::~Menu() = default;

// ---------------------------------------------------------------- items

std::vector<MenuItem*> Menu::AllItems() const {
   std::vector<MenuItem*> all;
   for (const std::vector<MenuItem*>& group : groups) {
      all.insert(all.end(), group.begin(), group.end());
   }
   return all;
}

void Menu::AddItem(MenuItem* item, unsigned int group) {
   if (!item) {
      return;
   }
   if (group >= groups.size()) {
      groups.emplace_back();
      group = static_cast<unsigned int>(groups.size() - 1);
   }
   item->parent = this;
   item->SetDrawingTarget(dest);
   groups[group].push_back(item);
   ++num_items;
   Relayout();
   item->UseColorset(wcols);
   SetRedrawFlag();
}

Menu& Menu::operator<<(MenuItem* item) {
   AddItem(item, 0);
   return *this;
}

void Menu::RemoveItem(MenuItem* item) {
   if (!item) {
      return;
   }
   bool removed = false;
   for (std::vector<MenuItem*>& group : groups) {
      auto it = std::find(group.begin(), group.end(), item);
      if (it != group.end()) {
         group.erase(it);
         removed = true;
         break;
      }
   }
   if (!removed) {
      return;
   }
   --num_items;
   // The caller may destroy the item next: nothing of ours may keep
   // pointing at it, or at its sub-menu, once it has left for good.
   if (ItemIndex(item) < 0) {
      if (item_hover == item) {
         item->SetHoverState(false);
         item_hover = nullptr;
      }
      if (item->sub_menu && item->sub_menu == open_sub_menu) {
         CloseSubMenu();
      }
      if (item->parent == this) {
         item->parent = nullptr;
      }
   }
   item_highlight = ItemIndex(item_hover);
   Relayout();
}

void Menu::ClearItems() {
   CloseSubMenu();
   if (item_hover) {
      item_hover->SetHoverState(false);
   }
   for (MenuItem* item : AllItems()) {
      if (item->parent == this) {
         item->parent = nullptr;
      }
   }
   item_hover = nullptr;
   item_highlight = -1;
   groups.clear();
   num_items = 0;
   Relayout();
}

int Menu::NumItems() const {
   int count = 0;
   for (const std::vector<MenuItem*>& group : groups) {
      count += static_cast<int>(group.size());
   }
   return count;
}

int Menu::ItemIndex(const MenuItem* item) const {
   int index = 0;
   for (const std::vector<MenuItem*>& group : groups) {
      for (const MenuItem* candidate : group) {
         if (candidate == item) {
            return index;
         }
         ++index;
      }
   }
   return -1;
}

MenuItem* Menu::ItemAt(int index) const {
   if (index < 0) {
      return nullptr;
   }
   for (const std::vector<MenuItem*>& group : groups) {
      if (index < static_cast<int>(group.size())) {
         return group[index];
      }
      index -= static_cast<int>(group.size());
   }
   return nullptr;
}

// ---------------------------------------------------------------- hover and highlight

void Menu::SetHover(MenuItem* target) {
   if (target == item_hover) {
      return;
   }
   if (item_hover) {
      item_hover->SetHoverState(false);
   }
   if (target) {
      target->SetHoverState(true);
   }
   item_hover = target;
   item_highlight = ItemIndex(target);
}

void Menu::SetHoverItem(MenuItem* item) {
   SetHover(ItemAt(ItemIndex(item)));
}

void Menu::SetHoverIndex(int index) {
   SetHover(ItemAt(index));
}

// ---------------------------------------------------------------- opening and closing

void Menu::OpenMenu() {
   if (IsInDialog() && !(flags & HASFOCUS)) {
      WidgetHandler* root = RootWidgetHandler();
      focus_before = root ? root->GetFocusWidget() : nullptr;
   }
   if (parent) {
      parent->GiveWidgetFocus(this, true);
   }
   // The screen, or the menu's size, may have changed since it was placed:
   // each opening looks again for where it fits.
   int x = 0;
   int y = 0;
   if (OwnerSpot(&x, &y)) {
      FitBesideOwner(&x, &y);
      if (x != area.x || y != area.y) {
         SetDrawPos(x, y);
      }
   }
   WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_MENU, MENU_OPENED));
   menu_open = true;
   just_opened = true;
   SetHoverIndex(0);
}

void Menu::CloseMenu() {
   const bool was_open = menu_open;
   CloseSubMenu();
   MenuBarItem* owner = dynamic_cast<MenuBarItem*>(parent);
   if (owner) {
      owner->MenuClosed();
   }
   menu_open = false;
   if (was_open) {
      // An open menu draws over whatever lies beside its owner's area (a
      // sub-menu beside its menu, a bar menu below the bar), where nothing
      // else would repaint it: hand its area back to the container.
      WidgetHandler* handler = NearestWidgetHandler();
      if (handler) {
         handler->MakeAreaDirty(area);
      }
   }
}

void Menu::CloseSubMenu() {
   if (open_sub_menu) {
      Menu* sub = open_sub_menu;
      open_sub_menu = nullptr;
      sub->CloseMenu();
   }
}

void Menu::CloseMenuChain() {
   CloseMenu();
   MenuItem* owner = dynamic_cast<MenuItem*>(parent);
   if (owner) {
      Menu* above = dynamic_cast<Menu*>(owner->parent);
      if (above) {
         above->CloseMenuChain();
      }
   }
}

void Menu::OpenSubMenu(Menu* sub) {
   if (open_sub_menu && open_sub_menu != sub) {
      CloseSubMenu();
   }
   sub->OpenMenu();
   open_sub_menu = sub;
}

bool Menu::IsStandAlone() const {
   if (dynamic_cast<MenuItem*>(parent)) {
      return false;
   }
   MenuBarItem* owner = dynamic_cast<MenuBarItem*>(parent);
   return !owner || !dynamic_cast<MenuBar*>(owner->parent);
}

// ---------------------------------------------------------------- layout

void Menu::ResetColumnWidths() {
   int icon_w = 0;
   int label_w = 0;
   int key_w = 0;
   int arrow_w = 0;
   int row_h = 0;
   const std::vector<MenuItem*> items = AllItems();
   for (MenuItem* item : items) {
      item->SetPadding(padding);
      icon_w = std::max(icon_w, item->icon_column_width);
      label_w = std::max(label_w, item->label_column_width);
      key_w = std::max(key_w, item->key_text_column_width);
      arrow_w = std::max(arrow_w, item->arrow_column_width);
      row_h = std::max(row_h, item->item_row_height);
   }
   icon_column_width = icon_w;
   label_column_width = label_w;
   key_text_column_width = key_w;
   arrow_column_width = arrow_w;
   item_row_height = row_h;
   for (MenuItem* item : items) {
      item->SetColumnWidths(icon_w, label_w, key_w, arrow_w, row_h);
   }
   const int gaps = std::max(static_cast<int>(groups.size()) - 1, 0);
   SetDrawDimensions(icon_w + label_w + key_w + arrow_w + 2, row_h * num_items + GROUP_GAP * gaps + 2);
}

void Menu::ResetItemPositions() {
   const int x = area.x + 1;
   int y = area.y + 1;
   for (const std::vector<MenuItem*>& group : groups) {
      for (MenuItem* item : group) {
         item->SetDrawPos(x, y);
         y += item_row_height;
      }
      y += GROUP_GAP;
   }
}

void Menu::Relayout() {
   ResetColumnWidths();
   ResetItemPositions();
}

void Menu::SetPadding(int p) {
   padding = std::max(p, 0);
   Relayout();
}

void Menu::SetFont(FONT* f) {
   for (MenuItem* item : AllItems()) {
      item->SetFont(f);
   }
   Relayout();
}

void Menu::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   for (MenuItem* item : AllItems()) {
      item->UseColorset(colorset);
   }
   wcols = colorset;
}

bool Menu::OwnerSpot(int* x, int* y) const {
   if (const MenuItem* item = dynamic_cast<const MenuItem*>(parent)) {
      *x = item->area.x + item->area.w;
      *y = item->area.y;
      return true;
   }
   if (const MenuBarItem* bar_item = dynamic_cast<const MenuBarItem*>(parent)) {
      *x = bar_item->area.x;
      *y = bar_item->area.y + bar_item->area.h;
      return true;
   }
   return false;
}

// A menu cut off at the screen's edge would offer rows nobody can see. A
// sub-menu without room on the right opens on the left of its menu, and a
// bar menu without room below opens above its bar item; where the other
// side has no room either, the menu is pushed back inside the screen.
void Menu::FitBesideOwner(int* x, int* y) {
   const MenuItem* item = dynamic_cast<const MenuItem*>(parent);
   const MenuBarItem* bar_item = dynamic_cast<const MenuBarItem*>(parent);
   const PopUpScreen on_screen(this);
   if ((!item && !bar_item) || !on_screen.Known()) {
      return;
   }
   const Rectangle& screen = on_screen.Area();
   if (item) {
      if (*x + area.w - 1 > screen.brx) {
         const Menu* beside = dynamic_cast<const Menu*>(item->parent);
         const int left = (beside ? beside->area.x : item->area.x) - area.w;
         *x = left >= screen.x ? left : KeepInside(*x, area.w, screen.x, screen.brx);
      }
      *y = KeepInside(*y, area.h, screen.y, screen.bry);
   } else {
      if (*y + area.h - 1 > screen.bry) {
         const int above = bar_item->area.y - area.h;
         *y = above >= screen.y ? above : KeepInside(*y, area.h, screen.y, screen.bry);
      }
      *x = KeepInside(*x, area.w, screen.x, screen.brx);
   }
}

void Menu::MarkDrawnAreaDirty() {
   if (!HasOpenPopUp()) {
      return;
   }
   WidgetHandler* handler = NearestWidgetHandler();
   if (handler) {
      handler->MakeAreaDirty(DrawnArea());
   }
}

// An open sub-menu or bar menu does not lie in its container's list: only
// the menu itself can hand back the place it is leaving.
void Menu::SetDrawPos(int x, int y) {
   MarkDrawnAreaDirty();
   FitBesideOwner(&x, &y);
   WidgetBase::SetDrawPos(x, y);
   ResetItemPositions();
}

void Menu::SetArea(int x, int y, int w, int h) {
   MarkDrawnAreaDirty();
   WidgetBase::SetArea(x, y, w, h);
   ResetItemPositions();
}

void Menu::SetArea(const Rectangle& r) {
   MarkDrawnAreaDirty();
   WidgetBase::SetArea(r);
   ResetItemPositions();
}

bool Menu::IsMouseOver(int msx, int msy) {
   return IsMouseOverMenuTree(msx, msy);
}

// A closed or hidden menu draws nothing, so it covers nothing either.
Rectangle Menu::DrawnArea() {
   if (!HasOpenPopUp()) {
      return Rectangle(area.x, area.y, 0, 0);
   }
   return open_sub_menu ? BoundingRectangle(area, open_sub_menu->DrawnArea()) : area;
}

bool Menu::HasOpenPopUp() {
   return menu_open && (flags & VISIBLE);
}

// Hidden or disabled with the rest of its dialog, the menu closes: nobody
// would see it, and it must not come back open with the dialog.
void Menu::DropHeldInput() {
   focus_before = nullptr;
   if (menu_open) {
      CloseMenu();
   }
}

// Only what is seen can be pointed at: a point where a closed or hidden
// menu would lie, or where an open one lies past the screen's edge, is not
// over it.
bool Menu::IsMouseOverMenuTree(int msx, int msy) {
   if (!HasOpenPopUp()) {
      return false;
   }
   if (PopUpScreen::TakesPointerAt(this, area, msx, msy)) {
      return true;
   }
   return open_sub_menu && open_sub_menu->IsMouseOverMenuTree(msx, msy);
}

// ---------------------------------------------------------------- per frame

WidgetMsg Menu::Update(double /*tsec*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

MenuItem* Menu::ItemUnder(int msx, int msy) {
   if (!PopUpScreen::TakesPointerAt(this, area, msx, msy)) {
      return nullptr;
   }
   for (MenuItem* item : AllItems()) {
      // A hidden entry leaves a blank row: nothing there to point at.
      if ((item->flags & VISIBLE) && item->area.Contains(msx, msy)) {
         return item;
      }
   }
   return nullptr;
}

void Menu::ChooseItem(MenuItem* item, int* bits) {
   CloseSubMenu();
   *bits |= DIALOG_REDRAW_ALL;
   SetRedrawFlag();
   QueueUserMessage(WidgetMsg(item, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED));
   if (item->checkable) {
      item->SetShowIcon(!item->show_icon);
   }
   CloseMenuChain();
}

void Menu::SeePointer(int msx, int msy) {
   pointer.Seen(msx, msy);
   last_mouse_x = msx;
   last_mouse_y = msy;
}

WidgetMsg Menu::CheckInputs(int msx, int msy) {
   const bool moved = pointer.Moved(msx, msy);
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   if (!HasOpenPopUp()) {
      just_opened = false;
      SeePointer(msx, msy);
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = DIALOG_OKAY;
   // Keys belong to the deepest open menu of a chain alone, and one press
   // acts once: a sub-menu that a key or the mouse opens in this pass sees
   // the keys only from the next pass on, so the press that opened it can
   // neither choose in it nor open or close a second level.
   Menu* const sub_at_start = open_sub_menu;
   // A stand-alone menu in a dialog takes the focus as it opens; once the
   // focus has gone on to another widget, the keys are that widget's.
   const bool keys_allowed = !keys_withheld && !(IsInDialog() && !(flags & HASFOCUS));
   const bool deepest = !sub_at_start && keys_allowed;

   bool acted = deepest && TakeHotKeys(&bits);
   MenuItem* const under = ItemUnder(msx, msy);
   acted = TakePointerPress(under, msx, msy, &bits) || acted;

   MenuItem* new_hover = nullptr;
   if (!moved || just_opened) {
      // Keys count only while the mouse rests, or right after opening, so
      // the pointer and the keyboard never fight over the highlight.
      new_hover = TakeKeys(deepest && !acted && menu_open, &bits);
   } else if (under && menu_open) {
      new_hover = FollowPointer(under, &bits);
   }
   ShowHover(new_hover, &bits);

   bits |= PassToSubMenu(sub_at_start, keys_allowed, msx, msy);
   just_opened = false;
   SeePointer(msx, msy);
   if (!menu_open && IsInDialog()) {
      // Closed by a choice, Escape or a press outside: the keyboard goes
      // back to where it was before the menu took it.
      GiveFocusBack();
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

bool Menu::TakeHotKeys(int* bits) {
   for (MenuItem* item : AllItems()) {
      // Not !item->hotkey: that builds the negated group.
      if (!static_cast<bool>(item->hotkey) || !IsUsable(item)) {
         continue;
      }
      *bits |= DIALOG_INPUT_USED;
      if (item->sub_menu) {
         OpenSubMenu(item->sub_menu);
         *bits |= DIALOG_REDRAW_ME;
         item_highlight = -1;
         SetRedrawFlag();
      } else {
         ChooseItem(item, bits);
      }
      return true;
   }
   return false;
}

bool Menu::TakePointerPress(MenuItem* under, int msx, int msy, int* bits) {
   if (!menu_open || !LeftPressed()) {
      return false;
   }
   if (under) {
      *bits |= DIALOG_INPUT_USED;
      if (IsUsable(under) && !under->sub_menu) {
         ChooseItem(under, bits);
         return true;
      }
   } else if (!PopUpScreen::TakesPointerAt(this, area, msx, msy) && !open_sub_menu && IsStandAlone()) {
      CloseMenu();
      *bits |= DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
      return true;
   }
   return false;
}

MenuItem* Menu::TakeKeys(bool keys, int* bits) {
   if (keys && MoveHighlightByKeys()) {
      *bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
   }
   MenuItem* const highlighted = ItemAt(item_highlight);
   return keys ? TakeCommandKeys(highlighted, bits) : highlighted;
}

MenuItem* Menu::TakeCommandKeys(MenuItem* h, int* bits) {
   MenuItem* owner = dynamic_cast<MenuItem*>(parent);
   if (KeyPressed(KEY_ENTER) && h && IsUsable(h) && !h->sub_menu) {
      // Every way of choosing flips a checkable entry, or its mark and
      // the program's state would drift apart.
      ChooseItem(h, bits);
      *bits |= DIALOG_INPUT_USED;
   } else if (KeyPressed(KEY_RIGHT) && h && IsUsable(h) && h->sub_menu) {
      OpenSubMenu(h->sub_menu);
      *bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      return nullptr;
   } else if ((KeyPressed(KEY_LEFT) || KeyPressed(KEY_ESC)) && owner) {
      // One level per press: this sub-menu closes, its menu stays.
      CloseMenu();
      Menu* above = dynamic_cast<Menu*>(owner->parent);
      if (above) {
         above->SetHoverItem(owner);
         above->CloseSubMenu();
      }
      *bits |= DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
   } else if (KeyPressed(KEY_ESC) && IsStandAlone()) {
      // A bar menu leaves Escape to its bar, which keeps its item
      // highlighted.
      CloseMenu();
      *bits |= DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
   }
   return h;
}

MenuItem* Menu::FollowPointer(MenuItem* under, int* bits) {
   Menu* target = IsUsable(under) ? under->sub_menu : nullptr;
   if (target != open_sub_menu) {
      CloseSubMenu();
      *bits |= DIALOG_REDRAW_ALL;
      SetRedrawFlag();
      if (target) {
         OpenSubMenu(target);
      }
   }
   return under;
}

void Menu::ShowHover(MenuItem* target, int* bits) {
   if (target != item_hover) {
      if (item_hover) {
         item_hover->SetHoverState(false);
      }
      if (target) {
         target->SetHoverState(true);
      }
      *bits |= DIALOG_REDRAW_ME;
   }
   item_hover = target;
   item_highlight = ItemIndex(target);
}

int Menu::PassToSubMenu(const Menu* sub_at_start, bool keys_allowed, int msx, int msy) {
   if (!open_sub_menu) {
      return DIALOG_OKAY;
   }
   const bool opened_now = open_sub_menu != sub_at_start;
   return (opened_now || !keys_allowed ? open_sub_menu->CheckInputsWithoutKeys(msx, msy)
                                       : open_sub_menu->CheckInputs(msx, msy)).msgs;
}

int Menu::UsableIndexFrom(int from, int step) const {
   for (int i = from; i >= 0 && i < num_items; i += step) {
      if (IsUsable(ItemAt(i))) {
         return i;
      }
   }
   return -1;
}

// A hidden or disabled entry can be neither chosen nor opened, so the keys
// pass over it. Up with nothing highlighted (the pointer left the entries)
// starts from the bottom as Down starts from the top; at either end the
// highlight stays, with no wrap-around.
bool Menu::MoveHighlightByKeys() {
   const int before = item_highlight;
   const int first = UsableIndexFrom(0, 1);
   const int last = UsableIndexFrom(num_items - 1, -1);
   if (KeyPressed(KEY_HOME) && first >= 0) {
      item_highlight = first;
   }
   if (KeyPressed(KEY_END) && last >= 0) {
      item_highlight = last;
   }
   for (int n = KeyStrokes(KEY_UP); n > 0; --n) {
      const int next = item_highlight < 0 ? last : UsableIndexFrom(item_highlight - 1, -1);
      if (next < 0) {
         break;
      }
      item_highlight = next;
   }
   for (int n = KeyStrokes(KEY_DOWN); n > 0; --n) {
      const int next = UsableIndexFrom(item_highlight + 1, 1);
      if (next < 0) {
         break;
      }
      item_highlight = next;
   }
   return item_highlight != before;
}

WidgetMsg Menu::CheckInputsWithoutKeys(int msx, int msy) {
   keys_withheld = true;
   const WidgetMsg result = CheckInputs(msx, msy);
   keys_withheld = false;
   return result;
}

void Menu::DisplayOn(BITMAP* bmp, int x, int y) {
   if (!menu_open || !(flags & VISIBLE)) {
      return;
   }
   const WidgetColorset& cols = *wcols;
   Rectangle r = area;
   r.MoveBy(x, y);
   r.Fill(bmp, cols[3].color);
   int ly = r.y + 1;
   for (size_t g = 0; g < groups.size(); ++g) {
      for (MenuItem* item : groups[g]) {
         item->DisplayOn(bmp, x, y);
         ly += item_row_height;
      }
      if (g + 1 < groups.size()) {
         hline(bmp, r.x + 1, ly + 4, r.x + r.w - 1, cols[2].color);
         hline(bmp, r.x + 1, ly + 5, r.x + r.w - 1, cols[2].color);
         ly += GROUP_GAP;
      }
   }
   r.Draw(bmp, cols[4].color);
}

// ---------------------------------------------------------------- debug dump

std::ostream& operator<<(std::ostream& os, const Menu& menu) {
   os << "Printing Menu contents... (" << static_cast<const void*>(&menu) << ")" << std::endl;
   for (size_t g = 0; g < menu.groups.size(); ++g) {
      os << "   Group #" << g << "   ";
      for (const MenuItem* item : menu.groups[g]) {
         os << " - " << static_cast<const void*>(item);
      }
      os << std::endl;
   }
   os << "   Icon column width     : " << menu.icon_column_width << std::endl;
   os << "   Label column width    : " << menu.label_column_width << std::endl;
   os << "   Key Text column width : " << menu.key_text_column_width << std::endl;
   os << "   Item row height       : " << menu.item_row_height << std::endl;
   os << "   Padding size          : " << menu.padding << std::endl;
   os << "   Item highlight        : " << menu.item_highlight << std::endl;
   os << "   Number of items       : " << menu.num_items << std::endl;
   os << "   Menu open             : (" << menu.menu_open << ")" << std::endl;
   os << "   Open Sub Menu         : (" << static_cast<const void*>(menu.open_sub_menu) << ")" << std::endl;
   os << "   Item hover            : " << static_cast<const void*>(menu.item_hover) << std::endl;
   int n = 0;
   for (const std::vector<MenuItem*>& group : menu.groups) {
      for (const MenuItem* item : group) {
         os << "Menu Item # " << n++ << std::endl;
         os << *item << std::endl;
      }
   }
   os << std::endl;
   return os;
}

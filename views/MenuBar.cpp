#include "views/MenuBar.h"

#include <algorithm>
#include <utility>

#include "core/DirtyRectangles.h"
#include "core/input/Input.h"
#include "views/Menu.h"
#include "widgets/WidgetHandler.h"

namespace {

bool KeyPressed(int code) {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, code));
}

// Down, Enter or Space: what opens the highlighted item's menu.
bool OpensMenu() {
   return KeyPressed(KEY_DOWN) || KeyPressed(KEY_ENTER) || KeyPressed(KEY_SPACE);
}

bool LeftPressed() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

}  // namespace

MenuBar::MenuBar(std::string name, Rectangle position, unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     items(),
     active(false),
     open(false),
     active_item(nullptr),
     active_index(0) {}

MenuBar::MenuBar(std::string name) : MenuBar(std::move(name), Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS) {}

MenuBar::~MenuBar() = default;

// ---------------------------------------------------------------- items

void MenuBar::AddItem(MenuBarItem* item) {
   if (!item || HasItem(item)) {
      return;
   }
   item->parent = this;
   item->SetDrawingTarget(dest);
   item->UseColorset(wcols);
   items.push_back(item);
   ResetItemPositions();
   SetRedrawFlag();
}

MenuBar& MenuBar::operator<<(MenuBarItem* item) {
   AddItem(item);
   return *this;
}

bool MenuBar::HasItem(const MenuBarItem* item) const {
   return std::find(items.begin(), items.end(), item) != items.end();
}

int MenuBar::ItemIndex(const MenuBarItem* item) const {
   return static_cast<int>(std::find(items.begin(), items.end(), item) - items.begin());
}

bool MenuBar::IsUsable(const MenuBarItem* item) {
   return item->HasFlags(ENABLED | VISIBLE);
}

MenuBarItem* MenuBar::FirstUsableItem() const {
   for (MenuBarItem* item : items) {
      if (IsUsable(item)) {
         return item;
      }
   }
   return nullptr;
}

MenuBarItem* MenuBar::ItemUnderMouse(int msx, int msy) const {
   if (!area.Contains(msx, msy)) {
      return nullptr;
   }
   for (MenuBarItem* item : items) {
      // A disabled item never opens, and a hidden one is not there to click.
      if (IsUsable(item) && item->Area().Contains(msx, msy)) {
         return item;
      }
   }
   return nullptr;
}

void MenuBar::ResetItemPositions() {
   int x = area.x;
   int height = 0;
   for (MenuBarItem* item : items) {
      item->SetDrawPos(x, area.y);
      x += item->area.w;
      height = std::max(height, item->area.h);
   }
   WidgetBase::SetDrawDimensions(x - area.x, height);
}

// ---------------------------------------------------------------- activation

void MenuBar::ActivateItem(MenuBarItem* item, bool open_menu) {
   if (!item || !IsUsable(item)) {
      return;
   }
   if (open_menu) {
      item->SetMenuOpen(true);
   } else {
      item->SetClosedState(false);
   }
   active_item = item;
   active = true;
   open = open_menu;
   active_index = ItemIndex(item);
   SetRedrawFlag();
}

void MenuBar::CloseActiveItem() {
   if (!active_item) {
      return;
   }
   active_item->SetMenuOpen(false);
   open = false;
   active_item = nullptr;
   active = false;
}

void MenuBar::Deactivate() {
   CloseActiveItem();
   SetRedrawFlag();
}

int MenuBar::StepIndex(int step) const {
   const int count = static_cast<int>(items.size());
   const int index = active_index + step;
   if (index < 0) {
      return count > 0 ? count - 1 : 0;
   }
   return index >= count ? 0 : index;
}

void MenuBar::StepActiveItem(int step, bool open_menu) {
   CloseActiveItem();
   // Disabled and hidden items are stepped over; with none left, the bar
   // stays inactive.
   for (size_t tries = 0; tries < items.size(); ++tries) {
      active_index = StepIndex(step);
      if (IsUsable(items[active_index])) {
         ActivateItem(items[active_index], open_menu);
         return;
      }
   }
}

bool MenuBar::TakesAlt() {
   if (flags & HASFOCUS) {
      return true;
   }
   WidgetHandler* dialog = NearestWidgetHandler();
   if (!dialog || (dialog->flags & HASFOCUS)) {
      return true;
   }
   WidgetHandler* root = RootWidgetHandler();
   return !root || !root->GetFocusWidget();
}

void MenuBar::GiveFocusBack() {
   Menu::HandFocusBack(this, focus_before);
}

void MenuBar::LetGo() {
   focus_before = nullptr;
   held_focus = false;
   if (active) {
      Deactivate();
   }
}

// ---------------------------------------------------------------- per frame

WidgetMsg MenuBar::Update(double tsec) {
   int bits = DIALOG_OKAY;
   if (open) {
      for (MenuBarItem* item : items) {
         bits |= item->Update(tsec).msgs;
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetMsg MenuBar::CheckInputs(int msx, int msy) {
   const bool moved = pointer.Look(msx, msy);
   if (!(flags & ENABLED) || !Menu::IsShown(this)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   const bool focused = (flags & HASFOCUS) != 0;
   if (!active) {
      focus_before = nullptr;
      held_focus = false;
   } else if (!focused && held_focus) {
      // The focus went on elsewhere (TAB, the program, another dialog): the
      // menus go with it, and nothing is handed back.
      LetGo();
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_REDRAW_ALL);
   }
   const bool was_active = active;
   // Only the focused bar takes keys (Alt aside, which brings the focus).
   const bool keys = focused;
   Menu* const menu_at_start = open && active_item ? active_item->menu : nullptr;
   int bits = TakeAlt();
   bool started = false;
   if (keys && !active) {
      bits |= StartByKeys(&started);
   }
   if (keys && active && !open && !started) {
      bits |= TakeClosedBarKeys();
   }
   MenuBarItem* under = ItemUnderMouse(msx, msy);
   const bool pressed = LeftPressed();
   bits |= TakePressOnItem(under, pressed);
   if (active) {
      bits |= FollowPointer(moved, under);
      bits |= TakePressOutside(pressed, msx, msy);
      if (open && active_item && active_item->menu && !(bits & DIALOG_INPUT_USED)) {
         bits |= PassToOpenMenu(keys, menu_at_start, msx, msy);
         if (keys && !(bits & DIALOG_INPUT_USED) && active) {
            // Only keys the open menu left alone move the bar.
            bits |= TakeKeysLeftByMenu();
         }
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, SettleFocus(was_active, focused, bits));
}

int MenuBar::TakeAlt() {
   // Alt alone: AltGr composes characters in the widget being typed into.
   if (!KeyPressed(KEY_ALT) || !TakesAlt()) {
      return DIALOG_OKAY;
   }
   int bits = DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
   if (active) {
      CloseActiveItem();
      bits |= DIALOG_REDRAW_ALL;
   } else {
      ActivateItem(FirstUsableItem(), false);
   }
   SetRedrawFlag();
   return bits;
}

// Reached by Tab the bar has the focus with nothing highlighted: the
// arrows start on the first enabled item, the keys that open a menu open
// its menu. Having started the bar, the key does nothing more.
int MenuBar::StartByKeys(bool* started) {
   const bool opens = OpensMenu();
   if (!opens && !KeyPressed(KEY_LEFT) && !KeyPressed(KEY_RIGHT)) {
      return DIALOG_OKAY;
   }
   ActivateItem(FirstUsableItem(), opens);
   *started = active;
   return active ? DIALOG_INPUT_USED : DIALOG_OKAY;
}

int MenuBar::TakeClosedBarKeys() {
   // One key acts once: the first of these that holds.
   if (KeyPressed(KEY_LEFT)) {
      StepActiveItem(-1, false);
   } else if (KeyPressed(KEY_RIGHT)) {
      StepActiveItem(1, false);
   } else if (OpensMenu()) {
      CloseActiveItem();
      // The active item may have come from outside the bar: its index is
      // then one past the last.
      if (active_index >= 0 && active_index < static_cast<int>(items.size())) {
         ActivateItem(items[active_index], true);
      }
   } else if (KeyPressed(KEY_ESC)) {
      CloseActiveItem();
   } else {
      MenuBarItem* chosen = nullptr;
      for (MenuBarItem* item : items) {
         if (IsUsable(item) && static_cast<bool>(item->button.input)) {
            chosen = item;
            break;
         }
      }
      if (!chosen) {
         return DIALOG_OKAY;
      }
      CloseActiveItem();
      ActivateItem(chosen, true);
   }
   SetRedrawFlag();
   return DIALOG_INPUT_USED;
}

int MenuBar::TakePressOnItem(MenuBarItem* under, bool pressed) {
   if ((active && open) || !under || !pressed) {
      return DIALOG_OKAY;
   }
   CloseActiveItem();
   ActivateItem(under, true);
   SetRedrawFlag();
   return DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
}

int MenuBar::FollowPointer(bool moved, MenuBarItem* under) {
   if (!moved || !under || under == active_item) {
      return DIALOG_OKAY;
   }
   const bool was_open = open;
   CloseActiveItem();
   ActivateItem(under, was_open);
   SetRedrawFlag();
   return open ? DIALOG_REDRAW_ALL : DIALOG_OKAY;
}

int MenuBar::TakePressOutside(bool pressed, int msx, int msy) {
   if (!pressed || IsMouseOverBarTree(msx, msy)) {
      return DIALOG_OKAY;
   }
   CloseActiveItem();
   SetRedrawFlag();
   return DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
}

int MenuBar::PassToOpenMenu(bool keys, const Menu* menu_at_start, int msx, int msy) {
   // A menu opened in this pass (the pointer moved onto its item) sees the
   // mouse only: the keys of this pass were not meant for it; nor are they
   // for the menu of a bar without the focus.
   Menu* menu = active_item->menu;
   const bool menu_keys = keys && menu == menu_at_start;
   const int bits = (menu_keys ? menu->CheckInputs(msx, msy) : menu->CheckInputsWithoutKeys(msx, msy)).msgs;
   if (bits & (DIALOG_REDRAW_ME | DIALOG_REDRAW_ALL)) {
      // The open menu is drawn as part of the bar, and the container draws
      // only members that ask: passing its bits on is not enough.
      SetRedrawFlag();
   }
   return bits;
}

int MenuBar::TakeKeysLeftByMenu() {
   if (KeyPressed(KEY_LEFT)) {
      StepActiveItem(-1, true);
   } else if (KeyPressed(KEY_RIGHT)) {
      StepActiveItem(1, true);
   } else if (KeyPressed(KEY_ESC)) {
      // One level per press: the menu closes, its item stays highlighted;
      // the next Escape leaves the bar.
      MenuBarItem* item = active_item;
      CloseActiveItem();
      ActivateItem(item, false);
   } else {
      return DIALOG_OKAY;
   }
   SetRedrawFlag();
   return DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
}

int MenuBar::SettleFocus(bool was_active, bool focused, int bits) {
   if (was_active && !active) {
      // Left by a choice, Escape, Alt or a press outside: the keyboard goes
      // back to where it was before the bar took it.
      bits &= ~DIALOG_TAKE_FOCUS;
      GiveFocusBack();
      held_focus = false;
   } else if (active && focused) {
      held_focus = true;
   } else if (active) {
      // Opened by the program, or by a click not yet answered: the keys
      // come once the focus does.
      bits |= DIALOG_TAKE_FOCUS;
   }
   if ((bits & DIALOG_TAKE_FOCUS) && !focused && !focus_before) {
      WidgetHandler* root = RootWidgetHandler();
      focus_before = root ? root->GetFocusWidget() : nullptr;
   }
   return bits;
}

void MenuBar::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      for (MenuBarItem* item : items) {
         item->DisplayOn(bmp, x, y);
      }
   }
   ClearRedrawFlag();
}

void MenuBar::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   wcols = colorset;
   for (MenuBarItem* item : items) {
      item->UseColorset(colorset);
   }
}

void MenuBar::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   ResetItemPositions();
}

// The items follow the bar, whose size stays that of its items.
void MenuBar::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetItemPositions();
}

void MenuBar::SetArea(const Rectangle& r) {
   SetArea(r.x, r.y, r.w, r.h);
}

// Hiding repaints the bar's own area only: an open menu outside it must
// close first, so that its place is repainted as well.
void MenuBar::SetVisibilityState(bool state) {
   if (!state) {
      LetGo();
   }
   WidgetBase::SetVisibilityState(state);
}

bool MenuBar::IsMouseOver(int msx, int msy) {
   return IsMouseOverBarTree(msx, msy);
}

Rectangle MenuBar::DrawnArea() {
   return HasOpenPopUp() ? BoundingRectangle(area, active_item->DrawnArea()) : area;
}

bool MenuBar::HasOpenPopUp() {
   return (flags & VISIBLE) && open && active_item && active_item->HasOpenPopUp();
}

// Only what is drawn can be pointed at: nothing of a hidden bar.
bool MenuBar::IsMouseOverBarTree(int msx, int msy) {
   if (!(flags & VISIBLE)) {
      return false;
   }
   if (area.Contains(msx, msy)) {
      return true;
   }
   return open && active_item && active_item->IsMouseOverItemTree(msx, msy);
}

// ---------------------------------------------------------------- debug dump

std::ostream& operator<<(std::ostream& os, const MenuBar& bar) {
   os << "Menu bar " << static_cast<const void*>(&bar) << " has " << bar.items.size() << " items and"
      << std::endl;
   os << "   " << (bar.active ? "Is" : "Is not") << " active." << std::endl;
   os << "   " << (bar.open ? "Is" : "Is not") << " open." << std::endl;
   os << "   " << "Active item is " << static_cast<const void*>(bar.active_item) << std::endl;
   os << "   " << "Active index is " << bar.active_index << std::endl;
   return os;
}

// Hidden, disabled, minimized with its dialog or removed: the open menus
// close and the bar is no longer active, so that nothing of it stays on the
// screen and no key reaches it meanwhile.
void MenuBar::DropHeldInput() {
   for (MenuBarItem* item : items) {
      item->DropHeldInput();
   }
   LetGo();
}

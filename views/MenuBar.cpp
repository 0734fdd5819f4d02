#include "views/MenuBar.h"

#include <algorithm>
#include <utility>

#include "core/DirtyRectangles.h"
#include "core/Input.h"
#include "views/Menu.h"

namespace {

bool KeyPressed(int code) {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, code));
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

MenuBarItem* MenuBar::ItemUnderMouse(int msx, int msy) const {
   if (!area.Contains(msx, msy)) {
      return nullptr;
   }
   for (MenuBarItem* item : items) {
      if (item->Area().Contains(msx, msy)) {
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
   if (!item) {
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
   active_index = StepIndex(step);
   if (!items.empty()) {
      ActivateItem(items[active_index], open_menu);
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
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = DIALOG_OKAY;
   if (KeyPressed(KEY_ANY_ALT)) {
      bits = DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
      if (active) {
         CloseActiveItem();
         bits |= DIALOG_REDRAW_ALL;
      } else if (!items.empty()) {
         ActivateItem(items.front(), false);
      }
      SetRedrawFlag();
   }

   if (active && !open) {
      const bool left = KeyPressed(KEY_LEFT);
      const bool right = KeyPressed(KEY_RIGHT);
      const bool down = KeyPressed(KEY_DOWN);
      if (left) {
         StepActiveItem(-1, false);
         bits |= DIALOG_INPUT_USED;
         SetRedrawFlag();
      }
      if (right) {
         StepActiveItem(1, false);
         bits |= DIALOG_INPUT_USED;
         SetRedrawFlag();
      }
      if (down) {
         CloseActiveItem();
         // The active item may have come from outside the bar: its index is
         // then one past the last.
         if (active_index >= 0 && active_index < static_cast<int>(items.size())) {
            ActivateItem(items[active_index], true);
         }
         bits |= DIALOG_INPUT_USED;
         SetRedrawFlag();
      }
      for (MenuBarItem* item : std::vector<MenuBarItem*>(items)) {
         if (static_cast<bool>(item->button.input)) {
            CloseActiveItem();
            ActivateItem(item, true);
            bits |= DIALOG_INPUT_USED;
            SetRedrawFlag();
         }
      }
   }

   MenuBarItem* under = ItemUnderMouse(msx, msy);
   const bool pressed = LeftPressed();
   if (!(active && open) && under && pressed) {
      CloseActiveItem();
      ActivateItem(under, true);
      bits |= DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
      SetRedrawFlag();
   }

   if (active) {
      if (under && under != active_item) {
         const bool was_open = open;
         CloseActiveItem();
         ActivateItem(under, was_open);
         if (open) {
            bits |= DIALOG_REDRAW_ALL;
         }
         SetRedrawFlag();
      }
      if (pressed && !IsMouseOverBarTree(msx, msy)) {
         CloseActiveItem();
         bits |= DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
         SetRedrawFlag();
      }
      if (open && active_item && active_item->menu && !(bits & DIALOG_INPUT_USED)) {
         const int menu_bits = active_item->menu->CheckInputs(msx, msy).msgs;
         if (menu_bits & (DIALOG_REDRAW_ME | DIALOG_REDRAW_ALL)) {
            // The open menu is drawn as part of the bar, and the container
            // draws only members that ask: passing its bits on is not enough.
            SetRedrawFlag();
         }
         bits |= menu_bits;
         if (!(bits & DIALOG_INPUT_USED)) {
            // Only keys the open menu left alone move the bar.
            const bool left = KeyPressed(KEY_LEFT);
            const bool right = KeyPressed(KEY_RIGHT);
            if (left) {
               StepActiveItem(-1, true);
               bits |= DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
               SetRedrawFlag();
            }
            if (right) {
               StepActiveItem(1, true);
               bits |= DIALOG_REDRAW_ALL | DIALOG_INPUT_USED;
               SetRedrawFlag();
            }
         }
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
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

bool MenuBar::IsMouseOver(int msx, int msy) {
   return IsMouseOverBarTree(msx, msy);
}

Rectangle MenuBar::DrawnArea() {
   return open && active_item ? BoundingRectangle(area, active_item->DrawnArea()) : area;
}

bool MenuBar::HasOpenPopUp() {
   return open && active_item && active_item->HasOpenPopUp();
}

bool MenuBar::IsMouseOverBarTree(int msx, int msy) {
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

void MenuBar::DropHeldInput() {
   for (MenuBarItem* item : items) {
      item->DropHeldInput();
   }
}

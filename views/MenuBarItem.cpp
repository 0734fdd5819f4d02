#include "views/MenuBarItem.h"

#include <utility>

#include "core/DirtyRectangles.h"
#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "views/Menu.h"
#include "views/MenuBar.h"

namespace {

bool LeftPressed() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

}  // namespace

MenuBarItem::MenuBarItem(std::string name, FONT* item_font, std::string label, InputGroup hotkey, Menu* item_menu,
                         Rectangle position, unsigned int widget_flags)
   : WidgetBase(name, position, widget_flags),
     menu(item_menu),
     button(name + "-button", RECTANGLE_BTN, TOGGLE_BTN, ::font, std::move(label), std::move(hotkey), position,
            widget_flags),
     menu_open(false),
     font(nullptr) {
   button.parent = this;
   button.WidgetBase::UseColorset(wcols);
   SetFont(item_font);
   ResetMenuPosition();
}

MenuBarItem::~MenuBarItem() = default;

void MenuBarItem::PlaceMenu() {
   if (menu) {
      menu->SetDrawPos(area.x, area.y + area.h);
   }
}

WidgetMsg MenuBarItem::Update(double /*tsec*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg MenuBarItem::CheckInputs(int msx, int msy) {
   // Hidden, it shows neither its face nor its menu: neither its hot key
   // nor a click where it would be may open an unseen menu.
   if (!HasFlags(ENABLED | VISIBLE)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = DIALOG_OKAY;
   const bool was_open = menu_open;
   if (menu_open && menu) {
      // In a dialog the item takes the focus as it opens its menu; once
      // the focus has gone on to another widget, the keys are that widget's.
      const bool keys = !(parent && parent->IsWidgetHandler() && !(flags & HASFOCUS));
      bits = (keys ? menu->CheckInputs(msx, msy) : menu->CheckInputsWithoutKeys(msx, msy)).msgs;
      if (bits & (DIALOG_REDRAW_ME | DIALOG_REDRAW_ALL)) {
         // The open menu is drawn as part of the item, and the container
         // draws only members that ask: passing its bits on is not enough.
         SetRedrawFlag();
      }
   }
   // A press on the item lies outside its menu, which closes itself on it:
   // toggling as well would open the menu again at once.
   const bool closed_by_menu = was_open && !menu_open;
   const bool toggled =
      static_cast<bool>(button.input) || (LeftPressed() && area.Contains(msx, msy));
   if (toggled && !closed_by_menu) {
      const bool now_open = !menu_open;
      menu_open = now_open;
      button.SetButtonUpState(!now_open);
      if (menu) {
         if (now_open) {
            menu->OpenMenu();
         } else {
            menu->CloseMenu();
         }
      }
      bits |= now_open ? DIALOG_REDRAW_ME : DIALOG_REDRAW_ALL;
      bits |= DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
      SetRedrawFlag();
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void MenuBarItem::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      {
         // The face keeps its size when the item is made smaller: it is cut
         // at the item's area, the only place the container repaints.
         Rectangle own = area;
         own.MoveBy(x, y);
         ClipScope clip(bmp, own);
         Rectangle r = button.area;
         r.MoveBy(x, y);
         r.Fill(bmp, (*wcols)[0].color);
         button.DisplayOn(bmp, x, y);
      }
      if (menu_open && menu) {
         menu->DisplayOn(bmp, x, y);
      }
   }
   ClearRedrawFlag();
}

void MenuBarItem::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   wcols = colorset;
   button.WidgetBase::UseColorset(colorset);
   if (menu) {
      menu->UseColorset(colorset);
   }
}

void MenuBarItem::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   button.WidgetBase::SetDrawPos(x, y);
   PlaceMenu();
}

void MenuBarItem::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   // The face keeps its size; only its corner follows the item.
   button.WidgetBase::SetDrawPos(area.x, area.y);
   PlaceMenu();
}

void MenuBarItem::SetArea(const Rectangle& r) {
   SetArea(r.x, r.y, r.w, r.h);
}

bool MenuBarItem::IsMouseOver(int msx, int msy) {
   return IsMouseOverItemTree(msx, msy);
}

// Only what is drawn can be pointed at: nothing of a hidden item.
bool MenuBarItem::IsMouseOverItemTree(int msx, int msy) {
   if (!(flags & VISIBLE)) {
      return false;
   }
   if (area.Contains(msx, msy)) {
      return true;
   }
   return menu_open && menu && menu->IsMouseOverMenuTree(msx, msy);
}

Rectangle MenuBarItem::DrawnArea() {
   return HasOpenPopUp() ? BoundingRectangle(area, menu->DrawnArea()) : area;
}

bool MenuBarItem::HasOpenPopUp() {
   return (flags & VISIBLE) && menu_open && menu && menu->HasOpenPopUp();
}

void MenuBarItem::SetFont(FONT* f) {
   font = ChosenFont(f, font);
   button.SetFont(font);
}

void MenuBarItem::ResetMenuPosition() {
   if (!menu) {
      return;
   }
   menu->SetDrawPos(area.x, area.y + area.h);
   menu->parent = this;
   menu->UseColorset(wcols);
}

void MenuBarItem::SetButtonUpState(bool up) {
   if (up == button.up) {
      return;
   }
   button.SetButtonUpState(up);
   if (menu) {
      if (up) {
         menu->CloseMenu();
      } else {
         menu->OpenMenu();
      }
   }
   menu_open = !up;
   SetRedrawFlag();
}

void MenuBarItem::SetMenuOpen(bool open) {
   SetButtonUpState(!open);
}

void MenuBarItem::SetClosedState(bool up) {
   button.SetButtonUpState(up);
   menu_open = false;
   SetRedrawFlag();
}

void MenuBarItem::MenuClosed() {
   button.SetButtonUpState(true);
   menu_open = false;
   SetRedrawFlag();
   MenuBar* bar = dynamic_cast<MenuBar*>(parent);
   if (bar) {
      bar->Deactivate();
   }
}

void MenuBarItem::CloseMenuAndBar() {
   MenuBar* bar = dynamic_cast<MenuBar*>(parent);
   if (bar && bar->active_item == this) {
      bar->Deactivate();
   }
   if (menu_open) {
      SetMenuOpen(false);
   }
}

// Hiding repaints the item's own area only: an open menu outside it must
// close first, so that its place is repainted as well.
void MenuBarItem::SetVisibilityState(bool state) {
   if (!state) {
      CloseMenuAndBar();
   }
   WidgetBase::SetVisibilityState(state);
}

// Hidden, disabled or gone with its dialog, the item closes its menu; in a
// bar whose highlight it holds, the bar lets go too.
void MenuBarItem::DropHeldInput() {
   button.DropHeldInput();
   CloseMenuAndBar();
}

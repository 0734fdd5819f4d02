#ifndef VIEWS_MENUBARITEM_H
#define VIEWS_MENUBARITEM_H

#include <string>

#include "core/input/InputGroup.h"
#include "widgets/Button.h"
#include "widgets/WidgetBase.h"

class Menu;

// One entry of a menu bar: a toggle button showing the label, under which
// its menu drops down; the button is down exactly while the menu is open
// (but for the bar's highlight, SetClosedState(false)). In a bar the bar
// drives it; on its own in a container it toggles its menu by its hot key
// or a click.
class MenuBarItem : public WidgetBase {
public:
   Menu* menu;  // not owned; may be null
   Button button;
   bool menu_open;
   FONT* font;

   MenuBarItem(std::string name, FONT* font, std::string label, InputGroup hotkey, Menu* menu,
               Rectangle position, unsigned int flags);
   ~MenuBarItem() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void UseColorset(WidgetColorset* colorset) override;
   void SetDrawPos(int x, int y) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetVisibilityState(bool state) override;
   bool IsMouseOver(int msx, int msy) override;
   void SetFont(FONT* font) override;
   Rectangle DrawnArea() override;
   bool HasOpenPopUp() override;
   void DropHeldInput() override;

   bool IsMouseOverItemTree(int msx, int msy);
   void ResetMenuPosition();
   void SetButtonUpState(bool up);
   void SetMenuOpen(bool open);
   void SetClosedState(bool up);
   // Called by the menu as it closes.
   void MenuClosed();

private:
   // Keeps the menu right below the item, left edges level.
   void PlaceMenu();
   // The menu closes, and a bar whose highlight the item holds lets go.
   void CloseMenuAndBar();
};

#endif

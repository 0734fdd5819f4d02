#ifndef VIEWS_MENUBAR_H
#define VIEWS_MENUBAR_H

#include <ostream>
#include <string>
#include <vector>

#include "views/MenuBarItem.h"
#include "widgets/WidgetBase.h"

// A row of bar items side by side from the bar's corner. Alt activates the
// bar (the first item highlighted, its menu closed) and deactivates it; Left
// and Right move the highlight with wrap-around; Down, Enter, Space, an
// item's hot key or a click opens a menu; a bar given the focus by Tab
// starts on its first enabled item at Left or Right and opens that item's
// menu at Down, Enter or Space; while one is open, pointing at another item moves
// the open menu there, and a press outside the bar and its menus closes all.
class MenuBar : public WidgetBase {
public:
   std::vector<MenuBarItem*> items;  // not owned
   bool active;
   bool open;
   MenuBarItem* active_item;
   // Kept when the active item closes, so that the keys can step from it.
   int active_index;

   MenuBar(std::string name, Rectangle position, unsigned int flags);
   explicit MenuBar(std::string name);
   ~MenuBar() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void UseColorset(WidgetColorset* colorset) override;
   void SetDrawPos(int x, int y) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetVisibilityState(bool state) override;
   bool IsMouseOver(int msx, int msy) override;
   Rectangle DrawnArea() override;
   bool HasOpenPopUp() override;
   void DropHeldInput() override;

   void AddItem(MenuBarItem* item);
   MenuBar& operator<<(MenuBarItem* item);
   bool HasItem(const MenuBarItem* item) const;
   int ItemIndex(const MenuBarItem* item) const;
   MenuBarItem* ItemUnderMouse(int msx, int msy) const;
   void ResetItemPositions();
   void ActivateItem(MenuBarItem* item, bool open);
   void CloseActiveItem();
   void Deactivate();
   bool IsMouseOverBarTree(int msx, int msy);

private:
   // The index one step from active_index, wrapping at both ends.
   int StepIndex(int step) const;
   // Closes the active item and activates the next enabled one a step (or
   // more) away, if any.
   void StepActiveItem(int step, bool open);
   // An item that can be highlighted and opened: enabled and drawn.
   static bool IsUsable(const MenuBarItem* item);
   MenuBarItem* FirstUsableItem() const;
   // Whether an Alt press is meant for this bar: the bar or another member
   // of its dialog has the focus, or nothing has.
   bool TakesAlt();
   // The widget that had the focus before the bar took it gets it back, if
   // it is still in the dialogs and shown; the bar keeps it otherwise.
   void GiveFocusBack();
   // The bar closed because nobody can see it or use it any more.
   void LetGo();

   int last_mouse_x = 0;
   int last_mouse_y = 0;
   // The graphics modes set when the last mouse position was taken.
   unsigned int mode_seen = 0;
   // Only compared with the dialogs' members, never followed, until found
   // among them: it may have been removed and destroyed since.
   WidgetBase* focus_before = nullptr;
   // The bar had the keyboard focus at some time since it became active.
   bool held_focus = false;
};

std::ostream& operator<<(std::ostream& os, const MenuBar& bar);

#endif

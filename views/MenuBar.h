#ifndef VIEWS_MENUBAR_H
#define VIEWS_MENUBAR_H

#include <ostream>
#include <string>
#include <vector>

#include "core/input/PointerMoves.h"
#include "views/MenuBarItem.h"
#include "widgets/WidgetBase.h"

// A row of bar items side by side from the bar's corner. Alt activates the
// bar (the first item highlighted, its menu closed) and deactivates it; Left
// and Right move the highlight with wrap-around; Down, Enter, Space, an
// item's hot key or a click opens a menu; a bar given the focus by Tab
// starts on its first enabled item at Left or Right and opens that item's
// menu at Down, Enter or Space; while one is open, pointing at another item moves
// the open menu there, and a press outside the bar and its menus closes all.
class Menu;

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

   // Only a pointer that moves points at another item: one resting on an
   // item, or put there by a mode change, must not take the highlight back
   // from the keys.
   PointerMoves pointer;

   // The parts of a pass, by kind of input. Each returns the dialog flags
   // of what it did.
   // Alt alone activates the bar, or leaves it.
   int TakeAlt();
   // A bar reached by Tab, nothing highlighted, starts on its first usable
   // item at an arrow or a key that opens a menu; *started tells whether it
   // did.
   int StartByKeys(bool* started);
   // The keys of an active bar with its menu closed: the arrows, the keys
   // that open a menu, Escape and the items' hot keys.
   int TakeClosedBarKeys();
   // A press on an item opens its menu.
   int TakePressOnItem(MenuBarItem* under, bool pressed);
   // A pointer moved onto another item highlights it, opening its menu
   // while one is open.
   int FollowPointer(bool moved, MenuBarItem* under);
   // A press outside the bar and its menus leaves the bar.
   int TakePressOutside(bool pressed, int msx, int msy);
   // The open menu's pass; keys only while the bar has them and the menu
   // was open when the pass began.
   int PassToOpenMenu(bool keys, const Menu* menu_at_start, int msx, int msy);
   // The keys the open menu left alone: Left and Right move to the next
   // item's menu, Escape closes the menu and keeps its item highlighted.
   int TakeKeysLeftByMenu();
   // Who has the keyboard once the pass is done: the bar asks for it while
   // active and hands it back as it leaves. Returns bits so adjusted.
   int SettleFocus(bool was_active, bool focused, int bits);
   // Only compared with the dialogs' members, never followed, until found
   // among them: it may have been removed and destroyed since.
   WidgetBase* focus_before = nullptr;
   // The bar had the keyboard focus at some time since it became active.
   bool held_focus = false;
};

std::ostream& operator<<(std::ostream& os, const MenuBar& bar);

#endif

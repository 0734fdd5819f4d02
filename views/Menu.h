#ifndef VIEWS_MENU_H
#define VIEWS_MENU_H

#include <ostream>
#include <string>
#include <vector>

#include "core/input/PointerMoves.h"
#include "views/MenuItem.h"
#include "widgets/WidgetBase.h"

enum MenuMessage { MENU_OPENED = 0 };

// A pop-up list of menu items in groups, a double line between groups and a
// frame around all. All items share the widest column widths and the tallest
// row. While open the menu takes all input for its items; a sub-menu is a
// Menu attached to one of them. Whether it stands alone, hangs off an item
// or drops from a bar item, the menu tells by its parent.
class Menu : public WidgetBase {
public:
   std::vector<std::vector<MenuItem*>> groups;  // items not owned
   int icon_column_width;
   int label_column_width;
   int key_text_column_width;
   int arrow_column_width;
   int item_row_height;
   int padding;
   int item_highlight;  // overall index, -1 for none
   int num_items;
   bool menu_open;
   bool just_opened;
   Menu* open_sub_menu;
   MenuItem* item_hover;
   int last_mouse_x;
   int last_mouse_y;

   Menu(std::string name, Rectangle position, unsigned int flags);
   explicit Menu(std::string name);
   ~Menu() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void UseColorset(WidgetColorset* colorset) override;
   void SetDrawPos(int x, int y) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   bool IsMouseOver(int msx, int msy) override;
   void SetFont(FONT* font) override;
   Rectangle DrawnArea() override;
   bool HasOpenPopUp() override;
   void DropHeldInput() override;

   // Items.
   void AddItem(MenuItem* item, unsigned int group);
   Menu& operator<<(MenuItem* item);
   void RemoveItem(MenuItem* item);
   void ClearItems();
   int NumItems() const;
   int ItemIndex(const MenuItem* item) const;
   MenuItem* ItemAt(int index) const;

   // Hover and highlight.
   void SetHoverItem(MenuItem* item);
   void SetHoverIndex(int index);

   // Opening and closing.
   void OpenMenu();
   void CloseMenu();
   void CloseSubMenu();
   void CloseMenuChain();

   // Layout.
   void ResetColumnWidths();
   void ResetItemPositions();
   void Relayout();
   void SetPadding(int p);

   bool IsMouseOverMenuTree(int msx, int msy);

private:
   void SetHover(MenuItem* target);
   // Where the owner (a menu item or a bar item) puts the menu: beside the
   // item, or below the bar item. False for a menu with no such owner.
   bool OwnerSpot(int* x, int* y) const;
   // Moves a spot next to the owner so that the whole menu is on the screen.
   void FitBesideOwner(int* x, int* y);
   // Before the menu moves: the place its open chain covers is repainted.
   void MarkDrawnAreaDirty();
   // Sends the choice of an item, flips a checkable one and closes the chain.
   void ChooseItem(MenuItem* item, int* bits);
   // Opens a sub-menu in place of any other one that is open.
   void OpenSubMenu(Menu* sub);
   // The entry at a point of the menu that is seen (see PopUpScreen).
   MenuItem* ItemUnder(int msx, int msy);
   // The first usable entry from index from on, stepping by step; -1 when
   // there is none that way.
   int UsableIndexFrom(int from, int step) const;
   // Home, End, and every stroke of Up and Down in this pass (a held key
   // repeats); true when the highlight moved.
   bool MoveHighlightByKeys();
   // Neither a sub-menu nor the menu of a bar item in a bar.
   bool IsStandAlone() const;
   std::vector<MenuItem*> AllItems() const;

   // The pass of a menu opened earlier in the same pass by its owner (a
   // menu above it, or its bar), for the press that opened the menu must
   // not act in it too, or of one whose owner has not got the focus: the
   // mouse counts, the keys do not.
   friend class MenuBar;
   friend class MenuBarItem;
   WidgetMsg CheckInputsWithoutKeys(int msx, int msy);
   bool keys_withheld = false;

   // Whether w is on the screen: it and everything around it visible and
   // enabled, and no dialog around it minimized.
   static bool IsShown(WidgetBase* w);
   // Placed on its own in a dialog, whose focus it takes as it opens.
   bool IsInDialog() const;
   // The widget that had the focus before the menu took it gets it back,
   // if it is still in the dialogs and shown.
   void GiveFocusBack();
   // The same for any holder of the focus (a menu, a menu bar) that
   // remembered in before whom it took the focus from; before is cleared.
   static void HandFocusBack(WidgetBase* holder, WidgetBase*& before);
   // Only compared with the dialogs' members, never followed, until found
   // among them: it may have been removed and destroyed since.
   WidgetBase* focus_before = nullptr;

   // The pointer as this menu last saw it (last_mouse_x and last_mouse_y
   // follow it): a pointer that a mode change put elsewhere did not move,
   // and must not take the highlight from the keys.
   PointerMoves pointer;
   void SeePointer(int msx, int msy);

   // The parts of a pass over an open menu, by kind of input. Each adds the
   // dialog flags of what it did to bits.
   // An entry's hot key chooses it, or opens its sub-menu; true when one
   // acted.
   bool TakeHotKeys(int* bits);
   // A press on an entry chooses it; one outside a stand-alone menu closes
   // it. True when the press chose or closed.
   bool TakePointerPress(MenuItem* under, int msx, int msy, int* bits);
   // With the pointer resting: the navigation keys move the highlight, and
   // when keys is set Enter, Right, Left and Escape act on the highlighted
   // entry. Returns the entry to show highlighted.
   MenuItem* TakeKeys(bool keys, int* bits);
   MenuItem* TakeCommandKeys(MenuItem* highlighted, int* bits);
   // With the pointer moving over entry under: it takes the highlight, and
   // its sub-menu opens in place of any other. Returns under.
   MenuItem* FollowPointer(MenuItem* under, int* bits);
   // Shows target as the highlighted entry.
   void ShowHover(MenuItem* target, int* bits);
   // The open sub-menu's pass; without keys while it opened in this pass
   // (sub_at_start is the sub-menu open when the pass began) or while the
   // keys are not this menu's. Returns its flags.
   int PassToSubMenu(const Menu* sub_at_start, bool keys_allowed, int msx, int msy);
};

std::ostream& operator<<(std::ostream& os, const Menu& menu);

#endif

#ifndef VIEWS_MENU_H
#define VIEWS_MENU_H

#include <ostream>
#include <string>
#include <vector>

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
   MenuItem* ItemUnder(int msx, int msy) const;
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

   // Whether the pointer at (msx, msy) moved since a pass that saw it at
   // (last_x, last_y) with mode_seen graphics modes set. A pointer that a
   // mode change put elsewhere since then did not move: the user did not
   // move it, and it must not take the highlight from the keys.
   static bool PointerMoved(int msx, int msy, int last_x, int last_y, unsigned int mode_seen);
   // The graphics modes set when last_mouse_x and last_mouse_y were taken.
   unsigned int mode_seen;
};

std::ostream& operator<<(std::ostream& os, const Menu& menu);

#endif

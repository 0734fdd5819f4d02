#ifndef VIEWS_DROPDOWNLIST_H
#define VIEWS_DROPDOWNLIST_H

#include <string>
#include <unordered_set>
#include <vector>

#include <allegro.h>

#include "core/input/PointerMoves.h"
#include "widgets/ScrollButton.h"
#include "widgets/Scroller.h"
#include "widgets/WidgetBase.h"

// Where the list of a drop-down list opens.
enum DropDownDirection { DDL_OPEN_ABOVE = 0, DDL_OPEN_BELOW = 1 };

// A one-line box showing the chosen text of a list of unique texts, with an
// arrow button at its right end. The button, or Enter or Space while
// focused, opens the list right above or below the box (the other way when
// more of it shows there on the screen). In the open list the navigation
// keys move the highlight (Up and Down a row, Page Up and Page Down by the
// rows shown, Home and End to the ends; a held key again with each repeat;
// none with a modifier held) and the list scrolls to keep it in view. A row
// picked with the mouse, Enter or Space becomes the selection and, when
// that changes it, is reported as DDL_SELECTION_CHANGED on TOPIC_DDL;
// Escape closes the list and keeps the selection. The open list lies outside
// the box's own area, so the box hit-tests and draws it itself, and asks its
// container for a full repaint whenever the list goes away.
class DropDownList : public WidgetBase {
public:
   ScrollButton list_btn;
   Scroller list_scroller;
   int top_item;
   std::vector<std::string> items;
   unsigned int selected;
   FONT* font;  // not owned
   bool open;
   int hover;  // the item count stands for no highlighted row
   int items_shown;
   int item_height;
   int open_direction;
   Rectangle list_area;

   // font must not be null.
   DropDownList(std::string name, FONT* font, int items_shown, Rectangle position, int open_direction,
                unsigned int flags);
   ~DropDownList() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetVisibilityState(bool state) override;
   bool IsMouseOver(int msx, int msy) override;
   void SetFont(FONT* font) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   Rectangle DrawnArea() override;
   bool HasOpenPopUp() override;
   void DropHeldInput() override;

   virtual void AddItem(std::string s);
   virtual DropDownList& operator<<(std::string s);

   unsigned int SelectedIndex() const;
   void SetSelectedIndex(unsigned int i);
   std::string SelectedText() const;
   void SetSelectedText(std::string s);

   void ResetButtonPos();
   void ResetListArea();
   void ResetScroller();
   void ResetPositions();

private:
   // The list's place for a direction, by the box's area.
   Rectangle ListAreaFor(int direction) const;
   // Whether the open list is seen at a point, and so takes the pointer
   // there: inside it and on the screen, past any dialog around it.
   bool ShowsListAt(int x, int y);
   void Open();
   void Close();
   void Pick(int row);
   void SetArrowForState();
   // The list interior: list_area less its frame.
   Rectangle ListInterior() const;
   // The part of the interior that holds rows (the scroller's strip left out
   // while it is shown).
   Rectangle RowArea() const;
   void PlaceScroller();
   // After a move or resize: the list follows the box, and an open list is
   // repainted away from where it was.
   void FollowBox();
   int ItemCount() const { return static_cast<int>(items.size()); }
   bool IsItem(int row) const { return row >= 0 && row < ItemCount(); }
   // Scrolls the open list as little as it takes to show row, if it is an
   // item.
   void ScrollToShow(int row);
   void ChildrenUse(WidgetColorset* colorset);

   // The pointer as the list last saw it: only a move of the user's takes
   // the highlight from the keys, not a jump that a mode change made.
   PointerMoves pointer;
   // The parts of a pass, by kind of input. Each returns the dialog flags
   // of what it did and works on the highlighted row *row, which the pass
   // shows at its end.
   // The keys of the open list: the navigation keys, Enter or Space to
   // pick, Escape to close; and the wheel, which scrolls (*wheeled).
   int TakeOpenListKeys(int* row, bool* wheeled);
   // The pointer over the list that was open when the pass began: the row
   // under it takes the highlight when it moved or the rows moved under it,
   // a press picks it, and a press outside closes the list.
   int TakeListPointer(int msx, int msy, bool moved, bool wheeled, int* row);
   // Enter or Space on the closed list opens it.
   int TakeOpeningKeys(int* row);
   // Picks row and closes the list; returns the flags of a pick.
   int PickAndClose(int row);

   // Kept in step with items by AddItem (the only way in), so that adding
   // costs the one item and not a walk of all: the texts for the
   // no-duplicates rule, and the widest text in font for the minimum width
   // (measured again when the font changes).
   std::unordered_set<std::string> item_texts;
   int widest_item;
   // The way the open list went: open_direction, unless the other way shows
   // more of it on the screen.
   int shown_direction;
   void MeasureAllItems();
};

#endif

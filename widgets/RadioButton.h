#ifndef WIDGETS_RADIOBUTTON_H
#define WIDGETS_RADIOBUTTON_H

#include <map>
#include <string>
#include <vector>

#include "widgets/RadioButtonItemBase.h"
#include "widgets/WidgetBase.h"

enum RadioButtonLayout { RADIO_ROW = 0, RADIO_COLUMN = 1 };

// A group of items of which one is active (pressed). The group lays its items
// out in a row or a column, passes input, drawing and colours to them and
// reports RADIO_BTN_CLICKED when an inactive item is clicked. While it has
// the focus (and is shown and enabled), the arrow keys choose the previous
// (Up, Left) or next (Down, Right) item a click could choose, wrapping round
// at the ends, with the messages of that click. It deletes the
// items added with the delete flag; the caller keeps the others, which must
// outlive their membership: the group lets go of them (parent and colour set)
// when it removes them or dies.
class RadioButton : public WidgetBase {
public:
   int gap;
   int layout;
   FONT* text_font;
   std::vector<RadioButtonItemBase*> items;
   std::map<RadioButtonItemBase*, bool> delete_map;
   RadioButtonItemBase* active_item;
   RadioButtonItemBase* hover_item;

   RadioButton(std::string name, int layout, Rectangle area, int gap, unsigned int flags);
   ~RadioButton() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   bool Init() override;
   bool Ready() override;
   bool Shutdown() override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetFont(FONT* font) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;

   // Throws TalvenError for an item that is no widget.
   virtual void AddItem(RadioButtonItemBase* item, bool delete_when_done);
   virtual void AddItem(RadioButtonItemBase* item);
   virtual void RemoveItem(const std::string& item_name);
   virtual void RemoveItem(RadioButtonItemBase* item);
   virtual void ClearItems();
   virtual void SetActiveItem(RadioButtonItemBase* item);

   void SetActiveItem(const std::string& item_name);

   bool HasItem(RadioButtonItemBase* item) const;
   int NumItems() const;
   int IndexOf(RadioButtonItemBase* item) const;
   int ActiveIndex() const;
   RadioButtonItemBase* ActiveItem() const;
   std::string ActiveItemName() const;

   void ResetMinDimensions();
   void ResetLayout();
   void ResetItemSizes();
   void ResetItemPositions();

private:
   static WidgetBase* WidgetOf(RadioButtonItemBase* item);
   static bool CanBeChosen(RadioButtonItemBase* item);
   // The next item a click can choose, step (1 or -1) at a time round the
   // group; from before the first item (step 1) or after the last (step -1)
   // when item is none of the group's. Null when no item can be chosen.
   RadioButtonItemBase* NeighbourOf(RadioButtonItemBase* item, int step);
   int CheckArrowKeys();
   // An item the group lets go of but does not delete keeps no pointer into
   // the group: it may outlive it.
   void Release(RadioButtonItemBase* item);
};

#endif

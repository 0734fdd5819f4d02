#ifndef WIDGETS_RADIOBUTTONITEMBASE_H
#define WIDGETS_RADIOBUTTONITEMBASE_H

#include <string>

// What a radio group needs of an item besides its widget part: a name and a
// pressed or released state. Every item is also a WidgetBase; the group
// reaches that part with a dynamic cast.
class RadioButtonItemBase {
public:
   std::string item_name;

   explicit RadioButtonItemBase(std::string item_name);
   virtual ~RadioButtonItemBase();

   RadioButtonItemBase(const RadioButtonItemBase&) = delete;
   RadioButtonItemBase& operator=(const RadioButtonItemBase&) = delete;

   virtual std::string GetItemName() = 0;
   // up: released, not the active item; false: pressed.
   virtual void SetButtonUpState(bool up) = 0;
   virtual bool ButtonUp() = 0;
};

#endif

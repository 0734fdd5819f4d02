#ifndef WIDGETS_ICONRADIOBUTTONITEM_H
#define WIDGETS_ICONRADIOBUTTONITEM_H

#include <string>

#include "widgets/IconButton.h"
#include "widgets/RadioButtonItemBase.h"

// A radio item drawn from pictures: all its widget behaviour is the icon
// button's; pressed means its button is down.
class IconRadioButtonItem : public RadioButtonItemBase, public IconButton {
public:
   IconRadioButtonItem(std::string item_name, std::string name, int draw_mode, int shape, InputGroup input,
                       Rectangle area, unsigned int flags);
   IconRadioButtonItem(std::string item_name, std::string name, int draw_mode, Rectangle area, unsigned int flags);
   // A spring button: its clicks report BUTTON_CLICKED, which a group
   // ignores, until SetButtonType makes it a toggle.
   IconRadioButtonItem(std::string item_name, std::string name);

   std::string GetItemName() override;
   void SetButtonUpState(bool up) override;
   bool ButtonUp() override;
};

#endif

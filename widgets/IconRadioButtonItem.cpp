/*
 * Lets a RadioButton group hold a picture button. Each constructor passes the item name to the
 * radio item base and everything else to IconButton. The group reads and sets the item's pressed
 * state through the button's up flag.
 */
#include "widgets/IconRadioButtonItem.h"

#include <utility>

// The action is always TOGGLE_BTN, whatever shape and input the caller gives, so each click
// toggles the button.
IconRadioButtonItem::IconRadioButtonItem(std::string item, std::string name, int draw_mode, int button_shape,
                                         InputGroup condition, Rectangle position, unsigned int widget_flags)
   : RadioButtonItemBase(std::move(item)),
     IconButton(std::move(name), draw_mode, button_shape, TOGGLE_BTN, condition, position, widget_flags) {}

IconRadioButtonItem::IconRadioButtonItem(std::string item, std::string name, int draw_mode, Rectangle position,
                                         unsigned int widget_flags)
   : RadioButtonItemBase(std::move(item)), IconButton(std::move(name), draw_mode, position, widget_flags) {}

IconRadioButtonItem::IconRadioButtonItem(std::string item, std::string name)
   : RadioButtonItemBase(std::move(item)), IconButton(std::move(name)) {}

std::string IconRadioButtonItem::GetItemName() { return item_name; }

void IconRadioButtonItem::SetButtonUpState(bool state) { Button::SetButtonUpState(state); }

bool IconRadioButtonItem::ButtonUp() { return up; }

#include "dialogs/FolderIconButton.h"

#include <utility>

#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/input/InputGroup.h"

FolderIconButton::FolderIconButton(std::string name, FONT* sign_font, Rectangle position,
                                   unsigned int widget_flags)
   // A press of key code 0 never happens: the toggle answers the mouse only.
   : Button(std::move(name), RECTANGLE_BTN, TOGGLE_BTN, sign_font, "",
            InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, 0)), position, widget_flags),
     font(nullptr) {
   FolderIconButton::SetFont(sign_font);
}

FolderIconButton::~FolderIconButton() = default;

void FolderIconButton::SetFont(FONT* sign_font) {
   font = ChosenFont(sign_font, font);
   WidgetBase::SetRedrawFlag();
}

void FolderIconButton::DisplayOn(BITMAP* bmp, int x, int y) {
   Rectangle r = area;
   r.SetPos(x + area.x, y + area.y);
   const WidgetColorset& cols = *wcols;
   rectfill(bmp, r.x, r.y, r.brx, r.bry, cols[1].color);
   rect(bmp, r.x, r.y, r.brx, r.bry, cols[3].color);
   if (font) {
      // A sign larger than the button is cut at its edges.
      ClipScope clip(bmp, r);
      textout_centre_ex(bmp, font, up ? "+" : "-", r.x + r.w / 2, r.y + r.h / 2 - text_height(font) / 2,
                        cols[5].color, -1);
   }
}

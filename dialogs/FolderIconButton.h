#ifndef DIALOGS_FOLDERICONBUTTON_H
#define DIALOGS_FOLDERICONBUTTON_H

#include <string>

#include "widgets/Button.h"

// The open-and-close toggle in front of a folder row: a small square showing
// "+" while it is up (the folder is closed) and "-" while it is down (open).
// It draws its sign in its own font; the label font Button keeps is unused.
class FolderIconButton : public Button {
public:
   FONT* font;  // not owned

   FolderIconButton(std::string name, FONT* font, Rectangle area, unsigned int flags);
   ~FolderIconButton() override;

   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetFont(FONT* font) override;
};

#endif

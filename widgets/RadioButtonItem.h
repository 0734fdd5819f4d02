#ifndef WIDGETS_RADIOBUTTONITEM_H
#define WIDGETS_RADIOBUTTONITEM_H

#include <string>

#include "widgets/Button.h"
#include "widgets/RadioButtonItemBase.h"
#include "widgets/WidgetBase.h"

// A radio item made of a toggle button with the item's name as a label to
// its right. The button is a member whose parent is the item; the label's
// corner is kept in the coordinates of the item's area. A hidden item is
// not drawn; neither a hidden nor a disabled one is chosen by a click.
class RadioButtonItem : public RadioButtonItemBase, public WidgetBase {
public:
   Button button;
   FONT* text_font;
   int gap;
   int text_x;
   int text_y;
   int text_w;
   int text_h;

   RadioButtonItem(std::string name, int button_shape, FONT* font, std::string item_name, int button_w,
                   int button_h, int gap, Rectangle area, unsigned int flags);

   std::string GetItemName() override;
   void SetButtonUpState(bool up) override;
   bool ButtonUp() override;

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
   bool SetColorDepth(int color_depth) override;
   void SetFont(FONT* font) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;

private:
   void MeasureLabel();
   // The label and the button follow the area after it was placed anew.
   void PlaceLabelAndButton();
};

#endif

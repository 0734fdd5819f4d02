#ifndef WIDGETS_SCROLLBAR_H
#define WIDGETS_SCROLLBAR_H

#include <string>

#include "widgets/ScrollButton.h"
#include "widgets/Scroller.h"

// A Scroller between two ScrollButtons: the less button (up or left) and the
// more button (down or right). A click on a button moves the value by one
// step, and a button held for half a second steps every frame. The bar owns
// and drives its three children itself; they are never added to a container.
// The owner reads the current total, value and view from `scroller`.
// A focused bar answers the keys as its scroller does (see Scroller), each
// key sending what the matching mouse action sends: an arrow key what a
// click on the arrow button sends, a page key what a press on the track
// sends.
class ScrollBar : public WidgetBase {
public:
   // Declared in this order so that teardown destroys the less button first
   // and the scroller last.
   Scroller scroller;
   ScrollButton more_btn;
   ScrollButton less_btn;
   bool vertical;

   ScrollBar(std::string name, int total, int value, int step, int view, bool vertical, Rectangle area,
             unsigned int flags);

   void SetScrollValue(int value);
   void PageForward();
   void PageBack();
   void Scroll(int delta);
   void ScrollSteps(int steps);
   void SetStepSize(int step);
   void SetParameters(int total, int value, int step, int view);
   void ResetPositions();

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;

private:
   // A click on a button, or a button held while the left mouse button has
   // been down for half a second, steps the value.
   void StepFromButton(int message, int steps);
   void SendValueChanged();
};

#endif

#ifndef WIDGETS_SCROLLER_H
#define WIDGETS_SCROLLER_H

#include <string>

#include "widgets/WidgetBase.h"

// A track with a draggable handle that moves a window of `view` units over a
// range of `total` units. A press on the track beside the handle pages by one
// view; dragging the handle moves the value with the mouse. Every value set
// sends SCROLLER_VALUE_CHANGED on TOPIC_SCROLLER, changed or not.
class Scroller : public WidgetBase {
public:
   Rectangle handle;
   int total;
   int value;
   int step;
   int view;
   float units_per_pixel;
   bool vertical;
   bool dragging;
   int drag_x;
   int drag_y;
   int drag_value;
   int handle_style;

   Scroller(std::string name, int total, int value, int step, int view, bool vertical, Rectangle area,
            unsigned int flags);

   void SetScrollValue(int value);
   void PageBack();
   void PageForward();
   void Scroll(int delta);
   void ScrollSteps(int steps);
   void SetStepSize(int step);
   void SetParameters(int total, int value, int step, int view);
   void ResetHandleArea();

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;

private:
   // Length of the track along its axis, inside the one-pixel frame.
   int InnerTrackLength() const;
   // Sums such as value + view are formed in 64 bits and saturated to int
   // here, so extreme steps clamp instead of wrapping.
   void SetWideScrollValue(long long target);
};

#endif

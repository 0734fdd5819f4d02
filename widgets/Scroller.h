#ifndef WIDGETS_SCROLLER_H
#define WIDGETS_SCROLLER_H

#include <string>

#include "core/input/ModeChangeWatch.h"
#include "core/input/NavigationKey.h"
#include "widgets/WidgetBase.h"

// A track with a draggable handle that moves a window of `view` units over a
// range of `total` units. A press on the track beside the handle pages by one
// view; dragging the handle moves the value with the mouse. Every value set
// sends SCROLLER_VALUE_CHANGED on TOPIC_SCROLLER, changed or not.
//
// The handle is as long as the view's share of the track, but never shorter
// than the scroller is thick (at least 8 pixels, at most the inner track):
// a long range would otherwise leave a handle too short to grab. A handle
// lengthened so moves over the free track (track minus handle), and a drag
// over that free track runs the whole range, 0 to total - view.
//
// With the focus, the keys move it too: the arrows along its axis (Up and
// Down when vertical, Left and Right when horizontal) by one step, Page Up
// and Page Down by one view, Home and End to either end; a held key moves
// again with each repeat. Keys with Shift, Control or Alt held are left to
// others.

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

   // The navigation key of this frame along this scroller's axis, pressed
   // with no modifier held; one that does not act otherwise.
   NavigationKey PressedScrollKey() const;
   // Moves the value as the key asks, all its strokes at once, sending what
   // SetScrollValue sends.
   void MoveByKey(const NavigationKey& key);

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;

private:
   // A drag that spanned a mode change would move by the pointer's jump to
   // the new window's centre, so the change ends it.
   ModeChangeWatch mode_watch;
   // A drag of drag_pixels along the track moves the value by drag_units;
   // both are set with units_per_pixel, which is their quotient rounded to a
   // float. The drag uses the exact ratio, so that a drag over the whole free
   // track lands on the last value and not one short of it.
   long long drag_units;
   long long drag_pixels;
   // Where the pointer was in the drag's last frame.
   int drag_last_x = 0;
   int drag_last_y = 0;

   // Length of the track along its axis, inside the one-pixel frame.
   int InnerTrackLength() const;
   // The shortest handle a pointer can still grab on this scroller, for an
   // inner track of the given length.
   int LeastHandleLength(int track) const;
   // Sums such as value + view are formed in 64 bits and saturated to int
   // here, so extreme steps clamp instead of wrapping.
   void SetWideScrollValue(long long target);
};

#endif

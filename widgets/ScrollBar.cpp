/*
 * Lays out a Scroller between two ScrollButtons along one axis and passes the bar's calls on to
 * all three. Every move or resize reruns ResetPositions to keep the children inside the bar's
 * area. QueueUserMessage turns the scroller's value change into the bar's SCROLLBAR_VALUE_CHANGED
 * and steps the scroller on button clicks or long holds; a focused bar reads the scroll keys
 * itself.
 */
#include "widgets/ScrollBar.h"

#include <algorithm>
#include <utility>

#include "core/input/InputState.h"

namespace {

// Neither arrow button is shorter than this along the axis, whatever a tenth of the bar would
// give.
const int MIN_BUTTON_SIZE = 10;
// How long the left mouse button must be held before a held arrow repeats.
const double REPEAT_DELAY = 0.5;

}  // namespace

ScrollBar::ScrollBar(std::string name, int total, int value, int step, int view, bool is_vertical,
                     Rectangle position, unsigned int widget_flags)
   : WidgetBase(name, position, widget_flags),
     scroller(name + "-scroller", total, value, step, view, is_vertical, Rectangle(0, 0, 10, 10),
              DEFAULT_WIDGET_FLAGS),
     more_btn(name + "-more_btn", is_vertical ? SCROLL_DOWN : SCROLL_RIGHT, Rectangle(0, 0, 10, 10),
              DEFAULT_WIDGET_FLAGS),
     less_btn(name + "-less_btn", is_vertical ? SCROLL_UP : SCROLL_LEFT, Rectangle(0, 0, 10, 10),
              DEFAULT_WIDGET_FLAGS),
     vertical(is_vertical) {
   scroller.parent = this;
   more_btn.parent = this;
   less_btn.parent = this;
   more_btn.SetSpringDuration(0.05);
   less_btn.SetSpringDuration(0.05);
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   ResetPositions();
}

void ScrollBar::SetScrollValue(int v) {
   scroller.SetScrollValue(v);
}

void ScrollBar::PageForward() {
   scroller.PageForward();
}

void ScrollBar::PageBack() {
   scroller.PageBack();
}

void ScrollBar::Scroll(int delta) {
   scroller.Scroll(delta);
}

void ScrollBar::ScrollSteps(int steps) {
   scroller.ScrollSteps(steps);
}

void ScrollBar::SetStepSize(int step) {
   scroller.SetStepSize(step);
}

void ScrollBar::SetParameters(int total, int value, int step, int view) {
   scroller.SetParameters(total, value, step, view);
}

void ScrollBar::ResetPositions() {
   // Example: a vertical bar 150 high gets 15-pixel buttons and a 120-pixel track between them;
   // one 60 high gets the 10-pixel floor and a 40-pixel track.
   const int length = vertical ? area.h : area.w;
   int button = length / 10;
   if (button < MIN_BUTTON_SIZE) {
      button = MIN_BUTTON_SIZE;
   }
   const int track = length - 2 * button;
   if (vertical) {
      less_btn.SetArea(area.x, area.y, area.w, button);
      more_btn.SetArea(area.x, area.y + button + track, area.w, button);
      scroller.SetArea(area.x, area.y + button, area.w, track);
   } else {
      less_btn.SetArea(area.x, area.y, button, area.h);
      more_btn.SetArea(area.x + button + track, area.y, button, area.h);
      scroller.SetArea(area.x + button, area.y, track, area.h);
   }
}

WidgetMsg ScrollBar::Update(double tsec) {
   // Only the buttons' spring-back timers run; their answers are not needed.
   more_btn.Update(tsec);
   less_btn.Update(tsec);
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg ScrollBar::CheckInputs(int msx, int msy) {
   int bits = 0;
   if (flags & ENABLED) {
      bits |= scroller.CheckInputs(msx, msy).msgs;
      bits |= more_btn.CheckInputs(msx, msy).msgs;
      bits |= less_btn.CheckInputs(msx, msy).msgs;
      // The children never hold the focus: the bar takes it for them.
      if (HasFlags(VISIBLE | HASFOCUS)) {
         const NavigationKey key = scroller.PressedScrollKey();
         if (key.Acts()) {
            scroller.MoveByKey(key);
            // A step key sends the bar's message once more, as StepFromButton does after an arrow
            // click; a page key, like a track press, leaves it to the scroller.
            if (key.IsStep()) {
               SendValueChanged();
            }
            bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
         }
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

// The bar paints nothing of its own; the children draw at the areas ResetPositions gave them.
void ScrollBar::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      scroller.DisplayOn(bmp, x, y);
      more_btn.DisplayOn(bmp, x, y);
      less_btn.DisplayOn(bmp, x, y);
   }
   ClearRedrawFlag();
}

void ScrollBar::SendValueChanged() {
   SetRedrawFlag();
   // WidgetBase's version is named so the message skips this class's override, which passes on
   // only the children's messages and would drop it.
   WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED));
}

void ScrollBar::StepFromButton(int message, int steps) {
   // Example: a BUTTON_HELD while the left button has been down 0.3 seconds does nothing; from 0.5
   // seconds on each one steps. A click always steps.
   const bool repeat = (message == BUTTON_HELD) && mouse_held_time[0] >= REPEAT_DELAY;
   if (message != BUTTON_CLICKED && !repeat) {
      return;
   }
   ScrollSteps(steps);
   SendValueChanged();
}

void ScrollBar::QueueUserMessage(const WidgetMsg& msg) {
   // Button messages are known by sender and topic alone; StepFromButton sorts clicks from holds.
   if (msg == WidgetMsg(&scroller, TOPIC_SCROLLER, SCROLLER_VALUE_CHANGED)) {
      SendValueChanged();
   } else if (msg.from == &more_btn && msg.topic == TOPIC_BUTTON_WIDGET) {
      StepFromButton(msg.msgs, +1);
   } else if (msg.from == &less_btn && msg.topic == TOPIC_BUTTON_WIDGET) {
      StepFromButton(msg.msgs, -1);
   }
   // Anything else from the children is the bar's own business.
}

void ScrollBar::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   // Only the children take the colorset, through WidgetBase's version; a null one changes
   // nothing.
   scroller.WidgetBase::UseColorset(colorset);
   more_btn.WidgetBase::UseColorset(colorset);
   less_btn.WidgetBase::UseColorset(colorset);
}

void ScrollBar::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   // The children are given the bar's own colorset wc, so all three draw alike.
   scroller.WidgetBase::UseColorset(&wc);
   more_btn.WidgetBase::UseColorset(&wc);
   less_btn.WidgetBase::UseColorset(&wc);
}

void ScrollBar::SetDrawPos(int x, int y) {
   // Moving or resizing the bar by any setter places the children again, after the base has
   // changed the area.
   WidgetBase::SetDrawPos(x, y);
   ResetPositions();
}

void ScrollBar::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetPositions();
}

void ScrollBar::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetPositions();
}

void ScrollBar::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetPositions();
}

// Example: vertical, max(10, 10) is 10; horizontal, the scroller's 20 plus two 10-pixel buttons is
// 40.
int ScrollBar::AbsMinWidth() {
   if (vertical) {
      return std::max(scroller.AbsMinWidth(), MIN_BUTTON_SIZE);
   }
   return scroller.AbsMinWidth() + 2 * MIN_BUTTON_SIZE;
}

int ScrollBar::AbsMinHeight() {
   if (vertical) {
      return scroller.AbsMinHeight() + 2 * MIN_BUTTON_SIZE;
   }
   return std::max(scroller.AbsMinHeight(), MIN_BUTTON_SIZE);
}

void ScrollBar::DropHeldInput() {
   scroller.DropHeldInput();
   more_btn.DropHeldInput();
   less_btn.DropHeldInput();
}

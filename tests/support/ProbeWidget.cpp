/*
 * Implements a scripted widget for container tests. Update and CheckInputs each take their dialog
 * flags from the front of their own queue, one entry per call, and then fall back to the default.
 * Each call is counted and, when log is set, appended to it. Drawing, focus, hit-testing and the
 * optional pop-up all read public fields that the test sets directly.
 */
#include "support/ProbeWidget.h"

#include <utility>

#include "core/DirtyRectangles.h"

namespace {

// The script's next entry, used up, or the default once it is empty.
int NextAnswer(std::deque<int>& script, int default_answer) {
   // With the script {2, 3} and a default of 1, successive calls return 2, 3, 1, 1.
   if (script.empty()) {
      return default_answer;
   }
   int answer = script.front();
   script.pop_front();
   return answer;
}

}  // namespace

ProbeWidget::ProbeWidget(std::string name, Rectangle area, unsigned int flags)
   : WidgetBase(std::move(name), area, flags) {}

ProbeWidget::ProbeWidget(std::string name) : WidgetBase(std::move(name)) {}

// The counter lives outside the widget, so a test can see destruction after the container deletes
// it.
ProbeWidget::~ProbeWidget() {
   if (destroyed) {
      ++*destroyed;
   }
}

void ProbeWidget::Note(const std::string& what) {
   if (log) {
      // Entries look like "name:Update", so widgets sharing one log show the order of calls across
      // all of them.
      log->push_back(name + ":" + what);
   }
}

WidgetMsg ProbeWidget::Update(double tsec) {
   ++update_count;
   last_tsec = tsec;
   Note("Update");
   return WidgetMsg(this, TOPIC_DIALOG, NextAnswer(update_script, update_default));
}

WidgetMsg ProbeWidget::CheckInputs(int msx, int msy) {
   ++check_count;
   last_msx = msx;
   last_msy = msy;
   Note("CheckInputs");
   return WidgetMsg(this, TOPIC_DIALOG, NextAnswer(check_script, check_default));
}

void ProbeWidget::DisplayOn(BITMAP* bmp, int x, int y) {
   ++draw_count;
   Note("DisplayOn");
   if (bmp) {
      // The area is shifted by (x, y). A null bitmap still counts as a draw and still clears the
      // redraw flag.
      rectfill(bmp, area.x + x, area.y + y, area.brx + x, area.bry + y, fill_color);
      if (popup_open) {
         rectfill(bmp, popup.x + x, popup.y + y, popup.brx + x, popup.bry + y, popup_color);
      }
   }
   ClearRedrawFlag();
}

Rectangle ProbeWidget::DrawnArea() {
   // While the pop-up is open, the drawn area is the smallest rectangle covering both the area and
   // the pop-up.
   return popup_open ? BoundingRectangle(area, popup) : area;
}

bool ProbeWidget::HasOpenPopUp() {
   return popup_open;
}

bool ProbeWidget::IsMouseOver(int msx, int msy) {
   return area.Contains(msx, msy) || (popup_open && popup.Contains(msx, msy));
}

bool ProbeWidget::AcceptsFocus() {
   return accepts_focus;
}

void ProbeWidget::SetRedrawFlag() {
   ++redraw_requests;
   // Counting first and then calling the base keeps the normal redraw handling intact.
   WidgetBase::SetRedrawFlag();
}

void ProbeWidget::QueueUserMessage(const WidgetMsg& msg) {
   received.push_back(msg);
   WidgetBase::QueueUserMessage(msg);
}

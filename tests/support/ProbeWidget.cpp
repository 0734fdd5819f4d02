#include "support/ProbeWidget.h"

#include <utility>

ProbeWidget::ProbeWidget(std::string name, Rectangle area, unsigned int flags)
   : WidgetBase(std::move(name), area, flags) {}

ProbeWidget::ProbeWidget(std::string name) : WidgetBase(std::move(name)) {}

ProbeWidget::~ProbeWidget() {
   if (destroyed) {
      ++*destroyed;
   }
}

void ProbeWidget::Note(const std::string& what) {
   if (log) {
      log->push_back(name + ":" + what);
   }
}

WidgetMsg ProbeWidget::Update(double tsec) {
   ++update_count;
   last_tsec = tsec;
   Note("Update");
   int result = update_default;
   if (!update_script.empty()) {
      result = update_script.front();
      update_script.pop_front();
   }
   return WidgetMsg(this, TOPIC_DIALOG, result);
}

WidgetMsg ProbeWidget::CheckInputs(int msx, int msy) {
   ++check_count;
   last_msx = msx;
   last_msy = msy;
   Note("CheckInputs");
   int result = check_default;
   if (!check_script.empty()) {
      result = check_script.front();
      check_script.pop_front();
   }
   return WidgetMsg(this, TOPIC_DIALOG, result);
}

void ProbeWidget::DisplayOn(BITMAP* bmp, int x, int y) {
   ++draw_count;
   Note("DisplayOn");
   if (bmp) {
      rectfill(bmp, area.x + x, area.y + y, area.brx + x, area.bry + y, fill_color);
   }
   ClearRedrawFlag();
}

bool ProbeWidget::AcceptsFocus() {
   return accepts_focus;
}

void ProbeWidget::SetRedrawFlag() {
   ++redraw_requests;
   WidgetBase::SetRedrawFlag();
}

void ProbeWidget::QueueUserMessage(const WidgetMsg& msg) {
   received.push_back(msg);
   WidgetBase::QueueUserMessage(msg);
}

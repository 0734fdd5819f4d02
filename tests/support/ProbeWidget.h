#ifndef TESTS_SUPPORT_PROBEWIDGET_H
#define TESTS_SUPPORT_PROBEWIDGET_H

#include <deque>
#include <string>
#include <vector>

#include "widgets/WidgetBase.h"

// A widget for container tests: answers Update and CheckInputs from scripts
// (dialog flags, one entry per call, then a fixed default), records every
// call in a shared log, fills its area with fill_color when drawn, counts
// draws, and counts its destruction in a counter that outlives it.
class ProbeWidget : public WidgetBase {
public:
   std::deque<int> update_script;
   std::deque<int> check_script;
   int update_default = DIALOG_OKAY;
   int check_default = DIALOG_OKAY;
   bool accepts_focus = true;
   int fill_color = 0;

   int update_count = 0;
   int check_count = 0;
   int draw_count = 0;
   int last_msx = -1;
   int last_msy = -1;
   double last_tsec = -1.0;

   std::vector<std::string>* log = nullptr;  // shared call log, may be null
   int* destroyed = nullptr;                 // incremented by the destructor

   ProbeWidget(std::string name, Rectangle area, unsigned int flags = DEFAULT_WIDGET_FLAGS);
   explicit ProbeWidget(std::string name);
   ~ProbeWidget() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   bool AcceptsFocus() override;

   // Redraw requests that reached this widget (its own or its children's).
   int redraw_requests = 0;
   void SetRedrawFlag() override;

   // A pop-up of its own, as an open menu or list shows one beside its
   // owner: while popup_open, drawn in popup_color and counted in
   // DrawnArea and HasOpenPopUp; IsMouseOver then takes its points too.
   Rectangle popup;
   bool popup_open = false;
   int popup_color = 0;
   Rectangle DrawnArea() override;
   bool HasOpenPopUp() override;
   bool IsMouseOver(int msx, int msy) override;

   // Messages sent to this widget; passed on upward as usual.
   std::vector<WidgetMsg> received;
   void QueueUserMessage(const WidgetMsg& msg) override;

private:
   void Note(const std::string& what);
};

#endif

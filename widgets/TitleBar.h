#ifndef WIDGETS_TITLEBAR_H
#define WIDGETS_TITLEBAR_H

#include <string>

#include "core/input/ModeChangeWatch.h"
#include "widgets/CloseButton.h"
#include "widgets/MinimizeButton.h"
#include "widgets/TextWidget.h"

class WidgetHandler;

// The caption strip of a dialog: the title on the left, a minimize and a
// close button on the right. Drags its window with the left button (when
// allowed) and reports minimize, restore and close to it on TOPIC_TITLE_BAR.
class TitleBar : public WidgetBase {
public:
   TextWidget title;
   Rectangle title_clip;
   MinimizeButton min_btn;
   CloseButton close_btn;
   WidgetHandler* window;
   bool drag_allowed;
   bool dragging;
   Rectangle drag_start_area;
   int drag_start_x;
   int drag_start_y;

   TitleBar(std::string name, FONT* font, std::string title, bool minimized, bool drag_allowed);

   void SetWindow(WidgetHandler* window);
   void ResetPositions(bool minimized);
   void SetTitle(std::string title);
   void Minimize();
   void Restore();
   void SetMinimizedState(bool state);
   void ToggleMinimized();
   bool IsMinimized() const { return min_btn.minimized; }
   FONT* TitleFont() const { return title.text_font; }

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   bool AcceptsFocus() override;
   void SetFont(FONT* font) override;
   void DropHeldInput() override;

private:
   // A drag that spanned a mode change would move by the pointer's jump to
   // the new window's centre, so the change ends it.
   ModeChangeWatch mode_watch;
   // Pixels of the bar's length that a drag leaves inside the view of the
   // window around the dragged one.
   static const int kDragGrip = 40;

   // Where the drag's last frame left the window's corner, and the mouse
   // then.
   int drag_placed_x = 0;
   int drag_placed_y = 0;
   int drag_seen_mouse_x = 0;
   int drag_seen_mouse_y = 0;

   void ChildrenUse(WidgetColorset* colorset);
   // One frame of a held drag: the window follows the mouse from the
   // drag's start.
   void DragWindow();
   // Moves the window corner (x, y) a drag asks for to the nearest one that
   // leaves a grip of the bar in view.
   void KeepGripInView(int& x, int& y);
};

#endif

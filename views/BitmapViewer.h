#ifndef VIEWS_BITMAPVIEWER_H
#define VIEWS_BITMAPVIEWER_H

#include <string>

#include <allegro.h>

#include "core/input/ModeChangeWatch.h"
#include "core/resources/BitmapHandler.h"
#include "widgets/ScrollBar.h"
#include "widgets/WidgetBase.h"

// Shows a bitmap at its own size: centred when it fits the view, otherwise
// from two scroll offsets that the bars, the wheels, a middle-button drag
// and (with the focus) the arrow keys move. Every offset change is reported
// as BITMAP_VIEW_CHANGED on TOPIC_BITMAP_VIEWER. The bars sit in coordinates
// relative to the viewer's corner, so moving the viewer needs no new layout.
class BitmapViewer : public WidgetBase {
public:
   ScrollBar hscroll;
   ScrollBar vscroll;
   int scrollbar_width;
   BitmapHandler* view_bitmap;  // not owned; may be null, or hold no bitmap
   int scroll_rate;
   int drag_start_x;
   int drag_start_y;
   int drag_start_hscroll;
   int drag_start_vscroll;
   bool dragging;

   BitmapViewer(std::string name, BitmapHandler* bitmap, int scrollbar_width, Rectangle position,
                unsigned int flags);
   ~BitmapViewer() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   bool Init() override;
   bool Ready() override;
   bool Shutdown() override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetNeedsRedrawState(bool state) override;
   void SetRedrawFlag() override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;

   void ResetScrollbars();
   void RefreshScrollbars();
   void SetScrollRate(int rate);
   void SetHScroll(int x);
   void SetVScroll(int y);
   void ScrollHorizontally(int dx);
   void ScrollVertically(int dy);
   void SetScroll(int x, int y);
   void ScrollBy(int dx, int dy);
   void CenterViewOn(int x, int y);
   int HScroll();
   int VScroll();

private:
   // A drag that spanned a mode change would move by the pointer's jump
   // to the new window's centre, so the change ends it.
   ModeChangeWatch mode_watch;

   int ViewWidth() const { return area.w - scrollbar_width; }
   int ViewHeight() const { return area.h - scrollbar_width; }
   // The shown bitmap; null when there is none.
   BITMAP* Picture() const;
   // Whether the picture is drawn see-through, so what lies behind the
   // viewer must be repainted with it.
   bool SeeThrough() const;
   // Enables and shows a bar, or disables and hides it.
   void ShowBar(ScrollBar& bar, bool shown);
};

#endif

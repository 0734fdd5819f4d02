#include "widgets/TitleBar.h"

#include <algorithm>
#include <utility>

#include "core/input/Input.h"
#include "widgets/TitleBarButtonParts.h"
#include "widgets/WidgetHandler.h"

TitleBar::TitleBar(std::string name, FONT* font, std::string caption, bool minimized, bool allow_drag)
   : WidgetBase(name),
     title(name + "-title", caption, font, ALIGN_LEFT, ALIGN_MIDDLE, 0, 0, DEFAULT_WIDGET_FLAGS),
     title_clip(),
     min_btn(name + "-min_btn", minimized, Rectangle(), DEFAULT_WIDGET_FLAGS),
     close_btn(name + "-close_btn", Rectangle(), DEFAULT_WIDGET_FLAGS),
     window(nullptr),
     drag_allowed(allow_drag),
     dragging(false),
     drag_start_area(0, 0, 0, 0),
     drag_start_x(0),
     drag_start_y(0) {
   title.parent = this;
   min_btn.parent = this;
   close_btn.parent = this;
   title.WidgetBase::UseColorset(&wc);
   min_btn.WidgetBase::UseColorset(&wc);
   close_btn.WidgetBase::UseColorset(&wc);
}

void TitleBar::SetWindow(WidgetHandler* handler) {
   if (!handler) {
      return;
   }
   window = handler;
   ResetPositions(false);
}

void TitleBar::ResetPositions(bool minimized) {
   if (!minimized && window) {
      // The base operation, so that the layout does not run again.
      WidgetBase::SetArea(window->TitleBarArea());
   }
   const int x = area.x;
   const int y = area.y;
   const int w = area.w;
   const int h = area.h;
   title_clip = Rectangle(x + h + 1, y + 1, w - 3 * h, h - 2);
   title.SetTextPos(x + h + 1, y + 1 + (h - 2) / 2);
   min_btn.SetArea(x + w - 2 * h + 2, y + 1, h - 2, h - 2);
   close_btn.SetArea(x + w - h + 1, y + 1, h - 2, h - 2);
}

void TitleBar::SetTitle(std::string caption) {
   title.SetText(caption);
}

void TitleBar::SetFont(FONT* font) {
   title.SetFont(font);
}

void TitleBar::Minimize() {
   min_btn.Minimize();
   SetRedrawFlag();
}

void TitleBar::Restore() {
   min_btn.Restore();
   SetRedrawFlag();
}

void TitleBar::SetMinimizedState(bool state) {
   if (state) {
      Minimize();
   } else {
      Restore();
   }
}

void TitleBar::ToggleMinimized() {
   min_btn.ToggleMinimized();
}

void TitleBar::ChildrenUse(WidgetColorset* colorset) {
   title.UseColorset(colorset);
   min_btn.UseColorset(colorset);
   close_btn.UseColorset(colorset);
}

void TitleBar::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   ChildrenUse(&wc);
}

void TitleBar::UseColorset(WidgetColorset* colorset) {
   WidgetBase::UseColorset(colorset);
   ChildrenUse(wcols);
}

void TitleBar::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   ChildrenUse(&wc);
}

void TitleBar::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   ResetPositions(min_btn.minimized);
}

void TitleBar::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetPositions(min_btn.minimized);
}

void TitleBar::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetPositions(min_btn.minimized);
}

void TitleBar::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetPositions(min_btn.minimized);
}

bool TitleBar::AcceptsFocus() { return false; }

void TitleBar::QueueUserMessage(const WidgetMsg& msg) {
   if (msg == WidgetMsg(&min_btn, TOPIC_MINIMIZE_BUTTON, MINIMIZED)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_TITLE_BAR, TITLE_MINIMIZED));
   } else if (msg == WidgetMsg(&min_btn, TOPIC_MINIMIZE_BUTTON, MAXIMIZED)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_TITLE_BAR, TITLE_MAXIMIZED));
   } else if (msg == WidgetMsg(&close_btn, TOPIC_CLOSE_BUTTON, SIGNAL_CLOSE)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE));
   } else {
      WidgetBase::QueueUserMessage(msg);
   }
}

WidgetMsg TitleBar::Update(double tsec) {
   const int bits = title.Update(tsec).msgs | min_btn.Update(tsec).msgs | close_btn.Update(tsec).msgs;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetMsg TitleBar::CheckInputs(int msx, int msy) {
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   if (mode_watch.Changed()) {
      DropHeldInput();
   }
   int bits = title.CheckInputs(msx, msy).msgs | min_btn.CheckInputs(msx, msy).msgs |
              close_btn.CheckInputs(msx, msy).msgs;
   // The drag follows Allegro's live mouse, in screen coordinates, so it does
   // not depend on the bar's own coordinates while the window moves.
   if (drag_allowed && dragging && Input(INPUT_MOUSE, INPUT_HELD, 0) && window) {
      DragWindow();
      bits |= DIALOG_INPUT_USED;
   }
   if (Input(INPUT_MOUSE, INPUT_RELEASE, 0)) {
      dragging = false;
   }
   if (TitleBarLeftPress() && area.Contains(msx, msy) && !min_btn.Area().Contains(msx, msy) &&
       !close_btn.Area().Contains(msx, msy) && window) {
      dragging = true;
      drag_start_area = window->Area();
      drag_start_x = drag_seen_mouse_x = mouse_x;
      drag_start_y = drag_seen_mouse_y = mouse_y;
      drag_placed_x = drag_start_area.x;
      drag_placed_y = drag_start_area.y;
      bits |= DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

// A window the program moves while its bar is dragged goes on from there:
// measured from the drag's old start, the next frame would put it back
// where the mouse had dragged it, with no move of the hand.
void TitleBar::DragWindow() {
   const Rectangle now = window->Area();
   if (now.x != drag_placed_x || now.y != drag_placed_y) {
      drag_start_area = now;
      drag_start_x = drag_seen_mouse_x;
      drag_start_y = drag_seen_mouse_y;
   }
   int x = drag_start_area.x + mouse_x - drag_start_x;
   int y = drag_start_area.y + mouse_y - drag_start_y;
   KeepGripInView(x, y);
   window->SetDrawPos(x, y);
   const Rectangle placed = window->Area();
   drag_placed_x = placed.x;
   drag_placed_y = placed.y;
   drag_seen_mouse_x = mouse_x;
   drag_seen_mouse_y = mouse_y;
}

// A window inside another one is dragged no further than leaves the bar's
// whole height and a grip of its length inside the view of the window
// around it: a window dragged out of sight could never be dragged back.
void TitleBar::KeepGripInView(int& x, int& y) {
   const WidgetHandler* holder = dynamic_cast<const WidgetHandler*>(window->parent);
   if (!holder) {
      return;
   }
   const Rectangle& v = holder->cam.view;
   // The bar in the holder's buffer, relative to the window's corner: the
   // small bar is the window's whole area, the full bar lies in the
   // window's own buffer, shown from its view's corner.
   const Rectangle corner = window->Area();
   Rectangle bar = area;
   if (window->IsMinimized()) {
      bar.SetPos(corner.x, corner.y);
   } else {
      bar.MoveBy(corner.x - window->cam.view.x, corner.y - window->cam.view.y);
   }
   const int dx = bar.x - corner.x;
   const int dy = bar.y - corner.y;
   const int grip = std::min({kDragGrip, bar.w, v.w});
   const int bx = std::max(v.x + grip - bar.w, std::min(x + dx, v.brx - grip + 1));
   const int by = std::max(v.y, std::min(y + dy, v.bry - bar.h + 1));
   x = bx - dx;
   y = by - dy;
}

// A drag that goes on after the bar was hidden would take the window along
// with a press made anywhere once it is back.
void TitleBar::DropHeldInput() {
   dragging = false;
   min_btn.DropHeldInput();
   close_btn.DropHeldInput();
}

void TitleBar::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      Rectangle r = area;
      r.MoveBy(x, y);
      const WidgetColorset& cols = *wcols;
      const bool focused = (flags & HASFOCUS) != 0;
      const int end_color = cols[focused ? 4 : 0].color;
      // The whole gradient goes down before the title: the title draws its
      // glyphs only, so a changed title would otherwise show the old one
      // beneath it.
      if (cols[0].cd == 32) {
         r.GradientLeftRightRGBA(bmp, cols[2].color, end_color);
      } else {
         r.GradientLeftRight(bmp, cols[2].color, end_color);
      }
      rect(bmp, r.x, r.y, r.brx, r.bry, cols[focused ? 3 : 0].color);
      {
         Rectangle strip = title_clip;
         strip.MoveBy(x, y);
         ClipScope clip(bmp, strip);
         title.DisplayOn(bmp, x, y);
      }
      min_btn.DisplayOn(bmp, x, y);
      close_btn.DisplayOn(bmp, x, y);
   }
   ClearRedrawFlag();
}

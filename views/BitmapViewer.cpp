#include "views/BitmapViewer.h"

#include <algorithm>
#include <utility>

#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "core/Saturate.h"
#include "widgets/WidgetHandler.h"

namespace {

const double KEY_REPEAT_DELAY = 0.5;
const int LEFT_BUTTON = 0;
const int MIDDLE_BUTTON = 2;

bool MouseIs(int state, int button) {
   return static_cast<bool>(Input(INPUT_MOUSE, state, button));
}

// One step on the press, then one per frame once held for half a second.
bool KeyStep(int code) {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, code)) || key_held_time[code] >= KEY_REPEAT_DELAY;
}

// count steps of rate pixels. The rate is the program's to choose: near the
// int limits a plain product would wrap and scroll the other way.
int ScrollAmount(long long count, int rate) {
   return SaturateToInt(count * rate);
}

// A bar whose view is wider than its total may report a negative value; no
// offset before the picture's edge exists.
int OffsetOf(ScrollBar& bar) {
   return std::max(bar.scroller.value, 0);
}

}  // namespace

BitmapViewer::BitmapViewer(std::string viewer_name, BitmapHandler* bitmap, int bar_width, Rectangle position,
                           unsigned int widget_flags)
   : WidgetBase(viewer_name, position, widget_flags),
     hscroll(viewer_name + "-hscroll", 1, 0, 1, 1, false, Rectangle(0, 0, 50, 50), DEFAULT_WIDGET_FLAGS),
     vscroll(viewer_name + "-vscroll", 1, 0, 1, 1, true, Rectangle(0, 0, 50, 50), DEFAULT_WIDGET_FLAGS),
     scrollbar_width(0),
     view_bitmap(bitmap),
     scroll_rate(10),
     drag_start_x(0),
     drag_start_y(0),
     drag_start_hscroll(0),
     drag_start_vscroll(0),
     dragging(false) {
   scrollbar_width = std::max(bar_width, vscroll.AbsMinWidth());
   hscroll.parent = this;
   vscroll.parent = this;
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   ResetScrollbars();
}

BitmapViewer::~BitmapViewer() = default;

bool BitmapViewer::Init() { return true; }
bool BitmapViewer::Ready() { return true; }
bool BitmapViewer::Shutdown() { return true; }

BITMAP* BitmapViewer::Picture() const {
   return view_bitmap ? view_bitmap->bmp : nullptr;
}

bool BitmapViewer::SeeThrough() const {
   return view_bitmap && (view_bitmap->drawtype == TRANSPARENT || view_bitmap->drawtype == TRANSLUCENT);
}

// ----------------------------------------------------------------- layout

void BitmapViewer::ResetScrollbars() {
   const int s = scrollbar_width;
   const int vw = ViewWidth();
   const int vh = ViewHeight();
   hscroll.SetArea(0, area.h - s, vw, s);
   vscroll.SetArea(area.w - s, 0, s, vh);
   // Without a picture the view is empty: nothing to scroll in either
   // direction.
   BITMAP* picture = Picture();
   const int bw = picture ? picture->w : 0;
   const int bh = picture ? picture->h : 0;
   const bool hshown = bw > vw;
   const bool vshown = bh > vh;
   ShowBar(hscroll, hshown);
   ShowBar(vscroll, vshown);
   // A scroller divides by its total: an empty picture counts as one pixel.
   hscroll.SetParameters(std::max(bw, 1), 0, 1, vw);
   vscroll.SetParameters(std::max(bh, 1), 0, 1, vh);
   // The viewer paints only the picture, not the rest of its view: after a
   // new layout or picture, what the old one covered must be repainted.
   SetBgRedrawFlag();
}

void BitmapViewer::ShowBar(ScrollBar& bar, bool shown) {
   bar.SetEnabledState(shown);
   if (shown || !(bar.flags & VISIBLE)) {
      bar.SetVisibilityState(shown);
      return;
   }
   // A widget going out of sight leaves its area dirty in its container, but
   // a bar's area is relative to the viewer's corner, which the container
   // does not know: hide it here and mark the place where it really was.
   bar.flags &= ~VISIBLE;
   if (WidgetHandler* handler = NearestWidgetHandler()) {
      Rectangle shown_at = bar.Area();
      shown_at.MoveBy(area.x, area.y);
      handler->MakeAreaDirty(shown_at);
   }
}

void BitmapViewer::RefreshScrollbars() {
   ResetScrollbars();
}

void BitmapViewer::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetScrollbars();
}

void BitmapViewer::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetScrollbars();
}

void BitmapViewer::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetScrollbars();
}

int BitmapViewer::AbsMinWidth() {
   return hscroll.AbsMinWidth() + scrollbar_width;
}

int BitmapViewer::AbsMinHeight() {
   return vscroll.AbsMinHeight() + scrollbar_width;
}

// ---------------------------------------------------------------- colours

void BitmapViewer::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   WidgetBase::UseColorset(colorset);
   hscroll.UseColorset(colorset);
   vscroll.UseColorset(colorset);
}

void BitmapViewer::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   hscroll.UseColorset(&wc);
   vscroll.UseColorset(&wc);
}

void BitmapViewer::SetNeedsRedrawState(bool state) {
   WidgetBase::SetNeedsRedrawState(state);
   if (state && SeeThrough()) {
      WidgetBase::SetNeedsBgRedrawState(true);
   }
}

void BitmapViewer::SetRedrawFlag() {
   if (SeeThrough()) {
      SetBgRedrawFlag();
   } else {
      WidgetBase::SetRedrawFlag();
   }
}

// ---------------------------------------------------------------- offsets

void BitmapViewer::SetScrollRate(int rate) {
   scroll_rate = rate;
}

void BitmapViewer::SetHScroll(int x) {
   hscroll.SetScrollValue(x);
   SetRedrawFlag();
}

void BitmapViewer::SetVScroll(int y) {
   vscroll.SetScrollValue(y);
   SetRedrawFlag();
}

void BitmapViewer::ScrollHorizontally(int dx) {
   hscroll.Scroll(dx);
   SetRedrawFlag();
}

void BitmapViewer::ScrollVertically(int dy) {
   vscroll.Scroll(dy);
   SetRedrawFlag();
}

void BitmapViewer::SetScroll(int x, int y) {
   SetHScroll(x);
   SetVScroll(y);
}

void BitmapViewer::ScrollBy(int dx, int dy) {
   ScrollHorizontally(dx);
   ScrollVertically(dy);
}

void BitmapViewer::CenterViewOn(int x, int y) {
   Rectangle view(0, 0, ViewWidth(), ViewHeight());
   view.SetCenterPos(x, y);
   hscroll.SetScrollValue(view.x);
   vscroll.SetScrollValue(view.y);
   SetRedrawFlag();
}

int BitmapViewer::HScroll() {
   return OffsetOf(hscroll);
}

int BitmapViewer::VScroll() {
   return OffsetOf(vscroll);
}

// ------------------------------------------------------ messages and input

void BitmapViewer::QueueUserMessage(const WidgetMsg& msg) {
   if (msg == WidgetMsg(&hscroll, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED) ||
       msg == WidgetMsg(&vscroll, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_BITMAP_VIEWER, BITMAP_VIEW_CHANGED));
      SetRedrawFlag();
   }
}

WidgetMsg BitmapViewer::Update(double tsec) {
   hscroll.Update(tsec);
   vscroll.Update(tsec);
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg BitmapViewer::CheckInputs(int msx, int msy) {
   if (mode_watch.Changed()) {
      DropHeldInput();
   }
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   int bits = DIALOG_OKAY;
   if (area.Contains(msx, msy)) {
      if (MouseIs(INPUT_PRESS, LEFT_BUTTON)) {
         bits |= DIALOG_TAKE_FOCUS;
      }
      if (MouseIs(INPUT_PRESS, MIDDLE_BUTTON)) {
         bits |= DIALOG_INPUT_USED;
         dragging = true;
         drag_start_x = mouse_state_x;
         drag_start_y = mouse_state_y;
         drag_start_hscroll = HScroll();
         drag_start_vscroll = VScroll();
      }
      if (mouse_delta_w != 0) {
         hscroll.Scroll(ScrollAmount(mouse_delta_w, scroll_rate));
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
         SetRedrawFlag();
      }
      if (mouse_delta_z != 0) {
         vscroll.Scroll(ScrollAmount(-static_cast<long long>(mouse_delta_z), scroll_rate));
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
         SetRedrawFlag();
      }
   }
   if (dragging && MouseIs(INPUT_HELD, MIDDLE_BUTTON)) {
      hscroll.SetScrollValue(drag_start_hscroll - (mouse_state_x - drag_start_x));
      vscroll.SetScrollValue(drag_start_vscroll - (mouse_state_y - drag_start_y));
      bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
   }
   if (MouseIs(INPUT_RELEASE, MIDDLE_BUTTON)) {
      dragging = false;
   }
   if (flags & HASFOCUS) {
      struct ArrowKey {
         int code;
         ScrollBar* bar;
         int sign;
      };
      const ArrowKey keys[4] = {
         {KEY_LEFT, &hscroll, -1}, {KEY_RIGHT, &hscroll, 1}, {KEY_UP, &vscroll, -1}, {KEY_DOWN, &vscroll, 1}};
      for (const ArrowKey& k : keys) {
         if (KeyStep(k.code)) {
            k.bar->Scroll(ScrollAmount(k.sign, scroll_rate));
            bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
            SetRedrawFlag();
         }
      }
   }
   bits |= hscroll.CheckInputs(msx - area.x, msy - area.y).msgs;
   bits |= vscroll.CheckInputs(msx - area.x, msy - area.y).msgs;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

// ---------------------------------------------------------------- drawing

void BitmapViewer::DisplayOn(BITMAP* bmp, int x, int y) {
   BITMAP* picture = Picture();
   if ((flags & VISIBLE) && picture) {
      const int X = x + area.x;
      const int Y = y + area.y;
      const int vw = ViewWidth();
      const int vh = ViewHeight();
      const int s = scrollbar_width;
      const int bw = picture->w;
      const int bh = picture->h;
      const bool fits = bw <= vw && bh <= vh;
      {
         ClipScope clip(bmp, Rectangle(X, Y, vw, vh));
         // Where the picture's corner lands and which part of it is shown.
         const int dx = fits ? X + (vw - bw) / 2 : X;
         const int dy = fits ? Y + (vh - bh) / 2 : Y;
         const int sx = fits ? 0 : HScroll();
         const int sy = fits ? 0 : VScroll();
         const int w = fits ? bw : vw;
         const int h = fits ? bh : vh;
         switch (view_bitmap->drawtype) {
         case SOLID:
            blit(picture, bmp, sx, sy, dx, dy, w, h);
            break;
         case TRANSPARENT:
            // The picture may be of another depth than the view (a program
            // that keeps its pictures across a mode change).
            MaskedBlitAnyDepth(picture, bmp, sx, sy, dx, dy, w, h);
            break;
         case TRANSLUCENT: {
            set_alpha_blender();
            DrawTransSpriteAnyDepth(bmp, picture, dx - sx, dy - sy);
            break;
         }
         default:
            break;
         }
      }
      hscroll.DisplayOn(bmp, X, Y);
      vscroll.DisplayOn(bmp, X, Y);
      rectfill(bmp, X + vw, Y + vh, X + vw + s - 1, Y + vh + s - 1, (*wcols)[3].color);
      rect(bmp, X + vw, Y + vh, X + vw + s - 1, Y + vh + s - 1, (*wcols)[2].color);
   }
   ClearRedrawFlag();
}

// A middle-button drag that outlived a hiding would move the picture with a
// press made anywhere later.
void BitmapViewer::DropHeldInput() {
   dragging = false;
   hscroll.DropHeldInput();
   vscroll.DropHeldInput();
}

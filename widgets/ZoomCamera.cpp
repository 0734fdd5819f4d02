#include "widgets/ZoomCamera.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/BitmapUtility.h"
#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "core/Saturate.h"

namespace {

// How long a mouse button must be held before a click zoom repeats.
const double REPEAT_DELAY = 0.5;

int LevelOfFactor(double factor) {
   return static_cast<int>(100.0 * (std::log10(factor) / std::log10(2.0)) + 0.5);
}

}  // namespace

ZoomCamera::ZoomCamera(std::string name, int mode, BITMAP* bmp, Rectangle view_area, Rectangle position,
                       unsigned int widget_flags)
   : Camera(std::move(name), SOLID, bmp, view_area, position, widget_flags),
     display(0, 0, position.w, position.h),
     stretch_mode(mode) {
   center_x = focus_x = view.x + view.w / 2;
   center_y = focus_y = view.y + view.h / 2;
   RecomputeZoom();
}

void ZoomCamera::Send(int message) {
   QueueUserMessage(WidgetMsg(this, TOPIC_ZOOM_CAMERA, message));
}

void ZoomCamera::RecomputeZoom() {
   if (!view_bitmap) {
      return;
   }
   zoom_factor = std::min(static_cast<double>(view_bitmap->w) / view.w, static_cast<double>(view_bitmap->h) / view.h);
   zoom_level = LevelOfFactor(zoom_factor);
}

void ZoomCamera::SetViewPos(int x, int y) {
   Camera::SetViewPos(x, y);  // which keeps the view on the bitmap
   center_x = view.x + view.w / 2;
   center_y = view.y + view.h / 2;
   SetRedrawFlag();
}

void ZoomCamera::SetTargetViewDimensions(int w, int h) {
   w = std::max(w, min_view_w);
   h = std::max(h, min_view_h);
   if (view_bitmap) {
      w = std::min(w, view_bitmap->w);
      h = std::min(h, view_bitmap->h);
   }
   target_w = w;
   target_h = h;
}

void ZoomCamera::SetViewDimensions(int w, int h) {
   // An empty view would make the factor infinite; one pixel is the least.
   view.SetDimensions(std::max(w, 1), std::max(h, 1));
   RecomputeZoom();
   SetRedrawFlag();
}

void ZoomCamera::CenterOnFocus(int w, int h) {
   SetDestination(focus_x - w / 2, focus_y - h / 2);
   SetViewPos(dest_x, dest_y);
}

void ZoomCamera::SetZoomCenter(int x, int y) {
   focus_x = (x == -1) ? center_x : x;
   focus_y = (y == -1) ? center_y : y;
   CenterOnFocus(view.w, view.h);
   zoom_duration = 0.0;
   Send(CAMERA_ZOOM_DEST_REACHED);
}

void ZoomCamera::StartZoom(int w, int h, double secs, int fx, int fy, bool decelerate) {
   SetTargetViewDimensions(w, h);
   zoom_start_w = view.w;
   zoom_start_h = view.h;
   focus_x = (fx == -1) ? center_x : fx;
   focus_y = (fy == -1) ? center_y : fy;
   if (PlanTimedMoves(target_w - zoom_start_w, target_h - zoom_start_h, secs, decelerate, &zoom_vw, &zoom_aw,
                      &zoom_vh, &zoom_ah)) {
      zoom_duration = secs;
      zoom_time = 0.0;
      return;
   }
   // As for the camera's moves: no time, or too little for a speed that is
   // a double, zooms at once.
   SetViewDimensions(target_w, target_h);
   CenterOnFocus(target_w, target_h);
   zoom_duration = 0.0;
   Send(CAMERA_ZOOM_DEST_REACHED);
}

void ZoomCamera::AccZoomViewTo(int w, int h, double secs, int fx, int fy) {
   StartZoom(w, h, secs, fx, fy, true);
}

void ZoomCamera::AccZoomViewBy(int dw, int dh, double secs, int fx, int fy) {
   AccZoomViewTo(SaturateToInt(static_cast<long long>(view.w) + dw),
                 SaturateToInt(static_cast<long long>(view.h) + dh), secs, fx, fy);
}

void ZoomCamera::ZoomViewTo(int w, int h, double secs, int fx, int fy) {
   StartZoom(w, h, secs, fx, fy, false);
}

void ZoomCamera::ZoomViewBy(int dw, int dh, double secs, int fx, int fy) {
   ZoomViewTo(SaturateToInt(static_cast<long long>(view.w) + dw),
              SaturateToInt(static_cast<long long>(view.h) + dh), secs, fx, fy);
}

void ZoomCamera::UpdateZoom() {
   if (zoom_duration <= 0.0) {
      return;
   }
   // A time that is not a number ends the zoom rather than size the view
   // by it.
   if (!(zoom_time < zoom_duration)) {
      SetViewDimensions(target_w, target_h);
      CenterOnFocus(target_w, target_h);
      zoom_duration = 0.0;
      Send(CAMERA_ZOOM_DEST_REACHED);
      return;
   }
   const double t = zoom_time;
   const int w = static_cast<int>(zoom_start_w + zoom_vw * t + zoom_aw * t * t / 2.0);
   const int h = static_cast<int>(zoom_start_h + zoom_vh * t + zoom_ah * t * t / 2.0);
   SetViewDimensions(w, h);
   CenterOnFocus(w, h);
   Send(CAMERA_ZOOM_CHANGED);
}

void ZoomCamera::ApplyZoomFactor() {
   SetTargetViewDimensions(static_cast<int>(view_bitmap->w / zoom_factor + 0.5),
                           static_cast<int>(view_bitmap->h / zoom_factor + 0.5));
   SetViewDimensions(target_w, target_h);
   CenterOnFocus(view.w, view.h);
   SetRedrawFlag();
   zoom_duration = 0.0;
}

void ZoomCamera::SetZoomLevel(int level) {
   if (!view_bitmap) {
      return;
   }
   zoom_level = std::max(level, 0);
   double factor = std::pow(2.0, zoom_level / 100.0);
   const int m = std::max(view_bitmap->w, view_bitmap->h);
   if (factor > m) {
      factor = m;
      zoom_level = LevelOfFactor(m);
   }
   zoom_factor = factor;
   ApplyZoomFactor();
}

void ZoomCamera::ChangeZoomLevel(int delta) {
   SetZoomLevel(SaturateToInt(static_cast<long long>(zoom_level) + delta));
}

void ZoomCamera::SetZoomFactor(double factor) {
   if (!view_bitmap) {
      return;
   }
   const int m = std::max(view_bitmap->w, view_bitmap->h);
   factor = std::min(std::max(factor, 1.0), static_cast<double>(m));
   zoom_factor = factor;
   zoom_level = LevelOfFactor(factor);
   ApplyZoomFactor();
}

void ZoomCamera::ChangeZoomFactor(double delta) {
   SetZoomFactor(zoom_factor + delta);
}

void ZoomCamera::SetZoomRate(int rate) {
   zoom_rate = (rate == INT_MIN) ? INT_MAX : std::max(std::abs(rate), 1);
}

void ZoomCamera::SetMinViewDimensions(int w, int h) {
   if (view_bitmap) {
      w = std::min(w, view_bitmap->w);
      h = std::min(h, view_bitmap->h);
   }
   min_view_w = (w <= 0) ? 1 : w;
   min_view_h = (h <= 0) ? 1 : h;
   SetTargetViewDimensions(view.w, view.h);
   SetViewDimensions(target_w, target_h);
}

void ZoomCamera::SetStretchMode(int mode) {
   stretch_mode = mode;
   SetRedrawFlag();
}

void ZoomCamera::SetDisplayArea(int x, int y, int w, int h) {
   w = std::min(w <= 0 ? 1 : w, area.w);
   h = std::min(h <= 0 ? 1 : h, area.h);
   x = std::max(x, 0);
   y = std::max(y, 0);
   if (x + w > area.w) {
      x = area.w - w;
   }
   if (y + h > area.h) {
      y = area.h - h;
   }
   display.SetArea(x, y, w, h);
   SetBgRedrawFlag();
}

void ZoomCamera::SetDisplayArea(const Rectangle& r) {
   SetDisplayArea(r.x, r.y, r.w, r.h);
}

void ZoomCamera::SetDisplayDimensions(int w, int h) {
   SetDisplayArea(display.x, display.y, w, h);
}

void ZoomCamera::SetDisplayPos(int x, int y) {
   SetDisplayArea(x, y, display.w, display.h);
}

void ZoomCamera::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
}

void ZoomCamera::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   SetDisplayArea(display);
}

void ZoomCamera::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   SetDisplayArea(display);
}

void ZoomCamera::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   SetDisplayArea(display);
}

// A release and the next press never fall into one frame, so a button that
// is neither held nor pressed in this frame has ended whatever press it had.
// Run from Update as well as CheckInputs: a container skips the input of a
// disabled member but still updates it, and a press let go meanwhile must
// not live on into the next one.
void ZoomCamera::ForgetEndedPresses() {
   for (int button = 0; button < 2; ++button) {
      if (!Input(INPUT_MOUSE, INPUT_HELD, button) && !Input(INPUT_MOUSE, INPUT_PRESS, button)) {
         pressed_here[button] = false;
      }
   }
}

bool ZoomCamera::ClickZooms(int button) const {
   return Input(INPUT_MOUSE, INPUT_PRESS, button) ||
          (pressed_here[button] && mouse_held_time[button] >= REPEAT_DELAY);
}

WidgetMsg ZoomCamera::Update(double tsec) {
   ForgetEndedPresses();
   // Time only goes forward: a negative or NaN tick adds nothing.
   const double d = tsec > 0.0 ? tsec : 0.0;
   zoom_time += d;
   UpdateZoom();
   Camera::Update(d);
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg ZoomCamera::CheckInputs(int msx, int msy) {
   ForgetEndedPresses();
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   // How long a button has been held says nothing of where its press began:
   // a press on the window's background or on a widget above the camera,
   // dragged over it, would zoom it every frame. A held button repeats the
   // click zoom only when its press landed on the display. (A container
   // hides a press from the members beneath the widget it lands on.)
   const bool on_display = area.Contains(msx, msy) && display.Contains(msx - area.x, msy - area.y);
   for (int button = 0; button < 2; ++button) {
      if (Input(INPUT_MOUSE, INPUT_PRESS, button)) {
         pressed_here[button] = on_display;
      }
   }
   int bits = 0;
   if (area.Contains(msx, msy)) {
      if (Input(INPUT_MOUSE, INPUT_PRESS, 2)) {
         StartDrag();
         return WidgetMsg(this, TOPIC_DIALOG, DIALOG_TAKE_FOCUS | DIALOG_INPUT_USED);
      }
      if (mouse_delta_z != 0) {
         ChangeZoomLevel(SaturateToInt(static_cast<long long>(zoom_rate) * mouse_delta_z));
         bits = DIALOG_INPUT_USED;
      }
      const int lx = msx - area.x;
      const int ly = msy - area.y;
      if (display.Contains(lx, ly)) {
         const int bx = view.x + static_cast<int>((lx - display.x) * static_cast<double>(view.w) / display.w + 0.5);
         const int by = view.y + static_cast<int>((ly - display.y) * static_cast<double>(view.h) / display.h + 0.5);
         if (ClickZooms(0)) {
            ChangeZoomLevel(zoom_rate);
            SetZoomCenter(bx, by);
            bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
         }
         if (ClickZooms(1)) {
            ChangeZoomLevel(-zoom_rate);
            SetZoomCenter(bx, by);
            bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
         }
      }
   }
   if (dragging && Input(INPUT_MOUSE, INPUT_HELD, 2)) {
      DragView();
      focus_x = center_x;
      focus_y = center_y;
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_INPUT_USED);
   }
   if (Input(INPUT_MOUSE, INPUT_RELEASE, 2)) {
      dragging = false;
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void ZoomCamera::DisplayOn(BITMAP* bmp, int x, int y) {
   if ((flags & VISIBLE) && view_bitmap && bmp) {
      Rectangle r = display;
      r.MoveBy(area.x + x, area.y + y);
      if (r.w == view.w && r.h == view.h) {
         blit(view_bitmap, bmp, view.x, view.y, r.x, r.y, view.w, view.h);  // blit clips its source
      } else {
         // Stretching does not clip its source: only the part of the view
         // that lies on the bitmap is drawn, onto the matching part of r.
         const int sx0 = std::max(view.x, 0);
         const int sy0 = std::max(view.y, 0);
         const int sx1 = std::min(view.x + view.w, view_bitmap->w);
         const int sy1 = std::min(view.y + view.h, view_bitmap->h);
         if (sx0 < sx1 && sy0 < sy1) {
            const auto map_x = [&](int sx) {
               return r.x + static_cast<int>(static_cast<long long>(sx - view.x) * r.w / view.w);
            };
            const auto map_y = [&](int sy) {
               return r.y + static_cast<int>(static_cast<long long>(sy - view.y) * r.h / view.h);
            };
            const int dx0 = map_x(sx0);
            const int dy0 = map_y(sy0);
            const int dw = map_x(sx1) - dx0;
            const int dh = map_y(sy1) - dy0;
            StretchPart(bmp, sx0, sy0, sx1 - sx0, sy1 - sy0, dx0, dy0, dw, dh);
         }
      }
   }
   ClearRedrawFlag();
}

void ZoomCamera::StretchPart(BITMAP* bmp, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
   if (stretch_mode != 0 && stretch_mode != 1) {
      return;
   }
   // Allegro's stretch_blit reads its source rows at the target's pixel
   // size, so a picture of another depth (as after a mode change) would be
   // read as garbage or past its rows. Such a picture is stretched from a
   // copy of the part shown, made at the target's depth as a blit makes it:
   // both modes then show the colours that a 1:1 draw shows.
   BITMAP* copy = nullptr;
   BITMAP* from = view_bitmap;
   if (bitmap_color_depth(view_bitmap) != bitmap_color_depth(bmp)) {
      copy = CreateBitmapOfType(bitmap_color_depth(bmp), sw, sh, MEMORY);
      if (!copy) {
         return;
      }
      blit(view_bitmap, copy, sx, sy, 0, 0, sw, sh);
      from = copy;
      sx = 0;
      sy = 0;
   }
   if (stretch_mode == 0) {
      stretch_blit(from, bmp, sx, sy, sw, sh, dx, dy, dw, dh);
   } else {
      SmoothStretchBlit(from, bmp, sx, sy, sw, sh, dx, dy, dw, dh);
   }
   if (copy) {
      destroy_bitmap(copy);
   }
}

void ZoomCamera::DropHeldInput() {
   Camera::DropHeldInput();
   pressed_here[0] = pressed_here[1] = false;
}

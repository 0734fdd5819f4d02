#include "widgets/Scroller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/input/Input.h"
#include "core/Saturate.h"

Scroller::Scroller(std::string name, int range_total, int range_value, int range_step, int range_view,
                   bool is_vertical, Rectangle position, unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     handle(),
     total(range_total),
     value(range_value),
     step(range_step),
     view(range_view),
     units_per_pixel(0.0f),
     vertical(is_vertical),
     dragging(false),
     drag_x(0),
     drag_y(0),
     drag_value(0),
     handle_style(1),
     drag_units(0),
     drag_pixels(1) {
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   ResetHandleArea();
}

namespace {

// A handle thinner than this is hard to hit with a pointer, however thin the
// scroller itself is.
const int LEAST_HANDLE_FLOOR = 8;

// trunc(x) brought within lo .. hi first, so that an offset worked out for a
// value far outside the range (SetParameters does not clamp) converts to int
// without overflow.
int TruncWithin(double x, int lo, int hi) {
   return static_cast<int>(std::trunc(std::max(static_cast<double>(lo), std::min(x, static_cast<double>(hi)))));
}

}  // namespace

int Scroller::InnerTrackLength() const {
   return (vertical ? area.h : area.w) - 2;
}

int Scroller::LeastHandleLength(int track) const {
   const int thickness = (vertical ? area.w : area.h) - 2;
   return std::min(std::max(thickness, LEAST_HANDLE_FLOOR), track);
}

void Scroller::ResetHandleArea() {
   if (view <= 0) {
      view = 1;
   }
   if (total < view) {
      view = total;
   }
   const int track = InnerTrackLength();
   int offset = 0;
   int length = 0;
   if (total < 1 || track <= 0) {
      // Nothing to scroll over, or no room to move in: the handle fills
      // whatever inner track there is and a drag moves nothing.
      length = std::max(track, 0);
      drag_units = 0;
      drag_pixels = 1;
   } else {
      const double per_pixel = static_cast<double>(total) / track;
      const int natural = static_cast<int>(std::trunc(view / per_pixel));
      const int least = LeastHandleLength(track);
      if (natural >= least) {
         length = natural;
         // A value outside 0 .. total - view keeps the handle on the track;
         // values inside never need the limits.
         offset = TruncWithin(static_cast<double>(value) / total * track, 0, track - length);
         drag_units = total;
         drag_pixels = track;
      } else {
         // Lengthened, the handle no longer moves in step with the view's
         // share of the track: the value is spread over the free track
         // instead. The range is divided by only where there is free track,
         // and then view < total (a whole view's share is the whole track).
         length = least;
         const int free_track = track - length;
         const long long range = static_cast<long long>(total) - view;
         if (free_track > 0) {
            const long long along = static_cast<long long>(value) * free_track / range;
            offset = static_cast<int>(std::max(0LL, std::min(along, static_cast<long long>(free_track))));
            drag_pixels = free_track;
         } else {
            // The handle fills a track too short for it and cannot move; a
            // drag over the whole track still runs the whole range.
            drag_pixels = track;
         }
         drag_units = range;
      }
   }
   units_per_pixel = static_cast<float>(static_cast<double>(drag_units) / drag_pixels);
   if (vertical) {
      handle.SetArea(area.x + 1, area.y + 1 + offset, std::max(area.w - 2, 0), length);
   } else {
      handle.SetArea(area.x + 1 + offset, area.y + 1, length, std::max(area.h - 2, 0));
   }
}

void Scroller::SetScrollValue(int v) {
   v = std::max(v, 0);
   if (v > total - view) {
      v = total - view;
   }
   value = v;
   ResetHandleArea();
   QueueUserMessage(WidgetMsg(this, TOPIC_SCROLLER, SCROLLER_VALUE_CHANGED));
   SetRedrawFlag();
}

void Scroller::SetWideScrollValue(long long target) {
   SetScrollValue(SaturateToInt(target));
}

void Scroller::PageBack() {
   SetWideScrollValue(static_cast<long long>(value) - view);
}

void Scroller::PageForward() {
   SetWideScrollValue(static_cast<long long>(value) + view);
}

void Scroller::Scroll(int delta) {
   SetWideScrollValue(static_cast<long long>(value) + delta);
}

void Scroller::ScrollSteps(int steps) {
   SetWideScrollValue(static_cast<long long>(value) + static_cast<long long>(steps) * step);
}

void Scroller::SetStepSize(int new_step) {
   step = std::max(new_step, 1);
}

void Scroller::SetParameters(int new_total, int new_value, int new_step, int new_view) {
   const bool replaced = new_total != total || new_value != value || new_view != view;
   total = new_total;
   value = new_value;
   step = new_step;
   view = new_view;
   ResetHandleArea();
   if (dragging && replaced) {
      // The drag's start was measured in the old range: held still, the
      // pointer would put back a value the program replaced, or throw the
      // handle far from it when the range grew. The drag goes on from the
      // value set here, by the pointer's moves after it.
      drag_x = drag_last_x;
      drag_y = drag_last_y;
      drag_value = value;
   }
}

NavigationKey Scroller::PressedScrollKey() const {
   const NavigationKey key = NavigationKey::Read(vertical ? NAVIGATE_VERTICAL : NAVIGATE_HORIZONTAL);
   return key.Plain() ? key : NavigationKey();
}

void Scroller::MoveByKey(const NavigationKey& key) {
   switch (key.move) {
   case NAVIGATE_STEP_BACK:
   case NAVIGATE_STEP_FORWARD:
      ScrollSteps(key.Steps());
      break;
   case NAVIGATE_PAGE_BACK:
   case NAVIGATE_PAGE_FORWARD:
      SetWideScrollValue(static_cast<long long>(value) + static_cast<long long>(key.Pages()) * view);
      break;
   case NAVIGATE_FIRST:
      SetScrollValue(0);
      break;
   case NAVIGATE_LAST:
      SetWideScrollValue(static_cast<long long>(total) - view);
      break;
   case NAVIGATE_NONE:
      break;
   }
}

WidgetMsg Scroller::Update(double /*tsec*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg Scroller::CheckInputs(int msx, int msy) {
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, 0);
   }
   if (mode_watch.Changed()) {
      DropHeldInput();
   }
   int bits = 0;
   const Rectangle inner(area.x + 1, area.y + 1, area.w - 2, area.h - 2);
   if (Input(INPUT_MOUSE, INPUT_PRESS, 0) && inner.Contains(msx, msy)) {
      if (handle.Contains(msx, msy)) {
         dragging = true;
         drag_x = drag_last_x = msx;
         drag_y = drag_last_y = msy;
         drag_value = value;
      } else {
         const int past_centre = vertical ? msy - handle.y - handle.h / 2 : msx - handle.x - handle.w / 2;
         if (past_centre <= 0) {
            PageBack();
         } else {
            PageForward();
         }
         bits = DIALOG_REDRAW_ME;
      }
   }
   if (dragging) {
      if (Input(INPUT_MOUSE, INPUT_HELD, 0)) {
         // The mouse may have gone from one end of the int range to the
         // other since the press; a difference past either end stops there,
         // which already moves the value to its end of the range.
         const int moved = vertical ? SaturateToInt(static_cast<long long>(msy) - drag_y)
                                    : SaturateToInt(static_cast<long long>(msx) - drag_x);
         // Both factors fit 32 bits, so the product fits 64, and the
         // division truncates toward zero as a drag either way should.
         const long long units = moved * drag_units / drag_pixels;
         SetWideScrollValue(static_cast<long long>(drag_value) + units);
         drag_last_x = msx;
         drag_last_y = msy;
         bits |= DIALOG_REDRAW_ME;
      }
      if (Input(INPUT_MOUSE, INPUT_RELEASE, 0)) {
         dragging = false;
      }
   }
   // A scroller owned by another widget never holds the focus itself; one
   // that a container focused answers the keys.
   if (HasFlags(VISIBLE | HASFOCUS)) {
      const NavigationKey key = PressedScrollKey();
      if (key.Acts()) {
         MoveByKey(key);
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void Scroller::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      const WidgetColorset& cols = *wcols;
      rectfill(bmp, area.x + x, area.y + y, area.brx + x, area.bry + y, cols[2].color);
      rect(bmp, area.x + x, area.y + y, area.brx + x, area.bry + y, cols[3].color);

      Rectangle h = handle;
      h.MoveBy(x, y);
      const Rectangle body(h.x + 1, h.y + 1, h.w - 2, h.h - 2);
      // A handle of two pixels or less has no body inside its outline.
      const bool has_body = body.w > 0 && body.h > 0;
      if (has_body && handle_style == 0) {
         rectfill(bmp, body.x, body.y, body.brx, body.bry, cols[3].color);
         rect(bmp, body.x, body.y, body.brx, body.bry, cols[0].color);
      } else if (has_body && handle_style == 1) {
         const int r = std::min(body.w, body.h) / 4;
         body.RoundedFill(bmp, r, cols[3].color);
         body.RoundedOutline(bmp, r, cols[0].color);
      }

      if (vertical) {
         const int cy = h.y + h.h / 2;
         for (int dy = -3; dy <= 3; dy += 3) {
            hline(bmp, h.x + h.w / 4, cy + dy, h.x + (3 * h.w) / 4, cols[2].color);
         }
      } else {
         const int cx = h.x + h.w / 2;
         for (int dx = -3; dx <= 3; dx += 3) {
            vline(bmp, cx + dx, h.y + h.h / 4, h.y + (3 * h.h) / 4, cols[2].color);
         }
      }
   }
   ClearRedrawFlag();
}

void Scroller::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetHandleArea();
}

void Scroller::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetHandleArea();
}

void Scroller::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetHandleArea();
}

int Scroller::AbsMinWidth() {
   return vertical ? 10 : 20;
}

int Scroller::AbsMinHeight() {
   return vertical ? 20 : 10;
}

void Scroller::DropHeldInput() {
   dragging = false;
}

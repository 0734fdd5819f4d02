#include "widgets/Camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/resources/BitmapHandler.h"
#include "core/BitmapUtility.h"
#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "core/Saturate.h"

Camera::Camera(std::string name, int type, BITMAP* bmp, Rectangle view_area, Rectangle position,
               unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     draw_type(type) {
   SetView(bmp, view_area);
}

Camera::Camera(std::string name)
   : WidgetBase(std::move(name)) {}

void Camera::SetView(BITMAP* bmp, Rectangle view_area) {
   view_bitmap = bmp;
   SetViewArea(view_area);
}

void Camera::SetViewArea(Rectangle r) {
   int w = std::max(r.w, 1);
   int h = std::max(r.h, 1);
   if (view_bitmap) {
      w = std::min(view_bitmap->w, w);
      h = std::min(view_bitmap->h, h);
   }
   // A container that takes a new size or depth hands the view back where
   // it stands: a move under way must still arrive where it was going, not
   // where the re-layout caught it. A view placed anywhere else stays there.
   const bool relayout = move_duration > 0.0 && r.x == view.x && r.y == view.y;
   view.SetDimensions(w, h);
   if (relayout) {
      ContinueMove();
   } else {
      move_duration = 0.0;
      SetDestination(r.x, r.y);
      SetViewPos(dest_x, dest_y);
   }
   SetBgRedrawFlag();
}

// Compared against the size left beside the view, never as x + view.w: a
// position near INT_MAX would overflow the sum.
int Camera::KeptOnBitmapX(int x) const {
   return std::min(std::max(x, 0), view_bitmap->w - view.w);
}

int Camera::KeptOnBitmapY(int y) const {
   return std::min(std::max(y, 0), view_bitmap->h - view.h);
}

void Camera::SetDestination(int x, int y) {
   // Without a bitmap there is nothing to keep the view inside.
   if (view_bitmap) {
      x = KeptOnBitmapX(x);
      y = KeptOnBitmapY(y);
   }
   dest_x = x;
   dest_y = y;
}

void Camera::SetViewPos(int x, int y) {
   // Programs pass positions of their own (a scroll bar's value, a point to
   // look at): the view is kept on the bitmap as its destination is, so
   // that nothing drawn from it, nor a sub-bitmap made of it, reaches past
   // the bitmap's edges.
   if (view_bitmap) {
      x = KeptOnBitmapX(x);
      y = KeptOnBitmapY(y);
   }
   view.SetPos(x, y);
   QueueUserMessage(WidgetMsg(this, TOPIC_CAMERA, CAMERA_VIEW_MOVED));
   SetRedrawFlag();
}

void Camera::SetDrawType(int type) {
   draw_type = type;
   SetBgRedrawFlag();
}

void Camera::SetBlenderType(int type) {
   blender_type = type;
   SetRedrawFlag();
}

void Camera::SetRedrawFlag() {
   // Whatever lies behind a see-through camera must be repainted first.
   if (draw_type != SOLID) {
      SetBgRedrawFlag();
   } else {
      WidgetBase::SetRedrawFlag();
   }
}

// A camera draws with no colour: colour changes ask for no redraw.
void Camera::SetColors(const WidgetColorset& colors) {
   wc = colors;
   wcols = &wc;
}

void Camera::UseColorset(WidgetColorset* colorset) {
   if (colorset) {
      wcols = colorset;
   }
}

void Camera::UseWidgetColorset() {
   wcols = &wc;
}

void Camera::StartMove(int x, int y, double secs, bool decelerate) {
   SetDestination(x, y);
   move_slows = decelerate;
   PlanMoveFromView(secs);
}

void Camera::PlanMoveFromView(double secs) {
   start_x = view.x;
   start_y = view.y;
   if (PlanTimedMoves(dest_x - start_x, dest_y - start_y, secs, move_slows, &vx, &ax, &vy, &ay)) {
      move_duration = secs;
      move_time = 0.0;
      return;
   }
   // No time, or too little: no frame could show a step of the move, and
   // infinite or NaN speeds would give the view an undefined place. The
   // view moves at once.
   SetViewPos(dest_x, dest_y);
   move_duration = 0.0;
   QueueUserMessage(WidgetMsg(this, TOPIC_CAMERA, CAMERA_VIEW_DEST_REACHED));
}

// The destination and the view are kept on the bitmap for the view's new
// size, and the way left is planned from the view's place over the time
// left. A slowing move planned again part way sets off at the speed it had
// reached, so the glide looks the same.
void Camera::ContinueMove() {
   const double left = move_duration - move_time;
   SetDestination(dest_x, dest_y);
   SetViewPos(view.x, view.y);
   PlanMoveFromView(left);
}

void Camera::PlanTimedMove(double distance, double secs, bool decelerate, double* speed, double* accel) {
   if (decelerate) {
      *speed = 2.0 * distance / secs;
      *accel = -2.0 * distance / (secs * secs);
   } else {
      *speed = distance / secs;
      *accel = 0.0;
   }
}

bool Camera::PlanTimedMoves(double dx, double dy, double secs, bool decelerate, double* speed_x, double* accel_x,
                            double* speed_y, double* accel_y) {
   if (!(secs > 0.0)) {
      return false;
   }
   // A time so short that its square is 0, say, gives infinite speeds.
   double sx = 0.0, ax = 0.0, sy = 0.0, ay = 0.0;
   PlanTimedMove(dx, secs, decelerate, &sx, &ax);
   PlanTimedMove(dy, secs, decelerate, &sy, &ay);
   if (!std::isfinite(sx) || !std::isfinite(ax) || !std::isfinite(sy) || !std::isfinite(ay)) {
      return false;
   }
   *speed_x = sx;
   *accel_x = ax;
   *speed_y = sy;
   *accel_y = ay;
   return true;
}

void Camera::AccMoveViewTo(int x, int y, double secs) { StartMove(x, y, secs, true); }

// A view corner worked out from a caller's offset: a sum past the int range
// would be undefined, and the corner is kept on the bitmap afterwards anyway,
// so it stops at the range's end.
void Camera::AccMoveViewCenterTo(int x, int y, double secs) {
   AccMoveViewTo(SaturateToInt(static_cast<long long>(x) - view.w / 2),
                 SaturateToInt(static_cast<long long>(y) - view.h / 2), secs);
}

void Camera::AccMoveViewBy(int dx, int dy, double secs) {
   AccMoveViewTo(SaturateToInt(static_cast<long long>(view.x) + dx),
                 SaturateToInt(static_cast<long long>(view.y) + dy), secs);
}

void Camera::MoveViewTo(int x, int y, double secs) { StartMove(x, y, secs, false); }

void Camera::MoveViewCenterTo(int x, int y, double secs) {
   MoveViewTo(SaturateToInt(static_cast<long long>(x) - view.w / 2),
              SaturateToInt(static_cast<long long>(y) - view.h / 2), secs);
}

void Camera::MoveViewBy(int dx, int dy, double secs) {
   MoveViewTo(SaturateToInt(static_cast<long long>(view.x) + dx),
              SaturateToInt(static_cast<long long>(view.y) + dy), secs);
}

void Camera::UpdateViewMove() {
   if (move_duration <= 0.0) {
      return;
   }
   // A time that is not a number ends the move rather than place the view
   // nowhere.
   if (!(move_time < move_duration)) {
      SetViewPos(dest_x, dest_y);
      QueueUserMessage(WidgetMsg(this, TOPIC_CAMERA, CAMERA_VIEW_DEST_REACHED));
      move_duration = 0.0;
      return;
   }
   const double t = move_time;
   const int x = static_cast<int>(start_x + vx * t + ax * t * t / 2.0);
   const int y = static_cast<int>(start_y + vy * t + ay * t * t / 2.0);
   SetViewPos(x, y);
}

WidgetMsg Camera::Update(double tsec) {
   // Time only goes forward: a negative or NaN tick adds nothing.
   move_time += tsec > 0.0 ? tsec : 0.0;
   UpdateViewMove();
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg Camera::CheckInputs(int msx, int msy) {
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   if (area.Contains(msx, msy)) {
      if (Input(INPUT_MOUSE, INPUT_PRESS, 0) && takes_focus) {
         return WidgetMsg(this, TOPIC_DIALOG, DIALOG_TAKE_FOCUS | DIALOG_INPUT_USED);
      }
      if (middle_drag && Input(INPUT_MOUSE, INPUT_PRESS, 2)) {
         StartDrag();
         return WidgetMsg(this, TOPIC_DIALOG, DIALOG_TAKE_FOCUS | DIALOG_INPUT_USED);
      }
   }
   if (dragging && Input(INPUT_MOUSE, INPUT_HELD, 2)) {
      DragView();
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_INPUT_USED);
   }
   if (Input(INPUT_MOUSE, INPUT_RELEASE, 2)) {
      dragging = false;
   }
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

// The drag and the move would each place the view every frame, and the move
// would end by jumping to wherever the drag last put it: the user's hand wins,
// and the abandoned move reports no arrival.
void Camera::StartDrag() {
   // Only a mode set while this drag is held ends it; one set after this
   // frame read the pointer counts as such (the watch sees it again at the
   // next read), since the drag starts from the place read before it.
   mode_watch.Changed();
   move_duration = 0.0;
   dragging = true;
   drag_mouse_x = mouse_state_x;
   drag_mouse_y = mouse_state_y;
   drag_view_x = view.x;
   drag_view_y = view.y;
   drag_placed_x = view.x;
   drag_placed_y = view.y;
   drag_seen_mouse_x = mouse_state_x;
   drag_seen_mouse_y = mouse_state_y;
}

// A view placed by anything but the drag while it is held (the program,
// a new picture, a zoom) is where the drag goes on from: measured from its
// old start, the next frame would put the view back where the pointer had
// dragged it, undoing the placement with no move of the hand.
void Camera::DragView() {
   if (mode_watch.Changed()) {
      DropHeldInput();
      return;
   }
   if (view.x != drag_placed_x || view.y != drag_placed_y) {
      drag_view_x = view.x;
      drag_view_y = view.y;
      drag_mouse_x = drag_seen_mouse_x;
      drag_mouse_y = drag_seen_mouse_y;
   }
   // The pointer may have crossed the whole int range since the press:
   // the corner is worked out in 64 bits and kept on the picture anyway.
   SetDestination(SaturateToInt(static_cast<long long>(drag_view_x) - mouse_state_x + drag_mouse_x),
                  SaturateToInt(static_cast<long long>(drag_view_y) - mouse_state_y + drag_mouse_y));
   SetViewPos(dest_x, dest_y);
   drag_placed_x = view.x;
   drag_placed_y = view.y;
   drag_seen_mouse_x = mouse_state_x;
   drag_seen_mouse_y = mouse_state_y;
}

bool Camera::AcceptsFocus() { return false; }

void Camera::DisplayOn(BITMAP* bmp, int x, int y) {
   if (view_bitmap && bmp && (flags & VISIBLE)) {
      DrawCentred(bmp, x, y, [&](int tx, int ty) {
         switch (draw_type) {
         case SOLID:
            blit(view_bitmap, bmp, view.x, view.y, tx, ty, view.w, view.h);
            break;
         case TRANSPARENT:
            // The picture may be of another depth than the target (kept
            // across a mode change), which masked_blit reads as garbage.
            MaskedBlitAnyDepth(view_bitmap, bmp, view.x, view.y, tx, ty, view.w, view.h);
            break;
         case TRANSLUCENT:
            if (blender_type != 0 && blender_type != 1) {
               break;
            }
            // The alpha blits read their source as 32-bit pixels with an
            // alpha byte, and drew nothing of a picture of another depth.
            // Such a picture has no alpha: it is opaque but for its mask.
            if (bitmap_color_depth(view_bitmap) != 32) {
               MaskedBlitAnyDepth(view_bitmap, bmp, view.x, view.y, tx, ty, view.w, view.h);
            } else if (blender_type == 0) {
               AlphaBlit(view_bitmap, bmp, view.x, view.y, tx, ty, view.w, view.h);
            } else {
               AlphaBlit32(view_bitmap, bmp, view.x, view.y, tx, ty, view.w, view.h);
            }
            break;
         default:
            break;
         }
      });
   }
   ClearRedrawFlag();
}

void Camera::DropHeldInput() {
   dragging = false;
}

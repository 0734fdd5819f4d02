#ifndef WIDGETS_CAMERA_H
#define WIDGETS_CAMERA_H

#include <string>

#include "core/input/ModeChangeWatch.h"
#include "core/resources/BitmapHandler.h"
#include "widgets/WidgetBase.h"

// Shows the view, a rectangular part of a larger bitmap (not owned), centred
// in its own area, and moves the view: at once, in a timed move (slowing to a
// stop or at constant speed) or by a middle-button drag.
//
// A camera takes no keys, so it is no TAB stop and never holds the focus:
// what moves its view for a keyboard user (a scroll bar beside it, the
// program) has the focus instead. A left press over it still asks for the
// focus when `takes_focus` is set; the container refuses, and the focus stays
// where it was.
class Camera : public WidgetBase {
public:
   BITMAP* view_bitmap = nullptr;
   Rectangle view = Rectangle(0, 0, 0, 0);
   double start_x = 0.0;
   double start_y = 0.0;
   int dest_x = 0;
   int dest_y = 0;
   double vx = 0.0;
   double vy = 0.0;
   double ax = 0.0;
   double ay = 0.0;
   double move_time = 0.0;
   double move_duration = 0.0;
   int drag_mouse_x = 0;
   int drag_mouse_y = 0;
   int drag_view_x = 0;
   int drag_view_y = 0;
   bool dragging = false;
   bool middle_drag = true;
   bool takes_focus = true;
   int draw_type = SOLID;
   int blender_type = 0;

   Camera(std::string name, int draw_type, BITMAP* bmp, Rectangle view_area, Rectangle position,
          unsigned int flags);
   explicit Camera(std::string name);

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetRedrawFlag() override;
   void DropHeldInput() override;
   bool AcceptsFocus() override;

   virtual void SetDestination(int x, int y);
   virtual void SetViewPos(int x, int y);
   virtual void SetView(BITMAP* bmp, Rectangle view_area);
   // Given the view's own place (a container re-laid out), a running move
   // goes on to its destination; given any other, the view stays there and
   // the move ends without reporting an arrival.
   virtual void SetViewArea(Rectangle r);
   virtual void SetDrawType(int type);
   virtual void SetBlenderType(int type);

   void AllowMiddleMouseButtonDrag(bool allow) { middle_drag = allow; }
   void SetTakesFocus(bool takes) { takes_focus = takes; }

   // Timed moves: slowing to a stop (Acc) or at constant speed, over secs
   // seconds of Update. A time that is not positive (NaN included), or too
   // short for the move's speed to be a double, moves at once; an infinite
   // one never gets under way. Update ignores negative and NaN ticks.
   void AccMoveViewTo(int x, int y, double secs);
   void AccMoveViewCenterTo(int x, int y, double secs);
   void AccMoveViewBy(int dx, int dy, double secs);
   void MoveViewTo(int x, int y, double secs);
   void MoveViewCenterTo(int x, int y, double secs);
   void MoveViewBy(int dx, int dy, double secs);
   void UpdateViewMove();

protected:
   // Where the view lands centred in the area (negative when the view is
   // larger).
   int CenterOffsetX() const { return (area.w - view.w) / 2; }
   int CenterOffsetY() const { return (area.h - view.h) / 2; }

   // Calls draw(tx, ty) with bmp clipped to the area moved by (x, y), where
   // (tx, ty) is the view's top-left centred in it; the bitmap's own clip
   // comes back after.
   template <typename Draw>
   void DrawCentred(BITMAP* bmp, int x, int y, Draw draw) const {
      Rectangle r = area;
      r.MoveBy(x, y);
      ClipScope clip(bmp, r);
      draw(r.x + CenterOffsetX(), r.y + CenterOffsetY());
   }

   // The start speed and the acceleration that cover distance in secs
   // (secs > 0): a steady speed, or slowing down to rest at the end.
   static void PlanTimedMove(double distance, double secs, bool decelerate, double* speed, double* accel);
   // Both axes of a timed move of (dx, dy), written only when the move can
   // run: false, with nothing written, when secs is not positive (NaN
   // included) or so short that a speed or acceleration is no finite
   // double; such a move is made at once.
   static bool PlanTimedMoves(double dx, double dy, double secs, bool decelerate, double* speed_x,
                              double* accel_x, double* speed_y, double* accel_y);

   // A middle-button drag begins from the view's place and the mouse's; a
   // running move ends.
   void StartDrag();
   // One frame of a held drag: the view follows the pointer from the drag's
   // start.
   void DragView();

private:
   // A drag that spanned a mode change would move by the pointer's jump to
   // the new window's centre, so the change ends it.
   ModeChangeWatch mode_watch;
   // Whether the running move slows to a stop (else it keeps its speed).
   bool move_slows = false;
   // Where the drag's last frame left the view, and the pointer then.
   int drag_placed_x = 0;
   int drag_placed_y = 0;
   int drag_seen_mouse_x = 0;
   int drag_seen_mouse_y = 0;

   void StartMove(int x, int y, double secs, bool decelerate);
   // Plans the way from the view's place to the destination over secs; a
   // time it cannot run over moves the view at once.
   void PlanMoveFromView(double secs);
   // The rest of a running move, planned again after the view took a new
   // size or bitmap.
   void ContinueMove();
   // A corner coordinate moved so that the view lies on the bitmap: raised
   // to 0, then lowered to the bitmap's size less the view's (negative when
   // the view is the larger). Needs a bitmap.
   int KeptOnBitmapX(int x) const;
   int KeptOnBitmapY(int y) const;
};

#endif

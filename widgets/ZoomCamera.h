#ifndef WIDGETS_ZOOMCAMERA_H
#define WIDGETS_ZOOMCAMERA_H

#include <string>

#include "widgets/Camera.h"

// A camera that zooms: the view is made smaller (zoom in) or larger (zoom
// out), at once or over time, and is stretched onto the display rectangle
// inside the widget's area. Zoom levels are hundredths of a power of two:
// level 100 shows the bitmap twice as large as level 0. The wheel zooms
// around the focus, a left click zooms in and a right click out around the
// clicked point (repeating every frame once held for half a second, for a
// press that began on the display), and the middle button drags the view.
//
// Messages: every move of the view, whatever its cause, sends the camera's
// CAMERA_VIEW_MOVED on TOPIC_CAMERA. On TOPIC_ZOOM_CAMERA:
// - a click zoom (each press, and each repeat of a held one) and
//   SetZoomCenter send CAMERA_ZOOM_DEST_REACHED;
// - a timed zoom (AccZoomViewTo, AccZoomViewBy, ZoomViewTo, ZoomViewBy)
//   sends CAMERA_ZOOM_CHANGED at each step of Update and
//   CAMERA_ZOOM_DEST_REACHED at its end; given no time (zero, negative or
//   NaN, or too little for the zoom's speed to be a double), only the
//   latter, at once. An infinite time never gets under way, and Update
//   ignores negative and NaN ticks, as for the camera's timed moves.
// The wheel, SetZoomLevel, ChangeZoomLevel, SetZoomFactor and
// ChangeZoomFactor send no zoom message, only CAMERA_VIEW_MOVED: a program
// that follows the zoom listens for that one as well. SetViewDimensions and
// SetMinViewDimensions send nothing.
class ZoomCamera : public Camera {
public:
   int center_x = 0;
   int center_y = 0;
   int focus_x = 0;
   int focus_y = 0;
   Rectangle display;
   double zoom_start_w = 0.0;
   double zoom_start_h = 0.0;
   int target_w = 0;
   int target_h = 0;
   double zoom_vw = 0.0;
   double zoom_vh = 0.0;
   double zoom_aw = 0.0;
   double zoom_ah = 0.0;
   double zoom_time = 0.0;
   double zoom_duration = 0.0;
   int stretch_mode = 0;
   int min_view_w = 1;
   int min_view_h = 1;
   int zoom_level = 0;
   int zoom_rate = 20;
   double zoom_factor = 1.0;

   // bmp must not be null.
   ZoomCamera(std::string name, int stretch_mode, BITMAP* bmp, Rectangle view_area, Rectangle position,
              unsigned int flags);

   void SetTargetViewDimensions(int w, int h);
   void SetViewDimensions(int w, int h);
   // -1 for a coordinate keeps the current centre's.
   void SetZoomCenter(int x, int y);
   void AccZoomViewTo(int w, int h, double secs, int fx, int fy);
   void AccZoomViewBy(int dw, int dh, double secs, int fx, int fy);
   void ZoomViewTo(int w, int h, double secs, int fx, int fy);
   void ZoomViewBy(int dw, int dh, double secs, int fx, int fy);
   void SetZoomLevel(int level);
   void ChangeZoomLevel(int delta);
   void SetZoomFactor(double factor);
   void ChangeZoomFactor(double delta);
   void SetZoomRate(int rate);
   void SetMinViewDimensions(int w, int h);
   void SetStretchMode(int mode);
   void SetDisplayArea(int x, int y, int w, int h);
   void SetDisplayArea(const Rectangle& r);
   void SetDisplayDimensions(int w, int h);
   void SetDisplayPos(int x, int y);
   void UpdateZoom();

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetViewPos(int x, int y) override;
   // Also forgets the presses that repeat a click zoom while held.
   void DropHeldInput() override;

private:
   // Whether the left (0) and right (1) buttons' presses, still held, began
   // on the display: only those repeat the click zoom.
   bool pressed_here[2] = {false, false};

   void StartZoom(int w, int h, double secs, int fx, int fy, bool decelerate);
   // Level and factor of the current view.
   void RecomputeZoom();
   // The view of size (w, h) centred on the focus, as far as the bitmap allows.
   void CenterOnFocus(int w, int h);
   // The view sized for zoom_factor, centred on the focus; ends a timed zoom.
   void ApplyZoomFactor();
   void Send(int message);
   // Drops the record of a press once its button is up.
   void ForgetEndedPresses();
   // A click zoom with button in this frame: its press, or its press on the
   // display held for half a second or more.
   bool ClickZooms(int button) const;
   // Stretches the part (sx, sy, sw, sh) of the picture, which lies on it,
   // onto (dx, dy, dw, dh) of bmp by the stretch mode, whatever the depths.
   void StretchPart(BITMAP* bmp, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);
};

#endif

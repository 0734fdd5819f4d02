#ifndef WIDGETS_SBCAMERA_H
#define WIDGETS_SBCAMERA_H

#include <string>

#include "widgets/Camera.h"

// A camera that keeps a sub-bitmap of its view and draws that.
class SBCamera : public Camera {
public:
   BITMAP* subview = nullptr;
   int sb_draw_type;

   SBCamera(std::string name, BITMAP* bmp, int draw_type, Rectangle view_area, Rectangle position,
            unsigned int flags);
   SBCamera(std::string name, int draw_type);
   ~SBCamera() override;

   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetViewPos(int x, int y) override;
   void SetDrawType(int type) override;

   void FreeSubBitmap();
};

#endif

/*
 * Builds either a ZoomCamera or a plain Camera over the same picture and area, both showing a 100
 * by 50 view, so one test covers both.
 */
#include "support/Cameras.h"

#include "widgets/ZoomCamera.h"

std::unique_ptr<Camera> MakeCamera(bool zooms, BITMAP* pic, const Rectangle& area) {
   if (zooms) {
      return std::make_unique<ZoomCamera>("zoom", 0, pic, area, Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
   }
   return std::make_unique<Camera>("cam", SOLID, pic, area, Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
}

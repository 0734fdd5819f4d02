#ifndef VIEWS_SCALEDANIMATION_H
#define VIEWS_SCALEDANIMATION_H

#include <string>

#include "core/Rectangle.h"
#include "views/AnimationWidget.h"

// An animation whose frames are drawn turned and scaled about a centre: the
// ways of giving its frames a size, a size that follows a motion, and a fit
// between two points. Each form here covers all frames, one frame or a
// range [first, end); the class that draws decides what a size means for a
// frame (SetScaleRangeForSize, RunSizeMotion, SetFitCornerRange).
class ScaledAnimation : public AnimationWidget {
public:
   // The scale that makes a frame width (height) pixels wide (high).
   void SetAllScalesForWidth(int width);
   void SetAllScalesForHeight(int height);
   void SetScaleForWidth(int width, int frame);
   void SetScaleForHeight(int height, int frame);
   void SetScaleRangeForWidth(int width, int first, int end);
   void SetScaleRangeForHeight(int height, int first, int end);

   // A size following a motion, stored as a scale (never negative).
   void SetWidthMotion(double size, double velocity, double acceleration, int first, int end);
   void SetHeightMotion(double size, double velocity, double acceleration, int first, int end);

   // Position, rotation and scale that put a corner of the frame on (x, y)
   // with its centre at (cx, cy); the between forms centre it between the
   // two points. An unknown corner changes nothing. An override of
   // SetFitCornerRange clamps its range as every frame setter does.
   void SetAllFitCorner(int corner, int x, int y, int cx, int cy);
   void SetAllFitBetween(int corner, int x1, int y1, int x2, int y2);
   void SetFitCorner(int corner, int x, int y, int cx, int cy, int frame);
   void SetFitBetween(int corner, int x1, int y1, int x2, int y2, int frame);
   virtual void SetFitCornerRange(int corner, int x, int y, int cx, int cy, int first, int end) = 0;
   void SetFitBetweenRange(int corner, int x1, int y1, int x2, int y2, int first, int end);

protected:
   using AnimationWidget::AnimationWidget;

   // What a fit writes in every frame it covers.
   static const unsigned int FIT_FRAMES = FRAME_POSITIONS | FRAME_ROTATION | FRAME_SCALE;

   // Called with frames that exist only (the forms above clamp them).
   // width: the size is a width, else a height.
   virtual void SetScaleRangeForSize(int size, bool width, int first, int end) = 0;
   virtual void RunSizeMotion(bool width, double size, double velocity, double acceleration, int first,
                              int end) = 0;
};

#endif

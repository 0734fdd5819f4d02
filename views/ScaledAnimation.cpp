#include "views/ScaledAnimation.h"

#include "views/FrameMath.h"

void ScaledAnimation::SetAllScalesForWidth(int width) {
   SetScaleRangeForSize(width, true, 0, numframes);
}
void ScaledAnimation::SetAllScalesForHeight(int height) {
   SetScaleRangeForSize(height, false, 0, numframes);
}
void ScaledAnimation::SetScaleForWidth(int width, int frame) {
   SetScaleRangeForSize(width, true, frame, frame + 1);
}
void ScaledAnimation::SetScaleForHeight(int height, int frame) {
   SetScaleRangeForSize(height, false, frame, frame + 1);
}
void ScaledAnimation::SetScaleRangeForWidth(int width, int first, int end) {
   SetScaleRangeForSize(width, true, first, end);
}
void ScaledAnimation::SetScaleRangeForHeight(int height, int first, int end) {
   SetScaleRangeForSize(height, false, first, end);
}

void ScaledAnimation::SetWidthMotion(double size, double velocity, double acceleration, int first, int end) {
   RunSizeMotion(true, size, velocity, acceleration, first, end);
}

void ScaledAnimation::SetHeightMotion(double size, double velocity, double acceleration, int first, int end) {
   RunSizeMotion(false, size, velocity, acceleration, first, end);
}

void ScaledAnimation::SetFitBetweenRange(int corner, int x1, int y1, int x2, int y2, int first, int end) {
   SetFitCornerRange(corner, x1, y1, TruncToInt((static_cast<double>(x1) + x2) / 2),
                     TruncToInt((static_cast<double>(y1) + y2) / 2), first, end);
}

void ScaledAnimation::SetAllFitCorner(int corner, int x, int y, int cx, int cy) {
   SetFitCornerRange(corner, x, y, cx, cy, 0, numframes);
}
void ScaledAnimation::SetAllFitBetween(int corner, int x1, int y1, int x2, int y2) {
   SetFitBetweenRange(corner, x1, y1, x2, y2, 0, numframes);
}
void ScaledAnimation::SetFitCorner(int corner, int x, int y, int cx, int cy, int frame) {
   SetFitCornerRange(corner, x, y, cx, cy, frame, frame + 1);
}
void ScaledAnimation::SetFitBetween(int corner, int x1, int y1, int x2, int y2, int frame) {
   SetFitBetweenRange(corner, x1, y1, x2, y2, frame, frame + 1);
}

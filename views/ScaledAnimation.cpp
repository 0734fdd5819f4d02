/*
 * Forwards each all-frame, one-frame and range form of sizing and fitting to the derived class's
 * range forms, after turning the frames asked for into a span of frames that exist. ExistingFrame
 * and ExistingFrames are given the frame arrays that the derived form writes: FRAME_SCALE for
 * sizes and motions, FIT_FRAMES for fits. The all-frame forms pass [0, numframes) on to a range
 * form, so the clamping happens there, or, for SetFitCornerRange, in its override.
 */
#include "views/ScaledAnimation.h"

#include "views/FrameMath.h"

// The frames are clamped here, before the class's own form runs: those
// forms write their frames without looking.

void ScaledAnimation::SetAllScalesForWidth(int width) {
   SetScaleRangeForWidth(width, 0, numframes);
}
void ScaledAnimation::SetAllScalesForHeight(int height) {
   SetScaleRangeForHeight(height, 0, numframes);
}
void ScaledAnimation::SetScaleForWidth(int width, int frame) {
   const FrameSpan one = ExistingFrame(frame, FRAME_SCALE);
   SetScaleRangeForSize(width, true, one.first, one.end);
}
void ScaledAnimation::SetScaleForHeight(int height, int frame) {
   const FrameSpan one = ExistingFrame(frame, FRAME_SCALE);
   SetScaleRangeForSize(height, false, one.first, one.end);
}
void ScaledAnimation::SetScaleRangeForWidth(int width, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_SCALE);
   SetScaleRangeForSize(width, true, span.first, span.end);
}
void ScaledAnimation::SetScaleRangeForHeight(int height, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_SCALE);
   SetScaleRangeForSize(height, false, span.first, span.end);
}

// Only the span is clamped; size, velocity and acceleration go through unchanged for the derived
// class to turn into scales.
void ScaledAnimation::SetWidthMotion(double size, double velocity, double acceleration, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_SCALE);
   RunSizeMotion(true, size, velocity, acceleration, span.first, span.end);
}

void ScaledAnimation::SetHeightMotion(double size, double velocity, double acceleration, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FRAME_SCALE);
   RunSizeMotion(false, size, velocity, acceleration, span.first, span.end);
}

void ScaledAnimation::SetFitBetweenRange(int corner, int x1, int y1, int x2, int y2, int first, int end) {
   const FrameSpan span = ExistingFrames(first, end, FIT_FRAMES);
   // The centre is the midpoint of the two points, summed as doubles so that large coordinates
   // cannot overflow int; for example (2, 4) and (7, 10) give 4.5 and 7, and TruncToInt makes 4.5
   // an int centre x.
   SetFitCornerRange(corner, x1, y1, TruncToInt((static_cast<double>(x1) + x2) / 2),
                     TruncToInt((static_cast<double>(y1) + y2) / 2), span.first, span.end);
}

void ScaledAnimation::SetAllFitCorner(int corner, int x, int y, int cx, int cy) {
   SetFitCornerRange(corner, x, y, cx, cy, 0, numframes);
}
void ScaledAnimation::SetAllFitBetween(int corner, int x1, int y1, int x2, int y2) {
   SetFitBetweenRange(corner, x1, y1, x2, y2, 0, numframes);
}
void ScaledAnimation::SetFitCorner(int corner, int x, int y, int cx, int cy, int frame) {
   const FrameSpan one = ExistingFrame(frame, FIT_FRAMES);
   SetFitCornerRange(corner, x, y, cx, cy, one.first, one.end);
}
void ScaledAnimation::SetFitBetween(int corner, int x1, int y1, int x2, int y2, int frame) {
   const FrameSpan one = ExistingFrame(frame, FIT_FRAMES);
   SetFitBetweenRange(corner, x1, y1, x2, y2, one.first, one.end);
}

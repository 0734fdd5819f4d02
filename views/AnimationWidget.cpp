/*
 * Ties the AnimationBase clock to the WidgetBase calls a container makes. The time and frame
 * setters wrap the base calls and compare frame and loop numbers before and after, so only a real
 * change triggers a redraw or a message. PlaceArea and MoveWithAnchor are the only routes to
 * WidgetBase's area setters.
 */
#include "views/AnimationWidget.h"

#include <utility>

AnimationWidget::AnimationWidget(int loop_mode, unsigned int arrays, std::string name)
   : AnimationBase(loop_mode), WidgetBase(std::move(name)), frame_arrays(arrays) {}

AnimationWidget::AnimationWidget(int loop_mode, unsigned int arrays, std::string name, Rectangle position)
   : AnimationBase(loop_mode), WidgetBase(std::move(name), position, DEFAULT_WIDGET_FLAGS), frame_arrays(arrays) {}

WidgetMsg AnimationWidget::Update(double tsec) {
   if (flags & ENABLED) {
      // Time passes only while enabled, so a disabled animation holds its current frame.
      AdvanceTime(tsec);
   }
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg AnimationWidget::CheckInputs(int /*msx*/, int /*msy*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

bool AnimationWidget::AcceptsFocus() { return false; }

void AnimationWidget::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      // The area holds every frame as last measured; frames moved, turned
      // or given larger pictures since are cut at it, the only place the
      // container repaints.
      Rectangle r = area;
      r.MoveBy(x, y);
      ClipScope clip(bmp, r);
      DrawOn(bmp, x, y);
   }
   // Cleared even when hidden, so a hidden animation stops asking to be drawn.
   ClearRedrawFlag();
}

bool AnimationWidget::Init() {
   CalcDimensions();
   return true;
}

bool AnimationWidget::Ready() {
   return HasFrameArrays(frame_arrays);
}

bool AnimationWidget::Shutdown() {
   return true;
}

void AnimationWidget::SetDrawPos(int /*x*/, int /*y*/) {}
void AnimationWidget::SetDrawDimensions(int /*w*/, int /*h*/) {}
void AnimationWidget::SetArea(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
void AnimationWidget::SetArea(const Rectangle& /*r*/) {}

int AnimationWidget::SetAnimationTime(double t) {
   // These are snapshots taken before the base call, because a change can only be found by
   // comparing against them afterwards.
   const int old_frame = frame_num;
   const int old_loop = loop_num;
   AnimationBase::SetAnimationTime(t);
   if (frame_num != old_frame) {
      SetBgRedrawFlag();
   }
   if (loop_num != old_loop) {
      QueueUserMessage(WidgetMsg(this, TOPIC_ANIMATION, loop_num));
   }
   // Returns the loop number after the change, not whatever the base call returned.
   return loop_num;
}

int AnimationWidget::SetFrameNumber(int frame) {
   const int old_frame = frame_num;
   const int result = AnimationBase::SetFrameNumber(frame);
   if (frame_num != old_frame) {
      SetBgRedrawFlag();
   }
   return result;
}

void AnimationWidget::ReallocateFrames(int numframes, double duration) {
   AllocateFrames(numframes, duration, frame_arrays);
}

void AnimationWidget::PlaceArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
}

void AnimationWidget::MoveWithAnchor(int x, int y) {
   Rectangle moved = Area();
   // The shift uses the old anchor, so it must be computed before SetAnimationPos replaces anim_x
   // and anim_y. Example: area at (100, 50) with anchor (10, 10); a new anchor of (30, 5) moves
   // the area by (20, -5) to (120, 45).
   moved.MoveBy(x - anim_x, y - anim_y);
   WidgetBase::SetArea(moved);
   AnimationBase::SetAnimationPos(x, y);
}

/*
 * Holds animations under state names, shows one at a time and hands drawing, timing and pause
 * calls to that current one. A held animation that is a widget gets this as its parent. It is
 * detached again, by clearing that parent, only once neither the map nor current_anim refers to
 * it, and nothing here deletes it. SetState picks the current animation and copies its area, and
 * QueueUserMessage starts the next queued state when the current one posts its TOPIC_ANIMATION
 * message with -1.
 */
#include "views/StateAnimation.h"

#include <algorithm>
#include <utility>

StateAnimation::StateAnimation(std::string name)
   : WidgetBase(std::move(name)), anim_map(), current_anim(nullptr), state_queue() {}

StateAnimation::~StateAnimation() {
   state_queue.clear();
   // The current animation and the map are moved out before releasing, since ReleaseIfUnheld keeps
   // any animation still current or still mapped; with both emptied, each held widget gets
   // detached.
   AnimationBase* current = current_anim;
   current_anim = nullptr;
   std::map<std::string, AnimationBase*> held;
   held.swap(anim_map);
   for (auto& entry : held) {
      ReleaseIfUnheld(entry.second);
   }
   ReleaseIfUnheld(current);
}

WidgetBase* StateAnimation::WidgetOf(AnimationBase* anim) {
   return anim ? dynamic_cast<WidgetBase*>(anim) : nullptr;
}

void StateAnimation::ReleaseIfUnheld(AnimationBase* anim) {
   WidgetBase* widget = WidgetOf(anim);
   // An animation listed under two names stays attached until the last of them is replaced.
   if (!widget || widget->parent != this || anim == current_anim) {
      return;
   }
   for (const auto& entry : anim_map) {
      if (entry.second == anim) {
         return;
      }
   }
   widget->parent = nullptr;
}

void StateAnimation::AddAnimation(std::string name, AnimationBase* anim) {
   // The slot is overwritten before the earlier animation is released, so the scan in
   // ReleaseIfUnheld no longer finds it under this name.
   AnimationBase*& slot = anim_map[std::move(name)];
   AnimationBase* earlier = slot;
   slot = anim;
   if (WidgetBase* widget = WidgetOf(anim)) {
      widget->parent = this;
   }
   if (earlier != anim) {
      ReleaseIfUnheld(earlier);
   }
}

void StateAnimation::SetState(std::string name) {
   auto found = anim_map.find(name);
   if (found == anim_map.end()) {
      return;
   }
   AnimationBase* previous = current_anim;
   current_anim = found->second;
   if (previous != current_anim) {
      ReleaseIfUnheld(previous);
   }
   // The state asked for restarts at time 0, even when it is already current.
   if (current_anim) {
      current_anim->SetAnimationTime(0.0);
   }
   WidgetBase* widget = WidgetOf(current_anim);
   // Goes through WidgetBase::SetArea because this class's own SetArea does nothing; an animation
   // that is no widget, or none, leaves a 1 by 1 area.
   WidgetBase::SetArea(widget ? widget->Area() : Rectangle(0, 0, 1, 1));
}

void StateAnimation::QueueState(std::string name) {
   // Unknown names are dropped at once, so the queue only ever gets names known when queued.
   if (anim_map.count(name)) {
      state_queue.push_back(std::move(name));
   }
}

void StateAnimation::ClearQueue() {
   state_queue.clear();
}

void StateAnimation::FreeAnimations() {
   for (auto& entry : anim_map) {
      if (entry.second) {
         entry.second->FreeAnimation();
      }
   }
}

void StateAnimation::DrawOn(BITMAP* bmp, int x, int y) {
   if (current_anim) {
      current_anim->DrawOn(bmp, x, y);
   }
}

int StateAnimation::AdvanceTime(double dt) {
   return current_anim ? current_anim->AdvanceTime(dt) : -1;
}

int StateAnimation::SetAnimationTime(double t) {
   return current_anim ? current_anim->SetAnimationTime(t) : -1;
}

int StateAnimation::SetFrameNumber(int frame) {
   return current_anim ? current_anim->SetFrameNumber(frame) : -1;
}

int StateAnimation::FrameNumber() const { return current_anim ? current_anim->frame_num : -1; }
int StateAnimation::LoopNumber() const { return current_anim ? current_anim->loop_num : -1; }
double StateAnimation::AnimationTime() const { return current_anim ? current_anim->anim_time : 0.0; }
double StateAnimation::FramesPerSecond() const { return current_anim ? current_anim->fps : 0.0; }

double StateAnimation::SecondsPerFrame() const {
   // An fps of 0 or less gives 0 rather than a division by zero.
   return current_anim && current_anim->fps > 0.0 ? 1.0 / current_anim->fps : 0.0;
}

double StateAnimation::TimeBetweenFrames(int frame1, int frame2) const {
   return current_anim ? current_anim->TimeBetweenFrames(frame1, frame2) : 0.0;
}

void StateAnimation::SetSpeed(double speed) {
   if (current_anim) current_anim->SetSpeed(speed);
}

void StateAnimation::Pause() {
   if (current_anim) current_anim->paused = true;
}

void StateAnimation::Resume() {
   if (current_anim) current_anim->paused = false;
}

void StateAnimation::TogglePause() {
   if (current_anim) current_anim->paused = !current_anim->paused;
}

WidgetMsg StateAnimation::Update(double tsec) {
   if (current_anim) {
      current_anim->AdvanceTime(tsec);
   }
   // Time only advances the current animation; the reply is always DIALOG_OKAY.
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg StateAnimation::CheckInputs(int /*msx*/, int /*msy*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

bool StateAnimation::AcceptsFocus() { return false; }

void StateAnimation::DisplayOn(BITMAP* bmp, int x, int y) {
   if (current_anim && (flags & VISIBLE)) {
      // Cut at the area taken from the animation when its state was set:
      // the container repaints nothing else.
      Rectangle r = area;
      r.MoveBy(x, y);
      ClipScope clip(bmp, r);
      current_anim->DrawOn(bmp, x, y);
   }
   // The held animation is drawn here, never through its own DisplayOn: its
   // redraw request must be cleared here too, or it would stay set and its
   // next frame change would no longer reach this widget.
   if (WidgetBase* widget = WidgetOf(current_anim)) {
      widget->ClearRedrawFlag();
   }
   ClearRedrawFlag();
}

bool StateAnimation::ForEachHeld(bool (WidgetBase::*operation)()) {
   bool all = true;
   // Every map entry is visited even after a failure, and an animation under two names gets the
   // call twice; a current animation no longer in the map is skipped.
   for (auto& entry : anim_map) {
      if (WidgetBase* widget = WidgetOf(entry.second)) {
         if (!(widget->*operation)()) {
            all = false;
         }
      }
   }
   return all;
}

std::vector<WidgetBase*> StateAnimation::DistinctHeldWidgets() const {
   std::vector<WidgetBase*> widgets;
   auto add = [&widgets](AnimationBase* anim) {
      WidgetBase* widget = WidgetOf(anim);
      if (widget && std::find(widgets.begin(), widgets.end(), widget) == widgets.end()) {
         widgets.push_back(widget);
      }
   };
   for (const auto& entry : anim_map) {
      add(entry.second);
   }
   // Unlike ForEachHeld, this counts each widget once and also includes a current animation that
   // was replaced in the map.
   add(current_anim);
   return widgets;
}

bool StateAnimation::SetColorDepth(int color_depth) {
   bool ok = WidgetBase::SetColorDepth(color_depth);
   for (WidgetBase* widget : DistinctHeldWidgets()) {
      if (!widget->SetColorDepth(color_depth)) {
         ok = false;
      }
   }
   return ok;
}

bool StateAnimation::Init() { return ForEachHeld(&WidgetBase::Init); }
bool StateAnimation::Ready() { return ForEachHeld(&WidgetBase::Ready); }
bool StateAnimation::Shutdown() { return ForEachHeld(&WidgetBase::Shutdown); }

void StateAnimation::QueueUserMessage(const WidgetMsg& msg) {
   WidgetBase* current = WidgetOf(current_anim);
   if (current && msg == WidgetMsg(current, TOPIC_ANIMATION, -1)) {
      if (!state_queue.empty()) {
         // Taken off the queue before starting it, so that whatever starting
         // it posts sees the queue as it now stands.
         std::string next = state_queue.front();
         state_queue.pop_front();
         SetState(next);
      } else {
         // Posted through this same method, where it matches no message of the current animation
         // and so goes straight to the base queue, ahead of msg.
         QueueUserMessage(WidgetMsg(this, TOPIC_STATE_ANIMATION, -1));
      }
   }
   // The animation's own message is passed on after the state change or the state message.
   WidgetBase::QueueUserMessage(msg);
}

// Position and size follow the current state only, set in SetState; the container cannot move or
// resize this widget.
void StateAnimation::SetDrawPos(int /*x*/, int /*y*/) {}
void StateAnimation::SetDrawDimensions(int /*w*/, int /*h*/) {}
void StateAnimation::SetArea(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
void StateAnimation::SetArea(const Rectangle& /*r*/) {}

#ifndef VIEWS_STATEANIMATION_H
#define VIEWS_STATEANIMATION_H

#include <list>
#include <map>
#include <string>
#include <vector>

#include "views/AnimationBase.h"
#include "widgets/WidgetBase.h"

// Animations held under names (states), one of them shown at a time. Queued
// states follow one another: when the current animation posts its finishing
// message the next queued state starts at time 0, and when the queue has run
// dry this widget posts (this, TOPIC_STATE_ANIMATION, -1) ahead of that
// finishing message. The animations are not owned; while held, their widget
// side has this widget as its parent, so their redraw requests and messages
// come here, and they are driven from here rather than from a container.
// An animation must stay alive while it is held; replace its entry before
// deleting it. Like the animations it shows, it takes no keys and so is no
// TAB stop.
class StateAnimation : public WidgetBase {
public:
   std::map<std::string, AnimationBase*> anim_map;
   AnimationBase* current_anim;  // null until a state is set
   std::list<std::string> state_queue;

   explicit StateAnimation(std::string name);
   // Lets go of the animations (neither freed nor deleted).
   ~StateAnimation() override;

   // Replaces an earlier entry of the name; a null animation is stored too.
   void AddAnimation(std::string name, AnimationBase* anim);
   // Restarts the named animation and takes its area. A name never added
   // changes nothing.
   void SetState(std::string name);
   // Names not in the map are ignored; a name may be queued several times.
   void QueueState(std::string name);
   void ClearQueue();
   // Frees the frames of every held animation; the entries stay.
   void FreeAnimations();

   // Forwarders to the current animation. Without one, nothing happens and
   // the numbers read -1 (frame, loop) or 0.
   void DrawOn(BITMAP* bmp, int x, int y);
   int AdvanceTime(double dt);
   int SetAnimationTime(double t);
   int SetFrameNumber(int frame);
   int FrameNumber() const;
   int LoopNumber() const;
   double AnimationTime() const;
   double FramesPerSecond() const;
   double SecondsPerFrame() const;
   double TimeBetweenFrames(int frame1, int frame2) const;
   void SetSpeed(double speed);
   void Pause();
   void Resume();
   void TogglePause();

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   bool Init() override;
   bool Ready() override;
   bool Shutdown() override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   // Its own colour sets, then every held animation (each once, the current
   // state included): they are in no container, so a container's depth
   // change reaches them only through here.
   bool SetColorDepth(int color_depth) override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   bool AcceptsFocus() override;

private:
   // The widget side of an animation; null for none.
   static WidgetBase* WidgetOf(AnimationBase* anim);
   // Detaches an animation this widget no longer holds (in the map or as
   // the current state), so that it never reports to a widget that is gone.
   void ReleaseIfUnheld(AnimationBase* anim);
   // Init, Ready or Shutdown on every held widget side, all called.
   bool ForEachHeld(bool (WidgetBase::*operation)());
   // The widget sides of the map's animations and of the current state,
   // each once.
   std::vector<WidgetBase*> DistinctHeldWidgets() const;
};

#endif

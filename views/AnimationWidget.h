#ifndef VIEWS_ANIMATIONWIDGET_H
#define VIEWS_ANIMATIONWIDGET_H

#include <string>

#include "views/AnimationBase.h"
#include "widgets/WidgetBase.h"

// The widget side that every concrete animation shares: the clock advances
// in Update, the current frame draws in DisplayOn, a frame change asks for a
// background redraw and a loop change posts (this, TOPIC_ANIMATION, new loop
// number), -1 when the animation finishes. A container cannot move or
// resize an animation: its area follows its frames (CalcDimensions) and its
// anchor only. An animation takes no keys, so it is no TAB stop.
class AnimationWidget : public AnimationBase, public WidgetBase {
public:
   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   bool Init() override;
   // True when every per-frame array of the class exists.
   bool Ready() override;
   bool Shutdown() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   bool AcceptsFocus() override;

   int SetAnimationTime(double t) override;
   int SetFrameNumber(int frame) override;

protected:
   // frame_arrays: the FrameArrays the class allocates.
   AnimationWidget(int loop_mode, unsigned int frame_arrays, std::string name);
   AnimationWidget(int loop_mode, unsigned int frame_arrays, std::string name, Rectangle area);

   // The common reallocation with this class's arrays.
   void ReallocateFrames(int numframes, double duration);
   // Sets the area directly, past the overrides that keep containers out.
   void PlaceArea(int x, int y, int w, int h);
   // Moves the area by the anchor's change, then stores the new anchor.
   void MoveWithAnchor(int x, int y);

private:
   const unsigned int frame_arrays;
};

#endif

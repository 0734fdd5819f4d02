#ifndef VIEWS_SIMPLEBITMAPANIMATION_H
#define VIEWS_SIMPLEBITMAPANIMATION_H

#include <string>

#include "core/Rectangle.h"
#include "views/AnimationWidget.h"

// Bitmap frames drawn whole with their top-left corner at the frame's
// position, neither turned nor scaled and without trails. SOLID and
// TRANSPARENT frames may be tinted: color1 is the tint colour, color2 the
// amount (0 none, up to 255 all tint colour); TRANSLUCENT frames are alpha
// blended and never tinted. The area is the union of the frame rectangles.
class SimpleBitmapAnimation : public AnimationWidget {
public:
   int drawtype;  // SOLID, TRANSPARENT or TRANSLUCENT; anything else draws nothing

   SimpleBitmapAnimation(std::string name, Rectangle area, int loop_mode, int drawtype, int numframes,
                         double duration, int max_loops);
   // Frames and loop limit of the other; the frame bitmaps are shared, not
   // owned by the copy (an owned one stays alive while the copy holds it).
   // The time starts at 0; anchor, speed, trails and pause are not copied.
   SimpleBitmapAnimation(const SimpleBitmapAnimation& other);
   ~SimpleBitmapAnimation() override;

   SimpleBitmapAnimation& operator=(const SimpleBitmapAnimation&) = delete;

   // The same copy into this animation; its own loop mode and draw type stay.
   void CopyAnimation(const SimpleBitmapAnimation& other);

   void Reallocate(int numframes, double duration) override;
   void FreeAnimation() override;
   // Frames that exist but hold no bitmap give the area (0, 0, 1, 1), as no
   // frames do.
   void CalcDimensions() override;
   void DrawOn(BITMAP* bmp, int x, int y) override;

private:
   static const unsigned int SIMPLE_FRAMES = FRAME_BITMAPS | FRAME_POSITIONS | FRAME_COLORS;
};

#endif

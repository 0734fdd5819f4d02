#ifndef VIEWS_COLORRAMPS_H
#define VIEWS_COLORRAMPS_H

class AnimationBase;

// Colour ramps over an animation's frames first <= i < end, written into
// colors (one of its packed colour arrays), packed by makecol at Allegro's
// current depth. Neither ever stores the mask colour of that depth: pure
// magenta (255, 0, 255) becomes (255, 0, 254), and at 8, 15 and 16 bits,
// where colours near magenta pack to the mask as well, blue drops to the
// next level the depth tells apart from it.

// Hue, saturation and value each start at their value and change by their
// rate per second of animation time (one frame is 1 / fps seconds). The hue
// wraps into [0, 360), saturation and value are held in [0, 1].
void MakeHsvRamp(AnimationBase* anim, int* colors, double hue, double hue_rate, double sat, double sat_rate,
                 double val, double val_rate, int first, int end);

// Straight steps in red, green and blue from color_from at frame first to
// color_to at frame end - 1.
void MakeRgbRamp(AnimationBase* anim, int* colors, int color_from, int color_to, int first, int end);

#endif

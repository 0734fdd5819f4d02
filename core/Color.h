#ifndef CORE_COLOR_H
#define CORE_COLOR_H

#include <ostream>

#include <allegro.h>

#include "core/ColorDepth.h"
#include "core/Indenter.h"

// One colour: 8-bit channels and their packed pixel value for one colour
// depth, kept in step by every setter. Channel arguments are stored as their
// low 8 bits (256 becomes 0, -1 becomes 255), never clamped.
class Color {
public:
   unsigned char r = 0;
   unsigned char g = 0;
   unsigned char b = 0;
   unsigned char a = 255;
   int color = 0;                     // the packed pixel value
   int cd = 32;                       // the depth it is packed for
   int depth_index = DEPTH_INDEX_32;  // ColorDepthIndex(cd)

   // Black, opaque, 32 bits, and nothing packed (color stays 0).
   Color();
   // Unpacks a pixel value of the current colour depth.
   explicit Color(int packed);
   Color(int r, int g, int b, int a, int depth);
   Color(int r, int g, int b, int depth);

   void SetPacked(int color);
   void SetRGB(int r, int g, int b);
   void SetRGB(int r, int g, int b, int depth);
   void SetRGBA(int r, int g, int b, int a);
   void SetRGBAAtDepth(int r, int g, int b, int a, int depth);
   void SetHSV(float h, float s, float v);
   void SetDepthIndex(int index);
   void SetColorDepth(int depth);
   void RotateHue(float degrees);
   void BlendTowards(int r, int g, int b, int amount);
   void Invert();
   void SetAlpha(int a);

   void GetHSV(float* h, float* s, float* v) const;

   void PrintTo(std::ostream& os, Indenter& indent) const;
   void PrintTo(std::ostream& os) const;

private:
   void Pack();
   void Unpack();
};

std::ostream& operator<<(std::ostream& os, const Color& c);

// The six colours every widget owns and draws with.
// Slots: 0 shadows and dark outlines, 1 backgrounds, 2 fills of controls and
// greyed text, 3 raised faces and frames, 4 focus, hover and selection marks,
// 5 text and caret.
enum { NUM_COLORSET_COLORS = 6 };

struct WidgetColorset {
   Color colors[NUM_COLORSET_COLORS];

   Color& operator[](int slot) { return colors[slot]; }
   const Color& operator[](int slot) const { return colors[slot]; }
};

// Program-wide defaults from which new colour sets are built.
extern unsigned char default_colors[NUM_COLORSET_COLORS][4];
extern float color_value_levels[NUM_COLORSET_COLORS];

// Both ignore an index outside 0 to 5.
void SetDefaultColor(int index, int r, int g, int b, int a);
void SetColorValueLevel(int index, float v);  // v clamped to [0, 1]

// Built at the screen's depth, or at 32 bits while there is no screen.
WidgetColorset DefaultColorset();
WidgetColorset HsvColorset(float h, float s);
void SetColorsetDepth(WidgetColorset& set, int depth);

// Area samplers: the average colour of a fractional area (x, y, w, h) of src,
// packed for the destination depth index. An area that covers no pixel
// gives 0 (the masked form: the destination's mask colour).
int AverageAreaColor(BITMAP* src, float x, float y, float w, float h, int dest_index,
                     GetPixelFunc getpixel, int src_index, GetChannelFunc getr,
                     GetChannelFunc getg, GetChannelFunc getb, MakeColFunc makecol);
int AverageAreaColorAtDepth(BITMAP* src, float x, float y, float w, float h, int dest_index);
int AverageAreaColorMasked(BITMAP* src, float x, float y, float w, float h, int dest_index);

#endif

#ifndef CORE_BITMAPUTILITY_H
#define CORE_BITMAPUTILITY_H

#include <allegro.h>

// Where a bitmap lives.
enum { MEMORY = 0, SYSTEM = 1, VIDEO = 2 };

// From the bitmap's id flags; the system flag wins over the video flag.
int GetMemType(BITMAP* bmp);

// MEMORY: create_bitmap_ex at depth; SYSTEM and VIDEO: at the screen's depth.
// Null for another memtype, when Allegro fails, for a negative or
// unaddressably large size, and for SYSTEM and VIDEO while no graphics mode
// is set (Allegro's own calls would crash there).
BITMAP* CreateBitmapOfType(int depth, int w, int h, int memtype);

// A new 16 x 6 sheet of the characters 32 to 127 in cells of cell_w x
// cell_h, separated by gaps; the text in black, or in the font's own colours
// when font_colors is true. Without a font the cells stay empty.
BITMAP* CreateFontTemplate(int depth, int cell_w, int cell_h, FONT* font, bool font_colors);

void ReplaceColor(BITMAP* bmp, int from, int to);
void ReplaceMaskColor(BITMAP* bmp, int to);
// Allegro's blit turns one depth's mask colour into the other's only when
// its colour conversion says so (COLORCONV_KEEP_TRANS): without it 32 -> 8
// makes magenta an ordinary palette index and 8 -> 32 makes index 0 black,
// and a see-through picture becomes a box. This blit carries the mask
// across; between bitmaps of one depth it is a plain blit.
void BlitKeepingMask(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);
// A memory copy of src at depth; its mask colour is kept when keep_mask is
// true. A picture drawn solid has no mask: its index 0 is a colour of the
// palette. Null when the copy cannot be made.
BITMAP* CopyAtDepth(BITMAP* src, int depth, bool keep_mask);
// masked_blit for a source of any depth: masked_blit itself reads the
// source at the destination's depth and draws garbage, or reads past the
// source's rows, from a bitmap of another depth. Only the part drawn is
// converted.
void MaskedBlitAnyDepth(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);
// A translucent picture of any depth on a target of any depth. A 32-bit
// source blends by its alpha: onto 32 bits through draw_trans_sprite with
// the blender set (Allegro's alpha blender or the layering one), onto fewer
// bits by AlphaBlit, which is what either blender means over an opaque
// target, worked out exactly. A source of another depth has no alpha: it is
// drawn opaque but for its mask colour, whatever the blender.
void DrawTransSpriteAnyDepth(BITMAP* dest, BITMAP* src, int x, int y);

// 32-bit pixels: every pixel gets the alpha; the visible form leaves pixels
// of alpha 0 alone.
void SetAlphaChannel(BITMAP* bmp, int alpha);
void SetVisibleAlpha(BITMAP* bmp, int alpha);
// Same size, depth and every pixel value.
bool BitmapsEqual(BITMAP* a, BITMAP* b);

// Clips a blit's source and destination rectangles in place against the
// source's size and the destination's clip. 0 when something is left to
// draw, non-zero when nothing is.
int ClipBlitRects(BITMAP* src, BITMAP* dest, int* sx, int* sy, int* dx, int* dy, int* w, int* h);

// Each destination pixel is the area average of the source it covers.
void SmoothStretchBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                       int dh);
// Mask-coloured source pixels stay out of the averages; a result equal to
// the destination's mask colour is not written.
void SmoothStretchMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int sw, int sh, int dx, int dy,
                             int dw, int dh);

// A 32-bit source with per-pixel alpha over a destination of any depth; the
// result is opaque.
void AlphaBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);
// A 32-bit source layered over a 32-bit destination, keeping an alpha channel
// in the result. Bitmaps of any other depth go through AlphaBlit instead.
void AlphaBlit32(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);
// The layering rule through getpixel and putpixel, without clipping.
void AlphaBlit32Generic(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);

// x over y by the alpha of x; the result's alpha byte is 0.
int BlendColors32(int x, int y);

// The layering rule as an Allegro blender: x the source, y the destination.
unsigned long AlphaLayeringBlender(unsigned long x, unsigned long y, unsigned long n);
// Installs AlphaLayeringBlender for 32-bit translucent drawing.
void SetAlphaLayeringBlender();

#endif

#ifndef CORE_COLORDEPTH_H
#define CORE_COLORDEPTH_H

#include <allegro.h>

// The library knows five colour depths, always in the order 32, 24, 16, 15
// and 8 bits; their index (0 to 4) selects a column of depth_function_table.
// Index 5 stands for every other depth, that is for no valid depth.
enum {
   DEPTH_INDEX_32 = 0,
   DEPTH_INDEX_24 = 1,
   DEPTH_INDEX_16 = 2,
   DEPTH_INDEX_15 = 3,
   DEPTH_INDEX_8 = 4,
   DEPTH_INDEX_INVALID = 5,
   NUM_COLOR_DEPTHS = 5
};

typedef int (*MakeColFunc)(int r, int g, int b);
typedef int (*GetChannelFunc)(int color);
typedef void (*PutPixelFunc)(BITMAP* bmp, int x, int y, int color);
typedef int (*GetPixelFunc)(BITMAP* bmp, int x, int y);

// Allegro's packing, unpacking and direct pixel functions of each depth, one
// row per kind, one column per depth index. The pixel functions do no
// clipping: callers keep their coordinates inside the bitmap. Only the 32-bit
// column has an alpha reader. Every reader decodes a pixel of its own depth
// whatever Allegro's current depth is; the 8-bit ones read an index through
// the current palette.
struct DepthFunctionTable {
   MakeColFunc makecol[NUM_COLOR_DEPTHS];
   GetChannelFunc geta[NUM_COLOR_DEPTHS];
   GetChannelFunc getb[NUM_COLOR_DEPTHS];
   GetChannelFunc getg[NUM_COLOR_DEPTHS];
   GetChannelFunc getr[NUM_COLOR_DEPTHS];
   PutPixelFunc putpixel[NUM_COLOR_DEPTHS];
   GetPixelFunc getpixel[NUM_COLOR_DEPTHS];
};

extern const DepthFunctionTable depth_function_table;

// The depth of the screen bitmap while one exists, else Allegro's current
// colour depth.
int CurrentColorDepth();

int ColorDepthIndex(int depth);       // 32,24,16,15,8 -> 0..4; else 5
int ColorDepthFromIndex(int index);   // 0..4 -> 32,24,16,15,8; else 0

// Single lookups by depth in bits; null for a depth outside the five.
MakeColFunc MakeColFunction(int depth);
GetChannelFunc GetAFunction(int depth);
GetChannelFunc GetBFunction(int depth);
GetChannelFunc GetGFunction(int depth);
GetChannelFunc GetRFunction(int depth);
PutPixelFunc PutPixelFunction(int depth);
GetPixelFunc GetPixelFunction(int depth);

// The transparent colour of a bitmap of that depth; 0 for an invalid depth.
int MaskColorForDepth(int depth);

#endif

#ifndef CORE_COLORFILTERS_H
#define CORE_COLORFILTERS_H

#include <allegro.h>

// Per-pixel colour filters over Allegro bitmaps. Each filter comes in up to
// four forms: in place over a bitmap, the same skipping mask-coloured
// pixels, and as a blit from a source rectangle (plain, and skipping
// mask-coloured source pixels). The in-place forms change the bitmap's
// clipping rectangle, as Allegro's own drawing does (the whole bitmap while
// clipping is off); pixels outside it stay as they are, though the blur
// still reads them. Blits clip their rectangles first and draw nothing when
// nothing is left. Channels are read with the functions of the depth of the
// bitmap read and packed for the depth of the bitmap written.

// Each channel moves amount / 255 of the way towards the tint colour's
// (amount clamped to 0..255). The in-place forms read the tint colour at the
// bitmap's depth and do nothing for amount 0; the blits read it at Allegro's
// current depth and copy the area for amount 0.
void TintBitmap(BITMAP* bmp, int color, int amount);
void TintBitmapMasked(BITMAP* bmp, int color, int amount);
void TintedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, int color, int amount);
void TintedMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, int color,
                      int amount);

// Every pixel takes the hue, keeping its saturation and value. The blits
// clamp the hue to 0..360 first; the in-place forms pass it on as given.
void SetHue(BITMAP* bmp, float hue);
void SetHueMasked(BITMAP* bmp, float hue);
void HueBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, float hue);
void HueMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, float hue);

// (255 - r, 255 - g, 255 - b).
void InvertColors(BITMAP* bmp);
void InvertColorsMasked(BITMAP* bmp);
void InvertedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);
void InvertedMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);

// The value v of each pixel becomes 1 - v, keeping hue and saturation.
void InvertValue(BITMAP* bmp);
void InvertValueMasked(BITMAP* bmp);
void InvertedValueBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);
void InvertedValueMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);

// Mask-coloured pixels become fully transparent black, all others opaque
// in their own colour, packed with makeacol for the written bitmap's depth
// (only 32 bits keeps the alpha).
void MaskToAlpha(BITMAP* bmp);
void MaskToAlphaBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);

// Where the source shows its mask colour the destination gets its own;
// nothing else is written.
void MaskCopyBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);

// Each pixel becomes the average of the (2 radius + 1) square around it in
// the unblurred picture. A radius below 1 does nothing, not even a copy; any
// radius above works, up to INT_MAX. Once the squares hold the whole source
// (a radius of its size or more), every pixel takes the same average, which
// is worked out once: a huge radius costs no more than one walk over it.
void BlurBitmap(BITMAP* bmp, int radius);
void BlurredBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h, int radius);

#endif

#include "core/BitmapUtility.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <allegro/internal/aintern.h>

#include "core/Color.h"
#include "core/ColorDepth.h"
#include "core/Saturate.h"

namespace {

int Alpha32(uint32_t pixel) {
   return (pixel >> _rgb_a_shift_32) & 0xFF;
}

struct Channels {
   uint32_t r, g, b, a;
};

Channels Split32(uint32_t pixel) {
   return {(pixel >> _rgb_r_shift_32) & 0xFFu, (pixel >> _rgb_g_shift_32) & 0xFFu,
           (pixel >> _rgb_b_shift_32) & 0xFFu, (pixel >> _rgb_a_shift_32) & 0xFFu};
}

uint32_t Join32(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
   return (r << _rgb_r_shift_32) | (g << _rgb_g_shift_32) | (b << _rgb_b_shift_32) | (a << _rgb_a_shift_32);
}

// The alpha layering rule: source s over destination d, both 32-bit pixels;
// the source alpha must not be 0 (the area would be 0 over a clear pixel).
uint32_t Layer(uint32_t s, uint32_t d) {
   Channels sc = Split32(s);
   Channels dc = Split32(d);
   uint32_t area = 65025u - (255u - sc.a) * (255u - dc.a);
   uint32_t wd = dc.a * (255u - sc.a);
   uint32_t ws = 255u * sc.a;
   uint32_t r = (dc.r * wd + sc.r * ws) / area;
   uint32_t g = (dc.g * wd + sc.g * ws) / area;
   uint32_t b = (dc.b * wd + sc.b * ws) / area;
   return Join32(r, g, b, area / 255u);
}

// One row of the layering blit; sa 0 leaves the destination, sa 255 copies.
void LayerRow(const uint32_t* src, uint32_t* dest, int w) {
   for (int j = 0; j < w; ++j) {
      int sa = Alpha32(src[j]);
      if (sa == 0) {
         continue;
      }
      if (sa == 255) {
         dest[j] = src[j];
         continue;
      }
      dest[j] = Layer(src[j], dest[j]);
   }
}

uint32_t* Row32(BITMAP* bmp, int y, int x) {
   return reinterpret_cast<uint32_t*>(bmp->line[y]) + x;
}

uint32_t* Address32(uintptr_t line, int x) {
   return reinterpret_cast<uint32_t*>(line) + x;
}

void AlphaBlit32MemoryToMemory(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   for (int i = 0; i < h; ++i) {
      LayerRow(Row32(src, sy + i, sx), Row32(dest, dy + i, dx), w);
   }
}

void AlphaBlit32SurfaceToMemory(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   for (int i = 0; i < h; ++i) {
      LayerRow(Address32(bmp_read_line(src, sy + i), sx), Row32(dest, dy + i, dx), w);
   }
   bmp_unwrite_line(src);
}

void AlphaBlit32MemoryToSurface(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   std::unique_ptr<uint32_t[]> scratch(new (std::nothrow) uint32_t[w]);
   if (!scratch) {
      return;
   }
   for (int i = 0; i < h; ++i) {
      std::memcpy(scratch.get(), Address32(bmp_read_line(dest, dy + i), dx), sizeof(uint32_t) * w);
      LayerRow(Row32(src, sy + i, sx), scratch.get(), w);
      std::memcpy(Address32(bmp_write_line(dest, dy + i), dx), scratch.get(), sizeof(uint32_t) * w);
   }
   bmp_unwrite_line(dest);
}

void AlphaBlit32SurfaceToSurface(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   std::unique_ptr<uint32_t[]> src_row(new (std::nothrow) uint32_t[w]);
   std::unique_ptr<uint32_t[]> dest_row(new (std::nothrow) uint32_t[w]);
   if (!src_row || !dest_row) {
      return;
   }
   // Line pointers of system and video bitmaps are valid only until the next
   // line call, so each row is copied out at once.
   for (int i = 0; i < h; ++i) {
      std::memcpy(src_row.get(), Address32(bmp_read_line(src, sy + i), sx), sizeof(uint32_t) * w);
      std::memcpy(dest_row.get(), Address32(bmp_read_line(dest, dy + i), dx), sizeof(uint32_t) * w);
      LayerRow(src_row.get(), dest_row.get(), w);
      std::memcpy(Address32(bmp_write_line(dest, dy + i), dx), dest_row.get(), sizeof(uint32_t) * w);
   }
   bmp_unwrite_line(src);
   bmp_unwrite_line(dest);
}

// The per-depth functions of one bitmap, looked up once.
struct DepthFunctions {
   int index;
   MakeColFunc makecol;
   GetChannelFunc getr, getg, getb;

   explicit DepthFunctions(BITMAP* bmp)
      : index(ColorDepthIndex(bitmap_color_depth(bmp))),
        makecol(depth_function_table.makecol[index]),
        getr(depth_function_table.getr[index]),
        getg(depth_function_table.getg[index]),
        getb(depth_function_table.getb[index]) {}
};

// A translucent draw of a bitmap without alpha: the layering rule counts it as
// opaque, so the source colour wins.
unsigned long OpaqueSourceBlender(unsigned long x, unsigned long, unsigned long) {
   return x;
}

// A system bitmap is at the screen's depth. The X11 driver has no system
// memory: its create_system_bitmap makes a plain memory bitmap, without the
// system flag, at the current colour depth, so that depth is the screen's
// for the call.
BITMAP* CreateSystemBitmap(int w, int h) {
   const int current = get_color_depth();
   set_color_depth(bitmap_color_depth(screen));
   BITMAP* made = create_system_bitmap(w, h);
   set_color_depth(current);
   return made;
}

}  // namespace

int GetMemType(BITMAP* bmp) {
   if (bmp->id & BMP_ID_SYSTEM) {
      return SYSTEM;
   }
   if (bmp->id & BMP_ID_VIDEO) {
      return VIDEO;
   }
   return MEMORY;
}

BITMAP* CreateBitmapOfType(int depth, int w, int h, int memtype) {
   // Allegro sizes its pixel buffer with int arithmetic: a negative side or a
   // product past INT_MAX would allocate a short buffer and write beyond it.
   if (w < 0 || h < 0 || static_cast<long long>(w) * h * 4 > INT_MAX) {
      return nullptr;
   }
   switch (memtype) {
      case MEMORY:
         return create_bitmap_ex(depth, w, h);
      case SYSTEM:
      case VIDEO:
         // Both dereference the graphics driver; with no mode set they crash
         // instead of failing.
         if (!gfx_driver || !screen) {
            return nullptr;
         }
         if (memtype == VIDEO) {
            // Under X11 a piece of the window, so at the screen's depth.
            return create_video_bitmap(w, h);
         }
         return CreateSystemBitmap(w, h);
      default:
         return nullptr;
   }
}

BITMAP* CreateFontTemplate(int depth, int cell_w, int cell_h, FONT* font, bool font_colors) {
   int gx = cell_w / 2;
   int gy = cell_h / 2;
   if (gx <= 1) gx = 2;
   if (gy <= 1) gy = 2;
   BITMAP* sheet = CreateBitmapOfType(depth, 16 * cell_w + 17 * gx, 6 * cell_h + 7 * gy, MEMORY);
   if (!sheet) {
      return nullptr;
   }
   BITMAP* glyph = nullptr;
   if (font) {
      glyph = CreateBitmapOfType(depth, text_length(font, " "), text_height(font), MEMORY);
   }
   int text_color = font_colors ? -1 : makecol_depth(depth, 0, 0, 0);
   int cell_color = depth == 8 ? 0 : makecol_depth(depth, 255, 0, 255);
   int background = depth == 8 ? 255 : makecol_depth(depth, 255, 255, 0);
   clear_to_color(sheet, background);
   for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 16; ++c) {
         char text[2] = {static_cast<char>(32 + 16 * r + c), '\0'};
         int cx = gx + c * (cell_w + gx);
         int cy = gy + r * (cell_h + gy);
         rectfill(sheet, cx, cy, cx + cell_w - 1, cy + cell_h - 1, cell_color);
         if (glyph) {
            clear_to_color(glyph, cell_color);
            textout_ex(glyph, font, text, 0, 0, text_color, -1);
            stretch_blit(glyph, sheet, 0, 0, glyph->w, glyph->h, cx, cy, cell_w, cell_h);
         }
      }
   }
   if (glyph) {
      destroy_bitmap(glyph);
   }
   return sheet;
}

void ReplaceColor(BITMAP* bmp, int from, int to) {
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         if (getpixel(bmp, x, y) == from) {
            putpixel(bmp, x, y, to);
         }
      }
   }
}

void ReplaceMaskColor(BITMAP* bmp, int to) {
   ReplaceColor(bmp, bitmap_mask_color(bmp), to);
}

void SetAlphaChannel(BITMAP* bmp, int alpha) {
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         Channels c = Split32(static_cast<uint32_t>(getpixel(bmp, x, y)));
         putpixel(bmp, x, y, static_cast<int>(Join32(c.r, c.g, c.b, static_cast<uint32_t>(alpha))));
      }
   }
}

void SetVisibleAlpha(BITMAP* bmp, int alpha) {
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         Channels c = Split32(static_cast<uint32_t>(getpixel(bmp, x, y)));
         if (c.a != 0) {
            putpixel(bmp, x, y, static_cast<int>(Join32(c.r, c.g, c.b, static_cast<uint32_t>(alpha))));
         }
      }
   }
}

bool BitmapsEqual(BITMAP* a, BITMAP* b) {
   if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b)) {
      return false;
   }
   for (int y = 0; y < a->h; ++y) {
      for (int x = 0; x < a->w; ++x) {
         if (getpixel(a, x, y) != getpixel(b, x, y)) {
            return false;
         }
      }
   }
   return true;
}

void BlitKeepingMask(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   const int conversion = get_color_conversion();
   set_color_conversion(conversion | COLORCONV_KEEP_TRANS);
   blit(src, dest, sx, sy, dx, dy, w, h);
   set_color_conversion(conversion);
}

BITMAP* CopyAtDepth(BITMAP* src, int depth, bool keep_mask) {
   BITMAP* copy = CreateBitmapOfType(depth, src->w, src->h, MEMORY);
   if (!copy) {
      return nullptr;
   }
   if (keep_mask) {
      BlitKeepingMask(src, copy, 0, 0, 0, 0, src->w, src->h);
   } else {
      blit(src, copy, 0, 0, 0, 0, src->w, src->h);
   }
   return copy;
}

void MaskedBlitAnyDepth(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   if (bitmap_color_depth(src) == bitmap_color_depth(dest)) {
      masked_blit(src, dest, sx, sy, dx, dy, w, h);
      return;
   }
   if (w <= 0 || h <= 0 || ClipBlitRects(src, dest, &sx, &sy, &dx, &dy, &w, &h) || w <= 0 || h <= 0) {
      return;
   }
   BITMAP* part = CreateBitmapOfType(bitmap_color_depth(dest), w, h, MEMORY);
   if (!part) {
      return;
   }
   BlitKeepingMask(src, part, sx, sy, 0, 0, w, h);
   masked_blit(part, dest, 0, 0, dx, dy, w, h);
   destroy_bitmap(part);
}

void DrawTransSpriteAnyDepth(BITMAP* dest, BITMAP* src, int x, int y) {
   if (!dest || !src) {
      return;
   }
   if (bitmap_color_depth(src) != 32) {
      // No alpha to blend by. Allegro's translucent routines would need a
      // colour map at 8 bits (none is set: a crash), and the alpha blender
      // blackens such a picture at 15 to 24 bits and drops it at 32.
      MaskedBlitAnyDepth(src, dest, 0, 0, x, y, src->w, src->h);
      return;
   }
   if (bitmap_color_depth(dest) == 32) {
      // The blender decides here: Allegro's alpha blend or the layering rule,
      // which keeps an alpha channel in the target.
      draw_trans_sprite(dest, src, x, y);
      return;
   }
   // 8 bits have no routine for a 32-bit sprite (a jump to a null one), and
   // the 15-bit alpha blender drops the top channel of an opaque pixel (full
   // red shows as 222); both blenders mean this blend on an opaque target.
   AlphaBlit(src, dest, 0, 0, x, y, src->w, src->h);
}

int ClipBlitRects(BITMAP* src, BITMAP* dest, int* sx, int* sy, int* dx, int* dy, int* w, int* h) {
   // Positions come from a program's arithmetic and may lie anywhere in the
   // int range: every shift below is worked out in 64 bits, where a far
   // corner and the clip's edge always fit, and only the ends are brought
   // back. What is left to draw lies on both bitmaps, so then nothing stops.
   long long src_x = *sx, src_y = *sy, dest_x = *dx, dest_y = *dy, width = *w, height = *h;
   auto store = [&](int result) {
      *sx = SaturateToInt(src_x);
      *sy = SaturateToInt(src_y);
      *dx = SaturateToInt(dest_x);
      *dy = SaturateToInt(dest_y);
      *w = SaturateToInt(width);
      *h = SaturateToInt(height);
      return result;
   };
   if (src_x >= src->w || src_y >= src->h) {
      return store(1);
   }
   if (src_x < 0) {
      width += src_x;
      dest_x -= src_x;
      src_x = 0;
   }
   if (src_y < 0) {
      height += src_y;
      dest_y -= src_y;
      src_y = 0;
   }
   if (src_x + width - 1 >= src->w) {
      width = src->w - src_x;
   }
   if (src_y + height - 1 >= src->h) {
      height = src->h - src_y;
   }
   if (dest_x >= dest->cr || dest_y >= dest->cb) {
      return store(1);
   }
   if (dest_x < dest->cl) {
      width -= dest->cl - dest_x;
      src_x += dest->cl - dest_x;
      if (src_x >= src->w) {
         return store(1);
      }
      dest_x = dest->cl;
   }
   if (dest_y < dest->ct) {
      height -= dest->ct - dest_y;
      src_y += dest->ct - dest_y;
      if (src_y >= src->h) {
         return store(1);
      }
      dest_y = dest->ct;
   }
   if (dest_x + width - 1 >= dest->cr) {
      width = dest->cr - dest_x;
   }
   if (dest_y + height - 1 >= dest->cb) {
      height = dest->cb - dest_y;
   }
   return store((width <= 0 || height <= 0) ? 1 : 0);
}

namespace {

template <typename Average, typename Write>
void StretchEach(BITMAP* src, BITMAP* dest, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh,
                 Average average, Write write) {
   (void)src;
   if (dw <= 0 || dh <= 0) {
      return;
   }
   float step_x = static_cast<float>(sw) / dw;
   float step_y = static_cast<float>(sh) / dh;
   int bottom = dest->h < dy + dh ? dest->h : dy + dh;
   int right = dest->w < dx + dw ? dest->w : dx + dw;
   float fy = static_cast<float>(sy);
   for (int y = dy; y < bottom; ++y) {
      float fx = static_cast<float>(sx);
      for (int x = dx; x < right; ++x) {
         write(x, y, average(fx, fy, step_x, step_y));
         fx += step_x;
      }
      fy += step_y;
   }
}

}  // namespace

void SmoothStretchBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                       int dh) {
   if (sw == dw && sh == dh) {
      blit(src, dest, sx, sy, dx, dy, sw, sh);
      return;
   }
   DepthFunctions from(src);
   DepthFunctions to(dest);
   StretchEach(
      src, dest, sx, sy, sw, sh, dx, dy, dw, dh,
      [&](float fx, float fy, float w, float h) {
         return AverageAreaColor(src, fx, fy, w, h, to.index, src->vtable->getpixel, from.index, from.getr,
                                 from.getg, from.getb, to.makecol);
      },
      [&](int x, int y, int color) { putpixel(dest, x, y, color); });
}

void SmoothStretchMaskedBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int sw, int sh, int dx, int dy,
                             int dw, int dh) {
   if (sw == dw && sh == dh) {
      // masked_blit reads its source at the destination's depth.
      MaskedBlitAnyDepth(src, dest, sx, sy, dx, dy, sw, sh);
      return;
   }
   DepthFunctions to(dest);
   int mask = bitmap_mask_color(dest);
   StretchEach(
      src, dest, sx, sy, sw, sh, dx, dy, dw, dh,
      [&](float fx, float fy, float w, float h) { return AverageAreaColorMasked(src, fx, fy, w, h, to.index); },
      [&](int x, int y, int color) {
         if (color != mask) {
            putpixel(dest, x, y, color);
         }
      });
}

void AlphaBlit(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   if (ClipBlitRects(src, dest, &sx, &sy, &dx, &dy, &w, &h)) {
      return;
   }
   DepthFunctions to(dest);
   bool dest32 = to.index == DEPTH_INDEX_32;
   for (int i = 0; i < h; ++i) {
      for (int j = 0; j < w; ++j) {
         uint32_t s = static_cast<uint32_t>(getpixel(src, sx + j, sy + i));
         Channels sc = Split32(s);
         if (sc.a == 0) {
            continue;
         }
         if (sc.a == 255) {
            putpixel(dest, dx + j, dy + i,
                     dest32 ? static_cast<int>(s) : to.makecol(sc.r, sc.g, sc.b));
            continue;
         }
         int d = getpixel(dest, dx + j, dy + i);
         int r = (sc.r * sc.a + to.getr(d) * (255 - sc.a)) / 255;
         int g = (sc.g * sc.a + to.getg(d) * (255 - sc.a)) / 255;
         int b = (sc.b * sc.a + to.getb(d) * (255 - sc.a)) / 255;
         putpixel(dest, dx + j, dy + i, dest32 ? makeacol32(r, g, b, 255) : to.makecol(r, g, b));
      }
   }
}

void AlphaBlit32(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   // The row paths read and write 32-bit words; on a bitmap of another depth
   // they would run past the end of each row.
   if (bitmap_color_depth(src) != 32 || bitmap_color_depth(dest) != 32) {
      AlphaBlit(src, dest, sx, sy, dx, dy, w, h);
      return;
   }
   if (ClipBlitRects(src, dest, &sx, &sy, &dx, &dy, &w, &h)) {
      return;
   }
   bool src_memory = GetMemType(src) == MEMORY;
   bool dest_memory = GetMemType(dest) == MEMORY;
   if (src_memory && dest_memory) {
      AlphaBlit32MemoryToMemory(src, dest, sx, sy, dx, dy, w, h);
   } else if (dest_memory) {
      AlphaBlit32SurfaceToMemory(src, dest, sx, sy, dx, dy, w, h);
   } else if (src_memory) {
      AlphaBlit32MemoryToSurface(src, dest, sx, sy, dx, dy, w, h);
   } else {
      AlphaBlit32SurfaceToSurface(src, dest, sx, sy, dx, dy, w, h);
   }
}

void AlphaBlit32Generic(BITMAP* src, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
   for (int i = 0; i < h; ++i) {
      for (int j = 0; j < w; ++j) {
         uint32_t s = static_cast<uint32_t>(getpixel(src, sx + j, sy + i));
         uint32_t d = static_cast<uint32_t>(getpixel(dest, dx + j, dy + i));
         LayerRow(&s, &d, 1);
         if (Alpha32(s) != 0) {
            putpixel(dest, dx + j, dy + i, static_cast<int>(d));
         }
      }
   }
}

int BlendColors32(int x, int y) {
   uint32_t ux = static_cast<uint32_t>(x);
   uint32_t uy = static_cast<uint32_t>(y);
   uint32_t n = static_cast<uint32_t>(Alpha32(ux));
   if (n != 0) {
      n += 1;
   }
   uint32_t rb = ((((ux & 0xFF00FFu) - (uy & 0xFF00FFu)) * n) >> 8) + uy;
   rb &= 0xFF00FFu;
   uint32_t g = ((((ux & 0xFF00u) - (uy & 0xFF00u)) * n) >> 8) + (uy & 0xFF00u);
   g &= 0xFF00u;
   return static_cast<int>(rb | g);
}

unsigned long AlphaLayeringBlender(unsigned long x, unsigned long y, unsigned long) {
   uint32_t s = static_cast<uint32_t>(x);
   if (Alpha32(s) == 0) {
      return y;
   }
   return Layer(s, static_cast<uint32_t>(y));
}

void SetAlphaLayeringBlender() {
   // Every slot gets a function: Allegro calls the 15, 16 and 24-bit slots for
   // a translucent draw at those depths and the extended slots for a 32-bit
   // sprite onto them, and a null slot there is a jump to address 0. A sprite
   // without alpha counts as opaque; a 32-bit sprite over an opaque
   // lower-depth destination is Allegro's own alpha blend.
   set_blender_mode_ex(OpaqueSourceBlender, OpaqueSourceBlender, OpaqueSourceBlender, AlphaLayeringBlender,
                       _blender_alpha15, _blender_alpha16, _blender_alpha24, 255, 255, 255, 255);
}

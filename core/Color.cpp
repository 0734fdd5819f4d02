/*
 * Keeps a colour both as 8-bit channels and as a value packed for one Allegro depth, builds the
 * colour sets widgets use, and averages source areas for the smooth stretch blits. Each Color
 * setter changes the channels and then calls Pack, or changes the packed value and calls Unpack,
 * so both forms agree at depth_index; both go through depth_function_table at that index.
 * DefaultColorset and HsvColorset read the module-wide default colours and value levels when
 * called, so SetDefaultColor and SetColorValueLevel reach only sets built afterwards. WalkArea
 * turns a fractional rectangle into per-pixel weights that the averaging functions sum.
 */
#include "core/Color.h"

#include <cmath>

unsigned char default_colors[NUM_COLORSET_COLORS][4] = {
   {0, 0, 0, 255},
   {64, 64, 64, 255},
   {127, 127, 127, 255},
   {192, 192, 192, 255},
   {255, 255, 255, 254},
   {255, 255, 255, 254},
};

float color_value_levels[NUM_COLORSET_COLORS] = {0.0f, 0.2f, 0.4f, 0.6f, 1.0f, 1.0f};

namespace {

// Keeps the low byte, so 256 becomes 0 and -1 becomes 255 rather than being clamped.
unsigned char Low8(int v) {
   return static_cast<unsigned char>(v & 0xFF);
}

bool ValidIndex(int depth_index) {
   return depth_index >= 0 && depth_index < NUM_COLOR_DEPTHS;
}

// makeacol packs for Allegro's current depth, which need not be 32 while a
// 32-bit colour is being built; the 32-bit packer is always right here.
int PackRGBA32(int r, int g, int b, int a) {
   return makeacol32(r, g, b, a);
}

int Alpha32(int color) {
   return (color >> _rgb_a_shift_32) & 0xFF;
}

}  // namespace

Color::Color() = default;

// The depth comes from CurrentColorDepth, and the channels are unpacked from the value at that
// depth.
Color::Color(int packed) : color(packed), cd(CurrentColorDepth()) {
   depth_index = ColorDepthIndex(cd);
   Unpack();
}

Color::Color(int r_, int g_, int b_, int a_, int depth)
    : r(Low8(r_)), g(Low8(g_)), b(Low8(b_)), a(Low8(a_)) {
   // Packs the channels just stored, so the order matters: they must be set before the depth.
   SetColorDepth(depth);
}

Color::Color(int r_, int g_, int b_, int depth) : Color(r_, g_, b_, 255, depth) {}

void Color::Pack() {
   // The colour keeps its channels here, so a later valid depth can repack them.
   if (!ValidIndex(depth_index)) {
      // No packer exists for an invalid depth.
      color = 0;
      return;
   }
   // Only the 32-bit form carries alpha; at other depths a is kept in the object but not packed.
   if (depth_index == DEPTH_INDEX_32) {
      color = PackRGBA32(r, g, b, a);
   } else {
      color = depth_function_table.makecol[depth_index](r, g, b);
   }
}

void Color::Unpack() {
   // With no valid depth the channels keep their previous values.
   if (!ValidIndex(depth_index)) {
      return;
   }
   r = Low8(depth_function_table.getr[depth_index](color));
   g = Low8(depth_function_table.getg[depth_index](color));
   b = Low8(depth_function_table.getb[depth_index](color));
   // At other depths a keeps whatever it held before, since their packed values have no alpha.
   if (depth_index == DEPTH_INDEX_32) {
      a = Low8(Alpha32(color));
   }
}

void Color::SetPacked(int packed) {
   color = packed;
   Unpack();
}

void Color::SetRGB(int r_, int g_, int b_) {
   r = Low8(r_);
   g = Low8(g_);
   b = Low8(b_);
   Pack();
}

void Color::SetRGB(int r_, int g_, int b_, int depth) {
   // The depth is stored before SetRGB packs, so the new channels are packed at it.
   cd = depth;
   depth_index = ColorDepthIndex(depth);
   SetRGB(r_, g_, b_);
}

void Color::SetRGBA(int r_, int g_, int b_, int a_) {
   // Alpha is stored first because SetRGB is the step that packs.
   a = Low8(a_);
   SetRGB(r_, g_, b_);
}

void Color::SetRGBAAtDepth(int r_, int g_, int b_, int a_, int depth) {
   a = Low8(a_);
   SetRGB(r_, g_, b_, depth);
}

void Color::SetHSV(float h, float s, float v) {
   int ri = 0, gi = 0, bi = 0;
   hsv_to_rgb(h, s, v, &ri, &gi, &bi);
   SetRGB(ri, gi, bi);
}

void Color::SetDepthIndex(int index) {
   depth_index = index;
   cd = ColorDepthFromIndex(index);
   Pack();
}

void Color::SetColorDepth(int depth) {
   SetDepthIndex(ColorDepthIndex(depth));
}

void Color::RotateHue(float degrees) {
   float h = 0.0f, s = 0.0f, v = 0.0f;
   rgb_to_hsv(r, g, b, &h, &s, &v);
   // fmod rather than repeated steps of 360: a huge angle would never
   // change a float by 360 and the loop would not end.
   double hue = std::fmod(static_cast<double>(h) + degrees, 360.0);
   // An infinite or NaN angle makes fmod NaN, and the colour is then left unchanged.
   if (!std::isfinite(hue)) {
      return;
   }
   if (hue < 0.0) {
      hue += 360.0;
   }
   // A tiny negative hue plus 360 can round to exactly 360, which is folded back to 0.
   if (hue >= 360.0) {
      hue = 0.0;
   }
   SetHSV(static_cast<float>(hue), s, v);
}

void Color::BlendTowards(int r_, int g_, int b_, int amount) {
   int amt = amount & 0xFF;
   auto blend = [amt](unsigned char c, int target) {
      int t = target & 0xFF;
      // Integer division truncates toward zero: c 0, target 255, amount 128 gives 128; c 200,
      // target 0, amount 255 gives 0. Amount is taken modulo 256.
      return Low8(c + (amt * (t - c)) / 255);
   };
   SetRGB(blend(r, r_), blend(g, g_), blend(b, b_));
}

void Color::Invert() {
   SetRGB(255 - r, 255 - g, 255 - b);
}

void Color::SetAlpha(int a_) {
   // Repacks so the 32-bit value picks up the new alpha.
   a = Low8(a_);
   Pack();
}

void Color::GetHSV(float* h, float* s, float* v) const {
   rgb_to_hsv(r, g, b, h, s, v);
}

void Color::PrintTo(std::ostream& os, Indenter& indent) const {
   os << indent << "Color (" << static_cast<const void*>(this) << ") : (r,g,b = "
      << static_cast<int>(r) << "," << static_cast<int>(g) << "," << static_cast<int>(b)
      << "), (a = " << static_cast<int>(a) << "), " << "(color = " << color << " , cd = " << cd
      << ")";
}

void Color::PrintTo(std::ostream& os) const {
   Indenter indent(0, 3);
   PrintTo(os, indent);
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
   c.PrintTo(os);
   return os;
}

void SetDefaultColor(int index, int r, int g, int b, int a) {
   // An index outside the table is ignored, and each channel keeps only its low byte.
   if (index < 0 || index >= NUM_COLORSET_COLORS) {
      return;
   }
   default_colors[index][0] = Low8(r);
   default_colors[index][1] = Low8(g);
   default_colors[index][2] = Low8(b);
   default_colors[index][3] = Low8(a);
}

void SetColorValueLevel(int index, float v) {
   if (index < 0 || index >= NUM_COLORSET_COLORS) {
      return;
   }
   // The level is clamped to 0..1, the range hsv_to_rgb takes for value.
   if (v < 0.0f) {
      v = 0.0f;
   } else if (v > 1.0f) {
      v = 1.0f;
   }
   color_value_levels[index] = v;
}

namespace {

// Not Allegro's current depth: before a mode that is 8, and colour sets
// built then must still be usable on a 32-bit buffer.
int ColorsetDepth() {
   return screen ? bitmap_color_depth(screen) : 32;
}

}  // namespace

WidgetColorset DefaultColorset() {
   WidgetColorset set;
   int depth = ColorsetDepth();
   for (int i = 0; i < NUM_COLORSET_COLORS; ++i) {
      const unsigned char* c = default_colors[i];
      set[i].SetRGBAAtDepth(c[0], c[1], c[2], c[3], depth);
   }
   return set;
}

WidgetColorset HsvColorset(float h, float s) {
   WidgetColorset set;
   int depth = ColorsetDepth();
   for (int i = 0; i < NUM_COLORSET_COLORS; ++i) {
      int r = 0, g = 0, b = 0;
      hsv_to_rgb(h, s, color_value_levels[i], &r, &g, &b);
      // Each entry takes its brightness from color_value_levels at the same index, with the given
      // hue and saturation.
      set[i].SetRGBAAtDepth(r, g, b, 254, depth);
   }
   return set;
}

void SetColorsetDepth(WidgetColorset& set, int depth) {
   int index = ColorDepthIndex(depth);
   for (int i = 0; i < NUM_COLORSET_COLORS; ++i) {
      // Repacks each entry's stored channels at the new depth; the channels themselves are
      // unchanged.
      set[i].SetDepthIndex(index);
   }
}

namespace {

int Rounded(float sum, float weight) {
   // Adding 0.5 before truncating rounds the non-negative means half up.
   return static_cast<int>(sum / weight + 0.5f);
}

struct AreaSums {
   float weight = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

   void Add(int pixel, float w, GetChannelFunc getr, GetChannelFunc getg, GetChannelFunc getb) {
      r += w * getr(pixel);
      g += w * getg(pixel);
      b += w * getb(pixel);
      // Alpha is summed for every pixel but used only when the result is packed at 32 bits.
      a += w * Alpha32(pixel);
      weight += w;
   }
   // The weighted means, rounded; only when weight > 0.
   void Means(int& mr, int& mg, int& mb, int& ma) const {
      mr = Rounded(r, weight);
      mg = Rounded(g, weight);
      mb = Rounded(b, weight);
      ma = Rounded(a, weight);
   }
};

// The index of src's depth, or -1 when src or either depth is not usable.
int SourceIndex(BITMAP* src, int dest_index) {
   if (!src || !ValidIndex(dest_index)) {
      return -1;
   }
   int src_index = ColorDepthIndex(bitmap_color_depth(src));
   return ValidIndex(src_index) ? src_index : -1;
}

// Walks the pixels under a fractional area, clipped to the bitmap, handing
// each pixel and its covered fraction to visit.
template <typename Visit>
void WalkArea(BITMAP* src, float x, float y, float w, float h, GetPixelFunc getpixel, Visit visit) {
   // A start left of or above the bitmap shrinks the size by the overhang, so only the covered
   // part is weighed.
   if (x < 0.0f) {
      w += x;
      x = 0.0f;
   }
   if (y < 0.0f) {
      h += y;
      y = 0.0f;
   }
   float right = x + w;
   float bottom = y + h;
   if (right > src->w) {
      right = static_cast<float>(src->w);
   }
   if (bottom > src->h) {
      bottom = static_cast<float>(src->h);
   }
   // Each step covers up to the next whole row or column: x 0.5 and w 1 visit column 0 and column
   // 1 with weight 0.5 each. A width or height that is zero or negative visits nothing.
   while (y < bottom) {
      int row = static_cast<int>(y);
      float next_y = std::fmin(static_cast<float>(row + 1), bottom);
      float fy = next_y - y;
      float xx = x;
      while (xx < right) {
         int col = static_cast<int>(xx);
         float next_x = std::fmin(static_cast<float>(col + 1), right);
         visit(getpixel(src, col, row), (next_x - xx) * fy);
         xx = next_x;
      }
      y = next_y;
   }
}

}  // namespace

int AverageAreaColor(BITMAP* src, float x, float y, float w, float h, int dest_index,
                     GetPixelFunc getpixel, int src_index, GetChannelFunc getr,
                     GetChannelFunc getg, GetChannelFunc getb, MakeColFunc makecol) {
   if (!src || !getpixel || !getr || !getg || !getb) {
      return 0;
   }
   AreaSums sums;
   WalkArea(src, x, y, w, h, getpixel,
            [&](int pixel, float weight) { sums.Add(pixel, weight, getr, getg, getb); });
   // No covered pixel gives 0 rather than a division by zero.
   if (sums.weight <= 0.0f) {
      return 0;
   }
   int r, g, b, a;
   sums.Means(r, g, b, a);
   // Only a 32-bit source to a 32-bit result keeps the averaged alpha; otherwise makecol packs
   // red, green and blue alone.
   if (dest_index == DEPTH_INDEX_32 && src_index == DEPTH_INDEX_32) {
      return PackRGBA32(r, g, b, a);
   }
   return makecol ? makecol(r, g, b) : 0;
}

int AverageAreaColorAtDepth(BITMAP* src, float x, float y, float w, float h, int dest_index) {
   int src_index = SourceIndex(src, dest_index);
   if (src_index < 0) {
      return 0;
   }
   const DepthFunctionTable& t = depth_function_table;
   return AverageAreaColor(src, x, y, w, h, dest_index, src->vtable->getpixel, src_index,
                           t.getr[src_index], t.getg[src_index], t.getb[src_index],
                           t.makecol[dest_index]);
}

int AverageAreaColorMasked(BITMAP* src, float x, float y, float w, float h, int dest_index) {
   int src_index = SourceIndex(src, dest_index);
   if (src_index < 0) {
      return 0;
   }
   const DepthFunctionTable& t = depth_function_table;
   GetChannelFunc getr = t.getr[src_index];
   GetChannelFunc getg = t.getg[src_index];
   GetChannelFunc getb = t.getb[src_index];
   int mask = static_cast<int>(src->vtable->mask_color);
   AreaSums sums;
   WalkArea(src, x, y, w, h, src->vtable->getpixel, [&](int pixel, float weight) {
      // Pixels equal to the source's mask colour add neither colour nor weight, so they do not
      // darken the edges.
      if (pixel != mask) {
         sums.Add(pixel, weight, getr, getg, getb);
      }
   });
   if (sums.weight <= 0.0f) {
      // With every covered pixel masked, the result is the destination's mask colour, which the
      // masked stretch blit leaves unwritten.
      return MaskColorForDepth(ColorDepthFromIndex(dest_index));
   }
   int r, g, b, a;
   sums.Means(r, g, b, a);
   if (dest_index == DEPTH_INDEX_32) {
      return PackRGBA32(r, g, b, a);
   }
   return t.makecol[dest_index](r, g, b);
}

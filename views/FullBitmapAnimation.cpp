#include "views/FullBitmapAnimation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/resources/BitmapHandler.h"
#include "core/BitmapUtility.h"
#include "core/ColorDepth.h"
#include "core/Saturate.h"
#include "views/DepthMatchedBitmap.h"
#include "views/FrameMath.h"

namespace {

const double DEGREES_TO_ALLEGRO = 0.7111111111111111;
const double DEGREES_TO_RADIANS = 0.017453292519943295;
const double ALLEGRO_TO_RADIANS = DEGREES_TO_RADIANS / DEGREES_TO_ALLEGRO;

// A copy of the region at the library's depth; null when it cannot be made.
BITMAP* RegionCopy(BITMAP* source, int x, int y, int w, int h, int memtype) {
   if (!source) {
      return nullptr;
   }
   BITMAP* copy = CreateBitmapOfType(CurrentColorDepth(), w, h, memtype);
   if (copy) {
      blit(source, copy, x, y, 0, 0, w, h);
   }
   return copy;
}

// A sub-bitmap must lie inside its source, or it would reach past the
// source's pixels.
BITMAP* SubBitmap(BITMAP* source, int x, int y, int w, int h) {
   if (!source || x < 0 || y < 0 || w <= 0 || h <= 0 || x > source->w - w || y > source->h - h) {
      return nullptr;
   }
   return create_sub_bitmap(source, x, y, w, h);
}

// The angle and scale as the rotating routine takes them: the drawing and
// the area work from the same rounded values.
fixed AllegroAngle(double degrees) {
   return ftofix(degrees * DEGREES_TO_ALLEGRO);
}
fixed AllegroScale(double factor) {
   return ftofix(factor);
}

// A w x h picture drawn with its top-left corner trunc(w / 2), trunc(h / 2)
// before the centre (cx, cy), as the unturned draw types place it.
Rectangle CentredBox(int cx, int cy, int w, int h) {
   return Rectangle(cx - w / 2, cy - h / 2, w, h);
}

// The box [x1, x2] x [y1, y2] the area is measured in, grown by each box
// taken in. In long long: a frame scaled far out reaches the ends of the
// int range, where the one-pixel margin would overflow.
struct Bounds {
   long long x1 = 100000, y1 = 100000, x2 = -100000, y2 = -100000;

   void Take(long long left, long long top, long long right, long long bottom) {
      x1 = std::min(x1, left);
      y1 = std::min(y1, top);
      x2 = std::max(x2, right);
      y2 = std::max(y2, bottom);
   }
};

}  // namespace

FullBitmapAnimation::FullBitmapAnimation(std::string name, Rectangle position, int loop_mode, int draw_type,
                                         int frames, double seconds, int loops)
   : ScaledAnimation(loop_mode, FULL_FRAMES, std::move(name), position), drawtype(draw_type) {
   Reallocate(frames, seconds);
   SetMaxLoops(loops);
}

FullBitmapAnimation::FullBitmapAnimation(const FullBitmapAnimation& other)
   : ScaledAnimation(other.loop_mode, FULL_FRAMES, other.name, other.area), drawtype(other.drawtype) {
   CopyAnimation(other);
}

FullBitmapAnimation::~FullBitmapAnimation() {
   FreeAnimation();
}

void FullBitmapAnimation::CopyAnimation(const FullBitmapAnimation& other) {
   if (&other == this) {
      return;
   }
   Reallocate(other.numframes, other.duration);
   SetMaxLoops(other.max_loops);
   CopyFramesFrom(other);
}

void FullBitmapAnimation::Reallocate(int frames, double seconds) {
   ReallocateFrames(frames, seconds);
}

void FullBitmapAnimation::FreeAnimation() {
   AnimationBase::FreeAnimation();
}

// The bounding box of every frame turned and scaled, joined with the box
// each frame is really drawn in at the draw type (solid frames are not
// turned, translucent ones neither turned nor scaled), both with a margin of
// one pixel: a container repaints only the area, so a pixel drawn outside it
// would stay on screen after the frame has moved on.
void FullBitmapAnimation::CalcDimensions() {
   Bounds bounds;
   if (HasFrameArrays(FULL_FRAMES)) {
      for (int i = 0; i < numframes; ++i) {
         const double cx = anim_x + xposition[i];
         const double cy = anim_y + yposition[i];
         const double r = rotation[i] * DEGREES_TO_RADIANS;
         double radius = 0.0;
         double corners[4] = {0.0, 0.0, 0.0, 0.0};
         BITMAP* src = bitmaps[i];
         if (src && src->w != 0 && src->h != 0) {
            const double hw = ((src->w + 1) / 2) * scale[i];
            const double hh = ((src->h + 1) / 2) * scale[i];
            radius = std::sqrt(hw * hw + hh * hh);
            corners[0] = std::atan2(hh, hw);
            corners[1] = std::atan2(hh, -hw);
            corners[2] = std::atan2(-hh, hw);
            corners[3] = std::atan2(-hh, -hw);
         }
         for (double c : corners) {
            const long long px = TruncToInt(std::cos(r + c) * radius + cx);
            const long long py = TruncToInt(std::sin(r + c) * radius + cy);
            bounds.Take(px - 1, py - 1, px + 1, py + 1);
         }
         Rectangle drawn;
         if (DrawnBox(i, anim_x, anim_y, &drawn)) {
            bounds.Take(static_cast<long long>(drawn.x) - 1, static_cast<long long>(drawn.y) - 1,
                        static_cast<long long>(drawn.brx) + 1, static_cast<long long>(drawn.bry) + 1);
         }
      }
   }
   PlaceArea(SaturateToInt(bounds.x1), SaturateToInt(bounds.y1), SaturateToInt(bounds.x2 - bounds.x1 + 1),
             SaturateToInt(bounds.y2 - bounds.y1 + 1));
}

bool FullBitmapAnimation::DrawnBox(int i, int x, int y, Rectangle* box) const {
   BITMAP* src = bitmaps[i];
   if (!src || src->w <= 0 || src->h <= 0) {
      return false;
   }
   const int w = src->w;
   const int h = src->h;
   const int cx = x + xposition[i];
   const int cy = y + yposition[i];
   switch (drawtype) {
      case SOLID: {
         const int sw = TruncToInt(w * scale[i]);
         const int sh = TruncToInt(h * scale[i]);
         if (sw <= 0 || sh <= 0) {
            return false;
         }
         *box = CentredBox(cx, cy, sw, sh);
         return true;
      }
      case TRANSPARENT: {
         // The picture's corners, pivoted about (w / 2, h / 2), turned and
         // scaled about (cx, cy) as the rotating routine does; every pixel
         // it sets lies within the whole pixels around them.
         const double turn = fixtof(AllegroAngle(rotation[i])) * ALLEGRO_TO_RADIANS;
         const double factor = fixtof(AllegroScale(scale[i]));
         const double cosine = std::cos(turn), sine = std::sin(turn);
         double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
         for (int u : {0, w}) {
            for (int v : {0, h}) {
               const double dx = (u - w / 2) * factor;
               const double dy = (v - h / 2) * factor;
               const double px = cx + dx * cosine - dy * sine;
               const double py = cy + dx * sine + dy * cosine;
               x1 = std::min(x1, px);
               y1 = std::min(y1, py);
               x2 = std::max(x2, px);
               y2 = std::max(y2, py);
            }
         }
         box->SetCorners(TruncToInt(std::floor(x1)), TruncToInt(std::floor(y1)), TruncToInt(std::ceil(x2)),
                         TruncToInt(std::ceil(y2)));
         return true;
      }
      case TRANSLUCENT:
         *box = CentredBox(cx, cy, w, h);
         return true;
      default:
         return false;
   }
}

void FullBitmapAnimation::DrawFrame(BITMAP* bmp, int x, int y, int i) {
   BITMAP* src = bitmaps[i];
   if (drawtype == TRANSPARENT) {
      // The rotating routine places the picture itself: the turned box
      // matters only to the area, and is not worked out on every drawing.
      if (!src || src->w <= 0 || src->h <= 0) {
         return;
      }
      DepthMatchedBitmap from(src, bmp, false, true);
      if (from.get()) {
         pivot_scaled_sprite(bmp, from.get(), x + anim_x + xposition[i], y + anim_y + yposition[i], src->w / 2,
                             src->h / 2, AllegroAngle(rotation[i]), AllegroScale(scale[i]));
      }
      return;
   }
   Rectangle box;
   if (!DrawnBox(i, x + anim_x, y + anim_y, &box)) {
      return;
   }
   if (drawtype == SOLID) {
      DepthMatchedBitmap from(src, bmp, true, false);
      if (from.get()) {
         stretch_blit(from.get(), bmp, 0, 0, src->w, src->h, box.x, box.y, box.w, box.h);
      }
   } else {
      // DrawnBox knows no other draw type: this one is TRANSLUCENT.
      set_alpha_blender();
      DrawTransSpriteAnyDepth(bmp, src, box.x, box.y);
   }
}

void FullBitmapAnimation::DrawOn(BITMAP* bmp, int x, int y) {
   if (!(flags & VISIBLE) || numframes <= 0 || !HasFrameArrays(FULL_FRAMES)) {
      return;
   }
   ForEachTrailFrame([&](int i) { DrawFrame(bmp, x, y, i); });
}

void FullBitmapAnimation::SetTrails(int trails, int trail_distance) {
   AnimationBase::SetTrails(trails, trail_distance);
   SetBgRedrawFlag();
}

void FullBitmapAnimation::SetAnimationPos(int x, int y) {
   MoveWithAnchor(x, y);
}

int FullBitmapAnimation::ScaledWidth(int frame) const {
   BITMAP* src = bitmaps[frame];
   return src ? TruncToInt(src->w * scale[frame]) : 0;
}

int FullBitmapAnimation::ScaledHeight(int frame) const {
   BITMAP* src = bitmaps[frame];
   return src ? TruncToInt(src->h * scale[frame]) : 0;
}

bool FullBitmapAnimation::AllBitmapsPresent() const {
   for (int i = 0; i < numframes; ++i) {
      if (!bitmaps[i]) {
         return false;
      }
   }
   return true;
}

void FullBitmapAnimation::SetScaleRangeForSize(int size, bool width, int first, int end) {
   for (int i = first; i < end; ++i) {
      BITMAP* src = bitmaps[i];
      const int own = src ? (width ? src->w : src->h) : 0;
      if (own != 0) {
         scale[i] = static_cast<double>(size) / own;
      }
   }
}

void FullBitmapAnimation::RunSizeMotion(bool width, double size, double velocity, double acceleration, int first,
                                        int end) {
   const double step = FrameStep();
   double t = 0.0;
   for (int i = first; i < end; ++i) {
      BITMAP* src = bitmaps[i];
      const int own = src ? (width ? src->w : src->h) : 0;
      if (own != 0) {
         const double s = (size + velocity * t + acceleration * 0.5 * t * t) / own;
         scale[i] = s < 0.0 ? 0.0 : s;
      } else {
         scale[i] = 1.0;
      }
      t += step;
   }
}

void FullBitmapAnimation::SetFitCornerRange(int corner, int x, int y, int cx, int cy, int first, int end) {
   if (corner < 0 || corner > 3) {
      return;
   }
   // Public, so reached with any range, not only the clamped ones of the
   // forms that lead here.
   const FrameSpan span = ExistingFrames(first, end, FULL_FRAMES);
   for (int i = span.first; i < span.end; ++i) {
      xposition[i] = cx;
      yposition[i] = cy;
      double turn = 0.0;
      double factor = 1.0;
      BITMAP* src = bitmaps[i];
      if (src && src->w != 0 && src->h != 0) {
         CornerFit(corner, x, y, cx, cy, src->w, src->h, (src->w + 1) / 2, (src->h + 1) / 2, &turn, &factor);
      }
      rotation[i] = turn;
      scale[i] = factor;
   }
}

void FullBitmapAnimation::SetAllBitmapsFromRegion(BITMAP* source, int x, int y, int w, int h, int memtype) {
   SetBitmapRangeFromRegion(source, x, y, w, h, 0, numframes, memtype);
}
void FullBitmapAnimation::SetBitmapFromRegion(BITMAP* source, int x, int y, int w, int h, int frame, int memtype) {
   // Not the range [frame, frame + 1): the sum overflows at INT_MAX.
   StoreNewBitmap([&] { return RegionCopy(source, x, y, w, h, memtype); }, ExistingFrame(frame, FRAME_BITMAPS));
}
void FullBitmapAnimation::SetBitmapRangeFromRegion(BITMAP* source, int x, int y, int w, int h, int first, int end,
                                                   int memtype) {
   StoreNewBitmap([&] { return RegionCopy(source, x, y, w, h, memtype); },
                  ExistingFrames(first, end, FRAME_BITMAPS));
}

void FullBitmapAnimation::SetAllBitmapsToSubBitmap(BITMAP* source, int x, int y, int w, int h) {
   SetBitmapRangeToSubBitmap(source, x, y, w, h, 0, numframes);
}
void FullBitmapAnimation::SetBitmapToSubBitmap(BITMAP* source, int x, int y, int w, int h, int frame) {
   StoreNewBitmap([&] { return SubBitmap(source, x, y, w, h); }, ExistingFrame(frame, FRAME_BITMAPS));
}
void FullBitmapAnimation::SetBitmapRangeToSubBitmap(BITMAP* source, int x, int y, int w, int h, int first,
                                                    int end) {
   StoreNewBitmap([&] { return SubBitmap(source, x, y, w, h); }, ExistingFrames(first, end, FRAME_BITMAPS));
}

void FullBitmapAnimation::StoreNewBitmap(const std::function<BITMAP*()>& make, FrameSpan span) {
   // The frames are clamped before the bitmap is made: one made for a range
   // wholly outside the frames would be taken by none and left with no
   // owner. A bitmap that cannot be made leaves the frames null, and owned.
   if (span.first >= span.end) {
      return;
   }
   SetBitmapRange(make(), true, span.first, span.end);
}

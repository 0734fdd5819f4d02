/*
 * Renders one line of text into its own bitmap and pastes it, turned and scaled about its centre,
 * at the position of each trail frame. Construction sizes the frame arrays first and then sets the
 * text. SetText measures the text, makes the bitmap again and recomputes the area from every
 * frame's position, rotation and scale. On each draw, RenderText paints the current frame's colour
 * and gradient into the bitmap, then DrawFrame pastes that one image for each trail frame.
 * SetColorDepth and FreeAnimation share the bitmap: a freed one stays freed until SetText makes it
 * again.
 */
#include "views/TextAnimation.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "core/Color.h"
#include "core/ColorDepth.h"
#include "core/FontUtility.h"
#include "core/Indenter.h"
#include "core/Log.h"
#include "views/FrameMath.h"

namespace {

// Degrees to Allegro's 256-step circle.
const double DEGREES_TO_ALLEGRO = 0.7111111111111111;
const double DEGREES_TO_RADIANS = 0.017453292519943295;

// Gives null for any other value, so LoggedDrawOn writes no gradient line for it.
const char* GradientName(int gradient) {
   switch (gradient) {
      case TEXT_GRADIENT_NONE: return "TEXT_GRADIENT_NONE";
      case TEXT_GRADIENT_LR: return "TEXT_GRADIENT_LR";
      case TEXT_GRADIENT_TB: return "TEXT_GRADIENT_TB";
      case TEXT_GRADIENT_OM: return "TEXT_GRADIENT_OM";
      default: return nullptr;
   }
}

}  // namespace

TextAnimation::TextAnimation(std::string name, std::string text, FONT* font, bool color_font, int gradient_mode,
                             int loop_mode, int frames, double seconds, int loops)
   : ScaledAnimation(loop_mode, TEXT_FRAMES, std::move(name)),
     text_bh(),
     text_str(),
     text_font(nullptr),
     text_w(0),
     text_h(0),
     gradient(gradient_mode),
     use_color_font(color_font) {
   // Frames come before the text: SetText ends in CalcDimensions, which places the area only from
   // frame arrays that already exist.
   Reallocate(frames, seconds);
   SetText(std::move(text), font, color_font);
   SetMaxLoops(loops);
}

TextAnimation::TextAnimation(const TextAnimation& other)
   : ScaledAnimation(other.loop_mode, TEXT_FRAMES, other.name, other.area),
     text_bh(),
     text_str(),
     text_font(nullptr),
     text_w(0),
     text_h(0),
     gradient(other.gradient),
     use_color_font(other.use_color_font) {
   CopyAnimation(other);
}

TextAnimation::~TextAnimation() {
   FreeAnimation();
}

void TextAnimation::CopyAnimation(const TextAnimation& other) {
   // Copying from itself would reallocate the frames before CopyFramesFrom reads them.
   if (&other == this) {
      return;
   }
   Reallocate(other.numframes, other.duration);
   SetText(other.text_str, other.text_font, other.use_color_font);
   SetMaxLoops(other.max_loops);
   CopyFramesFrom(other);
}

void TextAnimation::SetText(std::string text, FONT* font, bool color_font) {
   text_str = std::move(text);
   text_font = ChosenFont(font, text_font);
   use_color_font = color_font;
   // Allegro's pixel width of the whole string in this font, and the font's line height below; the
   // bitmap and every size computation use these two.
   text_w = text_length(text_font, text_str.c_str());
   text_h = text_height(text_font);
   // The library's depth rather than the screen's: without a screen there
   // is none to read.
   MakeTextBitmap(CurrentColorDepth());
   CalcDimensions();
}

bool TextAnimation::MakeTextBitmap(int color_depth) {
   // The mask colour itself rather than magenta packed at the depth: at 8
   // bits magenta is an ordinary palette index and the sprite would be drawn
   // as a box.
   text_bh.clear_color = Color(0, 0, 0, 0, color_depth);
   // The packed value is overwritten with the depth's mask colour, so the cleared bitmap is
   // transparent wherever no text is drawn.
   text_bh.clear_color.SetPacked(MaskColorForDepth(color_depth));
   return text_bh.ReallocAndClear(color_depth, text_w, text_h, MEMORY, TRANSPARENT);
}

bool TextAnimation::SetColorDepth(int color_depth) {
   const bool colors_set = AnimationWidget::SetColorDepth(color_depth);
   // A freed animation stays without a bitmap.
   if (!text_bh.bmp) {
      return colors_set;
   }
   // MakeTextBitmap is called first, so the bitmap is made again even when setting the colours
   // failed; the result is true only if both succeed.
   return MakeTextBitmap(color_depth) && colors_set;
}

void TextAnimation::Reallocate(int frames, double seconds) {
   ReallocateFrames(frames, seconds);
}

void TextAnimation::FreeAnimation() {
   AnimationBase::FreeAnimation();
   text_bh.Free();
}

bool TextAnimation::Ready() {
   // A freed animation, or one whose bitmap could not be made, is never ready.
   return text_bh.bmp != nullptr && AnimationWidget::Ready();
}

void TextAnimation::CalcDimensions() {
   // Extreme starting values, so the first corner computed sets all four bounds.
   int min_x = 100000, min_y = 100000, max_x = -100000, max_y = -100000;
   // Half sizes are rounded up in integer arithmetic before becoming doubles: a text 5 wide gives
   // hw 3.0, not 2.5.
   const double hw = (text_w + 1) / 2;
   const double hh = (text_h + 1) / 2;
   // Angles from the centre to the four corners; each frame adds its rotation. With hw 3, hh 2 and
   // scale 2, the corner radius is sqrt(36 + 16), about 7.21.
   const double corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, hw), std::atan2(-hh, -hw)};
   if (HasFrameArrays(TEXT_FRAMES)) {
      for (int i = 0; i < numframes; ++i) {
         const double cx = anim_x + xposition[i];
         const double cy = anim_y + yposition[i];
         const double s = scale[i];
         const double radius = std::sqrt(hw * s * hw * s + hh * s * hh * s);
         const double r = rotation[i] * DEGREES_TO_RADIANS;
         for (double c : corners) {
            const int px = TruncToInt(std::cos(r + c) * radius + cx);
            const int py = TruncToInt(std::sin(r + c) * radius + cy);
            // A one-pixel margin around each truncated corner, so the area never falls short of a
            // rotated edge.
            min_x = std::min(min_x, px - 1);
            max_x = std::max(max_x, px + 1);
            min_y = std::min(min_y, py - 1);
            max_y = std::max(max_y, py + 1);
         }
      }
   }
   // The bounds are inclusive: min_x 10 and max_x 20 give a width of 11.
   PlaceArea(min_x, min_y, max_x - min_x + 1, max_y - min_y + 1);
}

void TextAnimation::RenderText(int f) {
   // Colour -1 keeps a colour font's own colours, and background -1 leaves unpainted pixels as
   // they are.
   textout_ex(text_bh.bmp, text_font, text_str.c_str(), 0, 0, use_color_font ? -1 : color1[f], -1);
   // The masked gradients do not clip: keep to the bitmap, which is smaller
   // than the text when making it again for a new text failed.
   const Rectangle r(0, 0, std::min(text_w, text_bh.bmp->w), std::min(text_h, text_bh.bmp->h));
   switch (gradient) {
      // Each masked gradient recolours only the text's pixels, from this frame's color1 to its
      // color2, in the named direction.
      case TEXT_GRADIENT_LR: r.MaskedGradientLeftRight(text_bh.bmp, color1[f], color2[f]); break;
      case TEXT_GRADIENT_TB: r.MaskedGradientTopBottom(text_bh.bmp, color1[f], color2[f]); break;
      case TEXT_GRADIENT_OM: r.MaskedGradientOutIn(text_bh.bmp, color1[f], color2[f]); break;
      default: break;
   }
}

void TextAnimation::DrawFrame(BITMAP* bmp, int x, int y, int i) {
   // Empty text has nothing to paste, and its pivot would be 0, 0.
   if (text_w <= 0 || text_h <= 0) {
      return;
   }
   // Pivots about the text bitmap's centre. Allegro angles take 256 steps per circle, so 90
   // degrees becomes 64, given in fixed point like the scale.
   pivot_scaled_sprite(bmp, text_bh.bmp, x + anim_x + xposition[i], y + anim_y + yposition[i], text_w / 2,
                       text_h / 2, ftofix(rotation[i] * DEGREES_TO_ALLEGRO), ftofix(scale[i]));
}

void TextAnimation::DrawOn(BITMAP* bmp, int x, int y) {
   // frame_num -1 means no frame is current, so nothing is drawn.
   if (!(flags & VISIBLE) || numframes <= 0 || !text_bh.bmp || frame_num == -1) {
      return;
   }
   // The text is painted once, in the current frame's colours, so every trail image shares those
   // colours; trail frames differ only in position, rotation and scale.
   RenderText(frame_num);
   ForEachTrailFrame([&](int i) { DrawFrame(bmp, x, y, i); });
}

void TextAnimation::LoggedDrawOn(BITMAP* bmp, int x, int y) {
   const Indenter level1(1, 3);
   const Indenter level2(2, 3);
   auto log = [](const std::ostringstream& line) { LogLine(line.str()); };
   {
      std::ostringstream line;
      line << "LoggedDrawOn(bmp = " << static_cast<const void*>(bmp) << " , x = " << x << " , y = " << y << ")";
      log(line);
   }
   const bool visible = (flags & VISIBLE) != 0;
   {
      std::ostringstream line;
      line << level1 << "VISIBLE is " << (visible ? "true" : "false");
      log(line);
   }
   if (!visible) {
      return;
   }
   {
      std::ostringstream line;
      line << level1 << "numframes = " << numframes << " , (BITMAP*)text_bh = "
           << static_cast<const void*>(text_bh.bmp) << " , frame_num = " << frame_num;
      log(line);
   }
   if (numframes <= 0 || !text_bh.bmp || frame_num == -1) {
      return;
   }
   const int f = frame_num;
   if (!use_color_font) {
      std::ostringstream line;
      line << level1 << "NOT Using color font , text_font = " << static_cast<const void*>(text_font)
           << " , text_str.c_str() = " << text_str << " , frame_num = " << frame_num
           << " , color1[frame_num] = " << color1[f];
      log(line);
      std::ostringstream color_line;
      color_line << level1 << Color(color1[f]);
      log(color_line);
   } else {
      std::ostringstream line;
      line << level1 << "Using color font , text_font = " << static_cast<const void*>(text_font)
           << " , text_str.c_str() = " << text_str;
      log(line);
   }
   {
      std::ostringstream line;
      line << level1 << "text_w = " << text_w << " , text_h = " << text_h
           << " , Rectangle r = " << Rectangle(0, 0, text_w, text_h);
      log(line);
   }
   const char* gradient_name = GradientName(gradient);
   if (gradient_name) {
      LogLine(gradient_name);
   }
   RenderText(f);
   // This can lie before frame 0; the loop below logs such steps but draws nothing for them.
   const long long first = FirstTrailFrame();
   {
      std::ostringstream line;
      line << level1 << "Starting i = " << first << " , Ending i = " << frame_num << " , num_trails = " << num_trails
           << " , frames_per_trail = " << frames_per_trail;
      log(line);
   }
   for (long long i = first; i <= f; i += frames_per_trail) {
      std::ostringstream line;
      line << level1 << "i = " << i;
      log(line);
      if (i < 0) {
         continue;
      }
      const int k = static_cast<int>(i);
      std::ostringstream values;
      values << level2 << "xposition[" << k << "] = " << xposition[k] << "\n"
             << level2 << "yposition[" << k << "] = " << yposition[k] << "\n"
             << level2 << "rotation[" << k << "] = " << rotation[k] << " degrees\n"
             << level2 << "scale[" << k << "] = " << scale[k] << "\n"
             << level2 << "color1[" << k << "] = " << color1[k] << " , " << Color(color1[k]) << "\n"
             << level2 << "color2[" << k << "] = " << color2[k] << " , " << Color(color2[k]);
      log(values);
      DrawFrame(bmp, x, y, k);
   }
}

void TextAnimation::SetTrails(int trails, int trail_distance) {
   AnimationBase::SetTrails(trails, trail_distance);
   // The background is painted again, so a different set of trail images is drawn over a fresh
   // background.
   SetBgRedrawFlag();
}

void TextAnimation::SetAnimationPos(int x, int y) {
   MoveWithAnchor(x, y);
}

int TextAnimation::ScaledWidth(int frame) const {
   // Truncated: a text 50 wide at scale 1.5 gives 75.
   return TruncToInt(text_w * scale[frame]);
}

int TextAnimation::ScaledHeight(int frame) const {
   return TruncToInt(text_h * scale[frame]);
}

void TextAnimation::SetScaleRangeForSize(int size, bool width, int first, int end) {
   const int text_size = width ? text_w : text_h;
   // An empty text has no scale that gives it a size.
   if (text_size <= 0) {
      return;
   }
   // The scale that gives the size: 100 pixels for a text 40 wide is 2.5.
   SetScaleRange(static_cast<double>(size) / text_size, first, end);
}

void TextAnimation::RunSizeMotion(bool width, double size, double velocity, double acceleration, int first,
                                  int end) {
   const int text_size = width ? text_w : text_h;
   if (text_size <= 0) {
      return;
   }
   const double step = FrameStep();
   double t = 0.0;
   for (int i = first; i < end; ++i) {
      // The size grows under constant acceleration, with t starting at 0 on the first frame. For
      // example, size 40, velocity 10, acceleration 0, step 0.5 and text 20 give scales of 2.0,
      // then 2.25. A negative size is clamped to scale 0.
      const double s = (size + velocity * t + acceleration * 0.5 * t * t) / text_size;
      scale[i] = s < 0.0 ? 0.0 : s;
      t += step;
   }
}

void TextAnimation::SetFitCornerRange(int corner, int x, int y, int cx, int cy, int first, int end) {
   // Only corners 0 to 3 are fitted; any other value leaves the frames untouched.
   if (corner < 0 || corner > 3) {
      return;
   }
   double turn = 0.0;
   double factor = 1.0;
   CornerFit(corner, x, y, cx, cy, text_w, text_h, text_w, text_h, &turn, &factor);
   const FrameSpan span = ExistingFrames(first, end, FIT_FRAMES);
   // Each frame in the span gets the same centre, turn and factor, so the range holds one still
   // pose.
   for (int i = span.first; i < span.end; ++i) {
      xposition[i] = cx;
      yposition[i] = cy;
      rotation[i] = turn;
      scale[i] = factor;
   }
}


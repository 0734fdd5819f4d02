#ifndef VIEWS_TEXTANIMATION_H
#define VIEWS_TEXTANIMATION_H

#include <string>

#include "core/BitmapHandler.h"
#include "views/AnimationWidget.h"

// How the text's pixels are recoloured from color1 to color2 of the frame.
enum TextGradient {
   TEXT_GRADIENT_NONE = 0,
   TEXT_GRADIENT_LR = 1,  // left to right
   TEXT_GRADIENT_TB = 2,  // top to bottom
   TEXT_GRADIENT_OM = 3   // outer edge to the middle
};

// One line of text rendered into a bitmap of its own and drawn turned and
// scaled about its centre at each frame's position, with trail images of
// earlier frames behind the current one. Frame positions are the text's
// centre relative to the anchor; color1 is the text colour, color2 the
// gradient's end colour. The text bitmap is made at the library's colour
// depth, so a text animation works without a screen.
class TextAnimation : public AnimationWidget {
public:
   BitmapHandler text_bh;
   std::string text_str;
   FONT* text_font;  // not owned
   int text_w;
   int text_h;
   int gradient;
   bool use_color_font;

   TextAnimation(std::string name, std::string text, FONT* font, bool use_color_font, int gradient,
                 int loop_mode, int numframes, double duration, int max_loops);
   // Frames, text, font and loop limit of the other; the time starts at 0
   // and anchor, speed, trails and pause are not copied.
   TextAnimation(const TextAnimation& other);
   ~TextAnimation() override;

   TextAnimation& operator=(const TextAnimation&) = delete;

   // The same copy into this animation; its own loop mode and gradient stay.
   void CopyAnimation(const TextAnimation& other);
   // Re-measures the text, makes the bitmap again when its size changed and
   // recomputes the area.
   void SetText(std::string text, FONT* font, bool use_color_font);

   void Reallocate(int numframes, double duration) override;
   // Also destroys the text bitmap (the handler stays).
   void FreeAnimation() override;
   void CalcDimensions() override;
   void DrawOn(BITMAP* bmp, int x, int y) override;
   void SetTrails(int num_trails, int frames_per_trail) override;
   void SetAnimationPos(int x, int y) override;
   // DrawOn that writes every step to the log stream.
   virtual void LoggedDrawOn(BITMAP* bmp, int x, int y);

   bool Ready() override;

   int ScaledWidth(int frame) const;
   int ScaledHeight(int frame) const;

   // The scale that makes the text width (or height) pixels wide (high).
   // Nothing while the text has no width (height).
   void SetAllScalesForWidth(int width);
   void SetAllScalesForHeight(int height);
   void SetScaleForWidth(int width, int frame);
   void SetScaleForHeight(int height, int frame);
   void SetScaleRangeForWidth(int width, int first, int end);
   void SetScaleRangeForHeight(int height, int first, int end);

   // A size following a motion, stored as a scale (never negative). Nothing
   // while the text has no width (height).
   void SetWidthMotion(double size, double velocity, double acceleration, int first, int end);
   void SetHeightMotion(double size, double velocity, double acceleration, int first, int end);

   // Position, rotation and scale that put a corner of the text on (x, y)
   // with its centre at (cx, cy); the between forms centre the text between
   // the two points. An unknown corner changes nothing; an empty text only
   // takes the position, rotation 0 and scale 1.
   void SetAllFitCorner(int corner, int x, int y, int cx, int cy);
   void SetAllFitBetween(int corner, int x1, int y1, int x2, int y2);
   void SetFitCorner(int corner, int x, int y, int cx, int cy, int frame);
   void SetFitBetween(int corner, int x1, int y1, int x2, int y2, int frame);
   void SetFitCornerRange(int corner, int x, int y, int cx, int cy, int first, int end);
   void SetFitBetweenRange(int corner, int x1, int y1, int x2, int y2, int first, int end);

private:
   static const unsigned int TEXT_FRAMES = FRAME_POSITIONS | FRAME_ROTATION | FRAME_SCALE | FRAME_COLORS;

   // The first frame of the trail loop: frame_num less all the trails.
   // Renders the current frame's text and gradient into the text bitmap.
   void RenderText(int frame);
   void DrawFrame(BITMAP* bmp, int x, int y, int frame);
   void SetScaleRangeForSize(int size, int text_size, int first, int end);
   void RunSizeMotion(int text_size, double size, double velocity, double acceleration, int first, int end);
};

#endif

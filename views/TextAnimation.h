#ifndef VIEWS_TEXTANIMATION_H
#define VIEWS_TEXTANIMATION_H

#include <string>

#include "core/resources/BitmapHandler.h"
#include "views/ScaledAnimation.h"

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
class TextAnimation : public ScaledAnimation {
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
   // The colour sets, and the text bitmap made again at the new depth: the
   // container that the animation draws into tells it after a mode change.
   // The frame colours are the program's and stay as they are.
   bool SetColorDepth(int color_depth) override;

   int ScaledWidth(int frame) const;
   int ScaledHeight(int frame) const;

   // An empty text only takes the position, rotation 0 and scale 1.
   void SetFitCornerRange(int corner, int x, int y, int cx, int cy, int first, int end) override;

private:
   static const unsigned int TEXT_FRAMES = FRAME_POSITIONS | FRAME_ROTATION | FRAME_SCALE | FRAME_COLORS;

   // Makes the text bitmap text_w by text_h at the depth, cleared to that
   // depth's mask colour.
   bool MakeTextBitmap(int color_depth);
   // Renders the current frame's text and gradient into the text bitmap.
   void RenderText(int frame);
   void DrawFrame(BITMAP* bmp, int x, int y, int frame);
   // Sizes change nothing while the text has no width (height).
   void SetScaleRangeForSize(int size, bool width, int first, int end) override;
   void RunSizeMotion(bool width, double size, double velocity, double acceleration, int first, int end) override;
};

#endif

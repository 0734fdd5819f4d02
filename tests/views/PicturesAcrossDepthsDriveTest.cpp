// A program on the library in a real window under a private Xvfb: red and
// grey stripes as its container's background, and an icon button, a bitmap
// viewer and a bitmap animation, each drawn see-through with a picture of
// the mask colour around a black square. It changes the colour depth the way
// the mode dialog's program does (the mode handler, then the container's
// target, area and bitmap format), converting its own pictures or leaving
// them as they were. After every change the window is read back: around each
// black square the stripes show through as they are beside it, and the red
// stripes are still red. 8 bits is the hard case: the mask colour is
// an index there, and the window's palette table is packed with other
// shifts than the 32-bit pictures.
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "core/resources/BitmapHandler.h"
#include "core/setup/GfxModeHandler.h"
#include "support/FreshProcess.h"
#include "support/PlotPng.h"
#include "support/SharedXvfb.h"
#include "support/TempFolder.h"
#include "support/WindowPicture.h"
#include "views/BitmapViewer.h"
#include "views/SimpleBitmapAnimation.h"
#include "widgets/IconButton.h"
#include "widgets/WidgetHandler.h"

namespace {

// The window is titled after the test program's file.
const char kTitle[] = "views_tests";
const int kWindowW = 320;
const int kWindowH = 200;
// Vertical stripes this wide, red first from the left edge.
const int kStripe = 8;
// The pictures: kPicture square, the middle kSquare black, the rest the
// mask colour (768 pixels).
const int kPicture = 32;
const int kSquare = 16;
const int kMaskPixels = kPicture * kPicture - kSquare * kSquare;
// Where each picture's corner lands in the window; the row kReferenceRow,
// above every widget, shows the stripes as they are.
const int kPictureY = 64;
const int kButtonX = 32;
const int kViewerX = 128;
const int kAnimationX = 224;
const int kReferenceRow = 16;
// A box in the window's bottom right corner, painted after the container in
// a colour of each step's own: a window still showing the step before (or
// nothing yet) is told from the new one. White and green, which red and
// blue trading places leaves as they are.
const int kMarkSize = 16;

bool RedColumn(int x) {
   return (x / kStripe) % 2 == 0;
}

bool Reddish(const Rgb& c) {
   return c.r > 200 && c.g < 60 && c.b < 60;
}

bool Greyish(const Rgb& c) {
   return c.r > 64 && c.r < 224 && std::abs(c.r - c.g) < 24 && std::abs(c.r - c.b) < 24;
}

bool Black(const Rgb& c) {
   return c.r < 40 && c.g < 40 && c.b < 40;
}

bool MarkShown(const Rgb& c, bool white) {
   return c.g > 200 && (white ? c.r > 200 && c.b > 200 : c.r < 60 && c.b < 60);
}

// The background, made once at the first depth; the container's conversions
// carry it across every change, as they carry any picture a program gave it.
BITMAP* MakeStripes(int depth) {
   BITMAP* stripes = create_bitmap_ex(depth, kWindowW, kWindowH);
   if (!stripes) {
      return nullptr;
   }
   const int red = makecol_depth(depth, 255, 0, 0);
   const int grey = makecol_depth(depth, 128, 128, 128);
   for (int x = 0; x < kWindowW; x += kStripe) {
      rectfill(stripes, x, 0, x + kStripe - 1, kWindowH - 1, RedColumn(x) ? red : grey);
   }
   return stripes;
}

// The mask colour around a black square, at depth. At 8 bits the black is
// an ordinary palette entry (makecol never gives the mask index 0).
BITMAP* MakePicture(int depth) {
   BITMAP* picture = create_bitmap_ex(depth, kPicture, kPicture);
   if (!picture) {
      return nullptr;
   }
   clear_to_color(picture, bitmap_mask_color(picture));
   const int edge = (kPicture - kSquare) / 2;
   rectfill(picture, edge, edge, edge + kSquare - 1, edge + kSquare - 1, makecol_depth(depth, 0, 0, 0));
   return picture;
}

void IgnoreMessage(const std::string&) {}

struct Chain {
   const char* name;
   std::vector<int> depths;
   // The program converts its own pictures to each new depth (keeping them
   // see-through), or leaves them at the depth they were made at.
   bool converts;
};

// Test names and failure lines show the chain by its name.
void PrintTo(const Chain& chain, std::ostream* os) {
   *os << chain.name;
}

std::string DepthsText(const std::vector<int>& depths, size_t upto) {
   std::ostringstream text;
   for (size_t i = 0; i <= upto && i < depths.size(); ++i) {
      text << (i ? " -> " : "") << depths[i];
   }
   return text.str();
}

// The program: its container, background, pictures and widgets. The
// container is made first and so outlives its members; the pictures outlive
// the widgets that show them.
class Program {
public:
   explicit Program(bool converts)
      : converts(converts),
        gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS),
        stripes(MakeStripes(bitmap_color_depth(screen))),
        button_picture(MakePicture(bitmap_color_depth(screen)), TRANSPARENT, nullptr),
        viewer_picture(MakePicture(bitmap_color_depth(screen)), TRANSPARENT, nullptr),
        animation_picture(MakePicture(bitmap_color_depth(screen)), TRANSPARENT, nullptr),
        button("button", ICON_DRAW_CENTERED, RECTANGLE_BTN, SPRING_BTN, InputGroup(),
               Rectangle(kButtonX, kPictureY, kPicture, kPicture), DEFAULT_WIDGET_FLAGS),
        viewer("viewer", &viewer_picture, 0, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS),
        animation("animation", Rectangle(), ANIMATION_REPEAT_FORWARDS, TRANSPARENT, 1, 1.0, -1) {}

   ~Program() {
      if (stripes) {
         destroy_bitmap(stripes);
      }
   }

   bool Start() {
      if (!stripes || !button_picture.bmp || !viewer_picture.bmp || !animation_picture.bmp ||
          !gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)) {
         return false;
      }
      gui.SetBackgroundBitmap(stripes);
      GivePictures();
      // The viewer centres a picture that fits in its view (its area less
      // the bars' width): the picture lands at (kViewerX, kPictureY).
      const int view = kPicture + 16;
      viewer.SetArea(kViewerX - 8, kPictureY - 8, view + viewer.scrollbar_width, view + viewer.scrollbar_width);
      animation.SetAllPositions(0, 0);
      animation.SetAnimationPos(kAnimationX, kPictureY);
      animation.CalcDimensions();
      gui << button << viewer << animation;
      return true;
   }

   // As the mode dialog's program applies a mode; false when the window
   // did not take it.
   bool ApplyDepth(int depth) {
      const int flags = gfx_mode_handler.ChangeMode(GfxModeData(GFX_AUTODETECT_WINDOWED, kWindowW, kWindowH, depth),
                                                    CRM_DIRECT);
      if ((flags & NEW_MODE_FAILURE) || !screen || bitmap_color_depth(screen) != depth) {
         return false;
      }
      gui.SetDrawingTarget(screen);
      gui.SetArea(0, 0, SCREEN_W, SCREEN_H);
      gui.ChangeBitmapFormat(bitmap_color_depth(screen), MEMORY, SOLID);
      if (converts) {
         bool ok = true;
         for (BitmapHandler* picture : {&button_picture, &viewer_picture, &animation_picture}) {
            ok = picture->Convert(depth, MEMORY, TRANSPARENT) && ok;
         }
         GivePictures();
         return ok;
      }
      return true;
   }

   // Draws the whole container on the screen and the step's mark over it.
   void Show(bool white_mark) {
      gui.SetRedrawAllFlag();
      gui.DisplayOn(screen, 0, 0);
      const int depth = bitmap_color_depth(screen);
      rectfill(screen, SCREEN_W - kMarkSize, SCREEN_H - kMarkSize, SCREEN_W - 1, SCREEN_H - 1,
               white_mark ? makecol_depth(depth, 255, 255, 255) : makecol_depth(depth, 0, 255, 0));
   }

private:
   // The button keeps copies of its pictures, the viewer shows the handler
   // itself, the animation its bitmap (which a conversion replaces).
   void GivePictures() {
      for (int image : {ICON_UP_IMAGE, ICON_DOWN_IMAGE, ICON_HOVER_IMAGE}) {
         button.SetImage(image, button_picture);
      }
      viewer.ResetScrollbars();
      animation.SetAllBitmaps(animation_picture.bmp, false);
   }

   bool converts;
   WidgetHandler gui;
   BITMAP* stripes;
   BitmapHandler button_picture;
   BitmapHandler viewer_picture;
   BitmapHandler animation_picture;
   IconButton button;
   BitmapViewer viewer;
   SimpleBitmapAnimation animation;
};

struct Shown {
   const char* widget;
   int x;
};
const Shown kShown[] = {{"icon button", kButtonX}, {"bitmap viewer", kViewerX}, {"bitmap animation", kAnimationX}};

// What the window shows of each picture, against the stripes beside it.
void ExpectPicturesOverStripes(const PngPicture& window, const std::string& step) {
   for (int x : {kStripe / 2, kStripe + kStripe / 2}) {
      const Rgb stripe = window.At(x, kReferenceRow);
      if (RedColumn(x)) {
         EXPECT_TRUE(Reddish(stripe)) << step << ": a red stripe shows " << stripe;
      } else {
         EXPECT_TRUE(Greyish(stripe)) << step << ": a grey stripe shows " << stripe;
      }
   }
   for (const Shown& shown : kShown) {
      const int edge = (kPicture - kSquare) / 2;
      int see_through = 0;
      int black = 0;
      Rgb first_wrong;
      bool wrong_seen = false;
      for (int y = 0; y < kPicture; ++y) {
         for (int x = 0; x < kPicture; ++x) {
            const Rgb c = window.At(shown.x + x, kPictureY + y);
            const bool in_square = x >= edge && x < edge + kSquare && y >= edge && y < edge + kSquare;
            if (in_square) {
               black += Black(c) ? 1 : 0;
            } else if (c == window.At(shown.x + x, kReferenceRow)) {
               ++see_through;
            } else if (!wrong_seen) {
               wrong_seen = true;
               first_wrong = c;
            }
         }
      }
      EXPECT_EQ(see_through, kMaskPixels) << step << ", " << shown.widget << ": " << see_through << " of "
                                          << kMaskPixels << " mask pixels show the stripes"
                                          << (wrong_seen ? ", one shows " : "")
                                          << (wrong_seen ? ::testing::PrintToString(first_wrong) : "");
      EXPECT_EQ(black, kSquare * kSquare) << step << ", " << shown.widget << ": " << black << " of "
                                          << kSquare * kSquare << " square pixels are black";
   }
}

class PicturesAcrossDepthsDrive : public ::testing::TestWithParam<Chain> {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_TRUE(StartSharedXvfb());
      SetMessageHook(IgnoreMessage);
      ASSERT_TRUE(SetupAllegro(true, true, true));
   }
   void TearDown() override { SetMessageHook(nullptr); }
};

TEST_P(PicturesAcrossDepthsDrive, PicturesStaySeeThroughAndStripesKeepTheirColours) {
   const Chain& chain = GetParam();
   const int first = chain.depths.front();
   const int set = gfx_mode_handler.ChangeMode(GfxModeData(GFX_AUTODETECT_WINDOWED, kWindowW, kWindowH, first),
                                               CRM_DIRECT);
   ASSERT_EQ(set & NEW_MODE_FAILURE, 0);
   ASSERT_EQ(bitmap_color_depth(screen), first);
   Program program(chain.converts);
   ASSERT_TRUE(program.Start());
   TempFolder folder;
   const std::string path = folder.File("window.png");
   for (size_t step = 0; step < chain.depths.size(); ++step) {
      const std::string text = DepthsText(chain.depths, step) + (chain.converts ? " (converted)" : " (left)");
      if (step > 0) {
         ASSERT_TRUE(program.ApplyDepth(chain.depths[step])) << text;
      }
      // The driver brings the screen to the window on its own thread, and
      // a window just made may drop the first drawing: draw again until the
      // window shows this step's mark and the stripes above and below the
      // pictures.
      const bool white = step % 2 == 0;
      auto drawn = [white](const PngPicture& p) {
         return p.width == kWindowW && p.height == kWindowH &&
                MarkShown(p.At(kWindowW - kMarkSize / 2, kWindowH - kMarkSize / 2), white) &&
                !Black(p.At(kStripe / 2, kReferenceRow)) && !Black(p.At(kStripe / 2, kWindowH - 4));
      };
      PngPicture window;
      bool shown = false;
      for (int i = 0; i < 50 && !shown; ++i) {
         program.Show(white);
         shown = WaitForWindowPicture(kTitle, path, drawn, 0.3, window);
      }
      ASSERT_TRUE(shown) << text << ": the window never showed the drawing";
      ExpectPicturesOverStripes(window, text);
   }
}

// 16 and 32 bits among themselves are the controls; the last chain meets
// every depth, 8 bits three times.
INSTANTIATE_TEST_SUITE_P(, PicturesAcrossDepthsDrive,
                         ::testing::Values(Chain{"ThirtyTwoEightThirtyTwoLeft", {32, 8, 32}, false},
                                           Chain{"ThirtyTwoEightThirtyTwoConverted", {32, 8, 32}, true},
                                           Chain{"EightThirtyTwoEightLeft", {8, 32, 8}, false},
                                           Chain{"EightThirtyTwoEightConverted", {8, 32, 8}, true},
                                           Chain{"ThirtyTwoSixteenThirtyTwoLeft", {32, 16, 32}, false},
                                           Chain{"ThirtyTwoSixteenThirtyTwoConverted", {32, 16, 32}, true},
                                           Chain{"SixteenThirtyTwoSixteenLeft", {16, 32, 16}, false},
                                           Chain{"SixteenThirtyTwoSixteenConverted", {16, 32, 16}, true},
                                           Chain{"EveryDepthLeft", {24, 8, 15, 8, 16, 32, 8, 24}, false},
                                           Chain{"EveryDepthConverted", {24, 8, 15, 8, 16, 32, 8, 24}, true}),
                         [](const ::testing::TestParamInfo<Chain>& info) { return std::string(info.param.name); });

}  // namespace

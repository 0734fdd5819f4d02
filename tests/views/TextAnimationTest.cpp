/*
 * Tests of TextAnimation built on a fixture that makes a 200 x 120, 32-bit canvas cleared to black
 * for each test and destroys it afterwards. Most tests draw an animation onto that canvas and
 * count the pixels of one packed colour in a box or over the whole canvas. The others read the
 * animation's fields, the messages its Update sends or the lines LoggedDrawOn writes. The
 * depth-change tests place the animation in a WidgetHandler, apply each case of
 * ContainerDepthChanges and set the library depth back to 32 after every pass, so the makecol
 * comparisons against the 32-bit canvas hold in later tests.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ColorDepth.h"
#include "support/ContainerDepthChange.h"
#include "support/LogCapture.h"
#include "support/MaskedPicture.h"
#include "support/WidgetFixtures.h"
#include "views/TextAnimation.h"
#include "widgets/WidgetHandler.h"

namespace {

class TextAnimationTest : public MessageSinkTest {
protected:
   BITMAP* canvas = nullptr;

   void SetUp() override {
      MessageSinkTest::SetUp();
      canvas = create_bitmap_ex(32, 200, 120);
      // The canvas starts all black, so every non-black pixel a test counts comes from its own
      // drawing.
      clear_to_color(canvas, makecol(0, 0, 0));
   }
   void TearDown() override {
      // The canvas is freed before the base teardown, the reverse of the order SetUp made them in.
      destroy_bitmap(canvas);
      MessageSinkTest::TearDown();
   }

   // Pixels of the canvas in the given colour, inside and outside a box.
   int CountIn(int color, int x1, int y1, int x2, int y2) const {
      // Both corners are inclusive, so the box 44..56 used below is 13 x 13 pixels; pixels match
      // only by exact packed value, as getpixel returns it.
      int n = 0;
      for (int y = y1; y <= y2; ++y) {
         for (int x = x1; x <= x2; ++x) {
            if (getpixel(canvas, x, y) == color) ++n;
         }
      }
      return n;
   }
   // The whole canvas is 0..199 by 0..119, 24000 pixels, which the mask-colour check below relies
   // on.
   int CountAll(int color) const { return CountIn(color, 0, 0, canvas->w - 1, canvas->h - 1); }
};

// Components fed to makecol, so the red is packed at the current library depth.
const int RED_RGB[3] = {255, 0, 0};

}  // namespace

TEST_F(TextAnimationTest, BuildsItsTextBitmapAtTheLibraryDepth) {
   // The last constructor argument, 2, becomes max_loops; the animation must be Ready right after
   // construction.
   TextAnimation anim("text", "Hello", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, 2);
   EXPECT_TRUE(anim.Ready());
   EXPECT_EQ(anim.text_w, text_length(font, "Hello"));
   EXPECT_EQ(anim.text_h, text_height(font));
   ASSERT_NE(anim.text_bh.bmp, nullptr);
   EXPECT_EQ(bitmap_color_depth(anim.text_bh.bmp), CurrentColorDepth());
   EXPECT_EQ(anim.text_bh.drawtype, TRANSPARENT);
   EXPECT_EQ(anim.frame_num, 0);
   EXPECT_EQ(anim.loop_num, 0);
   EXPECT_EQ(anim.max_loops, 2);
   EXPECT_EQ(anim.flags & 0x3F, DEFAULT_WIDGET_FLAGS);
   // FreeAnimation drops the text bitmap, and Ready reports false from then on.
   anim.FreeAnimation();
   EXPECT_EQ(anim.text_bh.bmp, nullptr);
   EXPECT_FALSE(anim.Ready());
}

// A mode change at run time: the container that holds the animation is
// told the new depth (ChangeBitmapFormat or SetColorDepth), and the program
// packs its colours again. The text bitmap must follow, or it is drawn from
// a bitmap of the old depth: a box of the clear colour around wrong colours.
TEST_F(TextAnimationTest, AContainersDepthChangeReachesTheTextBitmap) {
   for (const ContainerDepthChange& change : ContainerDepthChanges()) {
      SCOPED_TRACE(Describe(change));
      // Each case starts again from 32 bits, so no case depends on the depth an earlier one left.
      set_color_depth(32);
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 120, 80), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      TextAnimation anim("text", "Wide", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1);
      anim.SetAllRotations(90);
      anim.SetAnimationPos(60, 40);
      gui << anim;

      // 8 bits go through a palette.
      const DefaultPalette palette;
      ApplyDepthChange(gui, change);
      // The colour is packed only after the change, so makecol gives white in the new depth.
      anim.SetAllColor1(makecol(255, 255, 255));
      ASSERT_NE(anim.text_bh.bmp, nullptr);
      EXPECT_EQ(bitmap_color_depth(anim.text_bh.bmp), change.depth);
      ExpectWhiteTextAlone(change.depth, [&](BITMAP* target) { anim.DrawOn(target, 0, 0); });
      // The widget is removed while both still exist; anim is declared after gui and so is
      // destroyed first at the end of the pass.
      gui.RemoveWidget(&anim);
   }
   // Later tests compare makecol values with the 32-bit canvas, which needs the library back at 32
   // bits.
   set_color_depth(32);
}

TEST_F(TextAnimationTest, AreaEnclosesEveryFrameTurnedAndScaled) {
   TextAnimation anim("text", "Hello", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 1, 1.0, -1);
   anim.SetAllPositions(50, 40);
   anim.CalcDimensions();
   // The text covers x 30..69 and y 36..43 around its centre (50, 40).
   const Rectangle flat = anim.area;
   // At least one pixel beyond 30..69 and 36..43 on every side, yet w at most 44 and h at most 12:
   // no more than four extra columns over the 40 of the text.
   EXPECT_LE(flat.x, 29);
   EXPECT_GE(flat.brx, 70);
   EXPECT_LE(flat.y, 35);
   EXPECT_GE(flat.bry, 44);
   EXPECT_LE(flat.w, 44);
   EXPECT_LE(flat.h, 12);
   EXPECT_NEAR((flat.x + flat.brx) / 2.0, 50, 1);
   // Init measures the area again after the rotation. Turned 45 degrees, the 40 x 8 text is about
   // (40 + 8) / 1.414 = 34 high, above the at most 12 + 20 = 32 checked here.
   anim.SetAllRotations(45);
   anim.Init();
   EXPECT_GT(anim.area.h, flat.h + 20);
   anim.SetAllRotations(0);
   anim.SetAllScales(2);
   anim.Init();
   // Scale 2 doubles both sides, within four pixels of rounding and margin.
   EXPECT_NEAR(anim.area.w, 2 * flat.w, 4);
   EXPECT_NEAR(anim.area.h, 2 * flat.h, 4);
   // Several frames: the union.
   TextAnimation two("two", "Hi", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 2, 1.0, -1);
   two.SetPosition(0, 0, 0);
   two.SetPosition(100, 50, 1);
   // The area spans from the left edge of the frame at (0, 0) to the right and bottom edges of the
   // frame at (100, 50).
   two.CalcDimensions();
   EXPECT_LE(two.area.x, -9);
   EXPECT_GE(two.area.brx, 109);
   EXPECT_GE(two.area.bry, 54);
}

TEST_F(TextAnimationTest, ContainersCannotMoveItButTheAnchorCan) {
   TextAnimation anim("text", "Hello", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 1, 1.0, -1);
   const Rectangle before = anim.area;
   // None of these four calls may move or resize the area.
   anim.SetArea(0, 0, 500, 500);
   anim.SetArea(Rectangle(3, 3, 3, 3));
   anim.SetDrawPos(9, 9);
   anim.SetDrawDimensions(1, 1);
   EXPECT_EQ(anim.area.x, before.x);
   EXPECT_EQ(anim.area.w, before.w);
   // The anchor (10, 5) shifts the area by that amount without resizing it and is stored in
   // anim_x.
   anim.SetAnimationPos(10, 5);
   EXPECT_EQ(anim.area.x, before.x + 10);
   EXPECT_EQ(anim.area.y, before.y + 5);
   EXPECT_EQ(anim.area.w, before.w);
   EXPECT_EQ(anim.anim_x, 10);
   // The frames move with the anchor.
   anim.CalcDimensions();
   EXPECT_EQ(anim.area.x, before.x + 10);
}

TEST_F(TextAnimationTest, DrawsTheCurrentFrameInItsColour) {
   const int red = makecol(RED_RGB[0], RED_RGB[1], RED_RGB[2]);
   TextAnimation anim("text", "W", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 2, 1.0, -1);
   anim.SetAllColor1(red);
   anim.SetPosition(50, 40, 0);
   anim.SetPosition(150, 80, 1);
   anim.DrawOn(canvas, 0, 0);
   // The 8 x 8 "W" centred at (50, 40) lies within 44..56 x 34..46. The whole canvas holding no
   // more red than that box shows that frame 1 at (150, 80) is not drawn.
   const int at_first = CountIn(red, 44, 34, 56, 46);
   EXPECT_GT(at_first, 5);
   EXPECT_EQ(CountAll(red), at_first);
   // Nothing but the text colour reaches the canvas (no mask colour).
   EXPECT_EQ(CountAll(red) + CountAll(makecol(0, 0, 0)), canvas->w * canvas->h);
   // The offset adds to the position.
   clear_to_color(canvas, makecol(0, 0, 0));
   // The offset (20, 10) moves the centre to (70, 50), and so the box to 64..76 x 44..56.
   anim.DrawOn(canvas, 20, 10);
   EXPECT_EQ(CountIn(red, 64, 44, 76, 56), at_first);
   // Finished: nothing at all.
   clear_to_color(canvas, makecol(0, 0, 0));
   // With one second and one frame in a once mode, time 5.0 is past the end: frame_num is -1, and
   // the three trails draw nothing either.
   anim.SetTrails(3, 1);
   anim.SetAnimationTime(5.0);
   ASSERT_EQ(anim.frame_num, -1);
   anim.DrawOn(canvas, 0, 0);
   EXPECT_EQ(CountAll(red), 0);
   // Hidden: DisplayOn draws nothing but clears the redraw request.
   anim.SetAnimationTime(0.0);
   anim.SetVisibilityState(false);
   anim.SetBgRedrawFlag();
   anim.DisplayOn(canvas, 0, 0);
   EXPECT_EQ(CountAll(red), 0);
   EXPECT_FALSE(anim.flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
}

TEST_F(TextAnimationTest, TrailsAreEarlierFramesInTheCurrentColour) {
   // Eight frames over 8.0 seconds, one second apart, each at x = 10 + 20i with its own colour
   // (10i, 200, 0).
   TextAnimation anim("text", "W", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 8, 8.0, -1);
   for (int i = 0; i < 8; ++i) {
      anim.SetPosition(10 + 20 * i, 60, i);
      anim.SetColor1(makecol(10 * i, 200, 0), i);
   }
   // Two trails three frames apart, drawn from frame 7, give frames 7, 4 and 1, all in the colour
   // of frame 7, (70, 200, 0).
   anim.SetTrails(2, 3);
   anim.SetFrameNumber(7);
   anim.DrawOn(canvas, 0, 0);
   const int current = makecol(70, 200, 0);
   for (int i = 0; i < 8; ++i) {
      const int cx = 10 + 20 * i;
      const int n = CountIn(current, cx - 6, 54, cx + 6, 66);
      if (i == 1 || i == 4 || i == 7) {
         EXPECT_GT(n, 5) << i;
      } else {
         EXPECT_EQ(n, 0) << i;
      }
   }
   // The own colour of frame 1, (10, 200, 0), never shows, so trails take the current frame's
   // colour.
   EXPECT_EQ(CountAll(makecol(10, 200, 0)), 0);
   // The order: trails first, the current frame last.
   LogCapture log;
   anim.LoggedDrawOn(canvas, 0, 0);
   std::vector<std::string> order;
   for (const std::string& line : log.Lines()) {
      // rfind with position 0 is a starts-with test that keeps only the per-frame lines of the
      // trace.
      if (line.rfind("   i = ", 0) == 0) order.push_back(line);
   }
   EXPECT_EQ(order, (std::vector<std::string>{"   i = 1", "   i = 4", "   i = 7"}));
   log.Clear();
   // From frame 4 the trace starts at 4 - 2 x 3 = -2 and steps by 3 to the current frame.
   anim.SetFrameNumber(4);
   anim.LoggedDrawOn(canvas, 0, 0);
   order.clear();
   for (const std::string& line : log.Lines()) {
      if (line.rfind("   i = ", 0) == 0) order.push_back(line);
   }
   EXPECT_EQ(order, (std::vector<std::string>{"   i = -2", "   i = 1", "   i = 4"}));
}

TEST_F(TextAnimationTest, HugeTrailCountsDrawOnlyTheFramesThatExist) {
   TextAnimation anim("text", "W", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 3, 1.0, -1);
   anim.SetAllColor1(makecol(0, 0, 255));
   // INT_MAX trails of INT_MAX frames each: their product overflows int, and there are only three
   // frames.
   anim.SetTrails(2147483647, 2147483647);
   anim.SetFrameNumber(2);
   anim.DrawOn(canvas, 0, 0);  // must return at once
   EXPECT_GT(CountAll(makecol(0, 0, 255)), 0);
   // Again with INT_MAX trails one frame apart; only the three frames that exist lie in that
   // range.
   anim.SetTrails(2147483647, 1);
   anim.DrawOn(canvas, 0, 0);
}

TEST_F(TextAnimationTest, GradientsRecolourTheTextAlsoInAColourFont) {
   for (bool color_font : {false, true}) {
      SCOPED_TRACE(color_font);
      clear_to_color(canvas, makecol(0, 0, 0));
      TextAnimation anim("text", "MMMMMMMM", font, color_font, TEXT_GRADIENT_LR, ANIMATION_ONCE_FORWARDS, 1, 1.0,
                         -1);
      anim.SetAllColor1(makecol(255, 0, 0));
      anim.SetAllColor2(makecol(0, 0, 255));
      anim.SetAllPositions(100, 60);
      anim.DrawOn(canvas, 0, 0);
      // Columns are scanned outermost, so leftmost holds the first lit pixel from the left and
      // rightmost the last.
      int leftmost = -1, rightmost = -1, lit = 0;
      for (int x = 0; x < canvas->w; ++x) {
         for (int y = 0; y < canvas->h; ++y) {
            const int c = getpixel(canvas, x, y);
            if (c == makecol(0, 0, 0)) continue;
            ++lit;
            EXPECT_EQ(getg(c), 0);
            // A left-to-right gradient from red to blue keeps green at 0 and red plus blue near
            // 255, within 2 for rounding, for the plain and the colour font alike.
            EXPECT_NEAR(getr(c) + getb(c), 255, 2);
            if (leftmost < 0) leftmost = c;
            rightmost = c;
         }
      }
      ASSERT_GT(lit, 20);
      EXPECT_GT(getr(leftmost), 200);
      EXPECT_GT(getb(rightmost), 200);
   }
   // Top to bottom and out to middle recolour too.
   for (int gradient : {TEXT_GRADIENT_TB, TEXT_GRADIENT_OM}) {
      clear_to_color(canvas, makecol(0, 0, 0));
      TextAnimation anim("text", "MMMM", font, false, gradient, ANIMATION_ONCE_FORWARDS, 1, 1.0, -1);
      anim.SetAllColor1(makecol(255, 0, 0));
      anim.SetAllColor2(makecol(0, 0, 255));
      anim.SetAllPositions(100, 60);
      anim.DrawOn(canvas, 0, 0);
      // The other gradients must leave some lit pixel that is not pure colour1 red.
      EXPECT_EQ(CountAll(makecol(255, 0, 0)) + CountAll(makecol(0, 0, 0)) < canvas->w * canvas->h, true);
   }
}

TEST_F(TextAnimationTest, PostsLoopChangesAndAsksForRedraws) {
   // Four frames in one second, repeating, with max_loops 1.
   TextAnimation anim("text", "Hi", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, 1);
   Adopt(anim);
   EXPECT_TRUE(TakeSent().empty());
   // The flag is cleared first, so the NEEDS_BG_REDRAW checked below comes from the frame change.
   anim.ClearRedrawFlag();
   // Half of the one-second loop of four frames is frame 2; no loop has ended, so no message goes
   // out.
   anim.Update(0.5);
   EXPECT_EQ(anim.frame_num, 2);
   EXPECT_TRUE(anim.flags & NEEDS_BG_REDRAW);
   EXPECT_TRUE(TakeSent(TOPIC_ANIMATION).empty());
   // At 1.1 seconds the first loop has ended: one message carrying loop 1.
   anim.Update(0.6);
   EXPECT_EQ(TakeSent(), (std::vector<WidgetMsg>{WidgetMsg(&anim, TOPIC_ANIMATION, 1)}));
   // At 2.1 seconds the one allowed loop is over: -1, and the next Update sends nothing.
   anim.Update(1.0);
   EXPECT_EQ(TakeSent(TOPIC_ANIMATION), (std::vector<int>{-1}));
   anim.Update(1.0);
   EXPECT_TRUE(TakeSent().empty());
   // Setting the frame sends nothing; a disabled animation stands still.
   anim.SetFrameNumber(1);
   EXPECT_TRUE(TakeSent().empty());
   anim.SetEnabledState(false);
   const double t = anim.anim_time;
   // Disabled, Update returns DIALOG_OKAY and leaves anim_time as it was.
   EXPECT_EQ(anim.Update(1.0), WidgetMsg(&anim, TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_EQ(anim.anim_time, t);
   EXPECT_EQ(anim.CheckInputs(0, 0), WidgetMsg(&anim, TOPIC_DIALOG, DIALOG_OKAY));
}

TEST_F(TextAnimationTest, ScalesForSizesAndSizeMotions) {
   TextAnimation anim("text", "Hello", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 4, 2.0, -1);
   // Four frames over 2.0 seconds is 2 frames per second. A width of twice text_w is scale 2, and
   // height 4 over the text height of 8 is scale 0.5.
   anim.SetScaleForWidth(2 * anim.text_w, 1);
   EXPECT_EQ(anim.scale[1], 2.0);
   EXPECT_EQ(anim.ScaledWidth(1), 2 * anim.text_w);
   anim.SetAllScalesForHeight(4);
   EXPECT_EQ(anim.scale[3], 0.5);
   EXPECT_EQ(anim.ScaledHeight(3), 4);
   // Frame 2 gets 3.0 for three text widths; frame 1 keeps the 0.5 the height call gave it.
   anim.SetScaleRangeForWidth(anim.text_w * 3, 2, 4);
   EXPECT_EQ(anim.scale[1], 0.5);
   EXPECT_EQ(anim.scale[2], 3.0);
   // fps 2: sizes 40, 20, 0, -20 -> the last stays at 0.
   anim.SetWidthMotion(anim.text_w, -40, 0, 0, 4);
   EXPECT_EQ(anim.scale[0], 1.0);
   EXPECT_EQ(anim.scale[1], 0.5);
   EXPECT_EQ(anim.scale[2], 0.0);
   EXPECT_EQ(anim.scale[3], 0.0);
   anim.SetHeightMotion(8, 0, 16, 0, 2);
   // 1.25 is a height of 10 for frame 1 over the text height of 8.
   EXPECT_EQ(anim.scale[1], 1.25);
   // An empty text has no size to scale: the scales stay.
   TextAnimation empty("empty", "", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 2, 1.0, -1);
   EXPECT_EQ(empty.text_w, 0);
   // The text width is 0, so no scale can be derived from it, and the sizing calls must leave
   // scale 1.0.
   empty.SetAllScalesForWidth(10);
   empty.SetWidthMotion(10, 0, 0, 0, 2);
   EXPECT_EQ(empty.scale[0], 1.0);
   empty.SetFrameNumber(0);
   // Drawing a frame of empty text must also finish without error.
   empty.DrawOn(canvas, 0, 0);
}

TEST_F(TextAnimationTest, CornerFitsPlaceTurnAndScaleTheText) {
   TextAnimation anim("text", "Hello", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 3, 1.0, -1);
   // Corner 2 of the 40 x 8 text centred at (0, 0) lies at (20, 4).
   anim.SetAllFitCorner(2, 20, 4, 0, 0);
   for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(anim.rotation[i], 0.0, 1e-9);
      EXPECT_NEAR(anim.scale[i], 1.0, 1e-9);
      EXPECT_EQ(anim.xposition[i], 0);
   }
   // Corner 0 goes to (10, 20) and its opposite to (90, 40), so the centre lands midway at (50,
   // 30). The scale is the ratio of the half-diagonals, 41.23 / 20.40, about 2.02, and the turn is
   // the angle between them in degrees.
   anim.SetFitBetween(0, 10, 20, 90, 40, 1);
   EXPECT_EQ(anim.xposition[1], 50);
   EXPECT_EQ(anim.yposition[1], 30);
   EXPECT_NEAR(anim.scale[1], std::hypot(40, 10) / std::hypot(20, 4), 1e-9);
   const double turn = (std::atan2(-10.0, -40.0) - std::atan2(-8.0, -40.0)) * 180.0 / std::acos(-1.0);
   EXPECT_NEAR(anim.rotation[1], turn, 1e-9);
   // A turn of -30 comes back inside 0..360.
   anim.SetFitCornerRange(1, 0, -30, 0, 0, 2, 3);
   EXPECT_GE(anim.rotation[2], 0.0);
   EXPECT_LT(anim.rotation[2], 360.0);
   // An unknown corner leaves the frames alone.
   anim.SetFitCorner(7, 100, 100, 3, 3, 0);
   EXPECT_EQ(anim.xposition[0], 0);
   EXPECT_NEAR(anim.scale[0], 1.0, 1e-9);
}

TEST_F(TextAnimationTest, CopiesTakeFramesAndTextButNotTheClock) {
   TextAnimation anim("text", "Hello", font, true, TEXT_GRADIENT_TB, ANIMATION_REPEAT_BACKWARDS, 3, 1.5, 4);
   // Three frames over 1.5 seconds are 0.5 seconds apart, so x moving at 10 from 0 is 5 at frame
   // 1, which the CopyAnimation check below expects.
   anim.SetXMotion(0, 10, 0, 0, 3);
   anim.SetAllColor1(makecol(1, 2, 3));
   anim.SetAllRotations(90);
   anim.SetAnimationPos(7, 7);
   anim.SetSpeed(3);
   anim.SetAnimationTime(1.0);
   TextAnimation copy(anim);
   EXPECT_EQ(copy.name, "text");
   EXPECT_EQ(copy.text_str, "Hello");
   EXPECT_TRUE(copy.use_color_font);
   EXPECT_EQ(copy.gradient, TEXT_GRADIENT_TB);
   EXPECT_EQ(copy.loop_mode, ANIMATION_REPEAT_BACKWARDS);
   EXPECT_EQ(copy.numframes, 3);
   EXPECT_EQ(copy.duration, 1.5);
   EXPECT_EQ(copy.max_loops, 4);
   EXPECT_EQ(copy.xposition[2], anim.xposition[2]);
   EXPECT_EQ(copy.color1[1], makecol(1, 2, 3));
   EXPECT_EQ(copy.rotation[0], 90.0);
   // The copy starts its own clock: time 0, anchor 0, speed 1, and its own text bitmap.
   EXPECT_EQ(copy.anim_time, 0.0);
   EXPECT_EQ(copy.anim_x, 0);
   EXPECT_EQ(copy.speed, 1.0);
   EXPECT_NE(copy.text_bh.bmp, anim.text_bh.bmp);
   EXPECT_TRUE(copy.Ready());

   TextAnimation other("other", "x", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 1, 1.0, -1);
   // CopyAnimation takes the text and frames but keeps the target's own loop mode and gradient.
   other.CopyAnimation(anim);
   EXPECT_EQ(other.loop_mode, ANIMATION_ONCE_FORWARDS);
   EXPECT_EQ(other.gradient, TEXT_GRADIENT_NONE);
   EXPECT_EQ(other.text_str, "Hello");
   EXPECT_EQ(other.numframes, 3);
   EXPECT_EQ(other.xposition[1], 5);
}

TEST_F(TextAnimationTest, SetTextMeasuresAgainAndKeepsTheFrames) {
   TextAnimation anim("text", "ab", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 2, 1.0, -1);
   anim.SetAllPositions(30, 30);
   anim.CalcDimensions();
   const int narrow = anim.area.w;
   // The new text is measured again, the bitmap width follows it, and frame positions stay.
   anim.SetText("abcdefgh", font, false);
   EXPECT_EQ(anim.text_w, text_length(font, "abcdefgh"));
   EXPECT_EQ(anim.text_bh.w, anim.text_w);
   EXPECT_GT(anim.area.w, narrow);
   EXPECT_EQ(anim.xposition[1], 30);
   // Reallocating the frames keeps the text and its bitmap.
   anim.Reallocate(5, 2.0);
   EXPECT_EQ(anim.text_str, "abcdefgh");
   EXPECT_NE(anim.text_bh.bmp, nullptr);
   EXPECT_EQ(anim.numframes, 5);
}

TEST_F(TextAnimationTest, TraceOfAHiddenAnimationIsTwoLines) {
   TextAnimation anim("text", "Hi", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 1, 1.0, -1);
   anim.SetVisibilityState(false);
   LogCapture log;
   // A hidden animation writes only the call line, with the bitmap address and offsets, and the
   // visibility line.
   anim.LoggedDrawOn(canvas, 3, 4);
   const std::vector<std::string> lines = log.Lines();
   ASSERT_EQ(lines.size(), 2u);
   std::ostringstream first;
   first << "LoggedDrawOn(bmp = " << static_cast<const void*>(canvas) << " , x = 3 , y = 4)";
   EXPECT_EQ(lines[0], first.str());
   EXPECT_EQ(lines[1], "   VISIBLE is false");
}

TEST_F(TextAnimationTest, TraceOfAVisibleFrameNamesEveryStep) {
   TextAnimation anim("text", "Hi", font, false, TEXT_GRADIENT_OM, ANIMATION_ONCE_FORWARDS, 1, 1.0, -1);
   anim.SetAllPositions(12, 13);
   anim.SetAllRotations(30);
   LogCapture log;
   anim.LoggedDrawOn(canvas, 0, 0);
   const std::vector<std::string> lines = log.Lines();
   ASSERT_EQ(lines.size(), 15u);
   EXPECT_EQ(lines[1], "   VISIBLE is true");
   EXPECT_EQ(lines[2].rfind("   numframes = 1 , (BITMAP*)text_bh = ", 0), 0u);
   EXPECT_EQ(lines[3].rfind("   NOT Using color font , text_font = ", 0), 0u);
   EXPECT_NE(lines[3].find(" , text_str.c_str() = Hi , frame_num = 0 , color1[frame_num] = "), std::string::npos);
   EXPECT_EQ(lines[4].rfind("   Color (", 0), 0u);
   // "Hi" is two 8-pixel characters, so 16 x 8, and the text box runs 0..15 by 0..7.
   EXPECT_EQ(lines[5], "   text_w = 16 , text_h = 8 , Rectangle r = (x,y,brx,bry,w,h) = (0,0,15,7,16,8)");
   EXPECT_EQ(lines[6], "TEXT_GRADIENT_OM");
   // Without trails the loop starts and ends at the current frame 0.
   EXPECT_EQ(lines[7], "   Starting i = 0 , Ending i = 0 , num_trails = 0 , frames_per_trail = 1");
   EXPECT_EQ(lines[8], "   i = 0");
   EXPECT_EQ(lines[9], "      xposition[0] = 12");
   EXPECT_EQ(lines[10], "      yposition[0] = 13");
   EXPECT_EQ(lines[11], "      rotation[0] = 30 degrees");
   EXPECT_EQ(lines[12], "      scale[0] = 1");
   EXPECT_EQ(lines[13].rfind("      color1[0] = 0 , Color (", 0), 0u);
   EXPECT_EQ(lines[14].rfind("      color2[0] = 0 , Color (", 0), 0u);
}

// An animation the program has freed keeps no bitmap: a depth change of its
// container, told to every member, must not make one for it again.
TEST_F(TextAnimationTest, AFreedAnimationIsGivenNoBitmapByItsContainersDepthChange) {
   // The same 16-bit change applied both ways that ContainerDepthChange allows.
   for (bool whole_format : {true, false}) {
      const ContainerDepthChange change{16, whole_format};
      SCOPED_TRACE(Describe(change));
      set_color_depth(32);
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 120, 80), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      TextAnimation anim("text", "Freed", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1);
      TextAnimation kept("kept", "Kept", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1);
      gui << anim << kept;
      anim.FreeAnimation();
      ASSERT_EQ(anim.text_bh.bmp, nullptr);

      // The change reaches both members. The freed one must stay without a bitmap and not Ready,
      // while kept is rebuilt at 16 bits.
      ApplyDepthChange(gui, change);
      EXPECT_EQ(anim.text_bh.bmp, nullptr);
      EXPECT_FALSE(anim.Ready());
      ASSERT_NE(kept.text_bh.bmp, nullptr);
      EXPECT_EQ(bitmap_color_depth(kept.text_bh.bmp), 16);
      gui.RemoveWidget(&anim);
      gui.RemoveWidget(&kept);
   }
   // Back to 32 bits for the tests that follow.
   set_color_depth(32);
}

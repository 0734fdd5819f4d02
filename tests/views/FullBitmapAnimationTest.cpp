#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/resources/BitmapHandler.h"
#include "support/DepthColors.h"
#include "support/RectangleChecks.h"
#include "support/MaskedPicture.h"
#include "support/WidgetFixtures.h"
#include "views/FullBitmapAnimation.h"

namespace {

class FullBitmapAnimationTest : public MessageSinkTest {
protected:
   BITMAP* canvas = nullptr;
   std::vector<BITMAP*> made;

   void SetUp() override {
      MessageSinkTest::SetUp();
      canvas = create_bitmap_ex(32, 120, 120);
      clear_to_color(canvas, Black());
   }
   void TearDown() override {
      for (BITMAP* b : made) destroy_bitmap(b);
      destroy_bitmap(canvas);
      MessageSinkTest::TearDown();
   }

   static int Black() { return makecol32(0, 0, 0); }

   // A bitmap the test destroys itself.
   BITMAP* Kept(int w, int h, int color, int depth = 32) {
      BITMAP* b = Filled(w, h, color, depth);
      if (b) made.push_back(b);
      return b;
   }
   // A bitmap handed to an animation as owned.
   static BITMAP* Filled(int w, int h, int color, int depth = 32) {
      BITMAP* b = create_bitmap_ex(depth, w, h);
      if (b) clear_to_color(b, color);
      return b;
   }

   // The bounding box of the canvas pixels in the colour; w 0 when none.
   Rectangle BoxOf(int color) const {
      int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
      for (int y = 0; y < canvas->h; ++y) {
         for (int x = 0; x < canvas->w; ++x) {
            if (getpixel(canvas, x, y) == color) {
               x1 = std::min(x1, x);
               y1 = std::min(y1, y);
               x2 = std::max(x2, x);
               y2 = std::max(y2, y);
            }
         }
      }
      return x2 < 0 ? Rectangle(0, 0, 0, 0) : Rectangle(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
   }

   static int Grey(int depth) { return makecol_depth(depth, 128, 128, 128); }

   // A 20 x 20 Grey target of to bits with a 5 x 5 DrawMaskedPicture frame
   // of from bits drawn on it by drawtype, centred on (10, 10): the frame's
   // corner lands at (8, 8).
   BITMAP* WithMaskedFrameDrawn(int from, int to, int drawtype) {
      BITMAP* frame = Kept(5, 5, 0, from);
      DrawMaskedPicture(frame);
      BITMAP* target = Kept(20, 20, Grey(to), to);
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, drawtype, 1, 1.0, -1);
      anim.SetAllBitmaps(frame, false);
      anim.SetAllPositions(10, 10);
      anim.DrawOn(target, 0, 0);
      return target;
   }
};

}  // namespace

TEST_F(FullBitmapAnimationTest, SolidFramesAreStretchedAroundTheirCentre) {
   const int red = makecol32(255, 0, 0);
   // Each side is scaled and centred on its own, halves truncated.
   struct Case {
      int w, h;
      double scale;
      int x, y, sw, sh;
   };
   const Case cases[] = {
      {10, 10, 2.0, 40, 30, 20, 20},
      {10, 4, 3.0, 35, 34, 30, 12},
      {4, 10, 3.0, 44, 25, 12, 30},
      {5, 3, 3.0, 43, 36, 15, 9},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 1, 1.0, -1);
      anim.SetAllBitmaps(Kept(c.w, c.h, red), false);
      anim.SetAllPositions(50, 40);
      anim.SetAllScales(c.scale);
      clear_to_color(canvas, Black());
      anim.DrawOn(canvas, 0, 0);
      ExpectRectangle(BoxOf(red), c.x, c.y, c.sw, c.sh);
      clear_to_color(canvas, Black());
      anim.DrawOn(canvas, 5, 7);
      ExpectRectangle(BoxOf(red), c.x + 5, c.y + 7, c.sw, c.sh);
   }
}

TEST_F(FullBitmapAnimationTest, TranslucentFramesIgnoreTheScale) {
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, TRANSLUCENT, 1, 1.0, -1);
   // Half-transparent white over black.
   anim.SetAllBitmaps(Kept(10, 10, makeacol32(255, 255, 255, 128)), false);
   anim.SetAllPositions(50, 40);
   anim.SetAllScales(3.0);
   anim.DrawOn(canvas, 0, 0);
   const int blended = getpixel(canvas, 50, 40);
   EXPECT_NEAR(getr32(blended), 128, 2);
   EXPECT_NEAR(getb32(blended), 128, 2);
   ExpectRectangle(BoxOf(blended), 45, 35, 10, 10);
}

TEST_F(FullBitmapAnimationTest, TransparentFramesTurnAndSkipTheMask) {
   const int red = makecol32(255, 0, 0);
   BITMAP* half = Kept(10, 10, makecol32(255, 0, 255));
   rectfill(half, 5, 0, 9, 9, red);  // the right half
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, TRANSPARENT, 2, 1.0, -1);
   anim.SetAllBitmaps(half, false);
   anim.SetAllPositions(50, 50);
   anim.SetRotation(180, 1);
   anim.DrawOn(canvas, 0, 0);
   EXPECT_EQ(BoxOf(makecol32(255, 0, 255)).w, 0);
   Rectangle right = BoxOf(red);
   EXPECT_GE(right.x, 49);
   EXPECT_NEAR(right.brx, 54, 1);
   clear_to_color(canvas, Black());
   anim.SetFrameNumber(1);
   anim.DrawOn(canvas, 0, 0);
   Rectangle left = BoxOf(red);
   EXPECT_LE(left.brx, 51);
   EXPECT_NEAR(left.x, 45, 1);
}

TEST_F(FullBitmapAnimationTest, FramesOfAnotherDepthAreConvertedForTheTarget) {
   BITMAP* sixteen = Kept(8, 8, makecol16(255, 0, 0), 16);
   for (int type : {SOLID, TRANSPARENT, TRANSLUCENT}) {
      SCOPED_TRACE(type);
      clear_to_color(canvas, Black());
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, type, 1, 1.0, -1);
      anim.SetAllBitmaps(sixteen, false);
      anim.SetAllPositions(60, 60);
      anim.DrawOn(canvas, 0, 0);
      // Translucent too: a frame without alpha shows opaque.
      const int c = getpixel(canvas, 60, 60);
      EXPECT_GT(getr32(c), 240);
      EXPECT_EQ(getg32(c), 0);
   }
}

TEST_F(FullBitmapAnimationTest, TrailsComeFirstAndTheCurrentFrameLast) {
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 8, 8.0, -1);
   const int red = makecol32(255, 0, 0), green = makecol32(0, 255, 0), blue = makecol32(0, 0, 255);
   const int yellow = makecol32(255, 255, 0);
   for (int i = 0; i < 8; ++i) {
      anim.SetBitmap(Kept(4, 4, yellow), false, i);
      anim.SetPosition(100, 100, i);
   }
   anim.SetBitmap(Kept(14, 14, red), false, 1);
   anim.SetBitmap(Kept(10, 10, green), false, 4);
   anim.SetBitmap(Kept(6, 6, blue), false, 7);
   anim.SetPosition(40, 40, 1);
   anim.SetPosition(40, 40, 4);
   anim.SetPosition(40, 40, 7);
   anim.SetTrails(2, 3);
   anim.SetFrameNumber(7);
   anim.DrawOn(canvas, 0, 0);
   EXPECT_EQ(BoxOf(yellow).w, 0);
   ExpectRectangle(BoxOf(red), 33, 33, 14, 14);
   ExpectRectangle(BoxOf(green), 35, 35, 10, 10);
   ExpectRectangle(BoxOf(blue), 37, 37, 6, 6);
   // A frame without a bitmap is skipped; a finished animation draws nothing.
   anim.SetBitmap(nullptr, false, 4);
   clear_to_color(canvas, Black());
   anim.DrawOn(canvas, 0, 0);
   EXPECT_EQ(BoxOf(green).w, 0);
   EXPECT_GT(BoxOf(blue).w, 0);
   clear_to_color(canvas, Black());
   anim.SetAnimationTime(9.0);
   anim.DrawOn(canvas, 0, 0);
   EXPECT_EQ(BoxOf(blue).w + BoxOf(red).w, 0);
   // Hidden: nothing, even through DrawOn itself.
   anim.SetFrameNumber(7);
   anim.SetVisibilityState(false);
   anim.DrawOn(canvas, 0, 0);
   EXPECT_EQ(BoxOf(blue).w, 0);
}

TEST_F(FullBitmapAnimationTest, AreaCoversEveryFrameTurnedAndScaled) {
   FullBitmapAnimation anim("full", Rectangle(7, 7, 70, 70), ANIMATION_ONCE_FORWARDS, SOLID, 2, 1.0, -1);
   // The given area stands until the frames are measured.
   ExpectRectangle(anim.area, 7, 7, 70, 70);
   anim.SetAllPositions(50, 50);
   anim.Init();
   ExpectRectangle(anim.area, 49, 49, 3, 3);  // no bitmaps: the centre only
   anim.SetBitmap(Kept(10, 10, makecol32(1, 1, 1)), false, 0);
   anim.CalcDimensions();
   EXPECT_NEAR(anim.area.x, 44, 1);
   EXPECT_NEAR(anim.area.brx, 56, 1);
   const int flat = anim.area.w;
   anim.SetRotation(45, 0);
   anim.CalcDimensions();
   EXPECT_GT(anim.area.w, flat + 2);
   anim.SetRotation(0, 0);
   anim.SetScale(2.0, 0);
   anim.CalcDimensions();
   EXPECT_NEAR(anim.area.w, 2 * flat, 3);
   anim.SetAnimationPos(10, -5);
   EXPECT_NEAR(anim.area.x, 50 - 10 - 1 + 10, 1);
   anim.CalcDimensions();
   EXPECT_NEAR(anim.area.x, 50 - 10 - 1 + 10, 1);
}

TEST_F(FullBitmapAnimationTest, ScalesForSizesSkipFramesWithoutBitmaps) {
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 3, 3.0, -1);
   anim.SetBitmap(Kept(10, 20, makecol32(1, 1, 1)), false, 0);
   anim.SetBitmap(Kept(0, 5, makecol32(1, 1, 1)), false, 2);
   anim.SetAllScales(0.5);
   anim.SetAllScalesForWidth(30);
   EXPECT_EQ(anim.scale[0], 3.0);
   EXPECT_EQ(anim.scale[1], 0.5);
   EXPECT_EQ(anim.scale[2], 0.5);
   EXPECT_EQ(anim.ScaledWidth(0), 30);
   EXPECT_EQ(anim.ScaledHeight(0), 60);
   EXPECT_EQ(anim.ScaledWidth(1), 0);
   anim.SetScaleForHeight(10, 0);
   EXPECT_EQ(anim.scale[0], 0.5);
   EXPECT_FALSE(anim.AllBitmapsPresent());
   // fps 1: widths 10, 5, 0 -> scales 1, 0.5, and 1.0 for the 0-wide frame.
   anim.SetWidthMotion(10, -5, 0, 0, 3);
   EXPECT_EQ(anim.scale[0], 1.0);
   EXPECT_EQ(anim.scale[1], 1.0);  // no bitmap
   EXPECT_EQ(anim.scale[2], 1.0);  // no width
   anim.SetHeightMotion(20, -40, 0, 0, 2);
   EXPECT_EQ(anim.scale[0], 1.0);
   anim.SetHeightMotion(0, -40, 0, 0, 1);
   EXPECT_EQ(anim.scale[0], 0.0);
   anim.SetBitmap(Kept(1, 1, 0), false, 1);
   anim.SetBitmap(Kept(1, 1, 0), false, 2);
   EXPECT_TRUE(anim.AllBitmapsPresent());
}

TEST_F(FullBitmapAnimationTest, CornerFitsUseEachFramesOwnBitmap) {
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, TRANSPARENT, 2, 1.0, -1);
   anim.SetBitmap(Kept(10, 10, makecol32(1, 1, 1)), false, 0);
   anim.SetAllRotations(90);
   anim.SetAllScales(7);
   anim.SetAllFitCorner(2, 35, 25, 30, 20);
   EXPECT_EQ(anim.xposition[0], 30);
   EXPECT_EQ(anim.yposition[0], 20);
   EXPECT_NEAR(anim.rotation[0], 0.0, 1e-9);
   EXPECT_NEAR(anim.scale[0], 1.0, 1e-9);
   // Frame 1 has no bitmap: the position, no turn, scale 1.
   EXPECT_EQ(anim.xposition[1], 30);
   EXPECT_EQ(anim.rotation[1], 0.0);
   EXPECT_EQ(anim.scale[1], 1.0);
   anim.SetFitBetween(0, 0, 0, 20, 20, 0);
   EXPECT_EQ(anim.xposition[0], 10);
   EXPECT_NEAR(anim.rotation[0], 0.0, 1e-9);
   EXPECT_NEAR(anim.scale[0], 2.0, 1e-9);
   anim.SetFitCorner(5, 1, 1, 2, 2, 0);
   EXPECT_EQ(anim.xposition[0], 10);
}

TEST_F(FullBitmapAnimationTest, CornerFitsOfOddSizedFramesHitTheTargetExactly) {
   // An 11 x 7 frame has its corners at the whole half sizes (6, 4) from its
   // centre, which is where it is drawn pivoted.
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, TRANSPARENT, 1, 1.0, -1);
   anim.SetAllBitmaps(Kept(11, 7, makecol32(1, 1, 1)), false);
   const int cx = 50, cy = 40;
   const double corners[4][2] = {{-6, -4}, {6, -4}, {6, 4}, {-6, 4}};
   for (int corner = 0; corner < 4; ++corner) {
      for (const auto& target : {std::pair<int, int>(cx + 6, cy + 4), {90, 40}, {20, 77}, {50, 1}}) {
         SCOPED_TRACE(testing::Message() << "corner " << corner << " to " << target.first << ", " << target.second);
         anim.SetAllFitCorner(corner, target.first, target.second, cx, cy);
         const double r = anim.rotation[0] * std::acos(-1.0) / 180.0;
         const double px = corners[corner][0] * anim.scale[0], py = corners[corner][1] * anim.scale[0];
         EXPECT_NEAR(cx + px * std::cos(r) - py * std::sin(r), target.first, 1e-6);
         EXPECT_NEAR(cy + px * std::sin(r) + py * std::cos(r), target.second, 1e-6);
      }
   }
   anim.SetAllFitCorner(2, cx + 6, cy + 4, cx, cy);
   EXPECT_NEAR(anim.rotation[0], 0.0, 1e-9);
   EXPECT_NEAR(anim.scale[0], 1.0, 1e-9);
}

TEST_F(FullBitmapAnimationTest, RegionCopiesAreOwnedOncePerCall) {
   BITMAP* sheet = Kept(40, 20, makecol32(0, 0, 0));
   rectfill(sheet, 10, 5, 19, 14, makecol32(9, 8, 7));
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 4, 1.0, -1);
   anim.SetAllBitmapsFromRegion(sheet, 10, 5, 10, 10, MEMORY);
   ASSERT_NE(anim.bitmaps[0], nullptr);
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(anim.bitmaps[i], anim.bitmaps[0]);
      EXPECT_TRUE(anim.bitmap_owned[i]);
   }
   EXPECT_EQ(anim.bitmaps[0]->w, 10);
   EXPECT_EQ(getpixel(anim.bitmaps[0], 9, 9), makecol32(9, 8, 7));
   // A second copy replaces the first, which no frame holds any more.
   anim.SetBitmapRangeFromRegion(sheet, 0, 0, 5, 5, 0, 4, MEMORY);
   anim.SetBitmapFromRegion(sheet, 0, 0, 5, 5, 2, MEMORY);
   EXPECT_NE(anim.bitmaps[2], anim.bitmaps[1]);
   // Empty ranges make nothing; failures leave owned null frames.
   anim.SetBitmapRangeFromRegion(sheet, 0, 0, 5, 5, 3, 3, MEMORY);
   anim.SetBitmapFromRegion(nullptr, 0, 0, 5, 5, 3, MEMORY);
   EXPECT_EQ(anim.bitmaps[3], nullptr);
   EXPECT_TRUE(anim.bitmap_owned[3]);
   anim.SetBitmapFromRegion(sheet, 0, 0, -5, 5, 1, MEMORY);
   EXPECT_EQ(anim.bitmaps[1], nullptr);
}

TEST_F(FullBitmapAnimationTest, SubBitmapsShareTheSourcePixels) {
   BITMAP* sheet = Kept(40, 20, makecol32(0, 0, 0));
   {
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 2, 1.0, -1);
      anim.SetAllBitmapsToSubBitmap(sheet, 20, 0, 20, 20);
      ASSERT_NE(anim.bitmaps[1], nullptr);
      EXPECT_TRUE(is_sub_bitmap(anim.bitmaps[1]));
      putpixel(sheet, 25, 3, makecol32(1, 2, 3));
      EXPECT_EQ(getpixel(anim.bitmaps[1], 5, 3), makecol32(1, 2, 3));
      // A region that reaches past any edge of the source, by even one
      // pixel, makes no sub-bitmap; one that ends on the far edges does.
      const Rectangle outside[] = {{36, 0, 5, 5},  {0, 16, 5, 5}, {30, 0, 20, 20}, {0, 1, 5, 20},
                                   {-1, 0, 5, 5},  {0, -1, 5, 5}, {0, 0, 0, 5},    {0, 0, 5, 0}};
      for (const Rectangle& r : outside) {
         SCOPED_TRACE(testing::Message() << r.x << ", " << r.y << ", " << r.w << " x " << r.h);
         anim.SetBitmapToSubBitmap(sheet, 3, 3, 5, 5, 0);
         ASSERT_NE(anim.bitmaps[0], nullptr);
         anim.SetBitmapToSubBitmap(sheet, r.x, r.y, r.w, r.h, 0);
         EXPECT_EQ(anim.bitmaps[0], nullptr);
      }
      anim.SetBitmapRangeToSubBitmap(sheet, 35, 15, 5, 5, 0, 1);
      EXPECT_NE(anim.bitmaps[0], nullptr);
      anim.SetBitmapToSubBitmap(nullptr, 0, 0, 5, 5, 0);
      EXPECT_EQ(anim.bitmaps[0], nullptr);
   }
   // Destroying the animation left the source alone.
   EXPECT_EQ(getpixel(sheet, 25, 3), makecol32(1, 2, 3));
}

TEST_F(FullBitmapAnimationTest, CopiesShareFrameBitmapsWithoutLeavingThemDangling) {
   auto source = std::make_unique<FullBitmapAnimation>("full", Rectangle(1, 2, 3, 4), ANIMATION_REPEAT_FORWARDS,
                                                       TRANSPARENT, 3, 1.5, 2);
   BITMAP* owned = Filled(6, 6, makecol32(5, 5, 5));
   BITMAP* borrowed = Kept(6, 6, makecol32(6, 6, 6));
   source->SetBitmapRange(owned, true, 0, 2);
   source->SetBitmap(borrowed, false, 2);
   source->SetAllRotations(30);
   source->SetAnimationPos(4, 4);
   source->SetAnimationTime(1.0);
   FullBitmapAnimation copy(*source);
   EXPECT_EQ(copy.drawtype, TRANSPARENT);
   EXPECT_EQ(copy.max_loops, 2);
   EXPECT_EQ(copy.bitmaps[0], owned);
   EXPECT_EQ(copy.bitmaps[2], borrowed);
   EXPECT_FALSE(copy.bitmap_owned[0]);
   EXPECT_EQ(copy.rotation[1], 30.0);
   EXPECT_EQ(copy.anim_x, 0);
   EXPECT_EQ(copy.anim_time, 0.0);
   {
      FullBitmapAnimation second(*source);
      second.FreeAnimation();  // freeing a copy leaves the bitmaps alive
   }
   EXPECT_EQ(getpixel(source->bitmaps[1], 0, 0), makecol32(5, 5, 5));
   // The source goes first: the copy still holds a live bitmap, destroyed
   // once when the copy goes too (the sanitizer build checks both).
   source.reset();
   EXPECT_EQ(getpixel(copy.bitmaps[0], 0, 0), makecol32(5, 5, 5));

   FullBitmapAnimation target("target", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 1, 1.0, -1);
   target.CopyAnimation(copy);
   EXPECT_EQ(target.drawtype, SOLID);
   EXPECT_EQ(target.loop_mode, ANIMATION_ONCE_FORWARDS);
   EXPECT_EQ(target.numframes, 3);
   EXPECT_EQ(target.bitmaps[1], copy.bitmaps[1]);
}

TEST_F(FullBitmapAnimationTest, TrailsRequestARedrawAndLoopsAreReported) {
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 2, 1.0, -1);
   Adopt(anim);
   anim.ClearRedrawFlag();
   anim.SetTrails(1, 1);
   EXPECT_TRUE(anim.flags & NEEDS_BG_REDRAW);
   anim.Update(2.0);
   EXPECT_EQ(TakeSent(TOPIC_ANIMATION), (std::vector<int>{-1}));
   EXPECT_TRUE(anim.Ready());
   anim.FreeAnimation();
   EXPECT_FALSE(anim.Ready());
}

// Transparent frames of another depth keep their mask through the rotating
// routine (a converted copy without the mask drew a box), and a translucent
// 32-bit frame reaches an 8-bit target (Allegro has no 8-bit routine for it
// and jumped to a null one).
TEST_F(FullBitmapAnimationTest, FramesOfAnotherDepthKeepTheirMaskAndTranslucentOnesReachEightBits) {
   DefaultPalette palette;
   const int pairs[][2] = {{32, 8}, {8, 32}, {16, 8}};
   for (const auto& pair : pairs) {
      SCOPED_TRACE(::testing::Message() << pair[0] << " -> " << pair[1] << " bits");
      BITMAP* target = WithMaskedFrameDrawn(pair[0], pair[1], TRANSPARENT);
      const int grey = Grey(pair[1]);
      // The frame's mask shows the target.
      EXPECT_EQ(getpixel(target, 8, 8), grey);
      EXPECT_EQ(getpixel(target, 12, 9), grey);
      const int black = getpixel(target, 9, 9);
      EXPECT_EQ(getr_depth(pair[1], black) + getb_depth(pair[1], black), 0);
   }
   BITMAP* eight = Kept(20, 20, makecol8(128, 128, 128), 8);
   BITMAP* translucent = Kept(6, 6, makeacol32(0, 0, 0, 0), 32);
   rectfill(translucent, 2, 2, 3, 3, makeacol32(255, 0, 0, 255));
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, TRANSLUCENT, 1, 1.0, -1);
   anim.SetAllBitmaps(translucent, false);
   anim.SetAllPositions(10, 10);
   anim.DrawOn(eight, 0, 0);
   EXPECT_EQ(getpixel(eight, 7, 7), makecol8(128, 128, 128));
   EXPECT_EQ(getpixel(eight, 9, 9), makecol8(255, 0, 0));
}

// A solid frame has no mask: converted for a target of another depth, its
// 8-bit index 0 shows the palette's colour there (a copy that kept the mask
// showed it magenta), and its magenta stays a colour at 8 bits instead of
// becoming index 0.
TEST_F(FullBitmapAnimationTest, SolidFramesOfAnotherDepthDrawTheirMaskColourAsAColour) {
   DefaultPalette palette;
   const int pairs[][2] = {{8, 32}, {8, 16}, {32, 8}, {16, 8}};
   for (const auto& pair : pairs) {
      SCOPED_TRACE(::testing::Message() << pair[0] << " -> " << pair[1] << " bits");
      BITMAP* target = WithMaskedFrameDrawn(pair[0], pair[1], SOLID);
      const int grey = Grey(pair[1]);
      // The frame is drawn over the target.
      for (const auto& at : {std::pair<int, int>(8, 8), {12, 9}}) {
         SCOPED_TRACE(::testing::Message() << "at " << at.first << ", " << at.second);
         const int seen = getpixel(target, at.first, at.second);
         EXPECT_NE(seen, grey);
         EXPECT_NE(seen, bitmap_mask_color(target));
         const int r = getr_depth(pair[1], seen), g = getg_depth(pair[1], seen), b = getb_depth(pair[1], seen);
         if (pair[0] == 8) {
            EXPECT_EQ(r + g + b, 0);
         } else {
            EXPECT_GT(r, 200);
            EXPECT_LT(g, 30);
            EXPECT_GT(b, 200);
         }
      }
      const int red = getpixel(target, 11, 11);
      EXPECT_GT(getr_depth(pair[1], red), 200);
      EXPECT_LT(getg_depth(pair[1], red) + getb_depth(pair[1], red), 30);
   }
}

// A translucent frame of every depth on a target of every depth, centred on
// its position: a 32-bit frame blends by its alpha (its colours opaque, its
// mask clear), a frame of another depth has no alpha and shows opaque but
// for its mask. One of 15 to 24 bits on an 8-bit target crashed (Allegro's
// 8-bit translucent routine has no colour map); elsewhere the alpha blender
// blackened or dropped it, and turned full red into 222 at 15 bits.
TEST_F(FullBitmapAnimationTest, TranslucentFramesOfEveryDepthShowOnEveryDepth) {
   ForEveryPairOfDepths([&](BITMAP* frame, int to) {
      const int background = makecol_depth(to, 128, 128, 128);
      BITMAP* target = Kept(12, 10, background, to);
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, TRANSLUCENT, 1, 1.0, -1);
      anim.SetAllBitmaps(frame, false);
      anim.SetAllPositions(5, 5);
      anim.DrawOn(target, 1, 1);
      // The 6 x 4 frame centred on (6, 6): its corner at (3, 4).
      EXPECT_TRUE(ShowsDepthPicture(target, frame, 3, 4, 1, true, background));
   });
}

// A fit given frames that do not all exist, called directly rather than
// through the forms that clamp first: it fits the frames that exist and
// writes nothing past them (the sanitizer build checks that).
TEST_F(FullBitmapAnimationTest, FitCornerRangeKeepsToTheFramesThatExist) {
   struct Case {
      int first, end;
      bool fits[3];
   };
   const std::vector<Case> cases = {
      {-2, 1, {true, false, false}},  {2, 6, {false, false, true}},  {-5, 9, {true, true, true}},
      {3, 8, {false, false, false}},  {-9, 0, {false, false, false}}, {INT_MIN, INT_MIN + 2, {false, false, false}},
      {INT_MAX - 1, INT_MAX, {false, false, false}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "frames " << c.first << " to " << c.end);
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, TRANSPARENT, 3, 1.0, -1);
      anim.SetAllBitmaps(Kept(10, 10, makecol32(1, 1, 1)), false);
      anim.SetAllPositions(7, 7);
      anim.SetFitCornerRange(0, 0, 0, 20, 20, c.first, c.end);
      for (int i = 0; i < 3; ++i) {
         EXPECT_EQ(anim.xposition[i], c.fits[i] ? 20 : 7) << i;
         EXPECT_NEAR(anim.scale[i], c.fits[i] ? 4.0 : 1.0, 1e-9) << i;
      }
   }
}

// The one-frame forms take the last int as a frame: frame + 1 overflowed
// there (the sanitizer build stops on it). A frame that does not exist
// changes nothing.
TEST_F(FullBitmapAnimationTest, OneFrameBitmapSettersTakeAnyFrameNumber) {
   BITMAP* sheet = Kept(20, 20, makecol32(3, 3, 3));
   FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 2, 1.0, -1);
   BITMAP* kept = Kept(4, 4, makecol32(9, 9, 9));
   anim.SetAllBitmaps(kept, false);
   for (int frame : {INT_MAX, INT_MIN, -1, 2}) {
      SCOPED_TRACE(frame);
      anim.SetBitmapFromRegion(sheet, 0, 0, 5, 5, frame, MEMORY);
      anim.SetBitmapToSubBitmap(sheet, 0, 0, 5, 5, frame);
      EXPECT_EQ(anim.bitmaps[0], kept);
      EXPECT_EQ(anim.bitmaps[1], kept);
   }
   anim.SetBitmapFromRegion(sheet, 0, 0, 5, 5, 1, MEMORY);
   ASSERT_NE(anim.bitmaps[1], nullptr);
   EXPECT_NE(anim.bitmaps[1], kept);
   EXPECT_TRUE(anim.bitmap_owned[1]);
   anim.SetBitmapToSubBitmap(sheet, 0, 0, 5, 5, 0);
   ASSERT_NE(anim.bitmaps[0], nullptr);
   EXPECT_TRUE(is_sub_bitmap(anim.bitmaps[0]));
}

// A range wholly outside the frames takes no bitmap, so none is made: one
// made first was left with no owner (the sanitizer build's leak check
// reports it). A range that reaches into the frames gives them one, owned.
TEST_F(FullBitmapAnimationTest, RegionAndSubBitmapRangesOutsideTheFramesMakeNothing) {
   BITMAP* sheet = Kept(20, 20, makecol32(3, 3, 3));
   struct Case {
      int first, end;
      bool takes[2];
   };
   const std::vector<Case> cases = {
      {2, 5, {false, false}},       {-4, 0, {false, false}},         {INT_MIN, -1, {false, false}},
      {5, INT_MAX, {false, false}}, {1, INT_MAX, {false, true}},     {INT_MIN, 1, {true, false}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "frames " << c.first << " to " << c.end);
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 2, 1.0, -1);
      BITMAP* kept = Kept(4, 4, makecol32(9, 9, 9));
      for (bool sub : {false, true}) {
         SCOPED_TRACE(sub ? "sub-bitmap" : "region copy");
         anim.SetAllBitmaps(kept, false);
         if (sub) {
            anim.SetBitmapRangeToSubBitmap(sheet, 1, 1, 5, 5, c.first, c.end);
         } else {
            anim.SetBitmapRangeFromRegion(sheet, 1, 1, 5, 5, c.first, c.end, MEMORY);
         }
         for (int i = 0; i < 2; ++i) {
            if (c.takes[i]) {
               ASSERT_NE(anim.bitmaps[i], nullptr) << i;
               EXPECT_NE(anim.bitmaps[i], kept) << i;
               EXPECT_EQ(is_sub_bitmap(anim.bitmaps[i]) != 0, sub) << i;
               EXPECT_TRUE(anim.bitmap_owned[i]) << i;
            } else {
               EXPECT_EQ(anim.bitmaps[i], kept) << i;
            }
         }
      }
   }
}

// Set through the widget, a frame of a backward animation stays shown at
// the next tick: no redraw is asked for and no loop is reported.
TEST_F(FullBitmapAnimationTest, FrameSetInABackwardModeStaysShownAtTheNextTick) {
   for (int mode : {ANIMATION_ONCE_BACKWARDS, ANIMATION_REPEAT_BACKWARDS}) {
      SCOPED_TRACE(mode);
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), mode, SOLID, 8, 1.0, -1);
      Adopt(anim);
      anim.ClearRedrawFlag();
      EXPECT_EQ(anim.SetFrameNumber(2), 0);
      EXPECT_TRUE(anim.flags & NEEDS_BG_REDRAW);
      anim.ClearRedrawFlag();
      anim.Update(1.0 / 60.0);
      EXPECT_EQ(anim.frame_num, 2);
      EXPECT_FALSE(anim.flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
      EXPECT_TRUE(TakeSent(TOPIC_ANIMATION).empty());
   }
}

// The area joins the bounding box of the frame turned and scaled with the
// box the draw type really draws in (SOLID scaled but not turned,
// TRANSLUCENT at its own size), each with a margin of one pixel.
TEST_F(FullBitmapAnimationTest, AreaJoinsTheTurnedBoxWithWhereTheDrawTypeDraws) {
   struct Case {
      int drawtype, w, h;
      double scale, degrees;
      int x, y, aw, ah;
   };
   const Case cases[] = {
      // The turned and scaled box alone: the frame is drawn inside it.
      {SOLID, 10, 10, 2.0, 0.0, 39, 39, 23, 23},
      {TRANSPARENT, 10, 10, 2.0, 0.0, 39, 39, 23, 23},
      {TRANSLUCENT, 10, 10, 2.0, 0.0, 39, 39, 23, 23},
      // A translucent frame is drawn 10 by 10 at any scale: 45..54.
      {TRANSLUCENT, 10, 10, 0.5, 0.0, 44, 44, 12, 12},
      {TRANSLUCENT, 10, 10, 0.5, 45.0, 44, 44, 12, 12},
      // A solid frame is not turned: it is drawn on 40..59 by 49..50, and
      // its turned box reaches 41..58 both ways.
      {SOLID, 20, 2, 1.0, 45.0, 39, 41, 22, 18},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "draw type " << c.drawtype << ", " << c.w << " x " << c.h << " at scale "
                                      << c.scale << ", " << c.degrees << " degrees");
      FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, c.drawtype, 1, 1.0, -1);
      anim.SetAllBitmaps(Kept(c.w, c.h, makecol32(1, 1, 1)), false);
      anim.SetAllPositions(50, 50);
      anim.SetAllScales(c.scale);
      anim.SetAllRotations(c.degrees);
      anim.CalcDimensions();
      ExpectRectangle(anim.area, c.x, c.y, c.aw, c.ah);
   }
}

namespace {

// A 200 x 200 screen on which an animation is shown as a container shows
// it: each frame its area is repainted with the background and the
// animation drawn again. Beside it, each frame drawn alone on a clean
// background: the screen must show exactly that.
class AnimationScreen {
public:
   explicit AnimationScreen(int background)
      : bg(background), screen(create_bitmap_ex(32, 200, 200)), alone(create_bitmap_ex(32, 200, 200)) {
      clear_to_color(screen, bg);
   }
   ~AnimationScreen() {
      destroy_bitmap(screen);
      destroy_bitmap(alone);
   }
   AnimationScreen(const AnimationScreen&) = delete;
   AnimationScreen& operator=(const AnimationScreen&) = delete;

   void Show(FullBitmapAnimation& anim) {
      anim.area.Fill(screen, bg);
      anim.DisplayOn(screen, 0, 0);
      clear_to_color(alone, bg);
      anim.DisplayOn(alone, 0, 0);
   }
   // Pixels of earlier frames still on the screen.
   int Leftovers() const {
      int n = 0;
      for (int y = 0; y < screen->h; ++y) {
         const uint32_t* shown = reinterpret_cast<const uint32_t*>(screen->line[y]);
         const uint32_t* expected = reinterpret_cast<const uint32_t*>(alone->line[y]);
         for (int x = 0; x < screen->w; ++x) {
            n += shown[x] != expected[x];
         }
      }
      return n;
   }
   // Pixels the current frame draws outside the area.
   int DrawnOutside(const Rectangle& area) const {
      int n = 0;
      for (int y = 0; y < alone->h; ++y) {
         const uint32_t* drawn = reinterpret_cast<const uint32_t*>(alone->line[y]);
         for (int x = 0; x < alone->w; ++x) {
            n += drawn[x] != static_cast<uint32_t>(bg) && !area.Contains(x, y);
         }
      }
      return n;
   }

private:
   int bg;
   BITMAP* screen;
   BITMAP* alone;
};

}  // namespace

// Frames that move, turn and change size, played over three loops with a
// trail: every draw type, at scales 0.5, 1 and 2, unturned and turned,
// draws every pixel inside the widget area, so no earlier frame is left
// behind. (A translucent frame at scale 0.5 is drawn at its full size, a
// solid one unturned, both outside the turned and scaled box.)
TEST_F(FullBitmapAnimationTest, NoFrameLeavesPixelsBehindAtAnyScaleRotationOrDrawType) {
   const int bg = makecol32(20, 40, 60);
   const int frame_color = makeacol32(250, 200, 10, 160);
   struct Size {
      int w, h;
   };
   const Size sizes[] = {{21, 13}, {20, 2}, {10, 10}, {3, 17}, {1, 1}};
   for (int drawtype : {SOLID, TRANSPARENT, TRANSLUCENT}) {
      for (double scale : {0.5, 1.0, 2.0}) {
         for (double degrees : {0.0, 45.0, 117.0}) {
            for (const Size& size : sizes) {
               SCOPED_TRACE(testing::Message() << "draw type " << drawtype << ", " << size.w << " x " << size.h
                                               << " at scale " << scale << ", " << degrees << " degrees");
               FullBitmapAnimation anim("full", Rectangle(0, 0, 1, 1), ANIMATION_REPEAT_FORWARDS, drawtype, 8, 1.0,
                                        -1);
               anim.SetAllBitmaps(Kept(size.w, size.h, frame_color), false);
               for (int i = 0; i < 8; ++i) {
                  anim.SetPosition(70 + 9 * i, 100 - 4 * i, i);
                  anim.SetScale(scale * (1.0 + 0.07 * i), i);
                  anim.SetRotation(degrees == 0.0 ? 0.0 : degrees + 19.0 * i, i);
               }
               anim.SetTrails(1, 3);
               anim.Init();
               AnimationScreen screen(bg);
               int worst_leftovers = 0, worst_outside = 0;
               for (int tick = 0; tick < 24; ++tick) {
                  screen.Show(anim);
                  worst_leftovers = std::max(worst_leftovers, screen.Leftovers());
                  worst_outside = std::max(worst_outside, screen.DrawnOutside(anim.area));
                  anim.Update(1.0 / 8.0);
               }
               EXPECT_EQ(worst_leftovers, 0);
               EXPECT_EQ(worst_outside, 0);
            }
         }
      }
   }
}

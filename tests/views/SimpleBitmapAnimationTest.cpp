#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/resources/BitmapHandler.h"
#include "support/DepthColors.h"
#include "support/RectangleChecks.h"
#include "support/MaskedPicture.h"
#include "support/WidgetFixtures.h"
#include "views/SimpleBitmapAnimation.h"

namespace {

class SimpleBitmapAnimationTest : public MessageSinkTest {
protected:
   BITMAP* canvas = nullptr;
   std::vector<BITMAP*> made;

   void SetUp() override {
      MessageSinkTest::SetUp();
      canvas = create_bitmap_ex(32, 80, 80);
      clear_to_color(canvas, makecol32(0, 0, 0));
   }
   void TearDown() override {
      for (BITMAP* b : made) destroy_bitmap(b);
      destroy_bitmap(canvas);
      MessageSinkTest::TearDown();
   }

   BITMAP* Kept(int w, int h, int color, int depth = 32) {
      BITMAP* b = create_bitmap_ex(depth, w, h);
      clear_to_color(b, color);
      made.push_back(b);
      return b;
   }

   SimpleBitmapAnimation* Make(int drawtype, int frames) {
      anim = std::make_unique<SimpleBitmapAnimation>("simple", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS,
                                                     drawtype, frames, 1.0, -1);
      return anim.get();
   }
   std::unique_ptr<SimpleBitmapAnimation> anim;
};

}  // namespace

TEST_F(SimpleBitmapAnimationTest, AreaIsTheUnionOfTheFrameRectangles) {
   SimpleBitmapAnimation* a = Make(SOLID, 3);
   a->SetAllBitmaps(Kept(10, 10, 0), false);
   a->SetPosition(0, 0, 0);
   a->SetPosition(20, 0, 1);
   a->SetPosition(0, 30, 2);
   a->Init();
   ExpectRectangle(a->area, 0, 0, 30, 40);
   // The base anchor setter: the area stays until measured again.
   a->SetAnimationPos(5, 5);
   ExpectRectangle(a->area, 0, 0, 30, 40);
   a->CalcDimensions();
   ExpectRectangle(a->area, 5, 5, 30, 40);
   // Frames without bitmaps, no frames, no arrays.
   a->SetAllBitmaps(nullptr, false);
   a->CalcDimensions();
   ExpectRectangle(a->area, 0, 0, 1, 1);
   a->Reallocate(0, 1.0);
   a->CalcDimensions();
   ExpectRectangle(a->area, 0, 0, 1, 1);
   a->FreeAnimation();
   a->CalcDimensions();
   ExpectRectangle(a->area, 0, 0, 0, 0);
   EXPECT_FALSE(a->Ready());
}

TEST_F(SimpleBitmapAnimationTest, TintMovesPixelsTowardsTheTintColour) {
   struct Case {
      int drawtype, amount;
      int r, g, b;
   };
   // A grey (100, 100, 100) frame tinted towards (255, 0, 55).
   const std::vector<Case> cases = {
      {SOLID, 0, 100, 100, 100},         {SOLID, 255, 255, 0, 55},         {SOLID, 51, 131, 80, 91},
      {TRANSPARENT, 0, 100, 100, 100},   {TRANSPARENT, 255, 255, 0, 55},   {SOLID, 999, 255, 0, 55},
      {TRANSPARENT, -20, 100, 100, 100},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.drawtype << " " << c.amount);
      clear_to_color(canvas, makecol32(0, 0, 0));
      SimpleBitmapAnimation* a = Make(c.drawtype, 1);
      BITMAP* frame = Kept(6, 6, makecol32(100, 100, 100));
      putpixel(frame, 0, 0, makecol32(255, 0, 255));  // the mask colour
      a->SetAllBitmaps(frame, false);
      a->SetAllPositions(10, 20);
      a->SetAllColor1(makecol(255, 0, 55));
      a->SetAllColor2(c.amount);
      a->DrawOn(canvas, 0, 0);
      EXPECT_EQ(getpixel(canvas, 13, 23), makecol32(c.r, c.g, c.b));
      EXPECT_EQ(getpixel(canvas, 16, 23), makecol32(0, 0, 0));
      const int corner = getpixel(canvas, 10, 20);
      if (c.drawtype == TRANSPARENT) {
         EXPECT_EQ(corner, makecol32(0, 0, 0));
      } else {
         EXPECT_NE(corner, makecol32(0, 0, 0));
      }
   }
}

TEST_F(SimpleBitmapAnimationTest, TranslucentFramesBlendAndIgnoreTheTint) {
   SimpleBitmapAnimation* a = Make(TRANSLUCENT, 1);
   a->SetAllBitmaps(Kept(4, 4, makeacol32(255, 255, 255, 128)), false);
   a->SetAllPositions(3, 3);
   a->SetAllColor1(makecol(255, 0, 0));
   a->SetAllColor2(255);
   a->DrawOn(canvas, 0, 0);
   const int c = getpixel(canvas, 4, 4);
   EXPECT_NEAR(getr32(c), 128, 2);
   EXPECT_NEAR(getg32(c), 128, 2);
   EXPECT_NEAR(getb32(c), 128, 2);
   EXPECT_EQ(getpixel(canvas, 7, 7), makecol32(0, 0, 0));
}

TEST_F(SimpleBitmapAnimationTest, FramesOfAnotherDepthDrawInTheirColours) {
   for (int type : {SOLID, TRANSPARENT}) {
      for (int amount : {0, 255}) {
         SCOPED_TRACE(::testing::Message() << type << " " << amount);
         clear_to_color(canvas, makecol32(0, 0, 0));
         SimpleBitmapAnimation* a = Make(type, 1);
         a->SetAllBitmaps(Kept(5, 5, makecol16(0, 255, 0), 16), false);
         a->SetAllColor1(makecol(0, 0, 255));
         a->SetAllColor2(amount);
         a->DrawOn(canvas, 2, 2);
         const int c = getpixel(canvas, 4, 4);
         EXPECT_GT(amount ? getb32(c) : getg32(c), 240);
         EXPECT_EQ(getr32(c), 0);
      }
   }
}

TEST_F(SimpleBitmapAnimationTest, DrawsTheCurrentFrameOnlyUntilFinished) {
   SimpleBitmapAnimation* a = Make(SOLID, 2);
   a->SetBitmap(Kept(3, 3, makecol32(255, 0, 0)), false, 0);
   a->SetBitmap(Kept(3, 3, makecol32(0, 0, 255)), false, 1);
   a->SetAnimationPos(10, 0);
   a->SetPosition(1, 1, 1);
   a->SetAnimationTime(0.6);
   a->DrawOn(canvas, 5, 5);
   EXPECT_EQ(getpixel(canvas, 16, 6), makecol32(0, 0, 255));
   EXPECT_EQ(getpixel(canvas, 15, 5), makecol32(0, 0, 0));
   clear_to_color(canvas, makecol32(0, 0, 0));
   a->SetAnimationTime(1.0);
   ASSERT_EQ(a->frame_num, -1);
   a->SetTrails(3, 1);
   a->DrawOn(canvas, 5, 5);
   for (int y = 0; y < canvas->h; ++y) {
      for (int x = 0; x < canvas->w; ++x) {
         ASSERT_EQ(getpixel(canvas, x, y), makecol32(0, 0, 0));
      }
   }
   // A frame without a bitmap draws nothing; hidden, DisplayOn draws nothing.
   a->SetAnimationTime(0.0);
   a->SetBitmap(nullptr, false, 0);
   a->DrawOn(canvas, 0, 0);
   a->SetBitmap(Kept(3, 3, makecol32(255, 0, 0)), false, 0);
   // Measured, as a container's Init does: DisplayOn draws inside the area.
   a->CalcDimensions();
   a->SetVisibilityState(false);
   a->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(getpixel(canvas, 11, 1), makecol32(0, 0, 0));
   a->SetVisibilityState(true);
   a->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(getpixel(canvas, 11, 1), makecol32(255, 0, 0));
}

TEST_F(SimpleBitmapAnimationTest, CopiesShareFramesAndKeepTheirOwnDrawType) {
   SimpleBitmapAnimation* a = Make(TRANSPARENT, 2);
   BITMAP* owned = create_bitmap_ex(32, 2, 2);
   clear_to_color(owned, makecol32(1, 2, 3));
   a->SetAllBitmaps(owned, true);
   a->SetAllColor1(makecol(4, 5, 6));
   a->SetColor2(77, 1);
   a->SetXPosition(9, 1);
   SimpleBitmapAnimation copy(*a);
   EXPECT_EQ(copy.drawtype, TRANSPARENT);
   EXPECT_EQ(copy.bitmaps[1], owned);
   EXPECT_FALSE(copy.bitmap_owned[1]);
   EXPECT_EQ(copy.color2[1], 77);
   EXPECT_EQ(copy.xposition[1], 9);
   SimpleBitmapAnimation other("other", Rectangle(0, 0, 1, 1), ANIMATION_REPEAT_FORWARDS, SOLID, 5, 3.0, -1);
   other.CopyAnimation(copy);
   EXPECT_EQ(other.drawtype, SOLID);
   EXPECT_EQ(other.loop_mode, ANIMATION_REPEAT_FORWARDS);
   EXPECT_EQ(other.numframes, 2);
   anim.reset();  // the original goes first; the copies still hold the bitmap
   EXPECT_EQ(getpixel(other.bitmaps[0], 1, 1), makecol32(1, 2, 3));
}

TEST_F(SimpleBitmapAnimationTest, ReportsLoopsToItsParent) {
   SimpleBitmapAnimation* a = Make(SOLID, 2);
   Adopt(*a);
   a->Update(0.5);
   a->Update(0.5);
   EXPECT_EQ(TakeSent(TOPIC_ANIMATION), (std::vector<int>{-1}));
   EXPECT_TRUE(a->Ready());
}

// A frame of another depth than the target, as a program that keeps its
// pictures across a mode change leaves it: drawn transparent it keeps its
// mask (32 -> 8 made the mask a magenta box, 8 -> 32 a black one), and a
// translucent 32-bit frame over an 8-bit target is drawn at all (Allegro
// has no 8-bit routine for it and jumped to a null one).
TEST_F(SimpleBitmapAnimationTest, FramesOfAnotherDepthKeepTheirMaskAndTranslucentOnesReachEightBits) {
   DefaultPalette palette;
   const int pairs[][2] = {{32, 8}, {8, 32}, {16, 8}, {8, 16}, {24, 32}};
   for (const auto& pair : pairs) {
      const int from = pair[0];
      const int to = pair[1];
      SCOPED_TRACE(::testing::Message() << from << " -> " << to << " bits");
      BITMAP* frame = Kept(5, 5, 0, from);
      DrawMaskedPicture(frame);
      BITMAP* target = Kept(9, 9, 0, to);
      const int grey = makecol_depth(to, 128, 128, 128);
      clear_to_color(target, grey);
      SimpleBitmapAnimation* a = Make(TRANSPARENT, 1);
      a->SetAllBitmaps(frame, false);
      a->DrawOn(target, 0, 0);
      EXPECT_EQ(getpixel(target, 0, 0), grey);
      EXPECT_EQ(getpixel(target, 4, 1), grey);
      BITMAP* drawn = Kept(5, 5, 0, to);
      blit(target, drawn, 0, 0, 0, 0, 5, 5);
      putpixel(drawn, 0, 0, bitmap_mask_color(drawn));
      putpixel(drawn, 4, 1, bitmap_mask_color(drawn));
      ExpectMaskedPicture(drawn);
   }
   BITMAP* eight = Kept(9, 9, makecol8(128, 128, 128), 8);
   BITMAP* translucent = Kept(5, 5, makeacol32(0, 0, 0, 0), 32);
   rectfill(translucent, 1, 1, 2, 2, makeacol32(255, 0, 0, 255));
   SimpleBitmapAnimation* a = Make(TRANSLUCENT, 1);
   a->SetAllBitmaps(translucent, false);
   a->DrawOn(eight, 0, 0);
   EXPECT_EQ(getpixel(eight, 0, 0), makecol8(128, 128, 128));
   EXPECT_EQ(getpixel(eight, 1, 1), makecol8(255, 0, 0));
}

// A translucent frame of every depth on a target of every depth: a 32-bit
// frame blends by its alpha (its colours opaque, its mask clear), a frame of
// another depth has no alpha and shows opaque but for its mask. One of 15
// to 24 bits on an 8-bit target crashed (Allegro's 8-bit translucent
// routine has no colour map); elsewhere the alpha blender blackened or
// dropped it, and turned full red into 222 at 15 bits.
TEST_F(SimpleBitmapAnimationTest, TranslucentFramesOfEveryDepthShowOnEveryDepth) {
   ForEveryPairOfDepths([&](BITMAP* frame, int to) {
      const int background = makecol_depth(to, 128, 128, 128);
      BITMAP* target = Kept(12, 10, background, to);
      SimpleBitmapAnimation* a = Make(TRANSLUCENT, 1);
      a->SetAllBitmaps(frame, false);
      a->SetAllPositions(2, 3);
      a->DrawOn(target, 1, 1);
      EXPECT_TRUE(ShowsDepthPicture(target, frame, 3, 4, 1, true, background));
      // The frame is freed before the next depth's; the animation lets go
      // of it first.
      anim.reset();
   });
}

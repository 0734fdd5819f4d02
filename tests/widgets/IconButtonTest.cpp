/*
 * Checks the icon button widget against four solid pictures of distinct colours. It covers which
 * picture each mix of enabled, hover and up state draws, and how centred and stretched drawing
 * place and cut a picture. It also covers when stretched copies are rebuilt, how the shape or
 * click area decides a hit, which messages presses send, and how pictures load, copy and free.
 * Drawn clears the 200 x 200 target, draws the button at offset zero and reads one pixel back, so
 * most checks compare a single colour. Tests that look at sent messages first Adopt the button, so
 * that the sink receives what it queues.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Circle.h"
#include "core/input/Input.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/WidgetFixtures.h"
#include "widgets/IconButton.h"

namespace {

using synthetic::MouseFrame;

// Drawn maps the cleared target's 0 to this value, so an untouched pixel reads differently from
// any picture colour in a failed EXPECT_EQ; none of the four fills is black, so the two never
// collide.
const int NOTHING = -1;

// Four solid pictures of distinct colours, the index being the IconImage,
// and a target bitmap that starts black.
class IconButtonTest : public MessageSinkTest {
protected:
   // Indexed by IconImage: pictures[i] is what a test passes for slot i, and colors[i] is its
   // fill, so a table's expected IconImage turns straight into the colour to look for.
   BITMAP* pictures[4] = {};
   int colors[4] = {};
   BITMAP* target = nullptr;

   void SetUp() override {
      MessageSinkTest::SetUp();
      // Every mix has a non-zero channel, so no picture can be mistaken for the black target.
      const int rgb[4][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}};
      for (int i = 0; i < 4; ++i) {
         colors[i] = makecol32(rgb[i][0], rgb[i][1], rgb[i][2]);
         // 10 x 10 is smaller than every area used below, so a centred picture leaves a black
         // border that the corner probes rely on.
         pictures[i] = create_bitmap_ex(32, 10, 10);
         clear_to_color(pictures[i], colors[i]);
      }
      // Large enough for the offsets used, e.g. offset (100, 50) plus an area ending at (30, 30)
      // reaches only (129, 79).
      target = create_bitmap_ex(32, 200, 200);
      clear_to_color(target, 0);
   }

   // The pictures are freed here even after being handed to SetImage; that works because the
   // button draws from its own copies, as BitmapsAreCopiedAndCopiesOfHandlersToo checks.
   void TearDown() override {
      for (BITMAP* b : pictures) {
         destroy_bitmap(b);
      }
      destroy_bitmap(target);
      MessageSinkTest::TearDown();
   }

   // The colour drawn at (x, y), or NOTHING when the target stayed black.
   int Drawn(IconButton& b, int x, int y) {
      // Drawn runs many times on one target; without the clear, a picture left by an earlier state
      // would show where a later state draws nothing.
      clear_to_color(target, 0);
      b.DisplayOn(target, 0, 0);
      const int c = getpixel(target, x, y);
      return c == 0 ? NOTHING : c;
   }

   // A folder of this test's own, removed with it.
   TempFolder temp;
   // Paths under the fixture's TempFolder, so saved bitmaps go away with the fixture.
   std::string TempPath(const std::string& name) const { return temp.File(name); }
};

// One row of state inputs, which of the optional hover and disabled pictures are supplied, and the
// slot whose colour must appear.
struct PictureCase {
   const char* what;
   bool enabled, hover, up;
   bool with_hover, with_disabled;
   int expected;  // an IconImage, or NOTHING
};

// The disabled row is hovered too, so the disabled picture beats the hover picture; rows lacking a
// hover or disabled picture fall back to the up or down picture, chosen by the up state alone.
const std::vector<PictureCase> PICTURE_CASES = {
   {"hovered up", true, true, true, true, true, ICON_HOVER_IMAGE},
   {"hovered up without hover picture", true, true, true, false, true, ICON_UP_IMAGE},
   {"hovered down", true, true, false, true, true, ICON_DOWN_IMAGE},
   {"up", true, false, true, true, true, ICON_UP_IMAGE},
   {"down", true, false, false, true, true, ICON_DOWN_IMAGE},
   {"disabled", false, true, true, true, true, ICON_DISABLED_IMAGE},
   {"disabled up without disabled picture", false, false, true, true, false, ICON_UP_IMAGE},
   {"disabled down without disabled picture", false, true, false, true, false, ICON_DOWN_IMAGE},
};

}  // namespace

// Area (20, 30, 40, 40) has its centre at (40, 50), which every picture covers in both modes. A
// centred 10 x 10 picture covers 35..44 by 45..54, so (21, 31) stays black. A stretched one fills
// the area, so (21, 31) takes its colour.
TEST_F(IconButtonTest, PictureFollowsStateInBothDrawModes) {
   for (int mode : {ICON_DRAW_CENTERED, ICON_DRAW_STRETCHED}) {
      for (const PictureCase& c : PICTURE_CASES) {
         SCOPED_TRACE(std::string(c.what) + (mode == ICON_DRAW_CENTERED ? " centred" : " stretched"));
         // A fresh button per case, so no state is left over from the previous row.
         IconButton b("b", mode, Rectangle(20, 30, 40, 40), DEFAULT_WIDGET_FLAGS);
         ASSERT_TRUE(b.SetImages(pictures[0], pictures[1], c.with_hover ? pictures[2] : nullptr,
                                 c.with_disabled ? pictures[3] : nullptr, MEMORY, SOLID));
         b.SetEnabledState(c.enabled);
         b.SetHoverState(c.hover);
         b.SetButtonUpState(c.up);
         EXPECT_EQ(Drawn(b, 40, 50), colors[c.expected]);
         // Centred pictures are 10 x 10 in the middle; stretched ones fill.
         EXPECT_EQ(Drawn(b, 21, 31), mode == ICON_DRAW_STRETCHED ? colors[c.expected] : NOTHING);
      }
   }
}

// With only an up picture, a down button draws nothing in all four enabled and hover combinations:
// the down state does not fall back to the up picture.
TEST_F(IconButtonTest, OnlyAnUpPictureShowsWhileUpAndNothingWhileDown) {
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   b.SetImage(ICON_UP_IMAGE, pictures[0], MEMORY, SOLID);
   for (bool enabled : {true, false}) {
      for (bool hover : {true, false}) {
         b.SetEnabledState(enabled);
         b.SetHoverState(hover);
         b.SetButtonUpState(true);
         EXPECT_EQ(Drawn(b, 10, 10), colors[0]);
         b.SetButtonUpState(false);
         EXPECT_EQ(Drawn(b, 10, 10), NOTHING);
      }
   }
}

// The 40 x 40 picture in a 30 x 30 area at (50, 60) is offset by (30 - 40) / 2 = -5. Its pixel (5,
// 5) lands on (50, 60) and (4, 4) would land on (49, 59), outside the area. Its far pixel (34, 34)
// lands on (79, 89).
TEST_F(IconButtonTest, LargePictureIsCentredAndCutAtTheArea) {
   BITMAP* big = create_bitmap_ex(32, 40, 40);
   clear_to_color(big, colors[1]);
   putpixel(big, 5, 5, colors[2]);  // lands on the area's corner
   putpixel(big, 4, 4, colors[3]);  // lands outside, must be cut
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(50, 60, 30, 30), DEFAULT_WIDGET_FLAGS);
   b.SetImage(ICON_UP_IMAGE, big, MEMORY, SOLID);
   // Freed straight after SetImage: the drawing below can only come from the button's own copy.
   destroy_bitmap(big);
   // Allegro stores the right and bottom clip edges one past the given x2 and y2, hence 151 and
   // 161 below; drawing must leave the caller's clip rectangle as it found it.
   set_clip_rect(target, 3, 4, 150, 160);
   clear_to_color(target, 0);
   b.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(target, 50, 60), colors[2]);
   EXPECT_EQ(getpixel(target, 79, 89), colors[1]);
   EXPECT_EQ(getpixel(target, 49, 59), 0);
   EXPECT_EQ(getpixel(target, 80, 70), 0);
   EXPECT_EQ(target->cl, 3);
   EXPECT_EQ(target->ct, 4);
   EXPECT_EQ(target->cr, 151);
   EXPECT_EQ(target->cb, 161);
}

// Offset (100, 50) plus area (10, 10, 20, 20) covers 110..129 by 60..79, so (130, 79) is one pixel
// past the right edge. A hidden button draws nothing, yet both redraw flags are still cleared.
TEST_F(IconButtonTest, DrawingUsesTheOffsetAndClearsRedrawFlagsEvenWhenHidden) {
   IconButton b("b", ICON_DRAW_STRETCHED, Rectangle(10, 10, 20, 20), DEFAULT_WIDGET_FLAGS);
   b.SetImages(pictures[0], nullptr, nullptr, nullptr, MEMORY, SOLID);
   clear_to_color(target, 0);
   b.DisplayOn(target, 100, 50);
   EXPECT_EQ(getpixel(target, 110, 60), colors[0]);
   EXPECT_EQ(getpixel(target, 129, 79), colors[0]);
   EXPECT_EQ(getpixel(target, 130, 79), 0);
   b.SetVisibilityState(false);
   b.SetBgRedrawFlag();
   EXPECT_EQ(Drawn(b, 15, 15), NOTHING);
   EXPECT_FALSE(b.flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
}

// Stretched copies are made at the area's size for each supplied picture only; the missing
// disabled slot stays null through resizing.
TEST_F(IconButtonTest, ResizingRebuildsStretchedCopiesButMovingDoesNot) {
   IconButton b("b", ICON_DRAW_STRETCHED, Rectangle(0, 0, 32, 32), DEFAULT_WIDGET_FLAGS);
   b.SetImages(pictures[0], pictures[1], pictures[2], nullptr, MEMORY, SOLID);
   for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b.stretched[i].w, 32);
   }
   EXPECT_EQ(b.stretched[3].bmp, nullptr);
   b.SetArea(0, 0, 64, 48);
   for (int i = 0; i < 3; ++i) {
      ASSERT_NE(b.stretched[i].bmp, nullptr);
      EXPECT_EQ(b.stretched[i].bmp->w, 64);
      EXPECT_EQ(b.stretched[i].bmp->h, 48);
   }
   EXPECT_EQ(b.stretched[3].bmp, nullptr);
   // A copy painted over shows whether it was rebuilt.
   putpixel(b.stretched[0].bmp, 0, 0, colors[3]);
   b.SetDrawPos(5, 5);
   EXPECT_EQ(getpixel(b.stretched[0].bmp, 0, 0), colors[3]);
   b.SetDrawDimensions(64, 48);
   EXPECT_EQ(getpixel(b.stretched[0].bmp, 0, 0), colors[0]);
   b.SetDrawDimensions(20, 10);
   EXPECT_EQ(b.stretched[1].bmp->w, 20);
   EXPECT_EQ(b.stretched[1].bmp->h, 10);
}

// In centred mode no stretched copy exists after SetImages, SetArea or SetStretchQuality.
TEST_F(IconButtonTest, CentredModeMakesNoCopies) {
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(0, 0, 32, 32), DEFAULT_WIDGET_FLAGS);
   b.SetImages(pictures[0], pictures[1], pictures[2], pictures[3], MEMORY, SOLID);
   b.SetArea(0, 0, 50, 50);
   b.SetStretchQuality(1);
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(b.stretched[i].bmp, nullptr);
   }
}

TEST_F(IconButtonTest, StretchQualityRebuildsOnlyOnAChange) {
   // Black and white columns squeezed into one column: a plain stretch picks
   // one of them, a smooth one averages them to grey.
   BITMAP* stripes = create_bitmap_ex(32, 2, 2);
   clear_to_color(stripes, makecol32(0, 0, 0));
   vline(stripes, 1, 0, 1, makecol32(254, 254, 254));
   // A 1 x 2 area squeezes the two columns into one.
   IconButton b("b", ICON_DRAW_STRETCHED, Rectangle(0, 0, 1, 2), DEFAULT_WIDGET_FLAGS);
   b.SetImage(ICON_UP_IMAGE, stripes, MEMORY, SOLID);
   destroy_bitmap(stripes);
   const int plain = getpixel(b.stretched[0].bmp, 0, 0);
   EXPECT_TRUE(plain == makecol32(0, 0, 0) || plain == makecol32(254, 254, 254));
   b.SetStretchQuality(1);
   EXPECT_EQ(getpixel(b.stretched[0].bmp, 0, 0), makecol32(127, 127, 127));
   // Setting the same quality again must not rebuild, so the painted pixel survives; switching
   // back to 0 does rebuild, and gives the same plain result as before.
   putpixel(b.stretched[0].bmp, 0, 0, colors[3]);
   b.SetStretchQuality(1);
   EXPECT_EQ(getpixel(b.stretched[0].bmp, 0, 0), colors[3]);
   b.SetStretchQuality(0);
   EXPECT_EQ(getpixel(b.stretched[0].bmp, 0, 0), plain);
}

// Each SetHoverState call marks a background redraw while a hover picture exists, even when the
// hover state does not change. Once the hover picture is cleared, hover changes mark nothing and
// the up picture is drawn.
TEST_F(IconButtonTest, HoverAsksForARepaintOnlyWithAHoverPicture) {
   for (int mode : {ICON_DRAW_CENTERED, ICON_DRAW_STRETCHED}) {
      SCOPED_TRACE(mode);
      IconButton b("b", mode, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
      Adopt(b);
      b.SetImages(pictures[0], pictures[1], pictures[2], nullptr, MEMORY, SOLID);
      b.ClearRedrawFlag();
      b.SetHoverState(true);
      EXPECT_TRUE(b.flags & NEEDS_BG_REDRAW);
      b.ClearRedrawFlag();
      // Asked again although the hover state stays.
      b.SetHoverState(true);
      EXPECT_TRUE(b.flags & NEEDS_BG_REDRAW);

      // The cast picks the filename overload; a null name empties the slot, frees its stretched
      // copy and still counts as success.
      EXPECT_TRUE(b.SetImage(ICON_HOVER_IMAGE, static_cast<const char*>(nullptr), MEMORY, SOLID));
      EXPECT_EQ(b.images[ICON_HOVER_IMAGE].bmp, nullptr);
      EXPECT_EQ(b.stretched[ICON_HOVER_IMAGE].bmp, nullptr);
      b.ClearRedrawFlag();
      b.SetHoverState(false);
      b.SetHoverState(true);
      EXPECT_FALSE(b.flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
      EXPECT_EQ(Drawn(b, 10, 10), colors[ICON_UP_IMAGE]);
   }
}

// Changing the up state marks a background redraw, not only a foreground one; the button also
// accepts focus.
TEST_F(IconButtonTest, EveryRedrawRepaintsTheBackground) {
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   b.ClearRedrawFlag();
   b.SetButtonUpState(false);
   EXPECT_TRUE(b.flags & NEEDS_BG_REDRAW);
   EXPECT_TRUE(b.AcceptsFocus());
}

// The click area is placed relative to the button at (100, 50). (120, 70) lies in the 30 x 30
// rectangle but 14 pixels from the circle's centre at (110, 60), so it does nothing; (112, 61) is
// about 2.2 pixels away and toggles.
TEST_F(IconButtonTest, ClickAreaReplacesTheShapeInTheHitTest) {
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(100, 50, 30, 30), DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   b.click_area.AddArea(new Circle(10, 10, 5), true);
   MouseFrame(120, 70, 1);
   EXPECT_EQ(b.CheckInputs(120, 70).msgs, DIALOG_OKAY);
   EXPECT_TRUE(b.up);
   // A release frame between the presses, so the second press counts as a new press.
   MouseFrame(120, 70, 0);
   MouseFrame(112, 61, 1);
   EXPECT_EQ(b.CheckInputs(112, 61).msgs, 0x1A);
   EXPECT_FALSE(b.up);
   EXPECT_EQ(TakeSent(TOPIC_BUTTON_WIDGET), std::vector<int>{BUTTON_TOGGLED});
}

TEST_F(IconButtonTest, ShapeDecidesTheHitTestWithoutAClickArea) {
   struct Case {
      const char* what;
      int shape;
      int px, py;
      bool activates;
   };
   const std::vector<Case> cases = {
      {"rectangle corner", RECTANGLE_BTN, 0, 0, true},
      {"rounded corner", ROUNDED_BTN, 39, 19, true},
      {"circle centre", CIRCLE_BTN, 20, 10, true},
      {"circle corner", CIRCLE_BTN, 0, 0, false},
      {"ellipse rim", ELLIPSE_BTN, 39, 10, true},
      {"ellipse corner", ELLIPSE_BTN, 38, 1, false},
      {"unknown shape", 7, 20, 10, false},
      {"outside the area", RECTANGLE_BTN, 40, 10, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      IconButton b("b", ICON_DRAW_CENTERED, c.shape, TOGGLE_BTN, InputGroup(Input()), Rectangle(0, 0, 40, 20),
                   DEFAULT_WIDGET_FLAGS);
      Adopt(b);
      // An up frame first, so the next frame is a fresh press.
      MouseFrame(c.px, c.py, 0);
      MouseFrame(c.px, c.py, 1);
      EXPECT_EQ(b.CheckInputs(c.px, c.py).msgs, c.activates ? 0x1A : DIALOG_OKAY);
      EXPECT_EQ(TakeSent(TOPIC_BUTTON_WIDGET).size(), c.activates ? 1u : 0u);
   }
}

// Each way of resizing must rebuild the hit shape. On the 60 x 60 circle centred at (30, 30), (55,
// 30) is 25 from the centre, which is inside; on the old 20 x 20 button it would be outside. (57,
// 57) is about 38 away, past the radius of 30.
TEST_F(IconButtonTest, ResizedRoundButtonTakesClicksOnItsNewShape) {
   // From 20 x 20 to 60 x 60: (55, 30) lies on the grown circle and ellipse
   // only; (57, 57) stays outside both.
   struct Case {
      const char* what;
      int shape;
      void (*resize)(IconButton&);
   };
   const std::vector<Case> cases = {
      {"circle, SetArea", CIRCLE_BTN, [](IconButton& b) { b.SetArea(0, 0, 60, 60); }},
      {"circle, SetArea of a rectangle", CIRCLE_BTN, [](IconButton& b) { b.SetArea(Rectangle(0, 0, 60, 60)); }},
      {"circle, SetDrawDimensions", CIRCLE_BTN, [](IconButton& b) { b.SetDrawDimensions(60, 60); }},
      {"ellipse, SetArea", ELLIPSE_BTN, [](IconButton& b) { b.SetArea(0, 0, 60, 60); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      IconButton b("b", ICON_DRAW_CENTERED, c.shape, TOGGLE_BTN, InputGroup(Input()), Rectangle(0, 0, 20, 20),
                   DEFAULT_WIDGET_FLAGS);
      Adopt(b);
      c.resize(b);
      MouseFrame(57, 57, 0);
      MouseFrame(57, 57, 1);
      EXPECT_EQ(b.CheckInputs(57, 57).msgs, DIALOG_OKAY);
      MouseFrame(55, 30, 0);
      MouseFrame(55, 30, 1);
      EXPECT_EQ(b.CheckInputs(55, 30).msgs, 0x1A);
      EXPECT_EQ(TakeSent(TOPIC_BUTTON_WIDGET), std::vector<int>{BUTTON_TOGGLED});
   }
}

// With ALLOW_CLOSE, the returned message carries DIALOG_CLOSE on top of the toggle bits, while the
// sink receives only BUTTON_TOGGLED.
TEST_F(IconButtonTest, ToggleWithAllowCloseClosesItsDialog) {
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE);
   Adopt(b);
   MouseFrame(5, 5, 1);
   EXPECT_EQ(b.CheckInputs(5, 5), WidgetMsg(&b, TOPIC_DIALOG, 0x1A | DIALOG_CLOSE));
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>{WidgetMsg(&b, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED)});
}

// A spring button sends BUTTON_CLICKED on the press frame, BUTTON_HELD on a frame still down, and
// BUTTON_RELEASED when let go. The release marks a background redraw, and a later Update reports
// DIALOG_REDRAW_ME with the button back up.
TEST_F(IconButtonTest, SpringIconButtonClicksHoldsReleasesAndSpringsBack) {
   IconButton b("b", ICON_DRAW_CENTERED, RECTANGLE_BTN, SPRING_BTN, InputGroup(Input()), Rectangle(0, 0, 20, 20),
                DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   MouseFrame(5, 5, 1);
   EXPECT_EQ(b.CheckInputs(5, 5).msgs, 0x1A);
   MouseFrame(5, 5, 1);
   EXPECT_EQ(b.CheckInputs(5, 5).msgs, DIALOG_OKAY);
   MouseFrame(5, 5, 0);
   b.ClearRedrawFlag();
   EXPECT_EQ(b.CheckInputs(5, 5).msgs, DIALOG_OKAY);
   EXPECT_TRUE(b.flags & NEEDS_BG_REDRAW);
   EXPECT_EQ(TakeSent(TOPIC_BUTTON_WIDGET), (std::vector<int>{BUTTON_CLICKED, BUTTON_HELD, BUTTON_RELEASED}));
   EXPECT_EQ(b.Update(0.25).msgs, DIALOG_REDRAW_ME);
   EXPECT_TRUE(b.up);
}

// The flags lack ENABLED, so a press reports DIALOG_DISABLED and nothing is queued.
TEST_F(IconButtonTest, DisabledButtonIgnoresPresses) {
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(0, 0, 20, 20), VISIBLE);
   Adopt(b);
   MouseFrame(5, 5, 1);
   EXPECT_EQ(b.CheckInputs(5, 5).msgs, DIALOG_DISABLED);
   EXPECT_TRUE(TakeSent().empty());
}

// The name-only constructor gives a spring, rectangular, centred button with a 1-wide area and
// Allegro's font. The constructor without shape and action gives a toggle. The full one sets the
// ellipse radii to half of 40 x 20.
TEST_F(IconButtonTest, ConstructorsSetActionShapeAndDefaults) {
   IconButton named("named");
   EXPECT_EQ(named.action, SPRING_BTN);
   EXPECT_EQ(named.shape, RECTANGLE_BTN);
   EXPECT_EQ(named.draw_mode, ICON_DRAW_CENTERED);
   EXPECT_EQ(named.flags, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(named.area.w, 1);
   EXPECT_EQ(named.font, font);
   EXPECT_TRUE(named.text.empty());
   IconButton toggle("toggle", 5, Rectangle(1, 2, 3, 4), VISIBLE);
   EXPECT_EQ(toggle.action, TOGGLE_BTN);
   EXPECT_EQ(toggle.shape, RECTANGLE_BTN);
   EXPECT_EQ(toggle.draw_mode, 5);  // kept as given
   IconButton full("full", ICON_DRAW_STRETCHED, ELLIPSE_BTN, SPRING_BTN, InputGroup(Input()), Rectangle(0, 0, 40, 20),
                   ENABLED);
   // Radii are half the area: 40 / 2 and 20 / 2.
   EXPECT_EQ(full.radius, 20);
   EXPECT_EQ(full.radius_y, 10);
   for (IconButton* b : {&named, &toggle, &full}) {
      EXPECT_EQ(b->stretch_quality, 0);
      EXPECT_TRUE(b->click_area.areas.empty());
      for (int i = 0; i < 4; ++i) {
         EXPECT_EQ(b->images[i].bmp, nullptr);
         EXPECT_EQ(b->stretched[i].bmp, nullptr);
      }
   }
}

// Loading from files fills the pictures and their stretched copies and marks a redraw. A failed
// load reports false, leaves that slot's old picture, and does not stop the other slots from
// loading.
TEST_F(IconButtonTest, ImagesLoadFromFilesAndAFailedLoadKeepsTheOldPicture) {
   const std::string up_path = TempPath("icon-up.bmp");
   const std::string down_path = TempPath("icon-down.bmp");
   // save_bitmap returns 0 on success, so a non-zero result stops the test before the loads are
   // tried.
   ASSERT_EQ(save_bitmap(up_path.c_str(), pictures[0], nullptr), 0);
   ASSERT_EQ(save_bitmap(down_path.c_str(), pictures[1], nullptr), 0);
   IconButton b("b", ICON_DRAW_STRETCHED, Rectangle(0, 0, 30, 20), DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   b.ClearRedrawFlag();
   EXPECT_TRUE(b.SetImages(up_path.c_str(), down_path.c_str(), nullptr, nullptr, MEMORY, SOLID));
   EXPECT_TRUE(b.flags & NEEDS_BG_REDRAW);
   EXPECT_EQ(getpixel(b.images[0].bmp, 0, 0), colors[0]);
   // (29, 19) is the far corner of the 30 x 20 stretched copy.
   EXPECT_EQ(getpixel(b.stretched[1].bmp, 29, 19), colors[1]);

   const std::string missing = TempPath("no-such-icon.bmp");
   // The failed load of the down picture does not stop the hover load.
   EXPECT_FALSE(b.SetImages(up_path.c_str(), missing.c_str(), up_path.c_str(), nullptr, MEMORY, SOLID));
   EXPECT_EQ(getpixel(b.images[1].bmp, 0, 0), colors[1]);
   EXPECT_NE(b.images[2].bmp, nullptr);
   EXPECT_FALSE(b.SetImage(ICON_DOWN_IMAGE, missing.c_str(), MEMORY, SOLID));
   EXPECT_EQ(getpixel(b.images[1].bmp, 0, 0), colors[1]);
   EXPECT_TRUE(b.SetImage(ICON_DOWN_IMAGE, up_path.c_str(), MEMORY, SOLID));
   EXPECT_EQ(getpixel(b.stretched[1].bmp, 0, 0), colors[0]);
   // The files are removed here, besides the folder cleanup, once the loads are done.
   std::remove(up_path.c_str());
   std::remove(down_path.c_str());
}

// SetImage stores its own copy of the bitmap and keeps the draw type. A handler is copied too. An
// empty handler is refused, and so are slot indices 4 and -1, even with a null filename.
TEST_F(IconButtonTest, BitmapsAreCopiedAndCopiesOfHandlersToo) {
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(b.SetImage(ICON_DOWN_IMAGE, pictures[1], MEMORY, TRANSPARENT));
   EXPECT_NE(b.images[1].bmp, pictures[1]);
   EXPECT_EQ(b.images[1].drawtype, TRANSPARENT);
   BitmapHandler other(pictures[2], MEMORY, SOLID, true, nullptr);
   EXPECT_TRUE(b.SetImage(ICON_UP_IMAGE, other));
   EXPECT_NE(b.images[0].bmp, other.bmp);
   EXPECT_EQ(Drawn(b, 10, 10), colors[2]);
   BitmapHandler empty;
   EXPECT_FALSE(b.SetImage(ICON_UP_IMAGE, empty));
   EXPECT_FALSE(b.SetImage(4, pictures[0], MEMORY, SOLID));
   EXPECT_FALSE(b.SetImage(-1, static_cast<const char*>(nullptr), MEMORY, SOLID));
}

TEST_F(IconButtonTest, TransparentPicturesLeaveTheBackgroundVisible) {
   // Magenta is Allegro's mask colour in 32-bit bitmaps; a TRANSPARENT draw skips it, so the black
   // target shows through at (5, 5) only.
   putpixel(pictures[0], 5, 5, makecol32(255, 0, 255));
   IconButton b("b", ICON_DRAW_CENTERED, Rectangle(0, 0, 10, 10), DEFAULT_WIDGET_FLAGS);
   b.SetImage(ICON_UP_IMAGE, pictures[0], MEMORY, TRANSPARENT);
   EXPECT_EQ(Drawn(b, 5, 5), NOTHING);
   EXPECT_EQ(Drawn(b, 4, 5), colors[0]);
}

// SetBlenderType reaches all four pictures and all four stretched copies. FreeImages empties all
// eight without marking a redraw, and the button then draws nothing.
TEST_F(IconButtonTest, FreeImagesEmptiesAllEightAndBlenderReachesAll) {
   IconButton b("b", ICON_DRAW_STRETCHED, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   b.SetImages(pictures[0], pictures[1], pictures[2], pictures[3], MEMORY, SOLID);
   b.SetBlenderType(USE_ALPHA_LAYERING_BLENDER);
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(b.images[i].blender_type, USE_ALPHA_LAYERING_BLENDER);
      EXPECT_EQ(b.stretched[i].blender_type, USE_ALPHA_LAYERING_BLENDER);
   }
   b.ClearRedrawFlag();
   b.FreeImages();
   EXPECT_FALSE(b.flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(b.images[i].bmp, nullptr);
      EXPECT_EQ(b.stretched[i].bmp, nullptr);
   }
   EXPECT_EQ(Drawn(b, 10, 10), NOTHING);
}

// The README's third example program, built and run as it is under a
// private Xvfb and driven with xdotool: its turning text, the icon buttons
// that pause and resume it, the radio group that colours it, and the
// graphics-mode dialog, cancelled, closed and applied at another size and
// depth, after which the program still draws and answers. The README's copy
// of it is checked against its source.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ExampleProgram.h"
#include "support/PlotPng.h"
#include "support/ProgramRunner.h"
#include "support/TempFolder.h"
#include "support/WindowPicture.h"
#include "support/Xdo.h"

namespace {

// The window is titled after the program's file.
const char kTitle[] = "AnimationAndModes";

const Rgb kBackground(64, 64, 64);
const Rgb kMark(255, 255, 255);
const Rgb kBlack(0, 0, 0);

// Colours seen in a window of 16 or 8 bits come back near the asked ones
// (fewer bits per channel, or the palette's nearest entry), so these tell a
// colour by its strongest channel.
bool Reddish(const Rgb& c) { return c.r > 150 && c.g < 120 && c.b < 120; }
bool Greenish(const Rgb& c) { return c.g > 150 && c.r < 120 && c.b < 120; }
int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

int CountWhere(const PngPicture& p, const PixelBox& box, const std::function<bool(const Rgb&)>& test) {
   int n = 0;
   for (int y = box.y0; y <= box.y1; ++y) {
      for (int x = box.x0; x <= box.x1; ++x) {
         n += test(p.At(x, y)) ? 1 : 0;
      }
   }
   return n;
}

bool Inside(const PixelBox& box, int x, int y) {
   return box.x0 <= x && x <= box.x1 && box.y0 <= y && y <= box.y1;
}

// The two pictures are alike everywhere outside the boxes.
::testing::AssertionResult SameOutside(const PngPicture& a, const PngPicture& b, const std::vector<PixelBox>& boxes) {
   if (a.width != b.width || a.height != b.height) {
      return ::testing::AssertionFailure() << "the pictures differ in size";
   }
   for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
         bool skipped = false;
         for (const PixelBox& box : boxes) {
            skipped = skipped || Inside(box, x, y);
         }
         if (!skipped && a.At(x, y) != b.At(x, y)) {
            return ::testing::AssertionFailure()
                   << "(" << x << ", " << y << ") changed from " << a.At(x, y) << " to " << b.At(x, y);
         }
      }
   }
   return ::testing::AssertionSuccess();
}

// Where the example puts things in a window of w x h.
struct Layout {
   int w;
   int h;
   // The text turns about (w / 2, h / 2 - 40): 80 x 8 pixels at scale 2,
   // 81 pixels from its centre to a corner.
   PixelBox animation;
   // The icon buttons, 32 x 32, and a point on each one's face away from
   // its sign.
   int pause_x, play_x, icons_y;
   int face_dx, face_dy;
   // A point on a bar of the pause sign.
   int bar_x, bar_y;
   // The radio group's buttons (12 x 12), one row per item.
   int radio_x, red_y, green_y, blue_y;
   // The mode dialog's left edge (at y 30, 260 x 240).
   int dx;
   // Where the pointer rests while the window is read back: it is drawn
   // into the window's picture, and may be missing from one reading while
   // the program draws.
   int rest_x, rest_y;
   PixelBox pointer;
};

Layout LayoutFor(int w, int h) {
   Layout l{};
   l.w = w;
   l.h = h;
   const int cx = w / 2;
   const int cy = h / 2 - 40;
   l.animation = {cx - 84, cy - 84, cx + 84, cy + 84};
   l.pause_x = w / 2 - 40;
   l.play_x = w / 2 + 8;
   l.icons_y = h - 100;
   l.face_dx = 3;
   l.face_dy = 3;
   l.bar_x = l.pause_x + 11;
   l.bar_y = l.icons_y + 16;
   l.radio_x = 25;
   l.red_y = h - 112;
   l.green_y = h - 92;
   l.blue_y = h - 72;
   l.dx = w / 2 - 130;
   l.rest_x = w - 30;
   l.rest_y = h - 40;
   l.pointer = {l.rest_x - 4, l.rest_y - 4, l.rest_x + 16, l.rest_y + 24};
   return l;
}

// Inside the mode dialog: its focus mark on the chooser's right edge, the
// rows of the resolution and depth lists (12 high), its buttons and the
// close button of its title bar.
const int kChooserTop = 47;
const int kChooserBottom = 269;
int ResolutionRowY(int row) { return 86 + 12 * row; }
int DepthRowY(int row) { return 192 + 12 * row; }
const int kButtonsDx = 192;
const int kOkayY = 187;
const int kCancelY = 233;
const int kCloseDx = 250;
const int kCloseY = 38;

// The menu bar's View item and the one entry of its menu.
const int kViewX = 20;
const int kViewY = 10;
const int kEntryX = 40;
const int kEntryY = 28;

class AnimationAndModesDrive : public ::testing::Test {
protected:
   void SetUp() override {
      ASSERT_TRUE(runner.Start());
      ASSERT_TRUE(See([](const PngPicture& p) { return p.width == 640 && p.At(600, 100) == kBackground; }, 30))
         << runner.Output();
      ASSERT_TRUE(WaitForPointerPlaced(kTitle, 10));
      Rest();
   }

   bool See(const std::function<bool(const PngPicture&)>& seen, double seconds = 15) {
      return WaitForWindowPicture(kTitle, pictures.File("window.png"), seen, seconds, picture);
   }

   // The program reads the pointer's place when its next frame comes, so
   // the pointer stays until the click's outcome is seen.
   void ClickAt(int x, int y) {
      PointerAt(kTitle, x, y);
      Pause(0.1);
      Xdo("click 1");
   }

   void Rest() { PointerAt(kTitle, layout.rest_x, layout.rest_y); }

   // The program printed line (a whole line) at least n times. Its first
   // line may be one of them: the library's own lines no longer precede it.
   bool Printed(const std::string& line, int n = 1) {
      return runner.WaitUntil(
         [&](const std::string& out) {
            const std::string lines = "\n" + out;
            int found = 0;
            for (std::size_t at = lines.find("\n" + line + "\n"); at != std::string::npos;
                 at = lines.find("\n" + line + "\n", at + 1)) {
               ++found;
            }
            return found >= n;
         },
         10);
   }

   // The program prints what it is for; the library's diagnostic lines (the
   // radio group's report of each message it passes on) stay out of it.
   void ExpectNoDiagnosticLines() {
      for (const char* diagnostic : {"QueueUserMessage received", "rbi is"}) {
         EXPECT_EQ(runner.Output().find(diagnostic), std::string::npos)
            << "\"" << diagnostic << "\" on standard output:\n" << runner.Output();
      }
   }

   bool DialogOpen(const PngPicture& p) const {
      return FilledWith(p, {layout.dx + 259, kChooserTop, layout.dx + 259, kChooserBottom}, kMark);
   }

   // The part of the dialog above the text's turning area shows the
   // background again.
   bool DialogGone(const PngPicture& p) const {
      return FilledWith(p, {layout.dx, 30, layout.dx + 259, layout.animation.y0 - 1}, kBackground);
   }

   bool OpenModeDialog() {
      // The menu hangs over the place of its entry.
      if (!See([](const PngPicture&) { return true; })) {
         return false;
      }
      const Rgb closed = picture.At(kEntryX + 40, kEntryY);
      ClickAt(kViewX, kViewY);
      if (!See([&](const PngPicture& p) { return p.At(kEntryX + 40, kEntryY) != closed; })) {
         return false;
      }
      ClickAt(kEntryX, kEntryY);
      return See([&](const PngPicture& p) { return DialogOpen(p); });
   }

   // Two readings of the window some frames apart: the text has turned
   // between them, and nothing else changed.
   void ExpectOnlyTheAnimationMoves() {
      Rest();
      // The first reading waits until the rest of the window holds still
      // for a while: the pointer's move shows a frame or more after it
      // happens, and a spring button clicked for the first time stays down
      // for a quarter of a second whatever its spring time.
      PngPicture previous;
      ASSERT_TRUE(See([&](const PngPicture& p) {
         const bool still = SameOutside(previous, p, {layout.animation});
         previous = p;
         Pause(0.3);
         return still;
      }));
      const PngPicture first = picture;
      EXPECT_TRUE(See([&](const PngPicture& p) {
         return BoxPixels(p, layout.animation) != BoxPixels(first, layout.animation);
      })) << "the text does not turn";
      EXPECT_TRUE(SameOutside(first, picture, {layout.animation, layout.pointer}))
         << "something besides the text changed";
   }

   void ExpectStill() {
      Pause(0.2);
      ASSERT_TRUE(See([](const PngPicture&) { return true; }));
      const PngPicture first = picture;
      Pause(0.5);
      ASSERT_TRUE(See([](const PngPicture&) { return true; }));
      EXPECT_EQ(BoxPixels(picture, layout.animation), BoxPixels(first, layout.animation))
         << "the paused text still turns";
   }

   // Pause stops the text and Play starts it again; each click is printed.
   // The buttons show their hover picture under the pointer.
   void ExpectPauseAndPlay(int times_before) {
      const int face_x = layout.pause_x + layout.face_dx;
      const int face_y = layout.icons_y + layout.face_dy;
      const int play_face_x = layout.play_x + layout.face_dx;
      ASSERT_TRUE(See([&](const PngPicture& p) { return p.At(layout.bar_x, layout.bar_y) == kBlack; }))
         << "the pause sign is not drawn";
      const Rgb up = picture.At(face_x, face_y);
      PointerAt(kTitle, face_x + 10, face_y + 24);
      EXPECT_TRUE(See([&](const PngPicture& p) {
         return Brightness(p.At(face_x, face_y)) > Brightness(up) &&
                Brightness(p.At(play_face_x, face_y)) == Brightness(up);
      })) << "the pause button shows no hover picture";
      Xdo("click 1");
      ASSERT_TRUE(Printed("paused", times_before + 1)) << runner.Output();
      Rest();
      ExpectStill();
      ClickAt(play_face_x + 10, face_y + 24);
      ASSERT_TRUE(Printed("playing", times_before + 1)) << runner.Output();
      ExpectOnlyTheAnimationMoves();
   }

   // A click on an item prints its name and colours the text.
   void ExpectColorPicked(int y, const std::string& name, const std::function<bool(const Rgb&)>& color,
                          int times_before) {
      ClickAt(layout.radio_x, y);
      ASSERT_TRUE(Printed(name, times_before + 1)) << runner.Output();
      ExpectNoDiagnosticLines();
      Rest();
      EXPECT_TRUE(See([&](const PngPicture& p) { return CountWhere(p, layout.animation, color) > 20; }))
         << "the text is not " << name;
   }

   ProgramRunner runner{EXAMPLE_AnimationAndModes};
   TempFolder pictures;
   PngPicture picture;
   Layout layout = LayoutFor(640, 480);
};

TEST_F(AnimationAndModesDrive, TheTextTurnsAndTheButtonsAndTheGroupAnswer) {
   // The text is red at first, and nothing but it moves.
   EXPECT_TRUE(See([&](const PngPicture& p) {
      return CountWhere(p, layout.animation, [](const Rgb& c) { return c == Rgb(255, 64, 64); }) > 20;
   }));
   ExpectOnlyTheAnimationMoves();
   // The pictures of the icon buttons: up (160), hover (224).
   EXPECT_EQ(picture.At(layout.pause_x + 3, layout.icons_y + 3), Rgb(160, 160, 160));
   ExpectPauseAndPlay(0);
   ExpectColorPicked(layout.green_y, "Green", [](const Rgb& c) { return c == Rgb(64, 255, 64); }, 0);
   ExpectColorPicked(layout.blue_y, "Blue", [](const Rgb& c) { return c == Rgb(96, 160, 255); }, 0);
   // A click on the active item prints nothing.
   ClickAt(layout.radio_x, layout.blue_y);
   Pause(0.5);
   ExpectColorPicked(layout.red_y, "Red", Reddish, 0);
   EXPECT_EQ(runner.Output().find("\nBlue\n"), runner.Output().rfind("\nBlue\n"));
}

// With the keyboard alone: the turning text takes no keys and is no Tab
// stop, so the first Tab reaches the pause button and Space presses it; the
// next Tab reaches the play button.
TEST_F(AnimationAndModesDrive, TabPassesTheTextByAndSpacePressesTheButtons) {
   ExpectOnlyTheAnimationMoves();
   PressKey("Tab");
   Pause(0.3);
   PressKey("space");
   ASSERT_TRUE(Printed("paused")) << "the first Tab did not reach the pause button: " << runner.Output();
   ExpectStill();
   PressKey("Tab");
   Pause(0.3);
   PressKey("space");
   ASSERT_TRUE(Printed("playing")) << runner.Output();
   ExpectOnlyTheAnimationMoves();
}

// A mode of another size and depth, chosen in the dialog and applied with
// Okay. Cancel and the close button leave the mode as it is.
struct NewMode {
   int w;
   int h;
   int depth;
   int resolution_row;  // in the dialog's list, greatest size first
   int depth_row;       // 32, 24, 16, 15, 8
};

class AnimationAndModesNewModeDrive : public AnimationAndModesDrive, public ::testing::WithParamInterface<NewMode> {};

TEST_P(AnimationAndModesNewModeDrive, TheChosenModeIsAppliedAndEveryWidgetStillDrawsAndAnswers) {
   const NewMode mode = GetParam();
   const std::string printed_mode =
      "mode " + std::to_string(mode.w) + "x" + std::to_string(mode.h) + "x" + std::to_string(mode.depth);
   struct WayOut {
      int dx;
      int y;
      const char* what;
   };
   const WayOut ways_out[] = {{kButtonsDx, kCancelY, "Cancel"}, {kCloseDx, kCloseY, "the close button"}};
   for (const WayOut& way : ways_out) {
      ASSERT_TRUE(OpenModeDialog()) << "View > Screen mode... did not show the dialog";
      ClickAt(layout.dx + way.dx, way.y);
      Rest();
      ASSERT_TRUE(See([&](const PngPicture& p) { return DialogGone(p); })) << way.what << " did not close it";
      EXPECT_EQ(picture.width, 640);
   }
   EXPECT_EQ(("\n" + runner.Output()).find("\nmode "), std::string::npos) << "a mode was set without Okay";

   ASSERT_TRUE(OpenModeDialog());
   ClickAt(layout.dx + 170, ResolutionRowY(mode.resolution_row));
   ClickAt(layout.dx + 40, DepthRowY(mode.depth_row));
   ClickAt(layout.dx + kButtonsDx, kOkayY);
   ASSERT_TRUE(Printed(printed_mode)) << runner.Output();
   ASSERT_TRUE(See([&](const PngPicture& p) { return p.width == mode.w && p.height == mode.h; }))
      << "the window did not take the new size";
   // Allegro places the pointer in the new window anew.
   ASSERT_TRUE(WaitForPointerPlaced(kTitle, 10));
   layout = LayoutFor(mode.w, mode.h);
   Rest();

   // Laid out for the new size and drawn at the new depth: the text (red
   // still, no box around it), the icons with their signs, the group.
   EXPECT_TRUE(See([&](const PngPicture& p) {
      return CountWhere(p, layout.animation, Reddish) > 20 &&
             CountWhere(p, layout.animation, [](const Rgb& c) { return c == Rgb(255, 0, 255); }) == 0;
   })) << "the text is not drawn right at " << mode.depth << " bits";
   ExpectOnlyTheAnimationMoves();
   ExpectPauseAndPlay(0);
   ExpectColorPicked(layout.green_y, "Green", Greenish, 0);

   // The dialog opens again, at the new size.
   ASSERT_TRUE(OpenModeDialog()) << "the dialog does not open after the change";
   ClickAt(layout.dx + kButtonsDx, kCancelY);
   ASSERT_TRUE(See([&](const PngPicture& p) { return !DialogOpen(p); }));

   EXPECT_TRUE(CloseRequestEndsTheProgram(runner, TOOL_close_window, kTitle));
}

INSTANTIATE_TEST_SUITE_P(, AnimationAndModesNewModeDrive,
                         ::testing::Values(NewMode{480, 360, 16, 3, 2}, NewMode{640, 400, 8, 2, 4}),
                         [](const ::testing::TestParamInfo<NewMode>& info) {
                            return "At" + std::to_string(info.param.depth) + "Bits";
                         });

TEST_F(AnimationAndModesDrive, TheWindowsCloseButtonEndsTheProgramWithTheDialogOpen) {
   ASSERT_TRUE(OpenModeDialog()) << "View > Screen mode... did not show the dialog";
   EXPECT_TRUE(CloseRequestEndsTheProgram(runner, TOOL_close_window, kTitle));
}

TEST(AnimationAndModesExample, TheReadmeQuotesTheProgramWhole) {
   EXPECT_TRUE(QuotesWhole(EVALUATOR_SOURCE_DIR "/README.md",
                           EVALUATOR_SOURCE_DIR "/examples/AnimationAndModes.cpp"));
}

}  // namespace

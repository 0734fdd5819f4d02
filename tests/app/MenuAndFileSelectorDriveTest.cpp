// The README's second example program, built and run as it is under a
// private Xvfb and driven with xdotool: its menu bar, the file selector in a
// titled dialog above the other widgets, and what the window shows at each
// step. The README's copy of it is checked against its source.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/ExampleProgram.h"
#include "support/PlotPng.h"
#include "support/ProgramRunner.h"
#include "support/TempFolder.h"
#include "support/WindowPicture.h"
#include "support/Xdo.h"

namespace {

// The window is titled after the program's file.
const char kTitle[] = "MenuAndFileSelector";

// The default colour set: 1 the background, 2 a list's highlight, 3 frames
// and the menu's fill, 4 the focus mark and the menu's outline.
const Rgb kBackground(64, 64, 64);
const Rgb kHighlight(127, 127, 127);
const Rgb kFrame(192, 192, 192);
const Rgb kMark(255, 255, 255);

// Where the example puts things in its 640 x 480 window. The File item is
// 48 x 20 at the top left; its menu hangs below it at (0, 20), 106 x 34, its
// two rows 16 high from y 21 (Open..., then Quit).
const int kFileX = 20;
const int kFileY = 10;
const PixelBox kMenu{0, 20, 105, 53};
// Part of the menu, above the label (drawn at (10, 40)) and right of the
// pointer on the Open... entry.
const PixelBox kMenuPart{45, 21, 105, 39};
const int kEntryX = 30;
const int kOpenY = 28;
const int kQuitY = 44;
// The dialog at (120, 30), 440 x 360, over the label's end: its title bar 1
// pixel inside its top, 438 x 16, with the close button at its right end;
// the selector below it, from 17 pixels down to the dialog's bottom, with
// the focus mark on its border.
const int kDx = 120;
const int kDy = 30;
const PixelBox kDialogAboveSelector{kDx, kDy, kDx, kDy + 16};
const PixelBox kTitleBar{kDx + 1, kDy + 1, kDx + 438, kDy + 16};
// The end of the label's text, under the title bar's dark end, left of its title.
const PixelBox kLabelUnderTitleBar{kDx + 1, 40, kDx + 17, kDy + 15};
const int kCloseX = kDx + 430;
const int kCloseY = kDy + 8;
const PixelBox kSelector{kDx, kDy + 17, kDx + 439, kDy + 359};
// Inside the selector: the folder tree's frame, the list's rows (12 high
// from 1 pixel inside its top), the name field and the two buttons.
const PixelBox kTreeFrame{kDx + 10, kDy + 27, kDx + 214, kDy + 297};
const PixelBox kListInside{kDx + 226, kDy + 28, kDx + 428, kDy + 280};
int ListRowY(int row) { return kDy + 27 + 1 + 6 + 12 * row; }
const int kListX = kDx + 260;
const int kListLeftX = kDx + 226;
const PixelBox kNameField{kDx + 11, kDy + 309, kDx + 422, kDy + 322};
const int kOkayX = kDx + 110;
const int kCancelX = kDx + 325;
const int kButtonY = kDy + 342;
// Where the dialog lies and neither the label nor the pointer after any of
// the clicks above reaches.
const PixelBox kUnderDialog{kDx + 20, kDy + 30, kDx + 439, kDy + 290};
// Where the pointer rests while the window is read back: it is drawn into
// the window's picture.
const int kRestX = 600;
const int kRestY = 460;

bool MenuOpen(const PngPicture& p) {
   // The part of its outline that the pointer on the File item leaves free.
   return FilledWith(p, {kMenu.x1, kMenu.y0, kMenu.x1, kMenu.y1}, kMark);
}

bool DialogOpen(const PngPicture& p) {
   return FilledWith(p, {kSelector.x1, kSelector.y0, kSelector.x1, kSelector.y1}, kMark);
}

bool DialogGone(const PngPicture& p) {
   return FilledWith(p, kUnderDialog, kBackground);
}

class MenuAndFileSelectorDrive : public ::testing::Test {
protected:
   void SetUp() override {
      ASSERT_TRUE(runner.Start());
      // The program shows the folder it runs in as the drive D:.
      const std::filesystem::path work(runner.WorkDir());
      std::filesystem::create_directories(work / "docs" / "sub");
      for (const char* name : {"a.txt", "b.txt"}) {
         std::ofstream(work / "docs" / name) << "x";
      }
      ASSERT_TRUE(See([](const PngPicture& p) { return p.At(400, 300) == kBackground; }, 30))
         << runner.Output();
      ASSERT_TRUE(WaitForPointerPlaced(kTitle, 10));
   }

   bool See(const std::function<bool(const PngPicture&)>& seen, double seconds = 15) {
      return WaitForWindowPicture(kTitle, pictures.File("window.png"), seen, seconds, picture);
   }

   // A plain click, press and release back to back as a touchpad tap sends
   // them. The program reads the pointer's place when its next frame comes,
   // so the pointer stays until the click's outcome is seen.
   void ClickAt(int x, int y) {
      PointerAt(kTitle, x, y);
      Pause(0.1);
      Xdo("click 1");
   }

   void Rest() { PointerAt(kTitle, kRestX, kRestY); }

   // File, then one of its entries; the menu is seen open in between.
   bool Choose(int entry_y) {
      ClickAt(kFileX, kFileY);
      if (!See(MenuOpen)) {
         return false;
      }
      ClickAt(kEntryX, entry_y);
      return true;
   }

   ProgramRunner runner{EXAMPLE_MenuAndFileSelector};
   TempFolder pictures;
   PngPicture picture;
};

TEST_F(MenuAndFileSelectorDrive, APickedFileIsPrintedAndEveryWayOutClosesTheDialog) {
   // The menu opens over the label and is drawn whole: its outline, and
   // nothing of the background inside it.
   ClickAt(kFileX, kFileY);
   ASSERT_TRUE(See(MenuOpen)) << "File did not open its menu";
   Rest();
   EXPECT_TRUE(See([](const PngPicture& p) {
      return OutlinedWith(p, kMenu, kMark) &&
             CountColor(p, {kMenu.x0 + 1, kMenu.y0 + 1, kMenu.x1 - 1, kMenu.y1 - 1}, kBackground) == 0;
   })) << "the open menu is not drawn whole";

   ClickAt(kEntryX, kOpenY);
   ASSERT_TRUE(See(DialogOpen)) << "Open... did not show the dialog";
   // The menu closed; the dialog covers the label; the title bar sits above
   // the selector, not over it; the focus mark is on the selector, not on
   // the dialog as a whole.
   EXPECT_TRUE(FilledWith(picture, kMenuPart, kBackground));
   EXPECT_EQ(CountColor(picture, kLabelUnderTitleBar, kMark), 0);
   EXPECT_TRUE(OutlinedWith(picture, kTitleBar, kFrame));
   EXPECT_TRUE(OutlinedWith(picture, kSelector, kMark));
   EXPECT_TRUE(FilledWith(picture, kDialogAboveSelector, kBackground));
   EXPECT_TRUE(OutlinedWith(picture, kTreeFrame, kFrame));

   // Typed keys reach the name field: a folder's name and Enter walk into it.
   Rest();
   Xdo("type --delay 60 docs");
   ASSERT_TRUE(See([](const PngPicture& p) { return CountColor(p, kNameField, kMark) >= 30; }))
      << "the typed name did not reach the name field";
   const std::string listed = BoxPixels(picture, kListInside);
   PressKey("Return");
   ASSERT_TRUE(See([&](const PngPicture& p) { return BoxPixels(p, kListInside) != listed; }))
      << "Enter did not walk into the folder";

   // The folder lists sub, a.txt and b.txt; b.txt is picked and okayed.
   ClickAt(kListX, ListRowY(2));
   ASSERT_TRUE(See([](const PngPicture& p) { return p.At(kListLeftX, ListRowY(2)) == kHighlight; }))
      << "the click did not select b.txt";
   ClickAt(kOkayX, kButtonY);
   ASSERT_TRUE(See(DialogGone)) << "Okay did not close the dialog";

   // The title bar's close button closes it too, and so does Cancel.
   struct WayOut {
      int x;
      int y;
      const char* what;
   };
   const WayOut ways_out[] = {{kCloseX, kCloseY, "the close button"}, {kCancelX, kButtonY, "Cancel"}};
   for (const WayOut& way : ways_out) {
      ASSERT_TRUE(Choose(kOpenY)) << "File did not open its menu";
      ASSERT_TRUE(See(DialogOpen)) << "Open... did not show the dialog again";
      ClickAt(way.x, way.y);
      ASSERT_TRUE(See(DialogGone)) << way.what << " did not close the dialog";
   }

   ASSERT_TRUE(Choose(kQuitY)) << "File did not open its menu";
   const ProgramResult result = runner.Finish(10);
   EXPECT_FALSE(result.timed_out) << "Quit did not end the program";
   EXPECT_EQ(result.exit_code, 0) << result.errors;
   // Start-up lines of the library come first; the one path is all that the
   // program prints.
   const std::size_t printed = result.output.find("\nD:\\docs\\b.txt\n");
   ASSERT_NE(printed, std::string::npos) << result.output;
   EXPECT_EQ(result.output.substr(printed), "\nD:\\docs\\b.txt\n");
}

TEST_F(MenuAndFileSelectorDrive, TheWindowsCloseButtonEndsTheProgramWithTheDialogOpen) {
   ASSERT_TRUE(Choose(kOpenY));
   ASSERT_TRUE(See(DialogOpen)) << "Open... did not show the dialog";
   EXPECT_TRUE(CloseRequestEndsTheProgram(runner, TOOL_close_window, kTitle));
}

TEST(MenuAndFileSelectorExample, TheReadmeQuotesTheProgramWhole) {
   EXPECT_TRUE(QuotesWhole(EVALUATOR_SOURCE_DIR "/README.md",
                           EVALUATOR_SOURCE_DIR "/examples/MenuAndFileSelector.cpp"));
}

}  // namespace

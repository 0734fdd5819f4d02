// The README's fourth example program, built and run as it is under a
// private Xvfb and driven with xdotool, from the keyboard first: the focus
// order, typing into each field, the drop-down list, the buttons, the hot
// keys beside a focused field, the table under its scroll bar, the engine's
// errors, and the see-through panel at 32 and 8 bits. The README's copy of it
// is checked against its source.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
const char kTitle[] = "FormAndEngine";

const Rgb kBackground(64, 64, 64);
const Rgb kMark(255, 255, 255);  // the focus outline

// Where the example puts its controls, in the order Tab visits them; each
// box is the control's area, which the focus outline follows. The table is
// no Tab stop: its camera takes no keys, and the scroll bar beside it moves
// it.
struct Control {
   const char* name;
   PixelBox box;
};
const Control kControls[] = {
   {"expression", {100, 10, 601, 23}}, {"variable", {100, 34, 185, 47}}, {"start", {100, 58, 201, 71}},
   {"steps", {100, 82, 137, 95}},      {"apply", {100, 106, 219, 123}},  {"step sizes", {390, 34, 469, 89}},
   {"Evaluate", {100, 134, 189, 157}}, {"Clear", {200, 134, 289, 157}},
   {"scroll bar", {312, 190, 327, 389}}, {"history", {340, 190, 629, 389}}};
const int kBarControl = 8;
const int kControlCount = static_cast<int>(sizeof kControls / sizeof kControls[0]);

// The table: rows of 10 pixels, the text of row i from 3 + 10 i in the
// picture, which the camera shows from the bar's value on.
const PixelBox kTable = {10, 190, 309, 389};
const int kRowH = 10;
const int kViewH = 200;
int TableHeight(int rows) { return std::max(kViewH, 4 + kRowH * rows); }

// The vertical bar at x 312: arrow buttons of 20 pixels at both ends, the
// track between them (frame at 210 and 369, 158 pixels inside).
const int kBarX = 319;
const int kLessY = 199;
const int kMoreY = 379;
const int kTrackTop = 211;
const int kTrackLength = 158;

// The status line under the buttons, and the panel's empty part beside the
// step sizes.
const PixelBox kStatus = {10, 170, 630, 177};
const PixelBox kPanelEmpty = {480, 36, 526, 100};

// Where the pointer rests while keys are typed (with no window manager the
// keyboard focus follows it) and the window is read back.
const int kRestX = 600;
const int kRestY = 420;

bool Dark(const Rgb& c) { return c.r + c.g + c.b < 100; }

int CountDark(const PngPicture& p, const PixelBox& box) {
   int n = 0;
   for (int y = box.y0; y <= box.y1; ++y) {
      for (int x = box.x0; x <= box.x1; ++x) {
         n += Dark(p.At(x, y)) ? 1 : 0;
      }
   }
   return n;
}

// The rows of the table shown on the screen from y0 to y1.
PixelBox TableRows(int y0, int y1) { return {kTable.x0, y0, kTable.x1, y1}; }

// The thumb's body: the first and the last black pixel down the middle of
// the track; -1 when there is none.
std::pair<int, int> ThumbBody(const PngPicture& p) {
   int top = -1;
   int bottom = -1;
   for (int y = kTrackTop; y < kTrackTop + kTrackLength; ++y) {
      if (p.At(kBarX, y) == Rgb(0, 0, 0)) {
         if (top < 0) top = y;
         bottom = y;
      }
   }
   return {top, bottom};
}

// Where the thumb's body must be for a table of total pixels shown from
// value: the thumb is as long as the view's share of the track, placed at
// the value's share.
std::pair<int, int> ExpectedThumbBody(int total, int value) {
   const double per_pixel = static_cast<double>(total) / kTrackLength;
   const int length = static_cast<int>(kViewH / per_pixel);
   const int offset = std::min(static_cast<int>(static_cast<double>(value) / total * kTrackLength),
                               kTrackLength - length);
   return {kTrackTop + offset + 1, kTrackTop + offset + length - 2};
}

class FormAndEngineDrive : public ::testing::Test {
protected:
   void SetUp() override { StartProgram({}); }

   void StartProgram(const std::vector<std::string>& arguments) {
      runner = std::make_unique<ProgramRunner>(EXAMPLE_FormAndEngine, arguments);
      ASSERT_TRUE(runner->Start());
      ASSERT_TRUE(See([](const PngPicture& p) { return p.width == 640 && !Dark(p.At(600, 100)); }, 30))
         << runner->Output();
      ASSERT_TRUE(WaitForPointerPlaced(kTitle, 10));
      Rest();
   }

   bool See(const std::function<bool(const PngPicture&)>& seen, double seconds = 15) {
      return WaitForWindowPicture(kTitle, pictures.File("window.png"), seen, seconds, picture);
   }

   void Rest() { PointerAt(kTitle, kRestX, kRestY); }

   // A click, with the pointer back at rest once the program has read it.
   void ClickAt(int x, int y) {
      PointerAt(kTitle, x, y);
      Pause(0.1);
      Xdo("click 1");
      Pause(0.2);
      Rest();
   }

   // Typed keys reach the field in the frames after them: a key that
   // follows at once (Tab, a hot key) could fall into the same frame. Long
   // texts go in bursts that Allegro's key buffer (63 keys) holds whole
   // however late the program's next frame comes.
   void Type(const std::string& text) {
      for (std::size_t at = 0; at < text.size(); at += kBurst) {
         ASSERT_TRUE(TypeText(text.substr(at, kBurst), 1));
         Pause(0.1);
      }
      Pause(0.2);
   }
   void Key(const std::string& key) {
      PressKey(key);
      Pause(0.3);
   }
   // Empties the focused field, whose text has length characters.
   void Erase(int length) {
      Key("End");
      for (int left = length; left > 0; left -= kBurst) {
         ASSERT_TRUE(TapKey("BackSpace", std::min(left, kBurst)));
         Pause(0.1);
      }
      Pause(0.2);
   }

   static constexpr int kBurst = 40;

   // The program printed a line that begins with start at least n times.
   bool Printed(const std::string& start, int n = 1) {
      return runner->WaitUntil(
         [&](const std::string& out) {
            int found = 0;
            for (std::size_t at = out.find("\n" + start); at != std::string::npos;
                 at = out.find("\n" + start, at + 1)) {
               ++found;
            }
            return found >= n;
         },
         15);
   }

   // The focus outline is on control i, and on no other.
   bool FocusOn(const PngPicture& p, int i) const {
      for (int j = 0; j < kControlCount; ++j) {
         if (OutlinedWith(p, kControls[j].box, kMark) != (j == i)) return false;
      }
      return true;
   }
   ::testing::AssertionResult SeeFocusOn(int i) {
      if (See([&](const PngPicture& p) { return FocusOn(p, i); })) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the focus is not on " << kControls[i].name << " alone";
   }

   // The bar's thumb stands for total and value, and the table is shown from
   // value on: its last row of text, if it shows it, ends 11 pixels above
   // the view's bottom.
   ::testing::AssertionResult SeeThumbAt(int total, int value) {
      const std::pair<int, int> expected = ExpectedThumbBody(total, value);
      if (See([&](const PngPicture& p) { return ThumbBody(p) == expected; })) return ::testing::AssertionSuccess();
      const std::pair<int, int> seen = ThumbBody(picture);
      return ::testing::AssertionFailure() << "the thumb's body is at " << seen.first << ".." << seen.second
                                           << ", not at " << expected.first << ".." << expected.second;
   }

   std::unique_ptr<ProgramRunner> runner;
   TempFolder pictures;
   PngPicture picture;
};

TEST_F(FormAndEngineDrive, TabAndShiftTabVisitEveryControlInOrderAndWrap) {
   ASSERT_TRUE(SeeFocusOn(0)) << "the expression field has no focus at start";
   for (int step = 1; step <= kControlCount; ++step) {
      Key("Tab");
      ASSERT_TRUE(SeeFocusOn(step % kControlCount)) << "after Tab " << step;
   }
   for (int step = 1; step <= kControlCount; ++step) {
      Chord({"shift"}, "Tab");
      ASSERT_TRUE(SeeFocusOn((kControlCount - step) % kControlCount)) << "after Shift+Tab " << step;
   }
}

TEST_F(FormAndEngineDrive, TextTypedIntoEachFieldArrivesAndEnterAndSpacePressTheButtons) {
   Type("t*2+1");
   Key("Tab");
   // The variable field holds "x" set by the program, with the caret before
   // it: "t" goes in front and Delete then takes the "x".
   Type("t");
   Key("Delete");
   Key("Tab");
   Erase(8);  // "0.000000"
   Type("-1.5");
   Key("Tab");
   Erase(2);  // "20"
   Type("5");
   for (int i = 0; i < 3; ++i) {
      Key("Tab");
   }
   ASSERT_TRUE(SeeFocusOn(6));
   Key("Return");
   const std::string line = "t*2+1 | t = -1.5 by 1, 5 steps | 5 values, 0 undefined\n";
   ASSERT_TRUE(Printed(line)) << runner->Output();
   // A spring button takes no second press until it has sprung back.
   Pause(0.5);
   Key("space");
   ASSERT_TRUE(Printed(line, 2)) << runner->Output();
   // Five rows, the last one from 3 + 40 pixels down.
   EXPECT_TRUE(See([](const PngPicture& p) {
      return CountDark(p, TableRows(kTable.y0 + 43, kTable.y0 + 50)) > 0 &&
             CountDark(p, TableRows(kTable.y0 + 53, kTable.y1)) == 0;
   })) << "the table does not show five rows";
   Key("Tab");
   Key("Return");
   EXPECT_TRUE(See([](const PngPicture& p) {
      return CountDark(p, kTable) == 0 && FilledWith(p, kStatus, kBackground);
   })) << "Clear did not empty the table and the status line";
}

// The example silences the log (the engine's errors show in the form): a
// click on a step size, which a radio group reports to the log, picks it and
// the program goes on.
TEST_F(FormAndEngineDrive, AClickOnAStepSizePicksItWithTheLogSilenced) {
   Type("x");
   ClickAt(396, 80);  // the box of "10", third in the column
   ClickAt(145, 146);  // Evaluate
   ASSERT_TRUE(Printed("x | x = 0 by 10, 20 steps | ")) << runner->Output();
   ClickAt(396, 40);  // the box of "0.1"
   Pause(0.5);        // Evaluate springs back before its next press
   ClickAt(145, 146);
   ASSERT_TRUE(Printed("x | x = 0 by 0.1, 20 steps | ")) << runner->Output();
   EXPECT_TRUE(runner->Running());
}

TEST_F(FormAndEngineDrive, TheDropDownListOpensAndPicksWithTheKeyboardAndTheMouse) {
   Type("x");
   for (int i = 0; i < 4; ++i) {
      Key("Tab");
   }
   ASSERT_TRUE(SeeFocusOn(4));
   const PngPicture closed = picture;
   // The list opens below the box, over the buttons; Down twice from the
   // first row, then Enter, picks the third.
   Key("space");
   ASSERT_TRUE(See([&](const PngPicture& p) { return p.At(150, 150) != closed.At(150, 150); }))
      << "the list did not open";
   Key("Down");
   Key("Down");
   Key("Return");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("cos(x) | ")) << runner->Output();
   // Open with Enter, and Enter at once picks the first row.
   Key("Return");
   Key("Return");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("x | ")) << runner->Output();
   // The arrow opens it, a click on the fourth row (16 pixels each) picks it.
   ClickAt(210, 114);
   ASSERT_TRUE(See([&](const PngPicture& p) { return p.At(150, 150) != closed.At(150, 150); }));
   ClickAt(140, 132 + 3 * 16);
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("sqrt(x) | ")) << runner->Output();
}

TEST_F(FormAndEngineDrive, AHotKeyWorksBesideAFocusedFieldAndTypingGoesOnInTheField) {
   Type("x");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("x | x = 0 by 1, 20 steps | 20 values, 0 undefined\n")) << runner->Output();
   ASSERT_TRUE(See([](const PngPicture& p) { return CountDark(p, kTable) > 0; }));
   Type("+1");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("x+1 | ")) << runner->Output();
   Chord({"ctrl"}, "l");
   EXPECT_TRUE(See([](const PngPicture& p) { return CountDark(p, kTable) == 0; })) << "Ctrl+L left the table";
   Type("0");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("x+10 | ")) << runner->Output();
   EXPECT_TRUE(SeeFocusOn(0));
   // Enter in the expression field evaluates too.
   Key("Return");
   EXPECT_TRUE(Printed("x+10 | ", 2)) << runner->Output();
}

// A drag over text in the field that has the focus selects it, so that the
// text typed next replaces it: the press asks for the focus the field holds
// already, which must not end the drag it begins.
TEST_F(FormAndEngineDrive, ADragInTheFocusedFieldSelectsWhatTheNextKeyReplaces) {
   Type("t*2+1");
   ASSERT_TRUE(SeeFocusOn(0));
   // Text shorter than the field sits against its right edge: the field's
   // 62 cells of 8 pixels start 3 pixels inside it, and "t*2+1" fills the
   // last five.
   const PixelBox& field = kControls[0].box;
   const int text_x = field.x0 + 3 + 8 * (62 - 5);
   const int y = (field.y0 + field.y1) / 2;
   PointerAt(kTitle, text_x, y);
   Pause(0.2);
   Drag(kTitle, {{text_x + 4, y}, {text_x + 8, y}, {text_x + 12, y}, {text_x + 16, y}});
   // The frame that reports the release reads the pointer where it is then:
   // it stays at the drag's end until the program has seen the button up.
   Pause(0.3);
   Rest();
   // "t*" selected, and replaced.
   Type("3");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("32+1 | ")) << runner->Output();
}

// Two Shift chords sent back to back reach the program within one frame:
// both arrows must extend the selection, so that the digit typed next
// replaces two characters. Three rounds, each one a fresh chance to see the
// second arrow taken without its Shift.
TEST_F(FormAndEngineDrive, TwoShiftChordsInARowSelectTwoCharacters) {
   for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      const std::string typed = "x+31" + std::to_string(round);
      Type(typed);
      ASSERT_EQ(Xdo("key shift+Left shift+Left"), 0);
      Pause(0.3);
      Type("4");
      Chord({"ctrl"}, "e");
      ASSERT_TRUE(Printed("x+34 | ", round)) << runner->Output();
      Erase(4);
   }
}

TEST_F(FormAndEngineDrive, TheTableScrollsByTheBarAndShowsItsNewEndWhenItShrinks) {
   Type("x");
   Key("Tab");
   Key("Tab");
   Key("Tab");
   Erase(2);
   Type("100");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("x | x = 0 by 1, 100 steps | 100 values")) << runner->Output();
   int total = TableHeight(100);
   ASSERT_TRUE(SeeThumbAt(total, 0));

   // The more arrow moves the table up one row.
   PngPicture before = picture;
   ClickAt(kBarX, kMoreY);
   ASSERT_TRUE(SeeThumbAt(total, kRowH));
   EXPECT_EQ(BoxPixels(picture, TableRows(kTable.y0, kTable.y1 - kRowH)),
             BoxPixels(before, TableRows(kTable.y0 + kRowH, kTable.y1)));
   // The track below the thumb pages down one view, the less arrow steps
   // back one row.
   ClickAt(kBarX, 360);
   ASSERT_TRUE(SeeThumbAt(total, kRowH + kViewH));
   before = picture;
   ClickAt(kBarX, kLessY);
   ASSERT_TRUE(SeeThumbAt(total, kViewH));
   EXPECT_EQ(BoxPixels(picture, TableRows(kTable.y0 + kRowH, kTable.y1)),
             BoxPixels(before, TableRows(kTable.y0, kTable.y1 - kRowH)));

   // The thumb dragged past the track's end: the table's end is shown.
   const std::pair<int, int> thumb = ThumbBody(picture);
   PointerAt(kTitle, kBarX, (thumb.first + thumb.second) / 2);
   Pause(0.2);
   Drag(kTitle, {{kBarX, 300}, {kBarX, 420}});
   Rest();
   ASSERT_TRUE(SeeThumbAt(total, total - kViewH));
   EXPECT_GT(CountDark(picture, TableRows(kTable.y1 - 10, kTable.y1 - 3)), 0) << "no last row";
   EXPECT_EQ(CountDark(picture, TableRows(kTable.y1 - 2, kTable.y1)), 0);

   // Fewer rows while scrolled to the end: the new end is shown, the value
   // and the thumb follow it.
   ClickAt(120, 88);  // the steps field
   Erase(3);
   Type("50");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("x | x = 0 by 1, 50 steps | 50 values")) << runner->Output();
   total = TableHeight(50);
   ASSERT_TRUE(SeeThumbAt(total, total - kViewH));
   EXPECT_GT(CountDark(picture, TableRows(kTable.y1 - 10, kTable.y1 - 3)), 0) << "no last row";
   EXPECT_EQ(CountDark(picture, TableRows(kTable.y1 - 2, kTable.y1)), 0);
   // At the end the more arrow moves nothing; the less arrow steps back.
   before = picture;
   ClickAt(kBarX, kMoreY);
   Pause(0.3);
   ASSERT_TRUE(SeeThumbAt(total, total - kViewH));
   EXPECT_EQ(BoxPixels(picture, kTable), BoxPixels(before, kTable));
   ClickAt(kBarX, kLessY);
   ASSERT_TRUE(SeeThumbAt(total, total - kViewH - kRowH));
   EXPECT_EQ(BoxPixels(picture, TableRows(kTable.y0 + kRowH, kTable.y1)),
             BoxPixels(before, TableRows(kTable.y0, kTable.y1 - kRowH)));
}

// A keyboard user scrolls the table with the focused bar as with the mouse:
// Down and Up step a row, Page Down and Page Up a view, End and Home go to
// either end; the arrows across the bar move nothing. The table follows.
TEST_F(FormAndEngineDrive, TheFocusedBarScrollsTheTableWithTheKeys) {
   Type("x");
   Key("Tab");
   Key("Tab");
   Key("Tab");
   Erase(2);
   Type("100");
   Chord({"ctrl"}, "e");
   ASSERT_TRUE(Printed("x | x = 0 by 1, 100 steps | 100 values")) << runner->Output();
   const int total = TableHeight(100);
   ASSERT_TRUE(SeeThumbAt(total, 0));
   for (int i = 3; i < kBarControl; ++i) {
      Key("Tab");
   }
   ASSERT_TRUE(SeeFocusOn(kBarControl));

   const PngPicture before = picture;
   Key("Down");
   ASSERT_TRUE(SeeThumbAt(total, kRowH));
   EXPECT_EQ(BoxPixels(picture, TableRows(kTable.y0, kTable.y1 - kRowH)),
             BoxPixels(before, TableRows(kTable.y0 + kRowH, kTable.y1)));
   struct Step {
      const char* key;
      int value;
   };
   const Step steps[] = {{"Page_Down", kRowH + kViewH}, {"Up", kViewH},       {"End", total - kViewH},
                         {"Left", total - kViewH},      {"Right", total - kViewH}, {"Page_Up", total - 2 * kViewH},
                         {"Home", 0}};
   for (const Step& step : steps) {
      Key(step.key);
      ASSERT_TRUE(SeeThumbAt(total, step.value)) << "after " << step.key;
   }
   EXPECT_EQ(BoxPixels(picture, kTable), BoxPixels(before, kTable)) << "Home did not show the first rows";
   EXPECT_TRUE(SeeFocusOn(kBarControl));
}

// Each line is typed into the empty expression field and evaluated with
// Ctrl+E: the engine's verdict is printed and shown in the status line, and
// a good line evaluates after them.
class FormAndEngineErrorsDrive : public FormAndEngineDrive {
protected:
   struct Case {
      std::string typed;
      std::string said;
   };

   void ExpectShownAndThenAGoodLine(const std::vector<Case>& cases) {
      ASSERT_TRUE(See([](const PngPicture&) { return true; }));
      std::string shown = BoxPixels(picture, kStatus);
      for (const Case& c : cases) {
         Type(c.typed);
         Chord({"ctrl"}, "e");
         EXPECT_TRUE(Printed(c.typed + " | x = 0 by 1, 20 steps | " + c.said + "\n")) << c.said;
         EXPECT_TRUE(See([&](const PngPicture& p) { return BoxPixels(p, kStatus) != shown; }))
            << "the status line did not change for " << c.said;
         shown = BoxPixels(picture, kStatus);
         Erase(static_cast<int>(c.typed.size()));
      }
      Type("x+1");
      Chord({"ctrl"}, "e");
      EXPECT_TRUE(Printed("x+1 | x = 0 by 1, 20 steps | 20 values, 0 undefined\n")) << runner->Output();
      EXPECT_TRUE(See([&](const PngPicture& p) { return BoxPixels(p, kStatus) != shown; }));
   }
};

TEST_F(FormAndEngineErrorsDrive, BadExpressionsShowTheirErrorAndTheFormKeepsWorking) {
   ExpectShownAndThenAGoodLine({
      {"(x", "Unmatched opening parenthesis at index 1!"},
      {"x)", "Unmatched closing parenthesis at index 2!"},
      {"foo(x)", "function foo is undefined!"},
      {"y+1", "y not found in valuemap!"},
      {"1/0", "20 values, 20 undefined"},
      {"sqrt(x-3)", "20 values, 3 undefined"},
   });
}

// Erasing 5001 characters key by key would take as long as typing them:
// here the form shows that it still answers with Ctrl+L and Tab instead.
TEST_F(FormAndEngineErrorsDrive, ALineLongerThanTheEngineTakesIsRefusedAndTheFormKeepsWorking) {
   std::string line = "1";
   while (line.size() < 5000) line += "+1";
   Type(line);
   Chord({"ctrl"}, "e");
   EXPECT_TRUE(Printed(line + " | x = 0 by 1, 20 steps | Expression of 5001 characters is longer than 4096 "
                              "characters!\n"));
   EXPECT_TRUE(See([&](const PngPicture& p) { return !FilledWith(p, kStatus, kBackground); }));
   Chord({"ctrl"}, "l");
   EXPECT_TRUE(See([&](const PngPicture& p) { return FilledWith(p, kStatus, kBackground); }))
      << "Ctrl+L did not empty the status line";
   Key("Tab");
   EXPECT_TRUE(SeeFocusOn(1));
}

TEST_F(FormAndEngineDrive, TheWindowsCloseButtonEndsTheProgram) {
   EXPECT_TRUE(CloseRequestEndsTheProgram(*runner, TOOL_close_window, kTitle));
}

// The panel of step sizes is drawn through its mask colour: beside the
// group, the window's background shows, at every depth.
class FormAndEngineDepthDrive : public FormAndEngineDrive, public ::testing::WithParamInterface<int> {
protected:
   void SetUp() override { StartProgram({std::to_string(GetParam())}); }
};

TEST_P(FormAndEngineDepthDrive, ThePanelShowsTheWindowsBackgroundThroughIt) {
   ASSERT_TRUE(See([](const PngPicture&) { return true; }));
   const Rgb background = picture.At(600, 100);
   EXPECT_TRUE(FilledWith(picture, kPanelEmpty, background))
      << "the panel hides the window: " << picture.At(kPanelEmpty.x0, kPanelEmpty.y0) << " instead of "
      << background;
   EXPECT_TRUE(CloseRequestEndsTheProgram(*runner, TOOL_close_window, kTitle));
}

INSTANTIATE_TEST_SUITE_P(, FormAndEngineDepthDrive, ::testing::Values(32, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                            return "At" + std::to_string(info.param) + "Bits";
                         });

TEST(FormAndEngineExample, TheReadmeQuotesTheProgramWhole) {
   EXPECT_TRUE(QuotesWhole(EVALUATOR_SOURCE_DIR "/README.md", EVALUATOR_SOURCE_DIR "/examples/FormAndEngine.cpp"));
}

}  // namespace

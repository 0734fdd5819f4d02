// The dialogs in a real window on a private Xvfb: the frame loop runs on
// the test's thread with the dialog in a container, and a second thread
// drives it with xdotool, reads the window back as a picture and waits for
// the dialog to report.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "core/TickTimer.h"
#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "dialogs/FileSelector.h"
#include "dialogs/GfxModeDialog.h"
#include "support/DrivenFrameLoop.h"
#include "support/FreshProcess.h"
#include "support/PlotPng.h"
#include "support/PlotScreen.h"
#include "support/TempFolder.h"
#include "support/WindowDriveTest.h"
#include "support/Xdo.h"
#include "widgets/WidgetHandler.h"

namespace {

using Clock = std::chrono::steady_clock;

// 60 frames a second in Allegro's timer units.
const int kTickerTicks = 19886;

Rgb RgbOf(const Color& c) {
   return Rgb(c.r, c.g, c.b);
}

// Frames the running loop has run so far; each polls the input once, and
// shows the buffer when something in it changed.
std::atomic<int> frames{0};
// Whether the loop runs: it ends at the dialog's first report.
std::atomic<bool> looping{false};

// WaitForFrames on this loop.
void AfterFrames(int count) {
   WaitForFrames(frames, looping, count);
}

// A plain click, press and release back to back, once the loop has seen the
// pointer there; returns once the loop has had frames enough to take the
// press and the release.
void ClickAt(int x, int y) {
   PointerAt(OwnWindowTitle(), x, y);
   AfterFrames(2);
   Xdo("click 1");
   AfterFrames(3);
}

class DialogWindowDrive : public WindowDriveTest {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 480));
      close_requested = false;
      frames = 0;
      picture_path = picture_folder.File("dialog-drive.png");
   }

   // Runs a container holding the dialog on this thread while driver acts
   // on the window from another. Returns the first message the dialog sends
   // on topic, or an empty message when none came within limit seconds (a
   // close request then ends the loop, so the test cannot hang).
   WidgetMsg RunDriven(WidgetBase& dialog, unsigned int topic, const std::function<void()>& driver,
                       double limit = 40.0) {
      std::atomic<bool> done{false};
      std::thread thread([&] {
         const auto start = Clock::now();
         while (frames < 3 && std::chrono::duration<double>(Clock::now() - start).count() < limit) {
            Pause(0.05);
         }
         // The window has the keyboard focus while the pointer is inside.
         PointerAt(OwnWindowTitle(), 5, 5);
         AfterFrames(2);
         driver();
         while (!done && std::chrono::duration<double>(Clock::now() - start).count() < limit) {
            Pause(0.05);
         }
         if (!done) {
            watchdog_fired = true;
            close_requested = true;
         }
      });
      const WidgetMsg result = RunLoop(dialog, topic);
      done = true;
      thread.join();
      return result;
   }

   // Reads the window back; false when the capture failed.
   bool Capture(PngPicture& picture) {
      return CaptureWindow(OwnWindowTitle(), picture_path) && picture.Load(picture_path);
   }

   // The window captures go into a folder of the test's own.
   TempFolder picture_folder;
   std::string picture_path;
   bool watchdog_fired = false;

private:
   WidgetMsg RunLoop(WidgetBase& dialog, unsigned int topic) {
      WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
      if (!gui.SetupBitmapHandlers(0, MEMORY, SOLID)) {
         ADD_FAILURE() << "no bitmaps for the container";
         return WidgetMsg();
      }
      gui << dialog;
      // The container's own title bar came first and took the focus.
      gui.GiveWidgetFocus(&dialog, true);
      if (StartTickerTicks(kTickerTicks) != 0) {
         ADD_FAILURE() << "no timer";
         return WidgetMsg();
      }
      // The loop forgets earlier input: no press counts as the first half of
      // a double click yet.
      WidgetMsg result;
      RunDrivenFrameLoop(
         gui, frames, looping, [&] { return result.from != nullptr; },
         [&](const WidgetMsg& msg) {
            if (msg.from == &dialog && msg.topic == topic && result.from == nullptr) {
               result = msg;
            }
         });
      StopTicker();
      gui.RemoveWidget(&dialog);
      return result;
   }
};

// ------------------------------------------------------ graphics-mode dialog

// At (20, 20), 400 x 400: lists of 185 x 163, rows of 12 pixels from 1 pixel
// inside their top; Okay and Cancel 41 high in the right column.
const Rectangle kGfxArea(20, 20, 400, 400);
const int kDriverX = 20 + 60;
const int kSizeX = 20 + 260;
int UpperRowY(int row) { return 20 + 32 + 1 + 6 + 12 * row; }
int DepthRowY(int row) { return 20 + 227 + 1 + 6 + 12 * row; }
const int kOkayY = 20 + 236 + 20;
const int kCancelY = 20 + 318 + 20;

// The row of the list box that shows text; -1 when none does.
int RowOf(const ListBox& box, const std::string& text) {
   for (size_t i = 0; i < box.items.size(); ++i) {
      if (box.items[i].text == text) {
         return static_cast<int>(i);
      }
   }
   return -1;
}

TEST_F(DialogWindowDrive, GfxModeDialogIsPickedWithClicksAndOkayed) {
   GfxModeDialog dialog("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, font, nullptr, kGfxArea,
                        DEFAULT_WIDGET_FLAGS);
   const int window_row = RowOf(dialog.modebox, ToString(GfxMode{GFX_XWINDOWS}));
   ASSERT_GE(window_row, 4) << "the X11 window driver follows the automatic ones";
   const int size_row = RowOf(dialog.resbox, "640 X 480");
   const int depth_row = RowOf(dialog.cdbox, "16");
   ASSERT_GE(size_row, 0);
   ASSERT_GE(depth_row, 0);

   PngPicture picture;
   bool captured = false;
   const WidgetMsg result = RunDriven(dialog, TOPIC_GFX_MODE_DIALOG, [&] {
      ClickAt(kSizeX, UpperRowY(size_row));
      ClickAt(kDriverX, DepthRowY(depth_row));
      ClickAt(kDriverX, UpperRowY(window_row));
      // The dialog keeps the keyboard from its buttons: Enter does not okay.
      PressKey("Return");
      AfterFrames(2);
      captured = Capture(picture);
      ClickAt(kSizeX, kOkayY);
   });
   EXPECT_FALSE(watchdog_fired) << "Okay did not report";
   EXPECT_EQ(result, WidgetMsg(&dialog, TOPIC_GFX_MODE_DIALOG, GFX_MODE_OKAYED));
   EXPECT_EQ(dialog.GetMode(), GfxModeData(GFX_XWINDOWS, 640, 480, 16));
   EXPECT_EQ(dialog.infotext.text, "Windowed");

   // The picture shows the dialog with the three choices highlighted.
   ASSERT_TRUE(captured) << picture.error;
   const Rgb frame = RgbOf(dialog.wc[3]);
   const Rgb highlight = RgbOf(dialog.wc[2]);
   EXPECT_EQ(picture.At(20 + 10, 20 + 32), frame);
   EXPECT_EQ(picture.At(20 + 205, 20 + 32), frame);
   EXPECT_EQ(picture.At(20 + 10, 20 + 227), frame);
   EXPECT_EQ(picture.At(kDriverX - 48, UpperRowY(window_row) - 5), highlight);
   EXPECT_EQ(picture.At(kSizeX - 53, UpperRowY(size_row) - 5), highlight);
   EXPECT_EQ(picture.At(kDriverX - 48, DepthRowY(depth_row) - 5), highlight);
   EXPECT_NE(picture.At(kSizeX - 53, UpperRowY(size_row + 1) - 5), highlight);
}

TEST_F(DialogWindowDrive, GfxModeDialogCancelReportsAndKeepsTheSelection) {
   GfxModeDialog dialog("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, font, nullptr, kGfxArea,
                        DEFAULT_WIDGET_FLAGS);
   const int size_row = RowOf(dialog.resbox, "1024 X 768");
   ASSERT_GE(size_row, 0);
   const WidgetMsg result = RunDriven(dialog, TOPIC_GFX_MODE_DIALOG, [&] {
      ClickAt(kSizeX, UpperRowY(size_row));
      ClickAt(kSizeX, kCancelY);
   });
   EXPECT_FALSE(watchdog_fired) << "Cancel did not report";
   EXPECT_EQ(result, WidgetMsg(&dialog, TOPIC_GFX_MODE_DIALOG, GFX_MODE_CANCELLED));
   EXPECT_EQ(dialog.GetMode(), GfxModeData(GFX_AUTODETECT_WINDOWED, 1024, 768, 32));
}

// ------------------------------------------------------------ file selector

// At (20, 20), 400 x 300: the tree and the list 185 x 228 from y 30, the
// list's rows of 12 pixels from y 31; the name field from y 268; Okay and
// Cancel 16 high at y 294.
const Rectangle kFileArea(20, 20, 400, 300);
const int kListX = 20 + 250;
int ListRowY(int row) { return 20 + 10 + 1 + 6 + 12 * row; }
const int kFileOkayX = 20 + 100;
const int kFileCancelX = 20 + 300;
const int kFileButtonY = 20 + 274 + 8;

// The drive T: mapped to a temporary folder holding docs with a.txt,
// b.txt and the folder sub with inner.txt.
class FileSelectorWindowDrive : public DialogWindowDrive {
protected:
   void SetUp() override {
      DialogWindowDrive::SetUp();
      for (const char* name : {"a.txt", "b.txt", "sub/inner.txt"}) {
         folder.WriteFile(std::string("drive/docs/") + name, "x");
      }
      drive_map.UnmapAll();
      drive_map.MapDrive('T', folder.File("drive"));
   }
   void TearDown() override {
      drive_map.Reset();
      ClearFileList();
      DialogWindowDrive::TearDown();
   }

   TempFolder folder;
};

TEST_F(FileSelectorWindowDrive, AFileIsPickedWithAClickAndOkayed) {
   FileSelector selector("fs", font, true, false, "Open", "T:\\docs", "", "*", kFileArea,
                         DEFAULT_WIDGET_FLAGS);
   const int row = RowOf(selector.file_listbox, "b.txt");
   ASSERT_GE(row, 0);

   PngPicture picture;
   bool captured = false;
   const WidgetMsg result = RunDriven(selector, TOPIC_FILE_SELECTOR, [&] {
      ClickAt(kListX, ListRowY(row));
      captured = Capture(picture);
      ClickAt(kFileOkayX, kFileButtonY);
   });
   EXPECT_FALSE(watchdog_fired) << "Okay did not report";
   EXPECT_EQ(result, WidgetMsg(&selector, TOPIC_FILE_SELECTOR, FILE_OKAYED));
   EXPECT_EQ(selector.selected_files, std::list<std::string>{"T:\\docs\\b.txt"});
   EXPECT_EQ(selector.selected_files_text, "T:\\docs\\b.txt");

   // The picture shows the list with the picked name highlighted.
   ASSERT_TRUE(captured) << picture.error;
   const Rgb highlight = RgbOf(selector.wc[2]);
   EXPECT_EQ(picture.At(20 + 205, 20 + 10), RgbOf(selector.wc[3]));
   EXPECT_EQ(picture.At(20 + 207, ListRowY(row) - 5), highlight);
   EXPECT_NE(picture.At(20 + 207, ListRowY(row == 0 ? 1 : 0) - 5), highlight);
}

TEST_F(FileSelectorWindowDrive, DoubleClicksOpenAFolderAndPickAFileInIt) {
   FileSelector selector("fs", font, true, false, "Open", "T:\\docs", "", "*", kFileArea,
                         DEFAULT_WIDGET_FLAGS);
   const int row = RowOf(selector.file_listbox, "sub");
   ASSERT_GE(row, 0);
   const auto double_click = [](int x, int y) {
      PointerAt(OwnWindowTitle(), x, y);
      AfterFrames(2);
      EXPECT_TRUE(DoubleClick());
      AfterFrames(5);
      // The next press, in the same place, must not make a third click of it.
      Pause(mouse_double_click_time + 0.1);
   };
   const WidgetMsg result = RunDriven(selector, TOPIC_FILE_SELECTOR, [&] {
      double_click(kListX, ListRowY(row));
      // The folder holds the one file, in the first row.
      double_click(kListX, ListRowY(0));
   });
   EXPECT_FALSE(watchdog_fired) << "the double clicks did not report";
   EXPECT_EQ(result, WidgetMsg(&selector, TOPIC_FILE_SELECTOR, FILE_OKAYED));
   EXPECT_EQ(selector.selected_files, std::list<std::string>{"T:\\docs\\sub\\inner.txt"});
}

TEST_F(FileSelectorWindowDrive, ATypedNameIsTakenWithEnter) {
   FileSelector selector("fs", font, true, false, "Open", "T:\\docs", "", "*", kFileArea,
                         DEFAULT_WIDGET_FLAGS);
   const WidgetMsg result = RunDriven(selector, TOPIC_FILE_SELECTOR, [&] {
      // The selector, alone in its container, has the focus and hands it to
      // its name field.
      PointerAt(OwnWindowTitle(), 600, 450);
      AfterFrames(2);
      Xdo("type --delay 60 new.txt");
      AfterFrames(2);
      PressKey("Return");
   });
   EXPECT_FALSE(watchdog_fired) << "Enter did not report";
   EXPECT_EQ(result, WidgetMsg(&selector, TOPIC_FILE_SELECTOR, FILE_OKAYED));
   EXPECT_EQ(selector.selected_files, std::list<std::string>{"T:\\docs\\new.txt"});
   EXPECT_EQ(selector.name_input.GetText(), "");
}

TEST_F(FileSelectorWindowDrive, CancelReportsAndLeavesTheResultEmpty) {
   FileSelector selector("fs", font, true, false, "Open", "T:\\docs", "", "*", kFileArea,
                         DEFAULT_WIDGET_FLAGS);
   const int row = RowOf(selector.file_listbox, "a.txt");
   ASSERT_GE(row, 0);
   const WidgetMsg result = RunDriven(selector, TOPIC_FILE_SELECTOR, [&] {
      ClickAt(kListX, ListRowY(row));
      ClickAt(kFileCancelX, kFileButtonY);
   });
   EXPECT_FALSE(watchdog_fired) << "Cancel did not report";
   EXPECT_EQ(result, WidgetMsg(&selector, TOPIC_FILE_SELECTOR, FILE_CANCELLED));
   EXPECT_TRUE(selector.selected_files.empty());
   EXPECT_EQ(selector.selected_files_text, "");
   EXPECT_EQ(selector.name_input.GetText(), "a.txt");
}

}  // namespace

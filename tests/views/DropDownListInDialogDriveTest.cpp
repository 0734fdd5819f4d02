// Drop-down lists in a real window on a private Xvfb, each low in a dialog
// of 200 x 80: a titled dialog and an untitled see-through panel. The frame
// loop runs on the test's thread, and a second thread works the lists with
// xdotool as a user would: a click on the arrow opens a list below its box,
// where the screen has room, over the dialog's bottom edge; the pointer on
// row 4, drawn past that edge, highlights it there, and a click picks it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "core/TickTimer.h"
#include "support/DrivenFrameLoop.h"
#include "support/FreshProcess.h"
#include "support/TempFolder.h"
#include "support/WindowDriveTest.h"
#include "support/WindowPicture.h"
#include "support/Xdo.h"
#include "views/DropDownList.h"
#include "widgets/WidgetHandler.h"

namespace {

// 60 frames a second in Allegro's timer units.
const int kTickerTicks = 19886;

// A 640 x 480 window (a smaller one never gets the pointer at its centre
// from a fresh server; see ZoomCameraDriveTest). Each dialog lies at y 100,
// 80 high; the box at (20, 55) in it, 120 x 20, so that the list of eight
// rows of 16 opens from y 175 of the window and row 4 spans y 240 to 255,
// well below the dialog's bottom edge at y 179.
const int kWindowW = 640;
const int kWindowH = 480;
const int kDialogY = 100;
const Rectangle kBox(20, 55, 120, 20);
const int kRows = 8;
const int kRow = 16;
const int kPicked = 4;

std::atomic<int> frames{0};
std::atomic<bool> looping{false};

void AfterFrames(int count) {
   WaitForFrames(frames, looping, count);
}

Rgb RgbOf(int color) {
   return Rgb(getr32(color), getg32(color), getb32(color));
}

// One dialog with its list, the dialog at x on the screen.
struct ListInDialog {
   const char* what;
   std::unique_ptr<WidgetHandler> dialog;
   std::unique_ptr<DropDownList> list;
   bool titled;
   int x;
   std::atomic<int> picks{0};

   ListInDialog(const char* name, bool with_title, int at) : what(name), titled(with_title), x(at) {
      const Rectangle place(at, kDialogY, 200, 80);
      if (titled) {
         dialog.reset(new WidgetHandler("dialog", font, "Dialog", false, true, nullptr, place, DEFAULT_WIDGET_FLAGS));
      } else {
         dialog.reset(new WidgetHandler("panel", nullptr, place, DEFAULT_WIDGET_FLAGS));
      }
      list.reset(new DropDownList("list", font, kRows, kBox, DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS));
      for (int i = 0; i < kRows; ++i) {
         *list << "row " + std::to_string(i);
      }
   }
   bool Setup() {
      if (!(titled ? dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)
                   : dialog->SetupBitmapHandlers(BG_MASK, MEMORY, TRANSPARENT))) {
         return false;
      }
      *dialog << *list;
      return true;
   }
   // Points of the window: the arrow's centre, and on row r a point left
   // of its text, inside the band the highlight fills.
   int ArrowX() const { return x + kBox.brx - 9; }
   int ArrowY() const { return kDialogY + kBox.y + kBox.h / 2; }
   int RowX() const { return x + kBox.x + 4; }
   int RowY(int r) const { return kDialogY + kBox.bry + 2 + r * kRow + kRow / 2; }
};

class DropDownListInDialogDriveTest : public WindowDriveTest {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_NO_FATAL_FAILURE(OpenWindow(kWindowW, kWindowH));
      close_requested = false;
      frames = 0;
   }

   // Runs gui's loop on this thread while driver acts from another, until
   // the driver is done or limit seconds have passed.
   void RunDriven(WidgetHandler& gui, const std::function<void()>& driver,
                  const std::function<void(const WidgetMsg&)>& on_message, double limit = 60.0) {
      ASSERT_EQ(StartTickerTicks(kTickerTicks), 0);
      watchdog_fired = RunWhileDriven(frames, looping, driver, [&](const std::function<bool()>& finished) {
         RunDrivenFrameLoop(gui, frames, looping, finished, on_message);
      }, limit);
      StopTicker();
   }

   bool watchdog_fired = false;
};

}  // namespace

TEST_F(DropDownListInDialogDriveTest, ARowDrawnPastTheDialogIsHighlightedAndPickedThere) {
   WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   std::vector<std::unique_ptr<ListInDialog>> cases;
   cases.emplace_back(new ListInDialog("titled dialog", true, 40));
   cases.emplace_back(new ListInDialog("see-through panel", false, 340));
   for (auto& c : cases) {
      ASSERT_TRUE(c->Setup()) << c->what;
      gui << *c->dialog;
   }
   // The titled dialog in a blue of its own, so that its edge shows in the
   // window's picture; the panel shows the window's background through it.
   WidgetColorset blue = *gui.wcols;
   blue[1].SetPacked(makecol(30, 40, 110));
   cases[0]->dialog->SetColors(blue);
   const Rgb highlight = RgbOf((*cases[0]->list->wcols)[3].color);
   TempFolder pictures;
   std::vector<std::string> failures;
   RunDriven(
      gui,
      [&] {
         const std::string title = OwnWindowTitle();
         for (auto& c : cases) {
            PointerAt(title, c->ArrowX(), c->ArrowY());
            AfterFrames(2);
            Xdo("click 1");
            AfterFrames(3);
            PointerAt(title, c->RowX(), c->RowY(kPicked));
            AfterFrames(3);
            PngPicture shown;
            const bool lit = WaitForWindowPicture(
               title, pictures.File("window.png"),
               [&](const PngPicture& p) { return p.At(c->RowX(), c->RowY(kPicked)) == highlight; }, 10, shown);
            if (!lit) {
               failures.push_back(std::string(c->what) + ": row 4 past the dialog is not highlighted on the screen");
            }
            Xdo("click 1");
            AfterFrames(3);
         }
         PointerAt(title, 600, 440);
      },
      [&](const WidgetMsg& msg) {
         for (auto& c : cases) {
            if (msg == WidgetMsg(c->list.get(), TOPIC_DDL, DDL_SELECTION_CHANGED)) {
               ++c->picks;
            }
         }
      });
   EXPECT_FALSE(watchdog_fired) << "the driver did not finish in time";
   for (const std::string& failure : failures) {
      ADD_FAILURE() << failure;
   }
   for (auto& c : cases) {
      SCOPED_TRACE(c->what);
      EXPECT_FALSE(c->list->open);
      EXPECT_EQ(c->list->SelectedIndex(), static_cast<unsigned int>(kPicked));
      EXPECT_EQ(c->picks, 1);
      c->dialog->RemoveWidget(c->list.get());
      gui.RemoveWidget(c->dialog.get());
   }
}

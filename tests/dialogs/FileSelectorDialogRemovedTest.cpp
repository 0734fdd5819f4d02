// The file selector in a dialog of its own, as the README's program shows
// it: the program removes the dialog, deleting it and the selector, when the
// selector reports, and logs every message it takes with operator<<. Nothing
// of the deleted selector may come out of the queue after that.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "dialogs/FileSelector.h"
#include "support/KeyBuffer.h"
#include "support/MessageTaker.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

const double FRAME = 1.0 / 60.0;

// T: is a temporary folder holding docs/a.txt.
class FileSelectorDialogRemovedTest : public HeadlessInputTest {
protected:
   TempFolder folder;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      keybuffer::Install();
      folder.WriteFile("drive/docs/a.txt", "x");
      drive_map.UnmapAll();
      drive_map.MapDrive('T', folder.File("drive"));
   }
   void TearDown() override {
      drive_map.Reset();
      ClearFileList();
      keybuffer::Clear();
   }
};

struct Case {
   const char* what;
   bool okay;  // Open clicked with a name in the field, else Cancel
};

}  // namespace

TEST_F(FileSelectorDialogRemovedTest, NothingOfTheSelectorComesOutAfterTheProgramDeletesItsDialog) {
   for (const Case& c : {Case{"Cancel clicked", false}, Case{"Open clicked", true}}) {
      SCOPED_TRACE(c.what);
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 640, 480), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      WidgetHandler* dialog = new WidgetHandler("dialog", font, "Open a file", false, true, nullptr,
                                                Rectangle(120, 30, 440, 360), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      const Rectangle title = dialog->TitleBarArea();
      FileSelector* selector =
         new FileSelector("selector", font, true, false, "Open", "T:\\docs", "", "*",
                          Rectangle(0, title.bry + 1, 440, 360 - title.bry - 1), DEFAULT_WIDGET_FLAGS);
      dialog->AddWidget(selector, true);
      gui.AddWidget(dialog, true);
      ASSERT_TRUE(gui.GiveWidgetFocus(selector, true));
      if (c.okay) {
         selector->name_input.SetText("a.txt");
      }
      const Point b = Center(c.okay ? &selector->okay_button : &selector->cancel_button);
      const int x = dialog->area.x + b.x;
      const int y = dialog->area.y + b.y;

      MessageTaker program(gui);
      const WidgetMsg report(selector, TOPIC_FILE_SELECTOR, c.okay ? FILE_OKAYED : FILE_CANCELLED);
      bool removed = false;
      const auto answer = [&](const WidgetMsg& m) {
         if (m == report && !removed) {
            program.Gone(*dialog);
            program.Gone(*selector);
            gui.RemoveWidget(dialog);  // deletes the dialog and the selector
            removed = true;
         }
      };
      for (int buttons : {0, 1, 0, 0}) {
         synthetic::MouseFrame(x, y, buttons);
         gui.DisplayOn(nullptr, 0, 0);
         gui.Update(FRAME);
         gui.CheckInputs(x, y);
         program.TakeAll(answer);
      }
      EXPECT_TRUE(removed);
      EXPECT_TRUE(program.from_gone.empty()) << "first of them: " << program.from_gone.front();
   }
}

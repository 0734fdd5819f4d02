// A menu bar with a File menu beside a label: File > Open... shows the file
// selector in a titled dialog above them; the chosen file's path is printed
// and shown. File > Quit or the window's close button ends the program.
#include <cstdio>
#include <filesystem>

#include <allegro.h>

#include "core/setup/AllegroSetup.h"
#include "core/files/DriveMap.h"
#include "core/input/InputState.h"
#include "core/TickTimer.h"
#include "dialogs/FileSelector.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/TextWidget.h"
#include "widgets/WidgetHandler.h"

// The dialog: the selector in a container of its own, with a title bar.
// gui owns the container and the container owns the selector, so removing
// the container from gui deletes both.
static WidgetHandler* OpenFileDialog(WidgetHandler& gui, FileSelector*& selector) {
   WidgetHandler* dialog = new WidgetHandler("dialog", font, "Open a file", false, true, nullptr,
                                             Rectangle(120, 30, 440, 360), DEFAULT_WIDGET_FLAGS);
   if (!dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)) {
      delete dialog;
      return nullptr;
   }
   // Members sit in the container's own coordinates. The title bar and a
   // member under it would draw over each other: the selector starts below.
   const Rectangle title = dialog->TitleBarArea();
   const Rectangle below_title(0, title.bry + 1, dialog->area.w, dialog->area.h - title.bry - 1);
   selector = new FileSelector("selector", font, true, false, "Open", "D:\\", "", "*", below_title,
                               DEFAULT_WIDGET_FLAGS);
   dialog->AddWidget(selector, true);
   gui.AddWidget(dialog, true);
   // The focus goes to the selector, which hands it to its name field.
   // Given to the container instead, it would reach none of its members and
   // typed names would be lost.
   gui.GiveWidgetFocus(selector, true);
   return dialog;
}

int main() {
   if (!SetupAllegro(true, true, true)) return 1;
   set_color_depth(32);
   if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) return 1;
   show_mouse(screen);
   // The selector speaks drive paths: D: is the folder the program runs in.
   drive_map.MapDrive('D', std::filesystem::current_path().string());

   WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
   if (!gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)) return 1;
   TextWidget chosen("chosen", "No file chosen yet.", font, ALIGN_LEFT, ALIGN_TOP, 10, 40,
                     DEFAULT_WIDGET_FLAGS);

   // A menu bar: the menu's items, the menu, the bar item it drops from, the
   // bar. None of them owns another; all of them live here in main. The menu
   // lays out its items (their rectangles are not used) with its own
   // padding, 0 unless set. A bar item is as large as its rectangle.
   MenuItem open_item("open", InputGroup(), font, "Open...", "", nullptr, Rectangle(), DEFAULT_WIDGET_FLAGS);
   MenuItem quit_item("quit", InputGroup(), font, "Quit", "", nullptr, Rectangle(), DEFAULT_WIDGET_FLAGS);
   Menu file_menu("file_menu");
   file_menu.SetPadding(4);
   file_menu << &open_item << &quit_item;
   MenuBarItem file_item("file", font, "File", InputGroup(), &file_menu, Rectangle(0, 0, 48, 20),
                         DEFAULT_WIDGET_FLAGS);
   MenuBar bar("bar", Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   bar << &file_item;
   gui << chosen << bar;

   WidgetHandler* dialog = nullptr;
   FileSelector* selector = nullptr;

   if (StartTickerTicks(TIMER_UNITS_PER_SECOND / 60) != 0) return 1;
   SetTickerCount(0);
   ResetInputState();
   const WidgetMsg open_clicked(&open_item, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED);
   const WidgetMsg quit_clicked(&quit_item, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED);
   bool done = false;
   while (!done && !close_requested) {
      if (gui.HasChangesToShow()) {
         scare_mouse();
         gui.DisplayOn(screen, 0, 0);
         unscare_mouse();
      }
      while (GetTickerCount() < 1 && !close_requested) rest(1);
      const double dt = TakeElapsedSeconds();
      UpdateInputState(dt);
      gui.Update(dt);
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      while (gui.HasMessages()) {
         const WidgetMsg msg = gui.TakeNextMessage();
         if (msg == quit_clicked) done = true;
         if (msg == open_clicked && !dialog) dialog = OpenFileDialog(gui, selector);
         if (!dialog) continue;
         const WidgetMsg okayed(selector, TOPIC_FILE_SELECTOR, FILE_OKAYED);
         const WidgetMsg cancelled(selector, TOPIC_FILE_SELECTOR, FILE_CANCELLED);
         // The title bar's close button only reports; closing the dialog is
         // the program's work, as after Okay and Cancel.
         const WidgetMsg close_clicked(&dialog->titlebar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE);
         if (msg == okayed) {
            std::printf("%s\n", selector->selected_files_text.c_str());
            chosen.SetText(selector->selected_files_text);
         }
         if (msg == okayed || msg == cancelled || msg == close_clicked) {
            gui.RemoveWidget(dialog);  // deletes the dialog and the selector
            dialog = nullptr;
            selector = nullptr;
         }
      }
   }
   return 0;
}
END_OF_MAIN()

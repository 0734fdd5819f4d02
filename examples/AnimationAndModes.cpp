// A turning "Loading..." text, two icon buttons that pause and resume it, a
// radio group that picks its colour, and View > Screen mode..., which shows
// the graphics-mode dialog in a titled container and applies the mode chosen
// with Okay. Clicks are printed. The window's close button ends the program.
#include <cstdio>
#include <string>

#include <allegro.h>

#include "core/setup/AllegroSetup.h"
#include "core/setup/GfxModeHandler.h"
#include "core/input/InputState.h"
#include "core/Log.h"
#include "core/TickTimer.h"
#include "dialogs/GfxModeDialog.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "views/TextAnimation.h"
#include "widgets/IconButton.h"
#include "widgets/RadioButton.h"
#include "widgets/RadioButtonItem.h"
#include "widgets/WidgetHandler.h"

// An icon: a square of the given grey with a pause sign (two bars) or a play
// sign (a triangle). Drawn with makecol, so it is made at the current depth.
static BITMAP* MakeIcon(bool pause, int grey) {
   BITMAP* icon = create_bitmap(32, 32);
   if (!icon) return nullptr;
   clear_to_color(icon, makecol(grey, grey, grey));
   const int black = makecol(0, 0, 0);
   if (pause) {
      rectfill(icon, 9, 8, 13, 23, black);
      rectfill(icon, 18, 8, 22, 23, black);
   } else {
      triangle(icon, 10, 8, 10, 23, 23, 16, black);
   }
   return icon;
}

// Up, down and hover pictures; the button keeps copies, so ours are freed.
static void SetIcons(IconButton& button, bool pause) {
   BITMAP* up = MakeIcon(pause, 160);
   BITMAP* down = MakeIcon(pause, 96);
   BITMAP* hover = MakeIcon(pause, 224);
   button.SetImages(up, down, hover, nullptr, MEMORY, SOLID);
   destroy_bitmap(up);
   destroy_bitmap(down);
   destroy_bitmap(hover);
}

// The text colour of each radio item's name.
static int ColorNamed(const std::string& name) {
   if (name == "Red") return makecol(255, 64, 64);
   if (name == "Green") return makecol(64, 255, 64);
   return makecol(96, 160, 255);
}

// Only windowed modes up to 800 x 600: short lists, and no mode larger than
// the desktop.
static int WindowedUpTo800(int driver, int w, int h, int /*depth*/) {
   return driver == GFX_AUTODETECT_WINDOWED && w <= 800 && h <= 600 ? 0 : 1;
}

// Prints a line at once: standard output is a pipe when a program reads it.
static void Say(const std::string& text) {
   std::printf("%s\n", text.c_str());
   std::fflush(stdout);
}

// The dialog: the mode chooser below the title bar of a container of its
// own, starting at the current mode. gui owns the container and the
// container owns the chooser, so removing the container deletes both.
static WidgetHandler* OpenModeDialog(WidgetHandler& gui, GfxModeDialog*& chooser) {
   WidgetHandler* dialog = new WidgetHandler("dialog", font, "Screen mode", false, true, nullptr,
                                             Rectangle(SCREEN_W / 2 - 130, 30, 260, 240), DEFAULT_WIDGET_FLAGS);
   if (!dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)) {
      delete dialog;
      return nullptr;
   }
   const int top = dialog->TitleBarArea().bry + 1;
   chooser = new GfxModeDialog("chooser", GFX_AUTODETECT_WINDOWED, SCREEN_W, SCREEN_H, bitmap_color_depth(screen),
                               font, WindowedUpTo800, Rectangle(0, top, 260, 240 - top), DEFAULT_WIDGET_FLAGS);
   dialog->AddWidget(chooser, true);
   gui.AddWidget(dialog, true);
   gui.GiveWidgetFocus(chooser, true);
   return dialog;
}

int main() {
   if (!SetupAllegro(true, true, true)) return 1;
   // The library's diagnostic lines (mode changes, the radio group's report
   // of every message it passes on) are not what this program prints.
   SetLog(nullptr);
   // A refused mode is told through this hook, not in a message box that
   // waits for a click (allegro_message under X11).
   SetMessageHook(Say);
   // Through the mode handler from the start: it remembers the last mode it
   // set and falls back to it when a later change is refused.
   const int set = gfx_mode_handler.ChangeMode(GfxModeData(GFX_AUTODETECT_WINDOWED, 640, 480, 32), CRM_DIRECT);
   if (set & NEW_MODE_FAILURE) return 1;
   show_mouse(screen);

   WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
   if (!gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)) return 1;

   // 36 frames over 3 seconds, repeated: a full turn (0 to 360 degrees at
   // 120 degrees a second) at twice the font's size. Frame positions are the
   // text's centre relative to the anchor that SetAnimationPos places; the
   // area follows the frames only when CalcDimensions is called.
   TextAnimation loading("loading", "Loading...", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 36,
                         3.0, -1);
   loading.SetAllPositions(0, 0);
   loading.SetAllScales(2.0);
   loading.SetRotationMotion(0.0, 120.0, 0.0, 0, 36);
   loading.SetAllColor1(ColorNamed("Red"));
   loading.CalcDimensions();

   // Spring buttons that report BUTTON_CLICKED; without a spring time they
   // take a second click at once.
   IconButton pause_button("pause", ICON_DRAW_CENTERED, RECTANGLE_BTN, SPRING_BTN, InputGroup(),
                           Rectangle(0, 0, 32, 32), DEFAULT_WIDGET_FLAGS);
   IconButton play_button("play", ICON_DRAW_CENTERED, RECTANGLE_BTN, SPRING_BTN, InputGroup(),
                          Rectangle(0, 0, 32, 32), DEFAULT_WIDGET_FLAGS);
   pause_button.SetSpringDuration(0);
   play_button.SetSpringDuration(0);
   SetIcons(pause_button, true);
   SetIcons(play_button, false);

   // The group owns its items (true) and lays them out in a column; the
   // first one added is the active one.
   RadioButton colors("colors", 1, Rectangle(0, 0, 80, 56), 4, DEFAULT_WIDGET_FLAGS);
   for (const char* name : {"Red", "Green", "Blue"}) {
      colors.AddItem(new RadioButtonItem(name, RECTANGLE_BTN, font, name, 12, 12, 6, Rectangle(0, 0, 80, 16),
                                         DEFAULT_WIDGET_FLAGS),
                     true);
   }

   MenuItem mode_item("mode", InputGroup(), font, "Screen mode...", "", nullptr, Rectangle(), DEFAULT_WIDGET_FLAGS);
   Menu view_menu("view_menu");
   view_menu.SetPadding(4);
   view_menu << &mode_item;
   MenuBarItem view_item("view", font, "View", InputGroup(), &view_menu, Rectangle(0, 0, 48, 20),
                         DEFAULT_WIDGET_FLAGS);
   MenuBar bar("bar", Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   bar << &view_item;
   gui << loading << pause_button << play_button << colors << bar;

   // Places everything for the window's size; run again after a mode change.
   auto layout = [&]() {
      loading.SetAnimationPos(SCREEN_W / 2, SCREEN_H / 2 - 40);
      pause_button.SetArea(SCREEN_W / 2 - 40, SCREEN_H - 100, 32, 32);
      play_button.SetArea(SCREEN_W / 2 + 8, SCREEN_H - 100, 32, 32);
      colors.SetArea(20, SCREEN_H - 120, 80, 56);
   };
   layout();

   // Sets the mode, then brings the widgets to the new screen. False when
   // there is no screen left.
   auto apply_mode = [&](const GfxModeData& mode) {
      // NEW_MODE_FAILURE: the mode was refused and the last one set again;
      // REVERT_MODE_FAILURE as well: even that failed. SWITCH_MODE_FAILURE
      // comes with every windowed X11 mode and says nothing about the mode.
      const int flags = gfx_mode_handler.ChangeMode(mode, CRM_DIRECT);
      if (flags & REVERT_MODE_FAILURE) return false;
      Say(std::string((flags & NEW_MODE_FAILURE) ? "kept " : "mode ") + std::to_string(SCREEN_W) + "x" +
          std::to_string(SCREEN_H) + "x" + std::to_string(bitmap_color_depth(screen)));
      // Even a refused mode leaves a new screen (the old mode set again):
      // the mouse is shown on it, the root draws on it at its size, and
      // ChangeBitmapFormat gives the root's bitmaps the screen's depth and
      // passes the depth on to every member.
      show_mouse(screen);
      gui.SetDrawingTarget(screen);
      gui.SetArea(0, 0, SCREEN_W, SCREEN_H);
      gui.ChangeBitmapFormat(bitmap_color_depth(screen), MEMORY, SOLID);
      layout();
      // Our own pictures and colours were made at the old depth.
      SetIcons(pause_button, true);
      SetIcons(play_button, false);
      loading.SetAllColor1(ColorNamed(colors.ActiveItemName()));
      return true;
   };

   WidgetHandler* dialog = nullptr;
   GfxModeDialog* chooser = nullptr;

   if (StartTickerTicks(TIMER_UNITS_PER_SECOND / 60) != 0) return 1;
   SetTickerCount(0);
   ResetInputState();
   const WidgetMsg mode_clicked(&mode_item, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED);
   const WidgetMsg pause_clicked(&pause_button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   const WidgetMsg play_clicked(&play_button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   const WidgetMsg color_picked(&colors, TOPIC_RADIO_BUTTON, RADIO_BTN_CLICKED);
   while (!close_requested) {
      if (gui.HasChangesToShow()) {
         scare_mouse();
         gui.DisplayOn(screen, 0, 0);
         unscare_mouse();
      }
      while (GetTickerCount() < 1 && !close_requested) rest(1);
      const double dt = TakeElapsedSeconds();
      UpdateInputState(dt);
      gui.Update(dt);  // also advances the animation's clock, unless paused
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      while (gui.HasMessages()) {
         const WidgetMsg msg = gui.TakeNextMessage();
         if (msg == pause_clicked) {
            loading.paused = true;
            Say("paused");
         }
         if (msg == play_clicked) {
            loading.paused = false;
            Say("playing");
         }
         if (msg == color_picked) {
            Say(colors.ActiveItemName());
            loading.SetAllColor1(ColorNamed(colors.ActiveItemName()));
         }
         if (msg == mode_clicked && !dialog) dialog = OpenModeDialog(gui, chooser);
         if (!dialog) continue;
         const WidgetMsg okayed(chooser, TOPIC_GFX_MODE_DIALOG, GFX_MODE_OKAYED);
         const WidgetMsg cancelled(chooser, TOPIC_GFX_MODE_DIALOG, GFX_MODE_CANCELLED);
         // The title bar's close button only reports; closing is our work.
         const WidgetMsg close_clicked(&dialog->titlebar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE);
         if (msg != okayed && msg != cancelled && msg != close_clicked) continue;
         // The mode is read before the dialog (and the chooser) is deleted,
         // and the dialog is gone before the mode changes.
         const GfxModeData mode = chooser->GetMode();
         gui.RemoveWidget(dialog);
         dialog = nullptr;
         chooser = nullptr;
         if (msg == okayed && !apply_mode(mode)) return 1;
      }
   }
   return 0;
}
END_OF_MAIN()

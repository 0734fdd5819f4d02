/*
 * Starts Allegro with PNG loading, opens an 800 x 600 window at the desktop's colour depth, then
 * hands the console loop on standard input a state holding the mode, the output stream and
 * callbacks for changing mode, running a plot window and showing the prompt. When the loop
 * returns, user functions are cleared before Allegro shuts down.
 */
#include <iostream>

#include <allegro.h>
#include <loadpng.h>

#include "app/Console.h"
#include "app/ConsoleState.h"
#include "app/PlotWindow.h"
#include "core/setup/AllegroSetup.h"
#include "core/setup/GfxModeHandler.h"
#include "core/input/InputState.h"
#include "engine/CustomFunction.h"

int main(int, char**) {
   if (!SetupAllegro(true, true, true)) {
      return 1;
   }
   loadpng_init();
   int depth = desktop_color_depth();
   // desktop_color_depth gives 0 when it cannot tell the depth; 32 is used then.
   if (depth == 0) {
      depth = 32;
   }
   if (!change_res(GFX_AUTODETECT_WINDOWED, 800, 600, depth, CRM_DIRECT)) {
      return 1;
   }
   // The X11 window accepts only SWITCH_BACKGROUND and refuses this; the
   // console never depends on the switch mode, so the refusal is harmless.
   set_display_switch_mode(SWITCH_PAUSE);
   ResetInputState();
   ShowConsolePrompt();
   show_mouse(screen);

   ConsoleState state;
   // Matches the mode just set, so the console starts from the mode in effect.
   state.mode = GfxModeData{GFX_AUTODETECT_WINDOWED, 800, 600, depth};
   state.out = &std::cout;
   state.set_mode = change_res;
   state.run_plot = RunPlotWindow;
   state.show_prompt = ShowConsolePrompt;

   state.Print("Welcome to the function evaluator!");
   state.Print("Type 'help' to list available commands.");
   state.Print("Enter input at prompt (>).");
   state.Print("");

   RunConsoleLoop(std::cin, state);

   ClearUserFunctions();
   allegro_exit();
   return 0;
}
END_OF_MAIN()

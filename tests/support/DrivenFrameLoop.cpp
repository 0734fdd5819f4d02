/*
 * Runs the program's own frame loop for a test, one pass per tick of the ticker, until finished()
 * holds or a close is requested.
 */
#include "support/DrivenFrameLoop.h"

#include <allegro.h>

#include "core/setup/AllegroSetup.h"
#include "core/input/InputState.h"
#include "core/TickTimer.h"

void RunDrivenFrameLoop(WidgetHandler& gui, std::atomic<int>& frames, std::atomic<bool>& looping,
                        const std::function<bool()>& finished,
                        const std::function<void(const WidgetMsg&)>& on_message,
                        const std::function<void()>& after_frame) {
   // Zeroed so that ticks counted before the loop do not let the first frame skip its wait.
   SetTickerCount(0);
   ResetInputState();
   looping = true;
   while (!close_requested && !finished()) {
      if (gui.HasChangesToShow()) {
         gui.DisplayOn(screen, 0, 0);
      }
      ++frames;
      // close_requested is checked here too, so a close ends the wait at once.
      while (GetTickerCount() < 1 && !close_requested) {
         rest(1);
      }
      const double dt = TakeElapsedSeconds();
      UpdateInputState(dt);
      gui.Update(dt);
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      // Every message is drained before after_frame runs, so it sees the frame's results.
      while (gui.HasMessages()) {
         on_message(gui.TakeNextMessage());
      }
      if (after_frame) {
         after_frame();
      }
   }
   looping = false;
}

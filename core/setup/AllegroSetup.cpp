#include "core/setup/AllegroSetup.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <vector>

#include <xalleg.h>

#include "core/FileNames.h"
#include "core/input/InputState.h"
#include "core/setup/GfxModeHandler.h"
#include "core/Log.h"
#include "core/WindowMemory.h"

std::atomic<bool> close_requested(false);

namespace {

int desktop_width = -1;
int desktop_height = -1;
int desktop_depth = -1;
bool desktop_resolution_known = false;
bool desktop_depth_known = false;

enum InitState { NOT_TRIED, INIT_OK, INIT_FAILED };
InitState allegro_init_state = NOT_TRIED;

std::atomic<MessageHook> message_hook(nullptr);

int DiscardTrace(const char* /*message*/) {
   // Non-zero tells Allegro the text was handled, so it opens no file.
   return 1;
}

std::string AllegroErrorText() {
   return std::string(allegro_error);
}

// Xlib's own handler calls exit on whichever thread met the broken
// connection, most often Allegro's input thread; the exit handlers then shut
// Allegro down under a main thread that is still drawing or resting, which
// crashes it. _exit runs no exit handler, so nothing is torn down under
// another thread: the X server has gone, and with it all that Allegro would
// have given back to it but the shared memory below.
int EndOnLostDisplay(Display* display) {
   std::fprintf(stderr, "X connection to %s broken (explicit kill or server shutdown).\n",
                display ? DisplayString(display) : "?");
   std::fflush(stdout);
   // Each mode set marks the window's memory already; a mode being set on
   // another thread when the server went may not have come that far.
   MarkWindowMemoryForRemoval();
   _exit(1);
}

// The signals the process was started ignoring. A job started with '&' by a
// non-interactive shell ignores SIGINT and SIGQUIT, meaning to outlive them.
std::vector<int> IgnoredSignals() {
   std::vector<int> ignored;
   for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction action;
      if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
         ignored.push_back(sig);
      }
   }
   return ignored;
}

// Allegro's start puts its own handler on SIGINT, SIGQUIT, SIGTERM and the
// crash signals; the handler shuts Allegro down and raises the signal again,
// which an ignored signal then lets pass, leaving the program without
// graphics. So a signal the process ignored stays ignored. It is blocked
// while Allegro starts, so that one arriving in between is dropped rather
// than taken by Allegro's handler.
int InitAllegroKeepingIgnoredSignals() {
   const std::vector<int> ignored = IgnoredSignals();
   sigset_t block, old_mask;
   sigemptyset(&block);
   for (int sig : ignored) {
      sigaddset(&block, sig);
   }
   pthread_sigmask(SIG_BLOCK, &block, &old_mask);
   const int result = allegro_init();
   for (int sig : ignored) {
      signal(sig, SIG_IGN);
   }
   pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
   return result;
}

// Allegro's handler for the signals that end a program on request.
void (*allegro_stop_handler[NSIG])(int) = {};

// Allegro's handler cannot shut Allegro down while its input thread holds
// Allegro's lock; it then puts the old disposition back and raises the
// signal again, but the signal is still blocked inside its own handler, so
// the abort that follows ends the program instead. Called with the signal
// unblocked, that raise ends the program by the signal at once, as it does
// when the shutdown goes through.
void StopUnblocked(int sig) {
   allegro_stop_handler[sig](sig);
}

void LetStopSignalsEndTheProgram() {
   for (int sig : {SIGINT, SIGQUIT, SIGTERM}) {
      struct sigaction action;
      if (sigaction(sig, nullptr, &action) != 0 || (action.sa_flags & SA_SIGINFO) ||
          action.sa_handler == SIG_IGN || action.sa_handler == SIG_DFL) {
         continue;
      }
      allegro_stop_handler[sig] = action.sa_handler;
      action.sa_handler = StopUnblocked;
      // signal() blocks the signal inside its handler through the mask as
      // well as by default.
      sigdelset(&action.sa_mask, sig);
      action.sa_flags |= SA_NODEFER;
      sigaction(sig, &action, nullptr);
   }
}

bool StartAllegroOnce() {
   if (allegro_init_state == NOT_TRIED) {
      allegro_init_state = (InitAllegroKeepingIgnoredSignals() == 0) ? INIT_OK : INIT_FAILED;
      if (allegro_init_state == INIT_OK && system_driver && system_driver->id == SYSTEM_XWINDOWS) {
         XSetIOErrorHandler(EndOnLostDisplay);
         LetStopSignalsEndTheProgram();
      }
   }
   return allegro_init_state == INIT_OK;
}

}  // namespace

void CloseProgramCallback() {
   close_requested.store(true);
   LogLine("Close Program callback called.");
}

int AllegroAssertHandler(const char* message) {
   LogLine(message ? message : "");
   return 0;
}

void InstallTraceHandler() {
   register_trace_handler(DiscardTrace);
}

bool SetupAllegro(bool keyboard, bool timer, bool mouse) {
   register_assert_handler(AllegroAssertHandler);
   InstallTraceHandler();

   if (!StartAllegroOnce()) {
      LogLine("### Allegro initialization failed. Allegro reports : " + AllegroErrorText());
      return false;
   }
   LogLine("$$$ Allegro initialization successful.");
   PassFileNamesUnconverted();

   if (set_close_button_callback(CloseProgramCallback) == 0) {
      LogLine("$$$ Close button callback successfully set.");
   } else {
      LogLine("### Could not set close button callback function.");
   }

   if (CheckDesktopInfo()) {
      int w = 0, h = 0, d = 0;
      if (GetDesktopInfo(&w, &h, &d)) {
         std::ostringstream line;
         line << "$$$ Desktop resolution and color depth determined to be " << w << " X " << h
              << " X " << d;
         LogLine(line.str());
      } else {
         LogLine("### Desktop info checked sucessfully but could not be retrieved - unknown error.");
      }
   } else {
      LogLine("### CheckDesktopInfo failed to detect desktop resolution and/or color depth.");
   }

   if (keyboard) {
      if (install_keyboard() != 0) {
         LogLine("### Allegro keyboard initialization failed. Allegro reports : " + AllegroErrorText());
         return false;
      }
      LogLine("$$$ Allegro keyboard initialization successful.");
      // key[] alone misses a key pressed and let go between two frames.
      InstallInputLatch();
   }

   if (!timer && !mouse) {
      LogLine("");
      return true;
   }
   if (mouse && !timer) {
      LogLine("### Allegro mouse routines need the timer module installed, installing allegro timer.");
   }

   if (install_timer() != 0) {
      LogLine("### Allegro timer initialization failed. Allegro reports : " + AllegroErrorText());
      return false;
   }
   LogLine("$$$ Allegro timer initialization successful.");

   if (mouse) {
      int buttons = install_mouse();
      if (buttons < 0) {
         LogLine("### Allegro mouse initialization failed. Allegro reports : " + AllegroErrorText());
         return false;
      }
      if (buttons > 0) {
         LogLine("$$$ Allegro mouse initialization successful. The mouse in use has " +
                 std::to_string(buttons) + " buttons.");
      } else {
         LogLine("### Allegro mouse initialization already completed. No need to call it again.");
      }
      // mouse_b alone misses a click made between two frames.
      InstallInputLatch();
   }

   LogLine("");
   return true;
}

bool CheckDesktopInfo() {
   if (desktop_resolution_known && desktop_depth_known) {
      return true;
   }
   // Both calls go through the system driver, which exists only once Allegro
   // has started.
   if (!system_driver) {
      return false;
   }
   desktop_depth = desktop_color_depth();
   desktop_depth_known = (desktop_depth != 0);
   desktop_resolution_known = (get_desktop_resolution(&desktop_width, &desktop_height) == 0);
   return desktop_resolution_known && desktop_depth_known;
}

bool GetDesktopInfo(int* width, int* height, int* depth) {
   if (!DesktopInfoKnown()) {
      return false;
   }
   if (width) {
      *width = desktop_width;
   }
   if (height) {
      *height = desktop_height;
   }
   if (depth) {
      *depth = desktop_depth;
   }
   return true;
}

bool DesktopInfoKnown() { return desktop_resolution_known && desktop_depth_known; }
bool DesktopResolutionKnown() { return desktop_resolution_known; }
bool DesktopDepthKnown() { return desktop_depth_known; }
int DesktopWidth() { return desktop_width; }
int DesktopHeight() { return desktop_height; }
int DesktopColorDepth() { return desktop_depth; }

bool SetGraphicsToDesktop(BITMAP** buffer) {
   int w = 800, h = 600, depth = 32;
   if (GetDesktopInfo(&w, &h, &depth)) {
      std::ostringstream line;
      line << "Using desktop resolution and color depth of " << w << " X " << h << " X " << depth
           << ".";
      LogLine(line.str());
   } else {
      w = 800;
      h = 600;
      depth = 32;
      LogLine("Could not retrieve desktop resolution and/or colordepth. Using default of 800 X 600 X 32.");
   }
   set_color_depth(depth);
   std::ostringstream mode;
   mode << "(GFX_AUTODETECT_FULLSCREEN , " << w << " , " << h << " , 0 , 0)";
   if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, w, h, 0, 0) != 0) {
      // Allegro ends the mode on the screen before it tries the new one: a
      // refused mode leaves none, and the record must not name the old one.
      NoteGfxModeSet(GfxModeData());
      LogLine("Could not set graphics mode " + mode.str());
      LogLine("Set Graphics to Desktop function failed.");
      return false;
   }
   NoteGfxModeSet(GfxModeData(GFX_AUTODETECT_FULLSCREEN, w, h, depth));
   MakeWindowMemoryPrivate();
   clear_to_color(screen, makeacol(0, 0, 0, 0));
   LogLine("Graphics mode set to " + mode.str());
   if (!buffer) {
      LogLine("The address passed for buffer allocation is a NULL pointer. Buffer will not be allocated.");
      LogLine("Set Graphics to Desktop function failed.");
      return false;
   }
   *buffer = create_bitmap(w, h);
   if (!*buffer) {
      LogLine("The buffer could not be allocated.");
      LogLine("Set Graphics to Desktop function failed.");
      return false;
   }
   clear_to_color(*buffer, makeacol(0, 0, 0, 0));
   std::ostringstream done;
   done << "Buffer allocated successfully. Width = " << (*buffer)->w << " , Height = "
        << (*buffer)->h << " , Color Depth = " << bitmap_color_depth(*buffer);
   LogLine(done.str());
   LogLine("Graphics mode set successfully and buffer ready.");
   return true;
}

void SetMessageHook(MessageHook hook) {
   message_hook.store(hook);
}

MessageHook GetMessageHook() {
   return message_hook.load();
}

void ShowMessage(const std::string& text) {
   MessageHook hook = message_hook.load();
   if (hook) {
      hook(text);
      return;
   }
   // Passed as an argument, never as the format: the text may hold '%'.
   allegro_message("%s", text.c_str());
}

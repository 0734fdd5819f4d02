// close_window NAME [SECONDS]: finds the top-level X window titled NAME on
// $DISPLAY and asks it to close the way a window manager does, with a
// WM_PROTOCOLS / WM_DELETE_WINDOW client message (xdotool cannot press a
// close button). Retries until the window exists or SECONDS (default 10)
// have passed. Exit status 0 when the message was sent.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FindWindow.h"

int main(int argc, char** argv) {
   if (argc < 2) {
      std::fprintf(stderr, "usage: close_window NAME [SECONDS]\n");
      return 2;
   }
   double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
   Display* display = XOpenDisplay(nullptr);
   if (!display) {
      std::fprintf(stderr, "close_window: cannot open display\n");
      return 1;
   }
   const Window target = WaitForWindow(display, argv[1], seconds);
   if (!target) {
      std::fprintf(stderr, "close_window: no window named %s\n", argv[1]);
      XCloseDisplay(display);
      return 1;
   }
   XEvent event;
   std::memset(&event, 0, sizeof event);
   event.xclient.type = ClientMessage;
   event.xclient.window = target;
   event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
   event.xclient.format = 32;
   event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
   event.xclient.data.l[1] = CurrentTime;
   Status sent = XSendEvent(display, target, False, NoEventMask, &event);
   XSync(display, False);
   XCloseDisplay(display);
   return sent ? 0 : 1;
}

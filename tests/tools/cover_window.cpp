// cover_window NAME paint|uncover: does to the top-level X window titled NAME
// on $DISPLAY what another program on the same screen may do.
//   paint    fills the window with pure red from outside, as a stranger
//            drawing over it: the red stays until the window's owner sends
//            its picture again.
//   uncover  maps a red window over it for a moment and takes it away: the
//            server then asks the owner to repaint what was covered.
// Waits up to 10 s for the window. Exit status 0 when it was done.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "FindWindow.h"

int main(int argc, char** argv) {
   if (argc < 3 || (std::strcmp(argv[2], "paint") != 0 && std::strcmp(argv[2], "uncover") != 0)) {
      std::fprintf(stderr, "usage: cover_window NAME paint|uncover\n");
      return 2;
   }
   Display* display = XOpenDisplay(nullptr);
   if (!display) {
      std::fprintf(stderr, "cover_window: cannot open display\n");
      return 1;
   }
   const Window target = WaitForWindow(display, argv[1], 10.0);
   XWindowAttributes attributes;
   if (!target || !XGetWindowAttributes(display, target, &attributes)) {
      std::fprintf(stderr, "cover_window: no window named %s\n", argv[1]);
      XCloseDisplay(display);
      return 1;
   }
   const int screen = DefaultScreen(display);
   XColor red;
   std::memset(&red, 0, sizeof red);
   red.red = 0xffff;
   red.flags = DoRed | DoGreen | DoBlue;
   if (!XAllocColor(display, DefaultColormap(display, screen), &red)) {
      red.pixel = WhitePixel(display, screen);
   }
   if (std::strcmp(argv[2], "paint") == 0) {
      GC gc = XCreateGC(display, target, 0, nullptr);
      XSetForeground(display, gc, red.pixel);
      // The picture is in a child of the titled window: paint over it too.
      XSetSubwindowMode(display, gc, IncludeInferiors);
      XFillRectangle(display, target, gc, 0, 0, static_cast<unsigned int>(attributes.width),
                     static_cast<unsigned int>(attributes.height));
      XFreeGC(display, gc);
      XSync(display, False);
   } else {
      int x = 0;
      int y = 0;
      Window child;
      XTranslateCoordinates(display, target, DefaultRootWindow(display), 0, 0, &x, &y, &child);
      // Override-redirect: placed exactly there, window manager or not.
      XSetWindowAttributes cover_attributes;
      std::memset(&cover_attributes, 0, sizeof cover_attributes);
      cover_attributes.override_redirect = True;
      cover_attributes.background_pixel = red.pixel;
      const Window cover = XCreateWindow(
          display, DefaultRootWindow(display), x, y, static_cast<unsigned int>(attributes.width),
          static_cast<unsigned int>(attributes.height), 0, CopyFromParent, InputOutput, CopyFromParent,
          CWOverrideRedirect | CWBackPixel, &cover_attributes);
      XMapRaised(display, cover);
      XSync(display, False);
      usleep(300000);
      XDestroyWindow(display, cover);
      XSync(display, False);
   }
   XCloseDisplay(display);
   return 0;
}

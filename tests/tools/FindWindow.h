#ifndef TESTS_TOOLS_FINDWINDOW_H
#define TESTS_TOOLS_FINDWINDOW_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <unistd.h>

// The first window titled name at or below window, depth first; 0 when none.
inline Window FindWindow(Display* display, Window window, const char* name) {
   char* window_name = nullptr;
   if (XFetchName(display, window, &window_name) && window_name) {
      bool match = std::strcmp(window_name, name) == 0;
      XFree(window_name);
      if (match) {
         return window;
      }
   }
   Window root, parent;
   Window* children = nullptr;
   unsigned int count = 0;
   Window found = 0;
   if (XQueryTree(display, window, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count && !found; ++i) {
         found = FindWindow(display, children[i], name);
      }
      if (children) {
         XFree(children);
      }
   }
   return found;
}

// Looks for the window titled name until it exists or seconds have passed.
inline Window WaitForWindow(Display* display, const char* name, double seconds) {
   Window target = 0;
   for (double waited = 0; !target && waited <= seconds; waited += 0.05) {
      target = FindWindow(display, DefaultRootWindow(display), name);
      if (!target) {
         usleep(50000);
      }
   }
   return target;
}

#endif

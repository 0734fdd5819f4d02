#include "support/PlotScreen.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/PlotPng.h"
#include "support/Xdo.h"

bool CaptureWindow(const std::string& title, const std::string& path) {
   // Given no window id, import would wait for someone to click on a window.
   const std::string command = "id=$(xdotool search --name '^" + title +
                               "$' 2>/dev/null | head -n 1) && [ -n \"$id\" ] && import -window \"$id\" '" + path +
                               "' >/dev/null 2>&1";
   return std::system(command.c_str()) == 0;
}

bool WaitForPlotWindow(const std::string& title, double seconds) {
   const std::string path = "/tmp/plot-window-" + std::to_string(getpid()) + ".png";
   const auto start = std::chrono::steady_clock::now();
   bool shown = false;
   while (!shown &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
      PngPicture picture;
      if (CaptureWindow(title, path) && picture.Load(path)) {
         for (int y = 25; y < picture.height && !shown; y += 50) {
            for (int x = 25; x < picture.width && !shown; x += 50) {
               shown = picture.At(x, y) == kPlotBackground;
            }
         }
      }
      if (!shown) {
         Pause(0.1);
      }
   }
   std::remove(path.c_str());
   // A frame on the screen: the loop polls its input from now on.
   return shown;
}

bool EnterPlotWindow(const std::string& title, int x, int y) {
   if (!WaitForPlotWindow(title, 30)) {
      return false;
   }
   PointerAt(title, x, y);
   Pause(0.3);
   return true;
}

bool SaveByControlS(const std::string& path) {
   Chord({"ctrl"}, "s");
   const bool saved = WaitForFile(path, 10);
   // The hidden save button springs back up a quarter second after the key
   // is let go (a button's spring time); until then Enter, a click or the
   // next Control and S only hold it down. Nothing shows when it is up.
   Pause(0.3);
   return saved;
}

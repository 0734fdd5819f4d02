#include "support/PlotScreen.h"

#include <chrono>

#include "support/Command.h"
#include "support/PlotPng.h"
#include "support/TempFolder.h"
#include "support/Xdo.h"

bool CaptureWindow(const std::string& title, const std::string& path) {
   std::string windows;
   if (!CommandOutput({"xdotool", "search", "--name", "^" + title + "$"}, windows)) {
      return false;
   }
   // Given no window id, import would wait for someone to click on a window.
   const std::string window = windows.substr(0, windows.find('\n'));
   return !window.empty() && RunCommand({"import", "-window", window, path}, true) == 0;
}

bool WaitForPlotWindow(const std::string& title, double seconds) {
   const TempFolder folder;
   const std::string path = folder.File("plot-window.png");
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

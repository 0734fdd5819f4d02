#include "support/Xdo.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

void Pause(double seconds) {
   std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int Xdo(const std::string& args) {
   return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

void PointerAt(const std::string& title, int x, int y) {
   Xdo("search --sync --name '^" + title + "$' mousemove --window %1 " + std::to_string(x) + " " +
       std::to_string(y));
}

void Chord(const std::vector<std::string>& modifiers, const std::string& key) {
   for (const std::string& m : modifiers) {
      Xdo("keydown " + m);
   }
   Pause(0.1);
   Xdo("keydown " + key);
   Pause(0.1);
   Xdo("keyup " + key);
   for (const std::string& m : modifiers) {
      Xdo("keyup " + m);
   }
   Pause(0.2);
}

void PressKey(const std::string& key) {
   Xdo("keydown " + key);
   Pause(0.1);
   Xdo("keyup " + key);
}

bool WaitForFile(const std::string& path, double seconds) {
   using Clock = std::chrono::steady_clock;
   const auto start = Clock::now();
   while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
      if (std::filesystem::exists(path)) {
         Pause(0.3);
         return true;
      }
      Pause(0.05);
   }
   return false;
}

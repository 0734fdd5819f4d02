/*
 * Opens a real Allegro window on a private Xvfb for tests that drive it from outside, and runs a
 * test's frame loop while a second thread drives it. RunWhileDriven starts the driver once the
 * loop has counted three frames. It lets the loop finish three frames after the driver returns,
 * and a watchdog bounds the whole run.
 */
#include "support/WindowDriveTest.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <allegro.h>

#include "core/setup/AllegroSetup.h"
#include "support/Xdo.h"

void WindowDriveTest::OpenWindow(int w, int h, bool show_pointer) {
   ASSERT_TRUE(xvfb.Start());
   ASSERT_TRUE(SetupAllegro(true, true, true));
   // Set before the mode switch so that TearDown still calls allegro_exit when a later assertion
   // fails.
   started = true;
   set_color_depth(32);
   ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0), 0) << allegro_error;
   if (show_pointer) {
      show_mouse(screen);
   }
   ASSERT_TRUE(WaitForPointerPlaced(OwnWindowTitle(), 10));
}

void WindowDriveTest::TearDown() {
   if (started) {
      allegro_exit();
   }
}

std::string OwnWindowTitle() {
   char path[4096] = {0};
   const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
   // readlink returns a length and does not NUL-terminate, so the string is built from n bytes;
   // when it fails, the invocation name is used instead.
   const std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : program_invocation_name;
   return std::filesystem::path(exe).filename().string();
}

bool RunWhileDriven(const std::atomic<int>& frames, const std::atomic<bool>& looping,
                    const std::function<void()>& driver,
                    const std::function<void(const std::function<bool()>& finished)>& loop, double limit) {
   using Clock = std::chrono::steady_clock;
   const auto since = [](Clock::time_point start) {
      return std::chrono::duration<double>(Clock::now() - start).count();
   };
   std::atomic<bool> done{false};
   std::thread thread([&] {
      const auto start = Clock::now();
      // Waits for three frames, or until the limit passes, before driving.
      while (frames < 3 && since(start) < limit) {
         Pause(0.05);
      }
      driver();
      WaitForFrames(frames, looping, 3);
      done = true;
   });
   const auto start = Clock::now();
   bool watchdog_fired = false;
   loop([&] {
      if (since(start) > limit) {
         watchdog_fired = true;
         return true;
      }
      return done.load();
   });
   done = true;
   // The thread captures locals by reference, so it must be joined before they go out of scope.
   thread.join();
   return watchdog_fired;
}

void WaitForFrames(const std::atomic<int>& frames, const std::atomic<bool>& looping, int count) {
   const int until = frames + count;
   const auto start = std::chrono::steady_clock::now();
   while (looping && frames < until &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 5) {
      Pause(0.005);
   }
}

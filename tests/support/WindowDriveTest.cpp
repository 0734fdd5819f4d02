#include "support/WindowDriveTest.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include <allegro.h>

#include "core/setup/AllegroSetup.h"
#include "support/Xdo.h"

void WindowDriveTest::OpenWindow(int w, int h, bool show_pointer) {
   ASSERT_TRUE(xvfb.Start());
   ASSERT_TRUE(SetupAllegro(true, true, true));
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
   const std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : program_invocation_name;
   return std::filesystem::path(exe).filename().string();
}

void WaitForFrames(const std::atomic<int>& frames, const std::atomic<bool>& looping, int count) {
   const int until = frames + count;
   const auto start = std::chrono::steady_clock::now();
   while (looping && frames < until &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 5) {
      Pause(0.005);
   }
}

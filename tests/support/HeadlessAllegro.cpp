#include "support/HeadlessAllegro.h"

#include <cerrno>
#include <cstdlib>

#include <allegro.h>
#include <gtest/gtest.h>

void StartHeadlessAllegro() {
   // A second allegro_init crashes Allegro; start it once per process.
   static bool started = false;
   if (!started) {
      int result = install_allegro(SYSTEM_NONE, &errno, atexit);
      ASSERT_EQ(result, 0) << "install_allegro(SYSTEM_NONE) failed";
      started = true;
   }
   set_color_depth(32);
}

#include "support/HeadlessAllegro.h"

#include <cerrno>
#include <cstdlib>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/FileNames.h"

void StartHeadlessAllegro() {
   // Installing twice crashes Allegro, so only while it is down: at the
   // start, or after a test shut it down.
   if (!system_driver) {
      int result = install_allegro(SYSTEM_NONE, &errno, atexit);
      ASSERT_EQ(result, 0) << "install_allegro(SYSTEM_NONE) failed";
   }
   // Tests write their files into any temporary folder, under any locale,
   // as the library's own set-up lets a program do.
   PassFileNamesUnconverted();
   set_color_depth(32);
}

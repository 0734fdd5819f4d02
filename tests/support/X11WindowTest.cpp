#include "support/FreshProcess.h"
#include "support/X11WindowTest.h"

#include <allegro.h>

#include "core/FileNames.h"

void X11WindowTest::SetUp() {
   if (HandedToOwnProcess()) {
      return;
   }
   ASSERT_TRUE(xvfb.Start());
   ASSERT_EQ(allegro_init(), 0);
   started = true;
   // As the library's own set-up does: the test's files may lie in a folder
   // of any name, under any locale.
   PassFileNamesUnconverted();
   set_color_depth(32);
   ASSERT_EQ(set_gfx_mode(GFX_XWINDOWS, 64, 48, 0, 0), 0) << allegro_error;
}

void X11WindowTest::TearDown() {
   if (started) {
      allegro_exit();
   }
}

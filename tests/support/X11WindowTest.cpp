#include "support/X11WindowTest.h"

#include <allegro.h>

void X11WindowTest::SetUp() {
   ASSERT_TRUE(xvfb.Start());
   ASSERT_EQ(allegro_init(), 0);
   set_color_depth(32);
   ASSERT_EQ(set_gfx_mode(GFX_XWINDOWS, 64, 48, 0, 0), 0) << allegro_error;
}

void X11WindowTest::TearDown() {
   allegro_exit();
}

/*
 * Tests ShowConsolePrompt's drawing in two settings. With a real windowed 320 x 200 mode under a
 * private Xvfb, every pixel must end up black except white ones inside the centred text's box.
 * With Allegro started headless and no screen, the call must do nothing at all. The first test
 * returns at once when HandedToOwnProcess() is true and otherwise sets up its own display, Allegro
 * and mode before drawing.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include "app/Console.h"
#include "core/setup/AllegroSetup.h"
#include "core/setup/GfxModeHandler.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/XvfbServer.h"

TEST(ConsolePrompt, DrawsWhiteCentredTextOnBlackScreen) {
   if (HandedToOwnProcess()) {
      return;
   }
   XvfbServer xvfb;
   ASSERT_TRUE(xvfb.Start());
   ASSERT_TRUE(SetupAllegro(false, false, false));
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 32, CRM_DIRECT));
   // A green fill, so any pixel the prompt failed to clear is neither black nor white.
   clear_to_color(screen, makecol(10, 200, 30));

   ShowConsolePrompt();

   const int black = makecol(0, 0, 0);
   const int white = makecol(255, 255, 255);
   // The text's box: centred on x = 160, its top at 100 - 8 / 2.
   const int text_w = text_length(font, "Enter input on console window.");
   const int left = 160 - text_w / 2, top = 96;
   // Every pixel is checked: white may appear only inside the text's box, and everything else must
   // be black.
   int white_pixels = 0;
   for (int y = 0; y < SCREEN_H; ++y) {
      for (int x = 0; x < SCREEN_W; ++x) {
         int c = getpixel(screen, x, y);
         bool in_text = x >= left && x < left + text_w && y >= top && y < top + text_height(font);
         if (c == white) {
            ++white_pixels;
            ASSERT_TRUE(in_text) << "white outside the text at " << x << "," << y;
         } else {
            ASSERT_EQ(c, black) << "not cleared at " << x << "," << y;
         }
      }
   }
   // Over 100 white pixels shows the text was actually drawn, not just the screen cleared.
   EXPECT_GT(white_pixels, 100);
   allegro_exit();
}

TEST(ConsolePrompt, DrawsNothingWithoutAGraphicsMode) {
   StartHeadlessAllegro();
   // Without this precondition the call below would prove nothing.
   ASSERT_EQ(screen, nullptr);
   ShowConsolePrompt();  // must not touch the missing screen
}

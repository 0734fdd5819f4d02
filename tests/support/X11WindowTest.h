#ifndef TESTS_SUPPORT_X11WINDOWTEST_H
#define TESTS_SUPPORT_X11WINDOWTEST_H

#include <gtest/gtest.h>

#include "support/XvfbServer.h"

// A private Xvfb, Allegro started on it and a 64 x 48 window at depth 32, for
// tests of what the X11 driver does with system and video bitmaps. Allegro is
// shut down before the server stops. The test runs in a process of its own
// (see HandedToOwnProcess).
class X11WindowTest : public ::testing::Test {
protected:
   XvfbServer xvfb;
   bool started = false;

   void SetUp() override;
   void TearDown() override;
};

#endif

#ifndef TESTS_SUPPORT_WINDOWDRIVETEST_H
#define TESTS_SUPPORT_WINDOWDRIVETEST_H

#include <atomic>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/XvfbServer.h"

// For tests that run a window of this test program on a private Xvfb, with
// the library's own set-up (timer, keyboard and mouse), and drive it with
// xdotool from a second thread. Such a test starts Allegro's real drivers,
// so its SetUp begins with
//    if (HandedToOwnProcess()) return;
// (support/FreshProcess.h). Allegro is shut down before the server stops:
// its window thread would otherwise end the process on the broken
// connection.
class WindowDriveTest : public ::testing::Test {
protected:
   // Starts the server and Allegro, opens a w x h window at 32 bits and
   // waits until Allegro has placed the pointer in it (Xdo.h tells why a
   // driver must wait). With show_pointer, Allegro draws its pointer on the
   // screen from the start. A failure is fatal to the test.
   void OpenWindow(int w, int h, bool show_pointer = false);
   void TearDown() override;

   XvfbServer xvfb;
   bool started = false;
};

// The title of this program's window: the file name of its executable.
std::string OwnWindowTitle();

// For a frame loop that counts its frames in frames and runs while looping
// holds: returns once it has run count more frames, and so has polled its
// input count - 1 times at least since the call (a press or release made
// before is seen, and its outcome is on the screen); at once when the loop
// does not run, and after 5 seconds at most (the test then fails on what it
// checks).
void WaitForFrames(const std::atomic<int>& frames, const std::atomic<bool>& looping, int count);

// Runs a frame loop on this thread (loop, given when it is to finish) while
// driver acts on the window from another: the driver starts once the loop
// has run three frames, and the loop finishes three frames after the driver
// is done. Past limit seconds the loop is told to finish whatever the
// driver does, so the test cannot hang; returns whether that happened.
bool RunWhileDriven(const std::atomic<int>& frames, const std::atomic<bool>& looping,
                    const std::function<void()>& driver,
                    const std::function<void(const std::function<bool()>& finished)>& loop, double limit);

#endif

// A zoom camera in a real window on a private Xvfb: the frame loop runs on
// the test's thread with the camera in a container, and a second thread
// presses, holds and moves the mouse with xdotool. A press begun on the
// window's background and held over the camera must not zoom it; a press
// on it zooms it, and held there repeats.

#include <atomic>
#include <functional>
#include <string>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "core/input/InputState.h"
#include "core/TickTimer.h"
#include "support/DrivenFrameLoop.h"
#include "support/FreshProcess.h"
#include "support/WindowDriveTest.h"
#include "support/Xdo.h"
#include "widgets/WidgetHandler.h"
#include "widgets/ZoomCamera.h"

namespace {

// 60 frames a second in Allegro's timer units.
const int kTickerTicks = 19886;

// A 640 x 480 window, large enough to hold the centre of the screen where a
// fresh server leaves the pointer: in a 320 x 240 window Allegro never put
// the pointer at the window's centre. The camera shows a 128 x 128 picture
// whole at (160, 40), and the window's background lies left of it.
const int kWindowW = 640;
const int kWindowH = 480;
const Rectangle kCameraArea(160, 40, 128, 128);
const int kPictureSize = 128;

// What the frame loop saw, for the driving thread and the checks after.
std::atomic<int> frames{0};
std::atomic<bool> looping{false};
std::atomic<int> zoom_level{0};
std::atomic<int> zooms_reached{0};
// Frames in which the left button had been held for half a second or more
// with the pointer over the camera: the case under test took place.
std::atomic<int> long_holds_over_camera{0};

// WaitForFrames on this loop.
void AfterFrames(int count) {
   WaitForFrames(frames, looping, count);
}

class ZoomCameraDriveTest : public WindowDriveTest {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_NO_FATAL_FAILURE(OpenWindow(kWindowW, kWindowH));
      close_requested = false;
      frames = 0;
      zoom_level = 0;
      zooms_reached = 0;
      long_holds_over_camera = 0;
   }

   // Runs the window's loop on this thread while driver acts on it from
   // another, until the driver is done (or limit seconds have passed: a
   // close request then ends the loop, so the test cannot hang). Returns
   // the camera's zoom level at the end.
   int RunDriven(const std::function<void()>& driver, double limit = 30.0) {
      int level = -1;
      watchdog_fired = RunWhileDriven(frames, looping, driver,
                                      [&](const std::function<bool()>& finished) { level = RunLoop(finished); }, limit);
      return level;
   }

   bool watchdog_fired = false;

private:
   int RunLoop(const std::function<bool()>& finished) {
      BITMAP* picture = create_bitmap(kPictureSize, kPictureSize);
      if (!picture) {
         ADD_FAILURE() << "no picture";
         return -1;
      }
      clear_to_color(picture, makecol(40, 120, 200));
      circlefill(picture, kPictureSize / 2, kPictureSize / 2, 20, makecol(250, 250, 0));
      int level = -1;
      {
         WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
         ZoomCamera cam("cam", 0, picture, Rectangle(0, 0, kPictureSize, kPictureSize), kCameraArea,
                        DEFAULT_WIDGET_FLAGS);
         if (gui.SetupBitmapHandlers(0, MEMORY, SOLID) && StartTickerTicks(kTickerTicks) == 0) {
            gui << cam;
            level = Loop(gui, cam, finished);
            StopTicker();
            gui.RemoveWidget(&cam);
         } else {
            ADD_FAILURE() << "no bitmaps for the container, or no timer";
         }
      }
      destroy_bitmap(picture);
      return level;
   }

   int Loop(WidgetHandler& gui, ZoomCamera& cam, const std::function<bool()>& finished) {
      // The loop forgets earlier input: what was pressed before reaches
      // nothing.
      RunDrivenFrameLoop(
         gui, frames, looping, finished,
         [&](const WidgetMsg& msg) {
            if (msg == WidgetMsg(&cam, TOPIC_ZOOM_CAMERA, CAMERA_ZOOM_DEST_REACHED)) {
               ++zooms_reached;
            }
         },
         [&] {
            if ((mouse_state_buttons & 1) && mouse_held_time[0] >= 0.5 &&
                kCameraArea.Contains(mouse_state_x, mouse_state_y)) {
               ++long_holds_over_camera;
            }
            zoom_level = cam.zoom_level;
         });
      return cam.zoom_level;
   }
};

TEST_F(ZoomCameraDriveTest, PressBegunOnTheBackgroundAndHeldOverTheCameraDoesNotZoomIt) {
   const int level = RunDriven([] {
      PointerAt(OwnWindowTitle(), 40, 100);
      AfterFrames(2);
      Xdo("mousedown 1");
      AfterFrames(3);
      // Across the camera and back, then resting on it: a second and a half
      // held over it in all.
      for (int x : {180, 220, 260, 200, 224}) {
         PointerAt(OwnWindowTitle(), x, 100);
         Pause(0.3);
      }
      AfterFrames(2);
      Xdo("mouseup 1");
   });
   EXPECT_FALSE(watchdog_fired) << "the driver did not finish in time";
   EXPECT_GT(long_holds_over_camera, 10) << "the held button never rested over the camera";
   EXPECT_EQ(level, 0);
   EXPECT_EQ(zooms_reached, 0);
}

TEST_F(ZoomCameraDriveTest, PressOnTheCameraZoomsItAndRepeatsWhileHeld) {
   int after_click = -1;
   int zooms_after_click = -1;
   const int level = RunDriven([&] {
      PointerAt(OwnWindowTitle(), 224, 104);
      AfterFrames(2);
      Xdo("click 1");
      AfterFrames(3);
      after_click = zoom_level;
      zooms_after_click = zooms_reached;
      // Past the half second after which a held press repeats.
      Xdo("mousedown 1");
      Pause(1.0);
      AfterFrames(2);
      Xdo("mouseup 1");
   });
   EXPECT_FALSE(watchdog_fired) << "the driver did not finish in time";
   EXPECT_EQ(zooms_after_click, 1);
   EXPECT_GT(after_click, 0);
   EXPECT_GT(zooms_reached, zooms_after_click + 2);
   EXPECT_GT(level, after_click);
}

}  // namespace

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"
#include "widgets/ZoomCamera.h"

namespace {

using synthetic::MouseFrame;

// A 200 x 100 picture seen whole by a camera of the same size at (0, 0), so a
// point of the area shows the bitmap pixel of the same coordinates.
class ZoomCameraTest : public MessageSinkTest {
protected:
   BITMAP* picture = nullptr;
   std::unique_ptr<ZoomCamera> cam;

   void SetUp() override {
      MessageSinkTest::SetUp();
      picture = create_bitmap_ex(32, 200, 100);
      clear_to_color(picture, makecol32(10, 20, 30));
      cam = std::make_unique<ZoomCamera>("zoom", 0, picture, Rectangle(0, 0, 200, 100), Rectangle(0, 0, 200, 100),
                                         DEFAULT_WIDGET_FLAGS);
      Adopt(*cam);
   }
   void TearDown() override {
      cam.reset();
      MessageSinkTest::TearDown();
      destroy_bitmap(picture);
   }

   std::vector<int> Sent() { return TakeSent(TOPIC_ZOOM_CAMERA); }

   int Check(int x, int y) { return cam->CheckInputs(x, y).msgs; }

   // Presses button at press, then holds it for a second and a half while
   // the pointer moves onto over, eight frames a second, each frame run as a
   // container runs it (update, then input); lets go at the end. Returns how
   // many frames changed the zoom level.
   int LevelChangesWhileHeld(int button, Point press, Point over) {
      const double frame = 0.125;
      int changes = 0;
      const auto run = [&](Point p, int buttons) {
         MouseFrame(p.x, p.y, buttons, frame);
         const int before = cam->zoom_level;
         cam->Update(frame);
         cam->CheckInputs(p.x, p.y);
         changes += (cam->zoom_level != before);
      };
      run(press, 0);
      run(press, 1 << button);
      for (int i = 0; i < 12; ++i) {
         run(over, 1 << button);
      }
      run(over, 0);
      return changes;
   }
};

const int CLICKED = DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;

}  // namespace

TEST_F(ZoomCameraTest, ConstructorCentresFocusAndReadsTheZoomOfTheView) {
   ZoomCamera z("z", 1, picture, Rectangle(20, 10, 100, 50), Rectangle(5, 6, 120, 70), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(z.draw_type, SOLID);
   EXPECT_EQ(z.stretch_mode, 1);
   ExpectRectangle(z.display, 0, 0, 120, 70);
   EXPECT_EQ(z.center_x, 70);
   EXPECT_EQ(z.center_y, 35);
   EXPECT_EQ(z.focus_x, 70);
   EXPECT_EQ(z.focus_y, 35);
   EXPECT_EQ(z.zoom_level, 100);
   EXPECT_DOUBLE_EQ(z.zoom_factor, 2.0);
   EXPECT_EQ(z.zoom_rate, 20);
   EXPECT_EQ(z.min_view_w, 1);
   EXPECT_EQ(z.min_view_h, 1);
   EXPECT_EQ(z.zoom_duration, 0.0);
}

TEST_F(ZoomCameraTest, LevelAndFactorFollowTheViewSize) {
   struct Case {
      int w, h;
      double factor;
      int level;
   };
   const std::vector<Case> cases = {{200, 100, 1.0, 0},   {100, 50, 2.0, 100}, {100, 100, 1.0, 0},
                                    {50, 25, 4.0, 200},   {1, 1, 100.0, 664},  {174, 87, 200.0 / 174, 20},
                                    {300, 100, 2.0 / 3, -57}};  // -58.5 + 0.5, truncated toward zero
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
      cam->SetViewDimensions(c.w, c.h);
      EXPECT_DOUBLE_EQ(cam->zoom_factor, c.factor);
      EXPECT_EQ(cam->zoom_level, c.level);
   }
}

TEST_F(ZoomCameraTest, ZoomLevelsSizeTheViewAroundTheFocus) {
   struct Case {
      int level;
      int w, h, x, y;
      int level_after;
   };
   const std::vector<Case> cases = {
      {100, 100, 50, 50, 25, 100}, {-50, 200, 100, 0, 0, 0},  {200, 50, 25, 75, 38, 200},
      {20, 174, 87, 13, 7, 20},    {10000, 1, 1, 100, 50, 664},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.level);
      cam->SetZoomLevel(c.level);
      ExpectRectangle(cam->view, c.x, c.y, c.w, c.h);
      EXPECT_EQ(cam->zoom_level, c.level_after);
   }
   EXPECT_DOUBLE_EQ(cam->zoom_factor, 100.0);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(ZoomCameraTest, FactorsAreClampedToTheBitmap) {
   cam->SetZoomFactor(0.25);
   EXPECT_EQ(cam->view.w, 200);
   EXPECT_EQ(cam->zoom_level, 0);
   cam->SetZoomFactor(4.0);
   ExpectRectangle(cam->view, 75, 38, 50, 25);
   EXPECT_EQ(cam->zoom_level, 200);
   cam->ChangeZoomFactor(-2.0);
   EXPECT_EQ(cam->view.w, 100);
   cam->SetZoomFactor(1e9);
   EXPECT_EQ(cam->view.w, 1);
}

TEST_F(ZoomCameraTest, ZoomLevelChangesEndATimedZoom) {
   cam->AccZoomViewTo(100, 50, 1.0, -1, -1);
   ASSERT_GT(cam->zoom_duration, 0.0);
   cam->ChangeZoomLevel(20);
   EXPECT_EQ(cam->zoom_duration, 0.0);
   cam->Update(2.0);
   EXPECT_EQ(cam->view.w, 174);
}

TEST_F(ZoomCameraTest, RateIsPositiveAndAtLeastOne) {
   for (int rate : {-30, 0, 7}) {
      cam->SetZoomRate(rate);
      EXPECT_EQ(cam->zoom_rate, rate == 0 ? 1 : std::abs(rate));
   }
}

TEST_F(ZoomCameraTest, ViewPositionStaysInsideAndRecordsTheCentre) {
   cam->SetViewDimensions(100, 50);
   struct Case {
      int x, y, expected_x, expected_y;
   };
   for (const Case& c : std::vector<Case>{{-10, -10, 0, 0}, {150, 70, 100, 50}, {30, 20, 30, 20}}) {
      cam->SetViewPos(c.x, c.y);
      EXPECT_EQ(cam->view.x, c.expected_x);
      EXPECT_EQ(cam->view.y, c.expected_y);
      EXPECT_EQ(cam->center_x, c.expected_x + 50);
      EXPECT_EQ(cam->center_y, c.expected_y + 25);
   }
   EXPECT_EQ(TakeSent(TOPIC_CAMERA), std::vector<int>(3, CAMERA_VIEW_MOVED));
}

TEST_F(ZoomCameraTest, ZoomCentreMovesTheViewAtOnce) {
   cam->SetZoomLevel(100);
   cam->SetZoomCenter(60, 30);
   ExpectRectangle(cam->view, 10, 5, 100, 50);
   EXPECT_EQ(Sent(), std::vector<int>{CAMERA_ZOOM_DEST_REACHED});
   cam->SetZoomCenter(-1, 90);  // x stays at the current centre
   ExpectRectangle(cam->view, 10, 50, 100, 50);
   EXPECT_EQ(cam->focus_x, 60);
   EXPECT_EQ(cam->focus_y, 90);
}

TEST_F(ZoomCameraTest, TimedZoomDeceleratesToTheTarget) {
   cam->AccZoomViewTo(100, 50, 1.0, -1, -1);
   EXPECT_TRUE(Sent().empty());
   cam->Update(0.5);
   ExpectRectangle(cam->view, 38, 19, 125, 62);
   EXPECT_EQ(Sent(), std::vector<int>{CAMERA_ZOOM_CHANGED});
   cam->Update(0.25);
   EXPECT_EQ(Sent(), std::vector<int>{CAMERA_ZOOM_CHANGED});
   cam->Update(0.25);
   ExpectRectangle(cam->view, 50, 25, 100, 50);
   EXPECT_EQ(cam->zoom_level, 100);
   EXPECT_EQ(Sent(), std::vector<int>{CAMERA_ZOOM_DEST_REACHED});
   cam->Update(0.25);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(ZoomCameraTest, ConstantZoomAndRelativeForms) {
   cam->ZoomViewBy(-100, -50, 1.0, -1, -1);
   cam->Update(0.5);
   EXPECT_EQ(cam->view.w, 150);
   EXPECT_EQ(cam->view.h, 75);
   cam->AccZoomViewBy(0, 0, 0.0, -1, -1);  // no time: at once, from the current view
   EXPECT_EQ(cam->view.w, 150);
   EXPECT_EQ(cam->zoom_duration, 0.0);
   EXPECT_EQ(Sent(), (std::vector<int>{CAMERA_ZOOM_CHANGED, CAMERA_ZOOM_DEST_REACHED}));
   cam->ZoomViewTo(5000, -3, 0.0, -1, -1);  // targets clamped to the bitmap and the minimum
   EXPECT_EQ(cam->view.w, 200);
   EXPECT_EQ(cam->view.h, 1);
}

// A timed zoom given a time it cannot run over (none, negative, NaN, or so
// short that its speed leaves the double range) zooms at once, or by the
// first tick at the latest, and the view's size never leaves the way from
// the start to the target; negative and NaN ticks leave a running zoom
// where it is, an infinite one ends it. Zooms of one side only too: the
// plan of the side that stays is finite whatever the time, and must not let
// the other's through.
TEST_F(ZoomCameraTest, TimedZoomsGivenNoUsableTimeKeepToTheirWay) {
   struct Target {
      const char* what;
      int w, h;
      Rectangle view;  // where the zoom ends, about the centre (100, 50)
   };
   const Target targets[] = {
      {"both sides", 100, 50, Rectangle(50, 25, 100, 50)},
      {"width only", 100, 100, Rectangle(50, 0, 100, 100)},
      {"height only", 200, 50, Rectangle(0, 25, 200, 50)},
   };
   const double times[] = {0.0, -1.0, -HUGE_VAL, std::nan(""), 1e-200, 1e-170,
                           std::numeric_limits<double>::denorm_min()};
   for (const Target& target : targets) {
      for (double secs : times) {
         for (bool decelerate : {true, false}) {
            SCOPED_TRACE(testing::Message() << target.what << ", " << secs << (decelerate ? ", slowing" : ", steady"));
            cam->SetViewDimensions(200, 100);
            cam->SetZoomCenter(100, 50);
            Sent();
            if (decelerate) {
               cam->AccZoomViewTo(target.w, target.h, secs, -1, -1);
            } else {
               cam->ZoomViewTo(target.w, target.h, secs, -1, -1);
            }
            std::vector<int> sent = Sent();
            for (double tick : {0.0, 1e-300, 0.25}) {
               EXPECT_TRUE(cam->view.w >= target.w && cam->view.w <= 200 && cam->view.h >= target.h &&
                           cam->view.h <= 100)
                  << "before a tick of " << tick << ": " << cam->view;
               cam->Update(tick);
               const std::vector<int> more = Sent();
               sent.insert(sent.end(), more.begin(), more.end());
            }
            ExpectRectangle(cam->view, target.view.x, target.view.y, target.view.w, target.view.h);
            EXPECT_EQ(std::count(sent.begin(), sent.end(), CAMERA_ZOOM_DEST_REACHED), 1);
         }
      }
   }
}

TEST_F(ZoomCameraTest, TicksThatAreNotForwardLeaveATimedZoomWhereItIs) {
   cam->ZoomViewTo(100, 50, 1.0, -1, -1);
   for (double tick : {std::nan(""), -1.0, -HUGE_VAL}) {
      cam->Update(tick);
      EXPECT_EQ(cam->view.w, 200) << "after a tick of " << tick;
      EXPECT_EQ(cam->view.h, 100) << "after a tick of " << tick;
   }
   EXPECT_EQ(cam->zoom_time, 0.0);
   cam->Update(0.5);
   EXPECT_EQ(cam->view.w, 150);
   EXPECT_EQ(cam->view.h, 75);
   Sent();
   cam->Update(HUGE_VAL);
   ExpectRectangle(cam->view, 50, 25, 100, 50);
   EXPECT_EQ(Sent(), std::vector<int>{CAMERA_ZOOM_DEST_REACHED});
   // Over an infinite time the zoom never gets under way.
   cam->AccZoomViewTo(200, 100, HUGE_VAL, -1, -1);
   cam->Update(1e300);
   EXPECT_EQ(cam->view.w, 100);
   cam->Update(HUGE_VAL);
   EXPECT_EQ(cam->view.w, 200);
}

TEST_F(ZoomCameraTest, TimedZoomKeepsAnExplicitFocusCentred) {
   cam->AccZoomViewTo(40, 20, 1.0, 60, 30);
   for (int step = 1; step <= 5; ++step) {
      SCOPED_TRACE(step);
      cam->Update(0.2);
      const int w = cam->view.w;
      const int h = cam->view.h;
      EXPECT_EQ(cam->view.x, std::min(std::max(60 - w / 2, 0), 200 - w));
      EXPECT_EQ(cam->view.y, std::min(std::max(30 - h / 2, 0), 100 - h));
   }
   ExpectRectangle(cam->view, 40, 20, 40, 20);
}

TEST_F(ZoomCameraTest, MinimumViewSizeLimitsTheZoom) {
   cam->SetMinViewDimensions(50, 0);
   EXPECT_EQ(cam->min_view_w, 50);
   EXPECT_EQ(cam->min_view_h, 1);
   cam->SetZoomLevel(400);
   EXPECT_EQ(cam->view.w, 50);
   cam->SetMinViewDimensions(500, 500);
   EXPECT_EQ(cam->min_view_w, 200);
   EXPECT_EQ(cam->min_view_h, 100);
   EXPECT_EQ(cam->view.w, 200);
   EXPECT_EQ(cam->view.h, 100);
}

TEST_F(ZoomCameraTest, WheelZoomsAroundTheFocus) {
   synthetic::SetMouse(50, 50, 0, 1);
   synthetic::Step();
   EXPECT_EQ(Check(50, 50), DIALOG_INPUT_USED);
   ExpectRectangle(cam->view, 13, 7, 174, 87);
   EXPECT_EQ(cam->zoom_level, 20);
   synthetic::SetMouse(50, 50, 0, -1);
   synthetic::Step();
   EXPECT_EQ(Check(50, 50), DIALOG_INPUT_USED);
   EXPECT_EQ(cam->view.w, 200);
   synthetic::SetMouse(500, 50, 0, 3);
   synthetic::Step();
   EXPECT_EQ(Check(500, 50), DIALOG_OKAY);  // outside the area
   EXPECT_EQ(cam->view.w, 200);
}

TEST_F(ZoomCameraTest, LeftClickZoomsInAroundTheClickedPixel) {
   MouseFrame(70, 40, 0);
   MouseFrame(70, 40, 1);
   EXPECT_EQ(Check(70, 40), CLICKED);
   ExpectRectangle(cam->view, 0, 0, 174, 87);
   EXPECT_EQ(cam->focus_x, 70);
   EXPECT_EQ(cam->focus_y, 40);
   EXPECT_EQ(Sent(), std::vector<int>{CAMERA_ZOOM_DEST_REACHED});
   MouseFrame(70, 40, 1);  // held, but not yet for half a second
   EXPECT_EQ(Check(70, 40), DIALOG_OKAY);
}

TEST_F(ZoomCameraTest, ClickPointIsReadThroughTheDisplay) {
   cam->SetZoomLevel(100);  // view (50, 25, 100, 50) on the 200 x 100 display
   MouseFrame(0, 0, 0);
   MouseFrame(101, 51, 1);
   Check(101, 51);
   // Pixel (50 + 50.5 + 0.5, 25 + 25.5 + 0.5) truncated: (101, 51).
   EXPECT_EQ(cam->focus_x, 101);
   EXPECT_EQ(cam->focus_y, 51);
}

TEST_F(ZoomCameraTest, ClicksOutsideTheDisplayDoNothing) {
   cam->SetDisplayArea(50, 25, 100, 50);
   MouseFrame(10, 10, 0);
   MouseFrame(10, 10, 1);
   EXPECT_EQ(Check(10, 10), DIALOG_OKAY);
   EXPECT_EQ(cam->view.w, 200);
   cam->SetEnabledState(false);
   MouseFrame(60, 30, 0);
   MouseFrame(60, 30, 1);
   EXPECT_EQ(Check(60, 30), DIALOG_OKAY);
   EXPECT_EQ(cam->view.w, 200);
}

TEST_F(ZoomCameraTest, HeldRightButtonZoomsOutEveryFrameAfterHalfASecond) {
   cam->SetZoomLevel(100);
   MouseFrame(100, 50, 0, 0.125);
   MouseFrame(100, 50, 2, 0.125);
   EXPECT_EQ(Check(100, 50), CLICKED);
   const int after_press = cam->zoom_level;
   EXPECT_LT(after_press, 100);
   for (int i = 0; i < 3; ++i) {
      MouseFrame(100, 50, 2, 0.125);
      EXPECT_EQ(Check(100, 50), DIALOG_OKAY);
      EXPECT_EQ(cam->zoom_level, after_press);
   }
   int previous = after_press;
   int frames = 0;
   while (cam->zoom_level > 0 && frames < 20) {
      MouseFrame(100, 50, 2, 0.125);
      EXPECT_EQ(Check(100, 50), CLICKED);
      EXPECT_LT(cam->zoom_level, previous);
      previous = cam->zoom_level;
      ++frames;
   }
   EXPECT_EQ(frames, 4);
   ExpectRectangle(cam->view, 0, 0, 200, 100);
}

// A click zoom belongs to a press that began on the display: one begun
// anywhere else (the window's background, another widget, the area's
// margin), then held and moved over the camera, zooms nothing however long
// it is held. The display is (20, 10, 160, 80) in the 200 x 100 area.
TEST_F(ZoomCameraTest, OnlyAPressBegunOnTheDisplayZoomsWhileHeld) {
   struct Case {
      const char* what;
      int button;
      Point press;
      int changes;  // the press itself, then every frame from half a second on
   };
   const std::vector<Case> cases = {
      {"left, on the display", 0, {100, 50}, 1 + 9},
      {"right, on the display", 1, {30, 80}, 1 + 9},
      {"left, on the background beside it", 0, {250, 50}, 0},
      {"right, on the background beside it", 1, {250, 50}, 0},
      {"left, on the background above it", 0, {100, -20}, 0},
      {"left, in the area outside the display", 0, {5, 50}, 0},
      {"right, in the area outside the display", 1, {100, 95}, 0},
   };
   cam->SetDisplayArea(20, 10, 160, 80);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      cam->SetZoomLevel(300);
      EXPECT_EQ(LevelChangesWhileHeld(c.button, c.press, {100, 50}), c.changes);
   }
}

// Once let go, a press on the camera is over: the next press, begun on the
// background, does not take its place, even when the camera could not look
// at the input meanwhile (a container skips a disabled member's input but
// still updates it).
TEST_F(ZoomCameraTest, ALetGoPressOnTheDisplayDoesNotCarryOverToTheNextPress) {
   for (bool disabled_meanwhile : {false, true}) {
      SCOPED_TRACE(disabled_meanwhile ? "disabled while held" : "enabled throughout");
      cam->SetZoomLevel(300);
      MouseFrame(100, 50, 0);
      MouseFrame(100, 50, 1);
      EXPECT_EQ(Check(100, 50), CLICKED);
      const int level = cam->zoom_level;
      cam->SetEnabledState(!disabled_meanwhile);
      for (int buttons : {1, 0, 0, 1}) {
         MouseFrame(250, 50, buttons, 0.125);
         cam->Update(0.125);
         if (!disabled_meanwhile) {
            EXPECT_EQ(Check(250, 50), DIALOG_OKAY);
         }
      }
      cam->SetEnabledState(true);
      for (int i = 0; i < 8; ++i) {
         MouseFrame(100, 50, 1, 0.125);
         cam->Update(0.125);
         EXPECT_EQ(Check(100, 50), DIALOG_OKAY);
      }
      EXPECT_EQ(cam->zoom_level, level);
      MouseFrame(100, 50, 0);
      Check(100, 50);
   }
}

// In a container, a press on a widget drawn above the camera goes to that
// widget alone: held and moved over the camera, it zooms nothing.
TEST_F(ZoomCameraTest, APressOnAWidgetAboveTheCameraDoesNotZoomIt) {
   BITMAP* target = create_bitmap_ex(32, 300, 200);
   {
      WidgetHandler gui("gui", target, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      ZoomCamera z("z", 0, picture, Rectangle(0, 0, 200, 100), Rectangle(0, 0, 200, 100), DEFAULT_WIDGET_FLAGS);
      ProbeWidget lid("lid", Rectangle(150, 20, 100, 60));
      lid.SetDisplayPriority(200);
      gui << z << lid;
      // The members on this stack leave the container before it goes.
      struct Detach {
         WidgetHandler& h;
         ~Detach() { h.ClearLayout(); }
      } detach{gui};
      z.SetZoomLevel(100);
      const auto frame = [&](Point p, int buttons) {
         MouseFrame(p.x, p.y, buttons, 0.125);
         gui.Update(0.125);
         gui.CheckInputs(p.x, p.y);
      };
      frame({170, 50}, 0);
      frame({170, 50}, 1);  // on the lid, where it covers the camera
      for (int i = 0; i < 12; ++i) {
         frame({100, 50}, 1);
      }
      EXPECT_EQ(z.zoom_level, 100);
      frame({100, 50}, 0);
      frame({100, 50}, 1);  // the camera's own press still zooms
      EXPECT_GT(z.zoom_level, 100);
      frame({100, 50}, 0);
   }
   destroy_bitmap(target);
}

TEST_F(ZoomCameraTest, MiddleDragMovesTheViewAndTheFocus) {
   cam->SetZoomLevel(100);  // view (50, 25, 100, 50)
   MouseFrame(100, 50, 0);
   MouseFrame(100, 50, 4);
   EXPECT_EQ(Check(100, 50), DIALOG_TAKE_FOCUS | DIALOG_INPUT_USED);
   EXPECT_TRUE(cam->dragging);
   MouseFrame(130, 40, 4);
   EXPECT_EQ(Check(130, 40), DIALOG_INPUT_USED);
   ExpectRectangle(cam->view, 20, 35, 100, 50);
   EXPECT_EQ(cam->focus_x, 70);
   EXPECT_EQ(cam->focus_y, 60);
   MouseFrame(400, 40, 4);  // the drag goes on outside the area
   EXPECT_EQ(Check(400, 40), DIALOG_INPUT_USED);
   EXPECT_EQ(cam->view.x, 0);
   MouseFrame(400, 40, 0);
   EXPECT_EQ(Check(400, 40), DIALOG_OKAY);
   EXPECT_FALSE(cam->dragging);
}

TEST_F(ZoomCameraTest, DisplayAreaIsFittedIntoTheWidget) {
   ZoomCamera small("small", 0, picture, Rectangle(0, 0, 40, 40), Rectangle(0, 0, 40, 40), DEFAULT_WIDGET_FLAGS);
   struct Case {
      int x, y, w, h;
      int ex, ey, ew, eh;
   };
   const std::vector<Case> cases = {{10, 10, 50, 50, 0, 0, 40, 40},
                                    {-5, 3, 10, 0, 0, 3, 10, 1},
                                    {35, 35, 10, 10, 30, 30, 10, 10},
                                    {5, 6, 7, 8, 5, 6, 7, 8}};
   for (const Case& c : cases) {
      small.SetDisplayArea(c.x, c.y, c.w, c.h);
      ExpectRectangle(small.display, c.ex, c.ey, c.ew, c.eh);
   }
   small.SetDisplayPos(100, 0);
   ExpectRectangle(small.display, 33, 0, 7, 8);
   small.SetDisplayDimensions(20, 20);
   ExpectRectangle(small.display, 20, 0, 20, 20);
   small.SetArea(0, 0, 30, 10);
   ExpectRectangle(small.display, 10, 0, 20, 10);
   small.SetDrawDimensions(5, 5);
   ExpectRectangle(small.display, 0, 0, 5, 5);
}

TEST_F(ZoomCameraTest, ViewIsDrawnOneToOneOrStretchedOntoTheDisplay) {
   const int mark = makecol32(250, 0, 0);
   putpixel(picture, 60, 30, mark);
   BITMAP* target = create_bitmap_ex(32, 260, 160);
   clear_to_color(target, 0);
   ZoomCamera z("z", 0, picture, Rectangle(50, 25, 100, 50), Rectangle(10, 10, 200, 100), DEFAULT_WIDGET_FLAGS);
   z.DisplayOn(target, 5, 5);
   // (60, 30) is 10 and 5 pixels into the view: two by two pixels at (35, 25).
   EXPECT_EQ(getpixel(target, 35, 25), mark);
   EXPECT_EQ(getpixel(target, 36, 26), mark);
   EXPECT_EQ(getpixel(target, 37, 25), makecol32(10, 20, 30));
   EXPECT_EQ(getpixel(target, 15, 15), makecol32(10, 20, 30));
   EXPECT_EQ(getpixel(target, 214, 114), makecol32(10, 20, 30));
   EXPECT_EQ(getpixel(target, 215, 115), 0);

   clear_to_color(target, 0);
   z.SetDisplayArea(20, 10, 100, 50);  // the view's own size: copied 1:1
   z.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(target, 10 + 20 + 10, 10 + 10 + 5), mark);
   EXPECT_EQ(getpixel(target, 10 + 20 + 11, 10 + 10 + 5), makecol32(10, 20, 30));
   EXPECT_EQ(getpixel(target, 29, 19), 0);

   clear_to_color(target, 0);
   z.SetDisplayArea(0, 0, 200, 100);
   z.SetStretchMode(1);
   z.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(target, 10, 10), makecol32(10, 20, 30));
   EXPECT_EQ(getpixel(target, 209, 109), makecol32(10, 20, 30));

   clear_to_color(target, 0);
   z.SetStretchMode(7);
   z.SetRedrawFlag();
   z.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(target, 10, 10), 0);
   EXPECT_FALSE(z.flags & NEEDS_REDRAW);

   z.SetStretchMode(0);
   z.SetVisibilityState(false);
   z.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(target, 10, 10), 0);
   destroy_bitmap(target);
}

// The viewed bitmap is a sub-bitmap framed by a marker colour: any read past
// its edges would bring the marker onto the target.
TEST_F(ZoomCameraTest, ViewsLargerThanTheBitmapNeverReadOutsideIt) {
   const int marker = makecol32(255, 0, 255);
   const int inside = makecol32(10, 20, 30);
   BITMAP* frame = create_bitmap_ex(32, 300, 200);
   clear_to_color(frame, marker);
   BITMAP* sub = create_sub_bitmap(frame, 50, 50, 200, 100);
   clear_to_color(sub, inside);
   BITMAP* target = create_bitmap_ex(32, 200, 100);
   for (int mode : {0, 1}) {
      SCOPED_TRACE(mode);
      ZoomCamera z("z", mode, sub, Rectangle(0, 0, 200, 100), Rectangle(0, 0, 200, 100), DEFAULT_WIDGET_FLAGS);
      struct Case {
         int w, h;
      };
      for (const Case& c : std::vector<Case>{{400, 200}, {300, 100}, {200, 150}, {250, 50}}) {
         SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
         z.SetViewDimensions(c.w, c.h);
         z.SetViewPos(0, 0);  // negative where the view is the larger
         clear_to_color(target, 0);
         z.DisplayOn(target, 0, 0);
         int inside_count = 0;
         for (int y = 0; y < target->h; ++y) {
            for (int x = 0; x < target->w; ++x) {
               const int p = getpixel(target, x, y);
               ASSERT_NE(p, marker) << x << "," << y;
               inside_count += (p == inside);
            }
         }
         EXPECT_GT(inside_count, 0);
      }
   }
   destroy_bitmap(target);
   destroy_bitmap(sub);
   destroy_bitmap(frame);
}

// The colour a plain blit gives a pixel of colour on its way from one depth
// to another: what a picture drawn 1:1 shows.
int BlittedColor(int from_depth, int to_depth, int color) {
   BITMAP* from = create_bitmap_ex(from_depth, 1, 1);
   BITMAP* to = create_bitmap_ex(to_depth, 1, 1);
   putpixel(from, 0, 0, color);
   blit(from, to, 0, 0, 0, 0, 1, 1);
   const int result = getpixel(to, 0, 0);
   destroy_bitmap(to);
   destroy_bitmap(from);
   return result;
}

// Allegro's default palette for the 8-bit pictures and targets, and the
// one selected before given back after.
struct DefaultPaletteSelected {
   DefaultPaletteSelected() { select_palette(default_palette); }
   ~DefaultPaletteSelected() { unselect_palette(); }
};

// A 100 x 100 red picture on a target of the camera's size, at level 0 (the
// view drawn 1:1) and at level 100 (a 50 x 50 view stretched), for pictures
// of another depth than the target's (as after a mode change) and of the
// same: every pixel of the target shows the picture's red as a blit brings
// it there, in each stretch mode (an 8-bit side through the default
// palette).
TEST_F(ZoomCameraTest, ZoomedViewIsDrawnWhateverThePictureAndTargetDepths) {
   struct Case {
      int picture_depth, target_depth;
      std::vector<int> modes;
   };
   const std::vector<int> both = {0, 1};
   const std::vector<Case> cases = {{32, 16, both}, {16, 32, both}, {32, 15, both}, {15, 24, both},
                                    {24, 32, both}, {32, 24, both}, {16, 15, both}, {8, 32, both},
                                    {8, 16, both},  {32, 32, both}, {32, 8, both},  {16, 8, both},
                                    {8, 8, both},   {24, 8, both},  {15, 8, both}};
   DefaultPaletteSelected palette;
   for (const Case& c : cases) {
      BITMAP* red = create_bitmap_ex(c.picture_depth, 100, 100);
      BITMAP* target = create_bitmap_ex(c.target_depth, 100, 100);
      const int color = makecol_depth(c.picture_depth, 255, 0, 0);
      clear_to_color(red, color);
      const int expected = BlittedColor(c.picture_depth, c.target_depth, color);
      const int blank = (expected == 0) ? 1 : 0;
      for (int mode : c.modes) {
         for (int level : {0, 100}) {
            SCOPED_TRACE(std::to_string(c.picture_depth) + " bits on " + std::to_string(c.target_depth) +
                         " bits, stretch mode " + std::to_string(mode) + ", level " + std::to_string(level));
            ZoomCamera z("z", mode, red, Rectangle(0, 0, 100, 100), Rectangle(0, 0, 100, 100),
                         DEFAULT_WIDGET_FLAGS);
            z.SetZoomLevel(level);
            EXPECT_EQ(z.view.w, level == 0 ? 100 : 50);
            clear_to_color(target, blank);
            z.DisplayOn(target, 0, 0);
            int shown = 0;
            for (int y = 0; y < target->h; ++y) {
               for (int x = 0; x < target->w; ++x) {
                  shown += (getpixel(target, x, y) == expected);
               }
            }
            EXPECT_EQ(shown, 100 * 100);
         }
      }
      destroy_bitmap(target);
      destroy_bitmap(red);
   }
}

TEST_F(ZoomCameraTest, DestroyingTheCameraLeavesThePictureAlone) {
   putpixel(picture, 3, 4, makecol32(1, 2, 3));
   WidgetBase* z = new ZoomCamera("a zoom camera with a long heap name", 0, picture, Rectangle(0, 0, 20, 20),
                                  Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   delete z;
   EXPECT_EQ(getpixel(picture, 3, 4), makecol32(1, 2, 3));
}

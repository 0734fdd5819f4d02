#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/PointerMoves.h"
#include "core/resources/BitmapHandler.h"
#include "support/Cameras.h"
#include "support/DepthColors.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Camera.h"
#include "widgets/ZoomCamera.h"

namespace {

const double FRAME = 1.0 / 60.0;

// A 400 x 300 picture for the cameras to show; the parent records what they
// send.
class CameraTest : public MessageSinkTest {
protected:
   BITMAP* picture = nullptr;

   void SetUp() override {
      MessageSinkTest::SetUp();
      picture = create_bitmap_ex(32, 400, 300);
      clear_to_color(picture, makecol32(10, 20, 30));
   }
   void TearDown() override {
      MessageSinkTest::TearDown();
      destroy_bitmap(picture);
   }

   std::vector<int> Sent() { return TakeSent(TOPIC_CAMERA); }
};

}  // namespace

TEST_F(CameraTest, DestinationAndViewSizeStayInsideTheBitmap) {
   Camera cam("cam", SOLID, picture, Rectangle(0, 0, 100, 50), Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
   cam.SetDestination(350, -20);
   EXPECT_EQ(cam.dest_x, 300);
   EXPECT_EQ(cam.dest_y, 0);
   EXPECT_EQ(cam.view.x, 0);  // the view itself does not move
   cam.SetViewArea(Rectangle(10, 10, 1000, 0));
   EXPECT_EQ(cam.view.w, 400);
   EXPECT_EQ(cam.view.h, 1);
   EXPECT_EQ(cam.view.x, 0);
   EXPECT_EQ(cam.view.y, 10);
}

// Positions past every edge of a 50 x 40 picture, as far as an int goes,
// for a 30 x 30 view: it can sit at 0 .. 20 across and 0 .. 10 down.
struct EdgeCase {
   const char* what;
   int x, y;
   int expected_x, expected_y;
};

const std::vector<EdgeCase> kEdgeCases = {
   {"inside", 7, 4, 7, 4},
   {"far corner exactly", 20, 10, 20, 10},
   {"above and left", -100, -100, 0, 0},
   {"below and right", 1000, 1000, 20, 10},
   {"left only", -1, 5, 0, 5},
   {"below only", 3, 11, 3, 10},
   {"right and above", 21, -7, 20, 0},
   {"least ints", INT_MIN, INT_MIN, 0, 0},
   {"greatest ints", INT_MAX, INT_MAX, 20, 10},
   {"least and greatest", INT_MIN, INT_MAX, 0, 10},
   {"greatest and least", INT_MAX, INT_MIN, 20, 0},
};

TEST_F(CameraTest, ViewPositionsPastEveryEdgeKeepTheViewOnThePicture) {
   BITMAP* small = create_bitmap_ex(32, 50, 40);
   Camera cam("cam", SOLID, small, Rectangle(0, 0, 30, 30), Rectangle(0, 0, 30, 30), DEFAULT_WIDGET_FLAGS);
   cam.parent = sink;
   for (const EdgeCase& c : kEdgeCases) {
      SCOPED_TRACE(c.what);
      Sent();
      cam.SetViewPos(c.x, c.y);
      EXPECT_EQ(cam.view.x, c.expected_x);
      EXPECT_EQ(cam.view.y, c.expected_y);
      EXPECT_EQ(cam.view.w, 30);
      EXPECT_EQ(cam.view.h, 30);
      EXPECT_EQ(Sent(), std::vector<int>{CAMERA_VIEW_MOVED});
      cam.SetDestination(c.x, c.y);
      EXPECT_EQ(cam.dest_x, c.expected_x);
      EXPECT_EQ(cam.dest_y, c.expected_y);
   }
   destroy_bitmap(small);
}

// Offsets and centres as far as an int goes, from a 30 x 30 view at (7, 4)
// on the same 50 x 40 picture: the move stops at the picture's edges
// whatever the sum of the view's corner and the offset would be.
struct RelativeMoveCase {
   const char* what;
   void (Camera::*move)(int, int, double);
   int x, y;
   int expected_x, expected_y;
};

const std::vector<RelativeMoveCase> kRelativeMoveCases = {
   {"by a small step", &Camera::MoveViewBy, -8, 6, 0, 10},
   {"by the greatest ints", &Camera::MoveViewBy, INT_MAX, INT_MAX, 20, 10},
   {"by the least ints", &Camera::MoveViewBy, INT_MIN, INT_MIN, 0, 0},
   {"by the greatest and the least", &Camera::MoveViewBy, INT_MAX, INT_MIN, 20, 0},
   {"slowing, by the greatest ints", &Camera::AccMoveViewBy, INT_MAX, INT_MAX, 20, 10},
   {"slowing, by the least and the greatest", &Camera::AccMoveViewBy, INT_MIN, INT_MAX, 0, 10},
   {"centred on a point inside", &Camera::MoveViewCenterTo, 30, 20, 15, 5},
   {"centred on the least ints", &Camera::MoveViewCenterTo, INT_MIN, INT_MIN, 0, 0},
   {"centred on the greatest ints", &Camera::MoveViewCenterTo, INT_MAX, INT_MAX, 20, 10},
   {"slowing, centred on the least and the greatest", &Camera::AccMoveViewCenterTo, INT_MIN, INT_MAX, 0, 10},
};

TEST_F(CameraTest, RelativeAndCentredMovesOfAnySizeStopAtThePicturesEdges) {
   BITMAP* small = create_bitmap_ex(32, 50, 40);
   for (const RelativeMoveCase& c : kRelativeMoveCases) {
      for (double secs : {0.0, 1.0}) {
         SCOPED_TRACE(std::string(c.what) + (secs > 0.0 ? ", timed" : ", at once"));
         Camera cam("cam", SOLID, small, Rectangle(7, 4, 30, 30), Rectangle(0, 0, 30, 30), DEFAULT_WIDGET_FLAGS);
         cam.parent = sink;
         (cam.*c.move)(c.x, c.y, secs);
         EXPECT_EQ(cam.dest_x, c.expected_x);
         EXPECT_EQ(cam.dest_y, c.expected_y);
         cam.Update(secs);
         EXPECT_EQ(cam.view.x, c.expected_x);
         EXPECT_EQ(cam.view.y, c.expected_y);
         EXPECT_EQ(cam.move_duration, 0.0);
         Sent();
      }
   }
   destroy_bitmap(small);
}

struct MoveCase {
   const char* what;
   bool decelerate;
   double at;
   int expected_x;
};

TEST_F(CameraTest, TimedMovesFollowTheirCurves) {
   const std::vector<MoveCase> cases = {
      {"decelerating, half way", true, 0.5, 150},
      {"decelerating, at the end", true, 1.0, 200},
      {"constant, half way", false, 0.5, 100},
      {"constant, a quarter", false, 0.25, 50},
   };
   for (const MoveCase& c : cases) {
      SCOPED_TRACE(c.what);
      Camera cam("cam", SOLID, picture, Rectangle(0, 0, 100, 50), Rectangle(0, 0, 100, 50),
                 DEFAULT_WIDGET_FLAGS);
      cam.parent = sink;
      if (c.decelerate) {
         cam.AccMoveViewTo(200, 0, 1.0);
      } else {
         cam.MoveViewTo(200, 0, 1.0);
      }
      Sent();
      cam.Update(c.at);
      EXPECT_EQ(cam.view.x, c.expected_x);
      if (c.at >= 1.0) {
         EXPECT_EQ(Sent(), (std::vector<int>{CAMERA_VIEW_MOVED, CAMERA_VIEW_DEST_REACHED}));
         EXPECT_EQ(cam.move_duration, 0.0);
      } else {
         EXPECT_EQ(Sent(), std::vector<int>{CAMERA_VIEW_MOVED});
      }
   }
}

namespace {

// Runs frames of Update for secs and expects the view never to step back
// against a move towards the bottom-right. Returns the camera messages sent.
std::vector<int> GlideOn(Camera& cam, ProbeWidget* sink, double secs, double frame = 1.0 / 60.0) {
   std::vector<int> sent;
   for (double t = 0.0; t < secs; t += frame) {
      const int x = cam.view.x;
      const int y = cam.view.y;
      cam.Update(frame);
      EXPECT_GE(cam.view.x, x) << "at " << t << " s on";
      EXPECT_GE(cam.view.y, y) << "at " << t << " s on";
      for (const WidgetMsg& m : sink->received) {
         if (m.topic == TOPIC_CAMERA) {
            sent.push_back(m.msgs);
         }
      }
      sink->received.clear();
   }
   return sent;
}

}  // namespace

// What a container does when it is moved, resized or changes depth while
// its view glides: it hands the view back where it stands, at the new size
// or on the converted bitmap. The glide goes on to where it was going (kept
// on the bitmap for the new size) and stays there.
TEST_F(CameraTest, ARelayoutKeepsARunningMoveGoingToItsDestination) {
   struct Case {
      const char* what;
      int w, h;
      int depth;  // of the bitmap handed over
      int expected_x, expected_y;
   };
   const std::vector<Case> cases = {
      {"same size", 100, 80, 32, 500, 400},
      {"resized", 150, 120, 32, 500, 400},
      {"grown past the destination's room", 250, 250, 32, 450, 350},
      {"another depth", 100, 80, 16, 500, 400},
   };
   BITMAP* wide = create_bitmap_ex(32, 700, 600);
   clear_to_color(wide, makecol32(10, 20, 30));
   for (const Case& c : cases) {
      for (bool decelerate : {true, false}) {
         SCOPED_TRACE(std::string(c.what) + (decelerate ? ", slowing" : ", steady"));
         BITMAP* converted = create_bitmap_ex(c.depth, wide->w, wide->h);
         blit(wide, converted, 0, 0, 0, 0, wide->w, wide->h);
         Camera cam("cam", SOLID, wide, Rectangle(0, 0, 100, 80), Rectangle(0, 0, 100, 80), DEFAULT_WIDGET_FLAGS);
         cam.parent = sink;
         if (decelerate) {
            cam.AccMoveViewTo(500, 400, 1.0);
         } else {
            cam.MoveViewTo(500, 400, 1.0);
         }
         std::vector<int> sent = GlideOn(cam, sink, 0.3);
         ASSERT_GT(cam.view.x, 100);
         ASSERT_LT(cam.view.x, 400);
         cam.SetView(converted, Rectangle(cam.view.x, cam.view.y, c.w, c.h));
         EXPECT_EQ(cam.view.w, c.w);
         EXPECT_EQ(cam.view.h, c.h);
         const std::vector<int> rest = GlideOn(cam, sink, 3.0);
         sent.insert(sent.end(), rest.begin(), rest.end());
         EXPECT_EQ(cam.view.x, c.expected_x);
         EXPECT_EQ(cam.view.y, c.expected_y);
         EXPECT_EQ(std::count(sent.begin(), sent.end(), CAMERA_VIEW_DEST_REACHED), 1);
         destroy_bitmap(converted);
      }
   }
   destroy_bitmap(wide);
}

// A program that puts the view somewhere else while it glides has the last
// word: the view stays there and the move it ended reports no arrival. A
// place that differs from the view's in one coordinate only is elsewhere as
// much as one that differs in both.
TEST_F(CameraTest, PlacingTheViewElsewhereEndsARunningMoveThere) {
   struct Case {
      const char* what;
      bool keep_x, keep_y;  // the new place takes the view's own coordinate
   };
   const std::vector<Case> cases = {
      {"moved both ways", false, false},
      {"moved only up", true, false},
      {"moved only to the left", false, true},
   };
   BITMAP* wide = create_bitmap_ex(32, 700, 600);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Camera cam("cam", SOLID, wide, Rectangle(0, 0, 100, 80), Rectangle(0, 0, 100, 80), DEFAULT_WIDGET_FLAGS);
      cam.parent = sink;
      cam.AccMoveViewTo(500, 400, 1.0);
      GlideOn(cam, sink, 0.3);
      ASSERT_GT(cam.view.x, 50);
      ASSERT_GT(cam.view.y, 60);
      const int x = c.keep_x ? cam.view.x : 50;
      const int y = c.keep_y ? cam.view.y : 60;
      cam.SetViewArea(Rectangle(x, y, 100, 80));
      EXPECT_EQ(cam.view.x, x);
      EXPECT_EQ(cam.view.y, y);
      EXPECT_EQ(cam.move_duration, 0.0);
      Sent();
      for (int frame = 0; frame < 120; ++frame) {
         cam.Update(FRAME);
      }
      EXPECT_EQ(cam.view.x, x);
      EXPECT_EQ(cam.view.y, y);
      const std::vector<int> sent = Sent();
      EXPECT_EQ(std::count(sent.begin(), sent.end(), CAMERA_VIEW_DEST_REACHED), 0);
   }
   destroy_bitmap(wide);
}

// A glide re-laid out part way keeps its own end: a 1 s glide handed back at
// 0.3 s arrives 0.7 s later, and says so then, neither sooner nor later.
TEST_F(CameraTest, ARelaidOutGlideArrivesWhenItsTimeIsUp) {
   BITMAP* wide = create_bitmap_ex(32, 700, 600);
   for (bool decelerate : {true, false}) {
      SCOPED_TRACE(decelerate ? "slowing" : "steady");
      Camera cam("cam", SOLID, wide, Rectangle(0, 0, 100, 80), Rectangle(0, 0, 100, 80), DEFAULT_WIDGET_FLAGS);
      cam.parent = sink;
      if (decelerate) {
         cam.AccMoveViewTo(500, 400, 1.0);
      } else {
         cam.MoveViewTo(500, 400, 1.0);
      }
      cam.Update(0.3);
      cam.SetViewArea(Rectangle(cam.view.x, cam.view.y, 150, 120));
      Sent();
      cam.Update(0.69);
      EXPECT_LT(cam.view.x, 500);
      EXPECT_EQ(Sent(), std::vector<int>{CAMERA_VIEW_MOVED});
      cam.Update(0.02);
      EXPECT_EQ(cam.view.x, 500);
      EXPECT_EQ(cam.view.y, 400);
      EXPECT_EQ(Sent(), (std::vector<int>{CAMERA_VIEW_MOVED, CAMERA_VIEW_DEST_REACHED}));
   }
   destroy_bitmap(wide);
}

TEST_F(CameraTest, ZeroTimeMoveJumpsAndReportsBoth) {
   Camera cam("cam", SOLID, picture, Rectangle(0, 0, 100, 50), Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
   cam.parent = sink;
   cam.MoveViewBy(40, 30, 0.0);
   EXPECT_EQ(cam.view.x, 40);
   EXPECT_EQ(cam.view.y, 30);
   EXPECT_EQ(Sent(), (std::vector<int>{CAMERA_VIEW_MOVED, CAMERA_VIEW_DEST_REACHED}));
}

namespace {

struct UnusableTime {
   const char* what;
   double secs;
};

// Times a move cannot run over: none, negative, not a number, or so short
// that the move's speed or acceleration leaves the double range.
const UnusableTime kUnusableTimes[] = {
   {"zero", 0.0},
   {"negative", -1.0},
   {"minus infinity", -HUGE_VAL},
   {"NaN", std::nan("")},
   {"so short its square is 0", 1e-200},
   {"so short the acceleration overflows", 1e-170},
   {"the smallest double", std::numeric_limits<double>::denorm_min()},
};

}  // namespace

// A timed move given a time it cannot run over moves at once, or by the
// first tick at the latest: the view never takes a place worked out from an
// infinite or NaN speed, and stays on its way from start to destination.
// Moves along one axis too: the plan of the axis that does not move is
// finite whatever the time, and must not let the other's through.
TEST_F(CameraTest, TimedMovesGivenNoUsableTimeKeepToTheirPath) {
   struct Destination {
      const char* what;
      int x, y;
   };
   const Destination destinations[] = {{"diagonal", 300, 10}, {"across only", 300, 40}, {"up only", 100, 10}};
   for (const Destination& to : destinations) {
      for (const UnusableTime& time : kUnusableTimes) {
         for (bool decelerate : {true, false}) {
            SCOPED_TRACE(std::string(to.what) + ", " + time.what + (decelerate ? ", slowing" : ", steady"));
            Camera cam("cam", SOLID, picture, Rectangle(100, 40, 100, 50), Rectangle(0, 0, 100, 50),
                       DEFAULT_WIDGET_FLAGS);
            cam.parent = sink;
            Sent();
            if (decelerate) {
               cam.AccMoveViewTo(to.x, to.y, time.secs);
            } else {
               cam.MoveViewTo(to.x, to.y, time.secs);
            }
            std::vector<int> sent = Sent();
            for (double tick : {0.0, 1e-300, FRAME}) {
               EXPECT_TRUE(cam.view.x >= 100 && cam.view.x <= to.x && cam.view.y >= to.y && cam.view.y <= 40)
                  << "before a tick of " << tick << ": " << cam.view;
               cam.Update(tick);
               const std::vector<int> more = Sent();
               sent.insert(sent.end(), more.begin(), more.end());
            }
            EXPECT_EQ(cam.view.x, to.x);
            EXPECT_EQ(cam.view.y, to.y);
            EXPECT_EQ(std::count(sent.begin(), sent.end(), CAMERA_VIEW_DEST_REACHED), 1);
         }
      }
   }
   // No time at all, or not a number: at once, as the move of no time.
   for (double secs : {0.0, std::nan("")}) {
      Camera cam("cam", SOLID, picture, Rectangle(100, 40, 100, 50), Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
      cam.parent = sink;
      Sent();
      cam.AccMoveViewTo(300, 10, secs);
      EXPECT_EQ(cam.view.x, 300) << secs;
      EXPECT_EQ(Sent(), (std::vector<int>{CAMERA_VIEW_MOVED, CAMERA_VIEW_DEST_REACHED})) << secs;
   }
}

// Time only goes forward: negative and NaN ticks leave a move where it is,
// and the ticks after them carry it on. An infinite tick ends it; a move
// over an infinite time never gets under way.
TEST_F(CameraTest, TicksThatAreNotForwardLeaveATimedMoveWhereItIs) {
   Camera cam("cam", SOLID, picture, Rectangle(100, 0, 100, 50), Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
   cam.parent = sink;
   cam.MoveViewTo(300, 0, 1.0);
   Sent();
   for (double tick : {std::nan(""), -1.0, -HUGE_VAL, -0.0}) {
      cam.Update(tick);
      EXPECT_EQ(cam.view.x, 100) << "after a tick of " << tick;
   }
   EXPECT_EQ(cam.move_time, 0.0);
   cam.Update(0.5);
   EXPECT_EQ(cam.view.x, 200);
   cam.Update(HUGE_VAL);
   EXPECT_EQ(cam.view.x, 300);
   EXPECT_EQ(cam.move_duration, 0.0);
   Sent();

   for (bool decelerate : {true, false}) {
      SCOPED_TRACE(decelerate ? "slowing over an infinite time" : "steady over an infinite time");
      Camera slow("slow", SOLID, picture, Rectangle(100, 0, 100, 50), Rectangle(0, 0, 100, 50),
                  DEFAULT_WIDGET_FLAGS);
      slow.parent = sink;
      if (decelerate) {
         slow.AccMoveViewTo(300, 0, HUGE_VAL);
      } else {
         slow.MoveViewTo(300, 0, HUGE_VAL);
      }
      for (double tick : {0.0, 1.0, 1e300}) {
         slow.Update(tick);
         EXPECT_EQ(slow.view.x, 100) << "after a tick of " << tick;
      }
      Sent();
      slow.Update(HUGE_VAL);
      EXPECT_EQ(slow.view.x, 300);
      EXPECT_EQ(Sent(), (std::vector<int>{CAMERA_VIEW_MOVED, CAMERA_VIEW_DEST_REACHED}));
   }
}

TEST_F(CameraTest, EveryStepReportsAMoveEvenWithoutProgress) {
   Camera cam("cam", SOLID, picture, Rectangle(0, 0, 100, 50), Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
   cam.parent = sink;
   cam.MoveViewTo(1, 0, 10.0);
   Sent();
   cam.Update(0.01);
   cam.Update(0.01);
   EXPECT_EQ(cam.view.x, 0);
   EXPECT_EQ(Sent(), (std::vector<int>{CAMERA_VIEW_MOVED, CAMERA_VIEW_MOVED}));
}

TEST_F(CameraTest, LeftPressTakesFocusOnlyWhenAllowed) {
   Camera cam("cam", SOLID, picture, Rectangle(0, 0, 100, 50), Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
   synthetic::MouseFrame(10, 10, 1);
   EXPECT_EQ(cam.CheckInputs(10, 10).msgs, 0x18);
   cam.SetTakesFocus(false);
   EXPECT_EQ(cam.CheckInputs(10, 10).msgs, DIALOG_OKAY);
   EXPECT_EQ(cam.CheckInputs(200, 10).msgs, DIALOG_OKAY);
   cam.SetTakesFocus(true);
   cam.SetEnabledState(false);
   EXPECT_EQ(cam.CheckInputs(10, 10).msgs, DIALOG_OKAY);
}

TEST_F(CameraTest, MiddleDragPullsTheViewLikePaper) {
   Camera cam("cam", SOLID, picture, Rectangle(50, 0, 100, 50), Rectangle(0, 0, 100, 50), DEFAULT_WIDGET_FLAGS);
   synthetic::MouseFrame(10, 10, 4);
   EXPECT_EQ(cam.CheckInputs(10, 10).msgs, 0x18);
   EXPECT_TRUE(cam.dragging);
   synthetic::MouseFrame(40, 10, 4);
   EXPECT_EQ(cam.CheckInputs(40, 10).msgs, DIALOG_INPUT_USED);
   EXPECT_EQ(cam.view.x, 20);
   synthetic::MouseFrame(100, 10, 4);
   cam.CheckInputs(100, 10);
   EXPECT_EQ(cam.view.x, 0);  // stops at the bitmap's left edge
   synthetic::MouseFrame(100, 10, 0);
   EXPECT_EQ(cam.CheckInputs(100, 10).msgs, DIALOG_OKAY);
   EXPECT_FALSE(cam.dragging);
}

// The user's hand ends a running move: a middle-button drag made while the
// view glides leaves the view where the drag let it go, frames of update and
// input after frames, as a container runs them. The zoom camera starts its
// drags the same way, and its zoom focus follows the view.
TEST_F(CameraTest, MiddleDragEndsARunningMoveWhereTheUserLeavesTheView) {
   BITMAP* wide = create_bitmap_ex(32, 1200, 300);
   for (bool zooms : {false, true}) {
      SCOPED_TRACE(zooms ? "zoom camera" : "camera");
      std::unique_ptr<Camera> cam = MakeCamera(zooms, wide, Rectangle(0, 0, 100, 50));
      Adopt(*cam);
      const auto frame = [&](int mx, int buttons) {
         synthetic::MouseFrame(mx, 25, buttons);
         cam->Update(FRAME);
         cam->CheckInputs(mx, 25);
      };
      frame(50, 0);
      cam->MoveViewTo(1000, 0, 2.0);
      for (int i = 0; i < 30; ++i) {
         frame(50, 0);
      }
      TakeSent();
      frame(50, 4);
      ASSERT_TRUE(cam->dragging);
      const int pressed_at = cam->view.x;
      for (int mx = 40; mx >= 0; mx -= 10) {
         frame(mx, 4);
      }
      EXPECT_EQ(cam->view.x, pressed_at + 50);
      frame(0, 0);
      EXPECT_FALSE(cam->dragging);
      for (int i = 0; i < 180; ++i) {
         frame(0, 0);
         ASSERT_EQ(cam->view.x, pressed_at + 50) << "frame " << i << " after the release";
      }
      EXPECT_EQ(cam->view.y, 0);
      if (zooms) {
         const ZoomCamera& z = static_cast<const ZoomCamera&>(*cam);
         EXPECT_EQ(z.focus_x, z.center_x);
      }
      const std::vector<int> sent = TakeSent(TOPIC_CAMERA);
      EXPECT_EQ(std::count(sent.begin(), sent.end(), CAMERA_VIEW_DEST_REACHED), 0);
   }
   destroy_bitmap(wide);
}

// The program places the view, or shows a new picture, while the middle
// button drags it: the view stays where it was put while the hand is still,
// and the hand's later moves pull it from there. Measured from the drag's
// old start, the next frame would put it back.
TEST_F(CameraTest, AViewPlacedDuringADragIsWhereTheDragGoesOnFrom) {
   BITMAP* wide = create_bitmap_ex(32, 1200, 300);
   BITMAP* other = create_bitmap_ex(32, 800, 400);
   struct Case {
      const char* what;
      bool zooms;
      std::function<void(Camera&)> call;
   };
   const Case cases[] = {
      {"the view placed", false, [](Camera& c) { c.SetViewPos(600, 100); }},
      {"the view area set", false, [](Camera& c) { c.SetViewArea(Rectangle(600, 100, 100, 50)); }},
      {"a new picture shown from its corner", false,
       [other](Camera& c) { c.SetView(other, Rectangle(0, 0, 100, 50)); }},
      {"a move made at once", false, [](Camera& c) { c.MoveViewTo(700, 20, 0.0); }},
      {"the zoom camera's view placed", true, [](Camera& c) { c.SetViewPos(600, 100); }},
      {"the zoom camera's picture replaced", true,
       [other](Camera& c) { c.SetView(other, Rectangle(0, 0, 100, 50)); }},
      {"the zoom camera zoomed in", true, [](Camera& c) { static_cast<ZoomCamera&>(c).SetZoomLevel(100); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<Camera> cam = MakeCamera(c.zooms, wide, Rectangle(300, 100, 100, 50));
      Adopt(*cam);
      const auto frame = [&](int mx, int buttons) {
         synthetic::MouseFrame(mx, 25, buttons);
         cam->Update(FRAME);
         cam->CheckInputs(mx, 25);
      };
      frame(50, 0);
      frame(50, 4);
      frame(40, 4);
      ASSERT_TRUE(cam->dragging);
      ASSERT_EQ(cam->view.x, 310);
      c.call(*cam);
      const Rectangle placed = cam->view;
      frame(40, 4);
      EXPECT_EQ(cam->view.x, placed.x);
      EXPECT_EQ(cam->view.y, placed.y);
      frame(30, 4);
      EXPECT_EQ(cam->view.x, placed.x + 10);
      EXPECT_EQ(cam->view.y, placed.y);
      frame(30, 0);
      EXPECT_FALSE(cam->dragging);
   }
   destroy_bitmap(other);
   destroy_bitmap(wide);
}

// Setting a mode puts the pointer at the new window's centre while the
// middle button is still down: the drag ends there instead of throwing the
// view by the jump, whether the change is counted before or after the
// frame's read of the pointer; a new press drags again.
TEST_F(CameraTest, AModeChangeEndsADragInsteadOfMovingByThePointersJump) {
   BITMAP* wide = create_bitmap_ex(32, 1200, 300);
   for (bool zooms : {false, true}) {
      for (bool noted_after_read : {false, true}) {
         SCOPED_TRACE(std::string(zooms ? "zoom camera" : "camera") +
                      (noted_after_read ? ", noted after the read" : ", noted before the read"));
         std::unique_ptr<Camera> cam = MakeCamera(zooms, wide, Rectangle(300, 100, 100, 50));
         Adopt(*cam);
         const auto frame = [&](int mx, int buttons, bool note) {
            if (note && !noted_after_read) {
               NoteGfxModeChange();
            }
            synthetic::MouseFrame(mx, 25, buttons);
            if (note && noted_after_read) {
               NoteGfxModeChange();
            }
            cam->Update(FRAME);
            cam->CheckInputs(mx, 25);
         };
         frame(50, 0, false);
         frame(50, 4, false);
         frame(40, 4, false);
         ASSERT_TRUE(cam->dragging);
         const int x = cam->view.x;
         frame(40, 4, true);
         frame(90, 4, false);  // the jump, still held
         EXPECT_FALSE(cam->dragging);
         EXPECT_EQ(cam->view.x, x) << "the view moved by the pointer's jump";
         frame(90, 0, false);
         frame(90, 4, false);
         frame(80, 4, false);
         EXPECT_TRUE(cam->dragging);
         EXPECT_EQ(cam->view.x, x + 10) << "a new drag after the change";
         frame(80, 0, false);
      }
   }
   destroy_bitmap(wide);
}

// A camera with no picture keeps its view wherever it is put, the ends of
// the int range too; a middle-button drag from there moves the view by the
// pointer's travel and stops at the range's end instead of wrapping to the
// other.
TEST_F(CameraTest, MiddleDragOfAViewAtTheIntLimitsStopsThere) {
   struct Case {
      const char* name;
      int view_x, view_y;
      int to_x, to_y;  // the pointer moves from (50, 30)
      int moved_x, moved_y;
   };
   const int M = INT_MAX, m = INT_MIN;
   const std::vector<Case> cases = {
      {"pulled past the top-left limit", m + 5, m + 5, 70, 50, m, m},
      {"pulled past the bottom-right limit", M - 5, M - 5, 30, 10, M, M},
      {"pulled past opposite limits", m + 5, M - 5, 70, 10, m, M},
      {"pulled short of the limits", m + 50, M - 50, 70, 10, m + 30, M - 30},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Camera cam("cam", SOLID, nullptr, Rectangle(c.view_x, c.view_y, 100, 50), Rectangle(0, 0, 100, 50),
                 DEFAULT_WIDGET_FLAGS);
      ASSERT_EQ(cam.view.x, c.view_x);
      ASSERT_EQ(cam.view.y, c.view_y);
      synthetic::MouseFrame(50, 30, 4);
      ASSERT_EQ(cam.CheckInputs(50, 30).msgs, 0x18);
      ASSERT_TRUE(cam.dragging);
      synthetic::MouseFrame(c.to_x, c.to_y, 4);
      EXPECT_EQ(cam.CheckInputs(c.to_x, c.to_y).msgs, DIALOG_INPUT_USED);
      EXPECT_EQ(cam.view.x, c.moved_x);
      EXPECT_EQ(cam.view.y, c.moved_y);
      synthetic::MouseFrame(c.to_x, c.to_y, 0);
      cam.CheckInputs(c.to_x, c.to_y);
      EXPECT_FALSE(cam.dragging);
   }
}

TEST_F(CameraTest, SeeThroughCameraAsksForBackgroundRedraws) {
   ProbeWidget composite("composite");
   Camera cam("cam", TRANSPARENT, picture, Rectangle(0, 0, 100, 50), Rectangle(0, 0, 100, 50),
              DEFAULT_WIDGET_FLAGS);
   cam.parent = &composite;
   cam.ClearRedrawFlag();
   cam.SetRedrawFlag();
   EXPECT_TRUE(cam.flags & NEEDS_BG_REDRAW);
   EXPECT_TRUE(composite.flags & NEEDS_BG_REDRAW);
}

TEST_F(CameraTest, ViewIsCentredInTheArea) {
   BITMAP* target = create_bitmap_ex(32, 200, 200);
   clear_to_color(target, 0);
   rectfill(picture, 0, 0, 49, 49, makecol32(255, 0, 0));
   Camera cam("cam", SOLID, picture, Rectangle(0, 0, 50, 50), Rectangle(10, 20, 100, 80), DEFAULT_WIDGET_FLAGS);
   cam.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(target, 35, 35), makecol32(255, 0, 0));
   EXPECT_EQ(getpixel(target, 84, 84), makecol32(255, 0, 0));
   EXPECT_EQ(getpixel(target, 34, 35), 0);
   EXPECT_EQ(getpixel(target, 85, 84), 0);
   EXPECT_FALSE(cam.flags & NEEDS_REDRAW);
   // The target's clip is given back.
   EXPECT_EQ(target->cl, 0);
   EXPECT_EQ(target->cr, 200);
   destroy_bitmap(target);
}

// A picture of every depth on a target of every depth (as after a mode
// change, and alike), drawn by each draw type: the picture's colours at the
// target's depth, centred in the camera's area, and the target's own colour
// all round it and, but for the solid type, where the picture has its mask
// colour. A picture without alpha (any but 32 bits) drawn translucent is
// opaque but for its mask. An 8-bit side goes through the default palette.
TEST_F(CameraTest, EveryDrawTypeShowsThePictureAtEveryPairOfDepths) {
   struct Type {
      const char* name;
      int draw_type;
      int blender_type;
      bool masked;
   };
   const std::vector<Type> types = {
      {"solid", SOLID, 0, false},
      {"transparent", TRANSPARENT, 0, true},
      {"translucent, opaque result", TRANSLUCENT, 0, true},
      {"translucent, layered", TRANSLUCENT, 1, true},
   };
   ForEveryPairOfDepths([&](BITMAP* shown, int to) {
      BITMAP* target = create_bitmap_ex(to, 14, 12);
      const int background = makecol_depth(to, 128, 128, 128);
      for (const Type& type : types) {
         SCOPED_TRACE(type.name);
         // The 6 x 4 view centred in the 10 x 8 area at (2, 1): at (4, 3).
         Camera cam("cam", type.draw_type, shown, Rectangle(0, 0, 6, 4), Rectangle(2, 1, 10, 8),
                    DEFAULT_WIDGET_FLAGS);
         cam.SetBlenderType(type.blender_type);
         clear_to_color(target, background);
         cam.DisplayOn(target, 0, 0);
         EXPECT_TRUE(ShowsDepthPicture(target, shown, 4, 3, 1, type.masked, background));
      }
      destroy_bitmap(target);
   });
}

TEST_F(CameraTest, CameraDestroyedThroughTheBaseLeavesTheViewedBitmap) {
   putpixel(picture, 5, 5, makecol32(200, 100, 50));
   WidgetBase* cam =
      new Camera("cam", SOLID, picture, Rectangle(0, 0, 50, 50), Rectangle(0, 0, 50, 50), DEFAULT_WIDGET_FLAGS);
   delete cam;
   // Still whole and usable.
   EXPECT_EQ(getpixel(picture, 5, 5), makecol32(200, 100, 50));
   putpixel(picture, 399, 299, makecol32(1, 1, 1));
   EXPECT_EQ(getpixel(picture, 399, 299), makecol32(1, 1, 1));
}

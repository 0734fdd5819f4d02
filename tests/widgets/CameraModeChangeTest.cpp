// A mode change puts the pointer at the new window's centre. A middle-button
// drag of a camera's view, or of a zoom camera's, must neither follow that
// jump nor be ended by a change that came and went while no drag was held.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/PointerMoves.h"
#include "support/Cameras.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Camera.h"

namespace {

const double FRAME = 1.0 / 60.0;

// Where a frame counts a mode change, if at all: before its read of the
// pointer, which then sees where the new mode put it, or after the read
// and before the widgets look (a program that sets the mode in its key
// handling), which shows the jump only in the next frame's read.
enum class ModeChange { kNone, kBeforeRead, kAfterRead };

const char* Describe(ModeChange when) {
   switch (when) {
   case ModeChange::kBeforeRead:
      return "counted before the read";
   case ModeChange::kAfterRead:
      return "counted after the read";
   default:
      return "no mode change";
   }
}

// A camera, or a zoom camera, over a 1200 x 300 picture in (300, 100,
// 100, 50), driven a frame at a time as a container runs it: the pointer
// at (mx, 25), update, then input.
class CameraModeChangeTest : public MessageSinkTest {
protected:
   BITMAP* wide = nullptr;
   std::unique_ptr<Camera> cam;

   void SetUp() override {
      MessageSinkTest::SetUp();
      wide = create_bitmap_ex(32, 1200, 300);
      clear_to_color(wide, makecol32(10, 20, 30));
   }
   void TearDown() override {
      cam.reset();
      destroy_bitmap(wide);
      MessageSinkTest::TearDown();
   }

   void Make(bool zooms) {
      cam = MakeCamera(zooms, wide, Rectangle(300, 100, 100, 50));
      cam->AllowMiddleMouseButtonDrag(true);
      Adopt(*cam);
   }

   void Frame(int mx, int buttons, ModeChange change = ModeChange::kNone) {
      if (change == ModeChange::kBeforeRead) {
         NoteGfxModeChange();
      }
      synthetic::MouseFrame(mx, 25, buttons, FRAME);
      if (change == ModeChange::kAfterRead) {
         NoteGfxModeChange();
      }
      cam->Update(FRAME);
      cam->CheckInputs(mx, 25);
   }

   // The button let go at mx, then pressed again and moved 10 pixels left:
   // the view, at view, follows the new drag.
   void ExpectANewPressToDrag(int mx, const Rectangle& view) {
      Frame(mx, 0);
      Frame(mx, 4);
      Frame(mx - 10, 4);
      EXPECT_TRUE(cam->dragging);
      EXPECT_EQ(cam->view.x, view.x + 10) << "a new press after the change does not drag";
      Frame(mx - 10, 0);
   }
};

}  // namespace

// A mode set while the middle button is up is old news by the time it goes
// down: the drag that follows moves the view by the pointer's moves, frame
// after frame, and lets it go at the release. Seen as a change within the
// drag, it would end the drag at its first move.
TEST_F(CameraModeChangeTest, AModeChangeBeforeADragLeavesTheDragToFollowThePointer) {
   struct Case {
      const char* what;
      int idle_frames_after;  // between the change and the press
      ModeChange when;
      bool in_press_frame;    // the change in the press's own frame
   };
   const Case cases[] = {
      {"several frames before the press", 5, ModeChange::kBeforeRead, false},
      {"in the frame before the press, after its read", 0, ModeChange::kAfterRead, false},
      {"in the frame before the press, before its read", 0, ModeChange::kBeforeRead, false},
      {"in the press's frame, before its read", 0, ModeChange::kBeforeRead, true},
   };
   for (bool zooms : {false, true}) {
      for (const Case& c : cases) {
         SCOPED_TRACE(std::string(zooms ? "zoom camera, " : "camera, ") + c.what);
         Make(zooms);
         Frame(50, 0);
         if (!c.in_press_frame) {
            Frame(50, 0, c.when);
         }
         for (int i = 0; i < c.idle_frames_after; ++i) {
            Frame(50, 0);
         }
         const Rectangle before = cam->view;
         Frame(50, 4, c.in_press_frame ? c.when : ModeChange::kNone);
         ASSERT_TRUE(cam->dragging);
         for (int mx = 40; mx >= 20; mx -= 10) {
            Frame(mx, 4);
            ASSERT_TRUE(cam->dragging) << "the drag ended with the pointer at " << mx;
            EXPECT_EQ(cam->view.x, before.x + 50 - mx);
         }
         EXPECT_EQ(cam->view.y, before.y);
         Frame(20, 0);
         EXPECT_FALSE(cam->dragging);
         Frame(0, 0);
         EXPECT_EQ(cam->view.x, before.x + 30) << "the view moved after the release";
      }
   }
}

// The mode changes while the middle button drags the view, and the frame
// that counts it also reads the pointer where the new mode put it (or the
// frame counts it after its read and the next one reads the jump): the drag
// ends where it was, the view neither moves nor reports a move, the button
// still held drags nothing, and only a new press drags again.
TEST_F(CameraModeChangeTest, AModeChangeWithThePointersJumpEndsTheDragWhereItWas) {
   for (bool zooms : {false, true}) {
      for (ModeChange when : {ModeChange::kBeforeRead, ModeChange::kAfterRead}) {
         SCOPED_TRACE(std::string(zooms ? "zoom camera, " : "camera, ") + Describe(when));
         Make(zooms);
         Frame(50, 0);
         Frame(50, 4);
         Frame(40, 4);
         ASSERT_TRUE(cam->dragging);
         const Rectangle held = cam->view;
         TakeSent();
         Frame(90, 4, when);  // the jump, in the frame of the change
         EXPECT_FALSE(cam->dragging);
         EXPECT_EQ(cam->view.x, held.x) << "the view moved by the pointer's jump";
         EXPECT_EQ(cam->view.y, held.y);
         EXPECT_EQ(TakeSent(TOPIC_CAMERA), std::vector<int>{}) << "a move of the view was reported";
         Frame(95, 4);
         EXPECT_FALSE(cam->dragging);
         EXPECT_EQ(cam->view.x, held.x) << "the held button went on dragging";
         ExpectANewPressToDrag(95, held);
      }
   }
}

// The mode changes in the frame of the press, after that frame read the
// pointer: the drag starts from a place read before the change, and the
// next frame reads the pointer at the new window's centre. That jump is no
// move of the hand either: the drag ends there, and the view stays.
TEST_F(CameraModeChangeTest, AModeChangeInThePressesFrameAfterItsReadEndsTheDragAtTheJump) {
   for (bool zooms : {false, true}) {
      SCOPED_TRACE(zooms ? "zoom camera" : "camera");
      Make(zooms);
      Frame(50, 0);
      const Rectangle before = cam->view;
      Frame(50, 4, ModeChange::kAfterRead);
      TakeSent();
      Frame(90, 4);  // the jump, read a frame late
      EXPECT_FALSE(cam->dragging);
      EXPECT_EQ(cam->view.x, before.x) << "the view moved by the pointer's jump";
      EXPECT_EQ(cam->view.y, before.y);
      EXPECT_EQ(TakeSent(TOPIC_CAMERA), std::vector<int>{}) << "a move of the view was reported";
      ExpectANewPressToDrag(90, before);
   }
}

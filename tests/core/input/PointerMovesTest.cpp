#include "core/input/PointerMoves.h"

#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "support/SyntheticInput.h"

namespace {

// What happens in a program's frame, in order: the frame reads the pointer,
// a mode change is counted, the program sets a mode without saying so (a new
// screen), or a widget looks at the pointer's place and is told whether it
// moved.
enum StepKind { READ, NOTE, NEW_SCREEN, LOOK };

struct Step {
   StepKind kind;
   int x = 0;
   int y = 0;
   bool moved = false;
};

Step Read(int x, int y) { return {READ, x, y}; }
Step Note() { return {NOTE}; }
Step NewScreen() { return {NEW_SCREEN}; }
Step Look(int x, int y, bool moved) { return {LOOK, x, y, moved}; }

class PointerMovesTest : public ::testing::Test {
protected:
   void SetUp() override {
      StartHeadlessAllegro();
      synthetic::ResetInput();
   }
   void TearDown() override {
      // The screen a test put in place goes, and the next read sees none.
      if (screen) {
         destroy_bitmap(screen);
         screen = nullptr;
      }
      synthetic::ResetInput();
   }
};

}  // namespace

// Only a move of the user's is a move: a jump that a mode change made is
// not, whether the change was counted before the frame read the pointer,
// after it (the jump then shows in the next read), between two looks with
// no read at all, or not at all because the program set the mode itself.
// The user's next move counts again.
TEST_F(PointerMovesTest, AJumpThatAModeChangeMadeIsNoMove) {
   struct Case {
      const char* what;
      std::vector<Step> steps;
   };
   const std::vector<Case> cases = {
      {"resting", {Read(10, 10), Look(10, 10, false), Read(10, 10), Look(10, 10, false)}},
      {"moved by the user", {Read(10, 10), Look(10, 10, false), Read(20, 10), Look(20, 10, true),
                             Read(20, 11), Look(20, 11, true)}},
      {"a change counted before the read",
       {Read(10, 10), Look(10, 10, false), Note(), Read(50, 40), Look(50, 40, false), Read(51, 40),
        Look(51, 40, true)}},
      {"a change counted after the read, the jump seen in the next one",
       {Read(10, 10), Look(10, 10, false), Read(10, 10), Note(), Look(10, 10, false), Read(50, 40),
        Look(50, 40, false), Read(50, 41), Look(50, 41, true)}},
      {"a change counted between two looks without a read",
       {Look(10, 10, false), Note(), Look(50, 40, false), Look(60, 40, true)}},
      {"a mode the program set without counting it",
       {Read(10, 10), Look(10, 10, false), NewScreen(), Read(50, 40), Look(50, 40, false), Read(50, 41),
        Look(50, 41, true)}},
      {"a change while the widget did not look",
       {Read(10, 10), Look(10, 10, false), Note(), Read(50, 40), Read(50, 40), Read(50, 40),
        Look(50, 40, false), Read(52, 40), Look(52, 40, true)}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      synthetic::ResetInput();
      PointerMoves pointer(10, 10);
      int step = 0;
      for (const Step& s : c.steps) {
         ++step;
         switch (s.kind) {
         case READ: synthetic::MouseFrame(s.x, s.y, 0); break;
         case NOTE: NoteGfxModeChange(); break;
         case NEW_SCREEN:
            if (screen) {
               destroy_bitmap(screen);
            }
            screen = create_bitmap_ex(32, 64 + step, 48);
            break;
         case LOOK:
            EXPECT_EQ(pointer.Moved(s.x, s.y), s.moved) << "step " << step;
            EXPECT_EQ(pointer.Look(s.x, s.y), s.moved) << "step " << step;
            EXPECT_EQ(pointer.LastX(), s.x);
            EXPECT_EQ(pointer.LastY(), s.y);
            break;
         }
      }
   }
}

// Each widget has its own view: one that looked before a change and one
// that looked after it (and after the read that followed it) answer for
// themselves, and asking does not look.
TEST_F(PointerMovesTest, EachHolderAnswersForTheLookItTook) {
   synthetic::MouseFrame(10, 10, 0);
   PointerMoves before(10, 10);
   NoteGfxModeChange();
   synthetic::MouseFrame(10, 10, 0);
   PointerMoves after(10, 10);
   synthetic::MouseFrame(30, 30, 0);
   EXPECT_FALSE(before.Moved(30, 30));
   EXPECT_FALSE(before.Moved(30, 30));
   EXPECT_TRUE(after.Moved(30, 30));
   EXPECT_FALSE(before.Look(30, 30));
   EXPECT_TRUE(after.Look(30, 30));
   synthetic::MouseFrame(31, 30, 0);
   EXPECT_TRUE(before.Look(31, 30));
   EXPECT_TRUE(after.Look(31, 30));
}

// Every change counted and every mode the library sees set raises the count
// by one; a mode the program set and counted itself is not counted twice.
TEST_F(PointerMovesTest, ModeChangesAreCountedOnce) {
   synthetic::MouseFrame(0, 0, 0);
   const unsigned int start = GfxModeChanges();
   NoteGfxModeChange();
   synthetic::MouseFrame(0, 0, 0);
   EXPECT_EQ(GfxModeChanges(), start + 1);
   screen = create_bitmap_ex(32, 64, 48);
   synthetic::MouseFrame(0, 0, 0);
   EXPECT_EQ(GfxModeChanges(), start + 2);
   synthetic::MouseFrame(0, 0, 0);
   EXPECT_EQ(GfxModeChanges(), start + 2);
   destroy_bitmap(screen);
   screen = create_bitmap_ex(16, 80, 48);
   NoteGfxModeChange();
   synthetic::MouseFrame(0, 0, 0);
   EXPECT_EQ(GfxModeChanges(), start + 3);
}

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/resources/BitmapHandler.h"
#include "support/ContainerDepthChange.h"
#include "support/MaskedPicture.h"
#include "support/RectangleChecks.h"
#include "support/WidgetFixtures.h"
#include "views/FullBitmapAnimation.h"
#include "views/StateAnimation.h"
#include "views/TextAnimation.h"
#include "widgets/WidgetHandler.h"

namespace {

// An animation whose Init, Ready and Shutdown answers are set by the test
// and counted.
class ProbeAnimation : public FullBitmapAnimation {
public:
   bool answer = true;
   int calls = 0;

   ProbeAnimation(std::string name, Rectangle area, int mode)
      : FullBitmapAnimation(std::move(name), area, mode, SOLID, 2, 1.0, -1) {}
   bool Init() override { return Count(); }
   bool Ready() override { return Count(); }
   bool Shutdown() override { return Count(); }

private:
   bool Count() {
      ++calls;
      return answer;
   }
};

class StateAnimationTest : public MessageSinkTest {
protected:
   std::unique_ptr<ProbeAnimation> idle, walk, jump, spin;
   std::unique_ptr<StateAnimation> state;

   void SetUp() override {
      MessageSinkTest::SetUp();
      // Once-modes of one second; spin repeats without a limit.
      idle = std::make_unique<ProbeAnimation>("idle", Rectangle(1, 2, 30, 40), ANIMATION_ONCE_FORWARDS);
      walk = std::make_unique<ProbeAnimation>("walk", Rectangle(5, 6, 7, 8), ANIMATION_ONCE_BACKWARDS);
      jump = std::make_unique<ProbeAnimation>("jump", Rectangle(0, 0, 9, 9), ANIMATION_ONCE_FORWARDS);
      spin = std::make_unique<ProbeAnimation>("spin", Rectangle(0, 0, 9, 9), ANIMATION_REPEAT_FORWARDS);
      state = std::make_unique<StateAnimation>("state");
      state->AddAnimation("idle", idle.get());
      state->AddAnimation("walk", walk.get());
      state->AddAnimation("jump", jump.get());
      state->AddAnimation("spin", spin.get());
      Adopt(*state);
   }
   void TearDown() override {
      state.reset();
      MessageSinkTest::TearDown();
   }

   std::list<std::string> Queue() const { return state->state_queue; }
};

}  // namespace

TEST_F(StateAnimationTest, QueuedStatesPlayOneAfterAnother) {
   state->SetState("idle");
   state->QueueState("walk");
   state->QueueState("jump");
   EXPECT_TRUE(TakeSent().empty());
   state->Update(1.0);
   EXPECT_EQ(state->current_anim, walk.get());
   EXPECT_EQ(walk->anim_time, 0.0);
   EXPECT_EQ(Queue(), (std::list<std::string>{"jump"}));
   EXPECT_EQ(TakeSent(), (std::vector<WidgetMsg>{WidgetMsg(idle.get(), TOPIC_ANIMATION, -1)}));
   state->Update(1.0);
   EXPECT_EQ(state->current_anim, jump.get());
   EXPECT_TRUE(Queue().empty());
   EXPECT_EQ(TakeSent(), (std::vector<WidgetMsg>{WidgetMsg(walk.get(), TOPIC_ANIMATION, -1)}));
   state->Update(1.0);
   EXPECT_EQ(TakeSent(), (std::vector<WidgetMsg>{WidgetMsg(state.get(), TOPIC_STATE_ANIMATION, -1),
                                                 WidgetMsg(jump.get(), TOPIC_ANIMATION, -1)}));
   // The finished state stays current and draws nothing; nothing more comes.
   EXPECT_EQ(state->current_anim, jump.get());
   EXPECT_EQ(state->FrameNumber(), -1);
   state->Update(1.0);
   EXPECT_TRUE(TakeSent().empty());
}

TEST_F(StateAnimationTest, RestartMessagesComeBeforeTheFinishThatCausedThem) {
   state->SetState("walk");
   state->Update(1.0);  // walk finishes; the queue is empty
   TakeSent();
   state->SetState("idle");
   state->QueueState("walk");
   state->Update(1.0);
   // walk starts again from its finished state: its loop goes back to 0.
   EXPECT_EQ(TakeSent(), (std::vector<WidgetMsg>{WidgetMsg(walk.get(), TOPIC_ANIMATION, 0),
                                                 WidgetMsg(idle.get(), TOPIC_ANIMATION, -1)}));
   // The same name may be queued several times.
   state->QueueState("jump");
   state->QueueState("jump");
   state->QueueState("nobody");
   EXPECT_EQ(Queue(), (std::list<std::string>{"jump", "jump"}));
   state->Update(1.0);
   EXPECT_EQ(state->current_anim, jump.get());
   state->Update(1.0);
   EXPECT_EQ(state->current_anim, jump.get());
   EXPECT_TRUE(Queue().empty());
   EXPECT_EQ(state->LoopNumber(), 0);
   state->ClearQueue();
}

TEST_F(StateAnimationTest, OtherMessagesAreOnlyPassedOn) {
   state->SetState("spin");
   state->QueueState("idle");
   state->Update(1.0);
   state->Update(1.0);
   // Loop messages of the repeating state go up; the queue never starts.
   EXPECT_EQ(TakeSent(TOPIC_ANIMATION), (std::vector<int>{1, 2}));
   EXPECT_EQ(state->current_anim, spin.get());
   // A finishing message of an animation that is not current changes nothing.
   state->QueueUserMessage(WidgetMsg(idle.get(), TOPIC_ANIMATION, -1));
   state->QueueUserMessage(WidgetMsg(nullptr, TOPIC_ANIMATION, -1));
   EXPECT_EQ(state->current_anim, spin.get());
   EXPECT_EQ(Queue(), (std::list<std::string>{"idle"}));
   EXPECT_EQ(TakeSent().size(), 2u);
}

TEST_F(StateAnimationTest, TheAreaFollowsTheCurrentState) {
   state->SetState("idle");
   ExpectRectangle(state->area, 1, 2, 30, 40);
   state->SetState("walk");
   ExpectRectangle(state->area, 5, 6, 7, 8);
   // Containers cannot move or resize it.
   state->SetArea(100, 100, 3, 3);
   state->SetArea(Rectangle(100, 100, 3, 3));
   state->SetDrawPos(50, 50);
   state->SetDrawDimensions(2, 2);
   ExpectRectangle(state->area, 5, 6, 7, 8);
   // An unknown name changes nothing; a null entry has no area.
   state->SetState("nobody");
   EXPECT_EQ(state->current_anim, walk.get());
   state->AddAnimation("none", nullptr);
   state->SetState("none");
   EXPECT_EQ(state->current_anim, nullptr);
   ExpectRectangle(state->area, 0, 0, 1, 1);
}

TEST_F(StateAnimationTest, WithoutACurrentStateNothingIsCalled) {
   StateAnimation empty("empty");
   Adopt(empty);
   EXPECT_EQ(empty.AdvanceTime(1.0), -1);
   EXPECT_EQ(empty.SetAnimationTime(1.0), -1);
   EXPECT_EQ(empty.SetFrameNumber(1), -1);
   EXPECT_EQ(empty.FrameNumber(), -1);
   EXPECT_EQ(empty.LoopNumber(), -1);
   EXPECT_EQ(empty.AnimationTime(), 0.0);
   EXPECT_EQ(empty.FramesPerSecond(), 0.0);
   EXPECT_EQ(empty.SecondsPerFrame(), 0.0);
   EXPECT_EQ(empty.TimeBetweenFrames(0, 4), 0.0);
   empty.SetSpeed(2.0);
   empty.Pause();
   empty.Resume();
   empty.TogglePause();
   EXPECT_EQ(empty.Update(1.0), WidgetMsg(&empty, TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_EQ(empty.CheckInputs(0, 0), WidgetMsg(&empty, TOPIC_DIALOG, DIALOG_OKAY));
   BITMAP* canvas = create_bitmap_ex(32, 8, 8);
   empty.DisplayOn(canvas, 0, 0);
   empty.DrawOn(canvas, 0, 0);
   destroy_bitmap(canvas);
   EXPECT_TRUE(empty.Init());
   EXPECT_TRUE(empty.Ready());
   EXPECT_TRUE(empty.Shutdown());
   // Finishing messages from nobody do not end a queue that has no state.
   empty.QueueUserMessage(WidgetMsg(nullptr, TOPIC_ANIMATION, -1));
   EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(StateAnimationTest, ForwardersReachTheCurrentState) {
   state->SetState("idle");
   EXPECT_EQ(state->SetFrameNumber(1), 0);
   EXPECT_EQ(idle->frame_num, 1);
   EXPECT_EQ(state->FrameNumber(), 1);
   EXPECT_DOUBLE_EQ(state->FramesPerSecond(), 2.0);
   EXPECT_DOUBLE_EQ(state->SecondsPerFrame(), 0.5);
   EXPECT_DOUBLE_EQ(state->TimeBetweenFrames(0, 1), 0.5);
   EXPECT_EQ(state->SetAnimationTime(0.2), 0);
   EXPECT_DOUBLE_EQ(state->AnimationTime(), 0.2);
   state->SetSpeed(0.5);
   EXPECT_EQ(state->AdvanceTime(0.4), 0);
   EXPECT_DOUBLE_EQ(idle->anim_time, 0.4);
   state->Pause();
   state->Update(5.0);
   EXPECT_DOUBLE_EQ(idle->anim_time, 0.4);
   state->TogglePause();
   EXPECT_FALSE(idle->paused);
   state->TogglePause();
   state->Resume();
   // The state animation drives the current state even while disabled.
   state->SetEnabledState(false);
   state->Update(0.2);
   EXPECT_DOUBLE_EQ(idle->anim_time, 0.5);
}

TEST_F(StateAnimationTest, InitReadyAndShutdownAskEveryHeldAnimation) {
   EXPECT_TRUE(state->Init());
   EXPECT_TRUE(state->Ready());
   walk->answer = false;
   EXPECT_FALSE(state->Ready());
   EXPECT_FALSE(state->Shutdown());
   for (ProbeAnimation* a : {idle.get(), walk.get(), jump.get(), spin.get()}) {
      EXPECT_EQ(a->calls, 4) << a->name;
   }
   state->AddAnimation("none", nullptr);
   walk->answer = true;
   EXPECT_TRUE(state->Init());
}

TEST_F(StateAnimationTest, HeldAnimationsReportHereAndAreReleasedAfterwards) {
   EXPECT_EQ(idle->parent, state.get());
   // Replacing an entry releases the animation that is no longer held.
   ProbeAnimation other("other", Rectangle(0, 0, 2, 2), ANIMATION_ONCE_FORWARDS);
   state->AddAnimation("jump", &other);
   EXPECT_EQ(jump->parent, nullptr);
   EXPECT_EQ(other.parent, state.get());
   // One held under two names stays held while either name holds it.
   state->AddAnimation("idle2", idle.get());
   state->AddAnimation("idle", walk.get());
   EXPECT_EQ(idle->parent, state.get());
   // The current state stays held until another state replaces it.
   state->SetState("spin");
   state->AddAnimation("spin", nullptr);
   EXPECT_EQ(spin->parent, state.get());
   state->SetState("idle2");
   EXPECT_EQ(spin->parent, nullptr);
   state.reset();
   EXPECT_EQ(idle->parent, nullptr);
   EXPECT_EQ(walk->parent, nullptr);
   EXPECT_EQ(other.parent, nullptr);
   // A message after the state animation is gone reaches nobody.
   idle->SetAnimationTime(5.0);
}

TEST_F(StateAnimationTest, EveryFrameChangeOfTheCurrentStateAsksForARedraw) {
   FullBitmapAnimation frames("frames", Rectangle(0, 0, 4, 4), ANIMATION_REPEAT_FORWARDS, SOLID, 10, 1.0, -1);
   state->AddAnimation("frames", &frames);
   state->SetState("frames");
   BITMAP* canvas = create_bitmap_ex(32, 8, 8);
   state->DisplayOn(canvas, 0, 0);
   for (int step = 0; step < 3; ++step) {
      const int before = sink->redraw_requests;
      state->Update(0.1);
      EXPECT_GT(sink->redraw_requests, before) << step;
      EXPECT_TRUE(state->flags & NEEDS_BG_REDRAW);
      state->DisplayOn(canvas, 0, 0);
      EXPECT_FALSE(state->flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
   }
   destroy_bitmap(canvas);
   state.reset();  // before the animation on this stack goes
}

TEST_F(StateAnimationTest, FreeAnimationsFreesEveryHeldAnimation) {
   state->AddAnimation("none", nullptr);
   state->FreeAnimations();
   for (ProbeAnimation* a : {idle.get(), walk.get(), jump.get(), spin.get()}) {
      EXPECT_EQ(a->numframes, 0) << a->name;
   }
   EXPECT_EQ(state->anim_map.size(), 5u);
}

TEST_F(StateAnimationTest, DrawsOnlyTheCurrentStateWhileVisible) {
   FullBitmapAnimation red("red", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 1, 1.0, -1);
   FullBitmapAnimation blue("blue", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 1, 1.0, -1);
   BITMAP* red_bmp = create_bitmap_ex(32, 4, 4);
   BITMAP* blue_bmp = create_bitmap_ex(32, 4, 4);
   clear_to_color(red_bmp, makecol32(255, 0, 0));
   clear_to_color(blue_bmp, makecol32(0, 0, 255));
   red.SetAllBitmaps(red_bmp, true);
   blue.SetAllBitmaps(blue_bmp, true);
   red.SetAllPositions(4, 4);
   blue.SetAllPositions(4, 4);
   // Measured, so that the areas the state takes hold the frames.
   red.CalcDimensions();
   blue.CalcDimensions();
   state->AddAnimation("red", &red);
   state->AddAnimation("blue", &blue);
   BITMAP* canvas = create_bitmap_ex(32, 8, 8);
   clear_to_color(canvas, 0);
   state->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(getpixel(canvas, 4, 4), 0);
   state->SetState("blue");
   state->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(getpixel(canvas, 4, 4), makecol32(0, 0, 255));
   state->SetState("red");
   state->SetVisibilityState(false);
   state->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(getpixel(canvas, 4, 4), makecol32(0, 0, 255));
   state->SetVisibilityState(true);
   state->DisplayOn(canvas, 2, 0);
   EXPECT_EQ(getpixel(canvas, 6, 4), makecol32(255, 0, 0));
   destroy_bitmap(canvas);
   state.reset();  // before the animations on this stack go
}

// The mode-change steps: the container is told the new depth and the program
// packs its colours again. A text animation held in a state animation is
// reached only through it, since it is never a member of the container; if
// its text bitmap kept the old depth it would be drawn as a box of the clear
// colour. The current state whose entry was replaced is still drawn, so it
// must be reached too.
TEST_F(StateAnimationTest, AContainersDepthChangeReachesEveryHeldAnimation) {
   for (const ContainerDepthChange& change : ContainerDepthChanges()) {
      SCOPED_TRACE(Describe(change));
      set_color_depth(32);
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 120, 80), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      TextAnimation wide("wide", "Wide", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1);
      TextAnimation narrow("narrow", "N", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1);
      TextAnimation old("old", "Old", font, false, TEXT_GRADIENT_NONE, ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1);
      wide.SetAllRotations(90);
      wide.SetAnimationPos(60, 40);
      StateAnimation holder("holder");
      holder.AddAnimation("wide", &wide);
      holder.AddAnimation("again", &wide);
      holder.AddAnimation("narrow", &narrow);
      holder.AddAnimation("old", &old);
      holder.SetState("old");
      holder.AddAnimation("old", nullptr);
      gui << holder;

      // 8 bits go through a palette.
      const DefaultPalette palette;
      ApplyDepthChange(gui, change);
      for (TextAnimation* held : {&wide, &narrow, &old}) {
         ASSERT_NE(held->text_bh.bmp, nullptr) << held->name;
         EXPECT_EQ(bitmap_color_depth(held->text_bh.bmp), change.depth) << held->name;
      }

      wide.SetAllColor1(makecol(255, 255, 255));
      holder.SetState("wide");
      ExpectWhiteTextAlone(change.depth, [&](BITMAP* target) { holder.DisplayOn(target, 0, 0); });
      gui.RemoveWidget(&holder);
   }
   set_color_depth(32);
}

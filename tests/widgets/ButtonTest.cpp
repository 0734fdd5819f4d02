/*
 * Tests ButtonBase and Button by driving them frame by frame with synthetic input and checking two
 * results: the value that CheckInputs or Update returns, and the messages the button sends to its
 * parent on TOPIC_BUTTON_WIDGET. Each test builds a button and passes it to Adopt, so that the
 * fixture's sink records what it sends. Each frame first sets the key or mouse state with KeyFrame
 * or MouseFrame, then calls the button. Sent drains the record, so each check sees only what was
 * sent since the call before it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/Input.h"
#include "core/input/InputGroup.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/ButtonBase.h"

namespace {

// One frame at 60 a second, about 0.0167 s. It is the time step given to Update wherever a test
// mimics a container's frame.
const double FRAME = 1.0 / 60.0;

// The parent records what a button sends.
class ButtonTest : public MessageSinkTest {
protected:
   // Messages on TOPIC_BUTTON_WIDGET since the last call.
   std::vector<int> Sent() { return TakeSent(TOPIC_BUTTON_WIDGET); }
};

using synthetic::KeyFrame;
using synthetic::MouseFrame;

// A single press of mouse button 0, wrapped as a group. Because it is a mouse condition, it counts
// only over the button's area, as the pointer test below shows.
InputGroup LeftPress() {
   return InputGroup(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

}  // namespace

// The 1x1 area at the origin is far from (500, 500), so the Esc condition fires wherever the
// pointer is. ButtonBase returns DIALOG_OKAY on TOPIC_DIALOG and reports the click separately, to
// the parent.
TEST_F(ButtonTest, HotKeyFiresOnceInThePressFrameWhereverTheMouseIs) {
   ButtonBase quit("quitbtn", KeyPress(KEY_ESC), Rectangle(0, 0, 1, 1), 0);
   Adopt(quit);
   MouseFrame(500, 500, 0);
   KeyFrame(KEY_ESC, true);
   EXPECT_EQ(quit.CheckInputs(500, 500), WidgetMsg(&quit, TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_EQ(Sent(), std::vector<int>{BUTTON_CLICKED});
   // Esc is still down in this frame, so it is no new press: the condition fires only on the press
   // edge, and nothing more is sent.
   KeyFrame(KEY_ESC, true);
   quit.CheckInputs(500, 500);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(ButtonTest, PointerConditionFiresOnlyOverTheArea) {
   struct Case {
      int x, y;
      bool fires;
   };
   // Rectangle(10, 20, 10, 10) covers x 10..19 and y 20..29. So (19, 29) is inside, while (20,
   // 25), (15, 30) and (9, 20) are just outside: the right and bottom edges are exclusive.
   const std::vector<Case> cases = {{10, 20, true}, {19, 29, true}, {15, 25, true},
                                    {9, 20, false}, {20, 25, false}, {15, 30, false}};
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
      // Each case starts from a fresh button, so no case begins with a press left over from the
      // one before.
      ButtonBase b("b", LeftPress(), Rectangle(10, 20, 10, 10), 0);
      Adopt(b);
      EXPECT_TRUE(b.pointer_input);
      // A frame with the button up comes first, so that the next frame is a press edge rather than
      // a button already down.
      MouseFrame(c.x, c.y, 0);
      MouseFrame(c.x, c.y, 1);
      b.CheckInputs(c.x, c.y);
      EXPECT_EQ(Sent().size(), c.fires ? 1u : 0u);
   }
}

// An or-group with any mouse branch makes the whole condition pointer input. So even its key
// branch fires only over the area: A pressed at (50, 50) sends nothing, while a fresh A at (5, 5),
// inside 10x10, sends one click.
TEST_F(ButtonTest, KeyOrMousePressCountsAsPointerInput) {
   ButtonBase b("b", Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_A) || Input(INPUT_MOUSE, INPUT_PRESS, 0),
                Rectangle(0, 0, 10, 10), 0);
   Adopt(b);
   ASSERT_TRUE(b.pointer_input);
   KeyFrame(KEY_A, true);
   b.CheckInputs(50, 50);
   EXPECT_TRUE(Sent().empty());
   // A is let go first, so that the next frame is a new press.
   KeyFrame(KEY_A, false);
   KeyFrame(KEY_A, true);
   b.CheckInputs(5, 5);
   EXPECT_EQ(Sent().size(), 1u);
}

// A button built from a name alone has no condition. Enter and a left press in the same frame
// leave it returning DIALOG_OKAY, and it sends nothing.
TEST_F(ButtonTest, NameOnlyButtonsNeverFire) {
   ButtonBase base("base");
   Adopt(base);
   KeyFrame(KEY_ENTER, true);
   MouseFrame(0, 0, 1);
   EXPECT_EQ(base.CheckInputs(0, 0).msgs, DIALOG_OKAY);
   EXPECT_TRUE(Sent().empty());
}

// DisplayOn adds the offset to the area. Area (5, 6, 10, 4) drawn at (100, 200) lands on x
// 105..114 and y 206..209. The bitmap is cleared to 0, so any pixel left unpainted reads 0.
TEST_F(ButtonTest, BaseOutlineIsDrawnAtTheOffsetInHighlightColour) {
   BITMAP* bmp = create_bitmap_ex(32, 300, 300);
   clear_to_color(bmp, 0);
   ButtonBase b("b", KeyPress(KEY_A), Rectangle(5, 6, 10, 4), 0);
   b.DisplayOn(bmp, 100, 200);
   const int c = b.wc[4].color;
   // Three corners of the outline take the outline colour. (110, 207) lies inside and stays 0, so
   // only the border is drawn. (115, 209) is one pixel past the right edge and also stays 0.
   EXPECT_EQ(getpixel(bmp, 105, 206), c);
   EXPECT_EQ(getpixel(bmp, 114, 209), c);
   EXPECT_EQ(getpixel(bmp, 114, 206), c);
   EXPECT_EQ(getpixel(bmp, 110, 207), 0);
   EXPECT_EQ(getpixel(bmp, 115, 209), 0);
   destroy_bitmap(bmp);
}

// Frame script of a spring button pressed with the mouse: press, hold two
// frames, release, then spring back after 0.25 s.
TEST_F(ButtonTest, SpringButtonClickHoldReleaseAndSpringBack) {
   // The same script is run twice, because ALLOW_CLOSE changes only the returned value:
   // DIALOG_CLOSE is ORed onto the usual click result.
   for (bool allow_close : {false, true}) {
      SCOPED_TRACE(allow_close ? "with ALLOW_CLOSE" : "without ALLOW_CLOSE");
      Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "Go", KeyPress(0), Rectangle(0, 0, 40, 20),
               DEFAULT_WIDGET_FLAGS | (allow_close ? static_cast<unsigned int>(ALLOW_CLOSE) : 0u));
      Adopt(b);
      MouseFrame(10, 10, 0);
      MouseFrame(10, 10, 1);
      const int expected = 0x1A | (allow_close ? DIALOG_CLOSE : 0);
      EXPECT_EQ(b.CheckInputs(10, 10).msgs, expected);
      EXPECT_FALSE(b.up);
      EXPECT_EQ(Sent(), std::vector<int>{BUTTON_CLICKED});
      // Two held frames. In each, Update and CheckInputs both return DIALOG_OKAY, and CheckInputs
      // sends one BUTTON_HELD.
      for (int i = 0; i < 2; ++i) {
         MouseFrame(10, 10, 1);
         EXPECT_EQ(b.Update(FRAME).msgs, DIALOG_OKAY);
         EXPECT_EQ(b.CheckInputs(10, 10).msgs, DIALOG_OKAY);
         EXPECT_EQ(Sent(), std::vector<int>{BUTTON_HELD});
      }
      MouseFrame(10, 10, 0);
      b.CheckInputs(10, 10);
      EXPECT_EQ(Sent(), std::vector<int>{BUTTON_RELEASED});
      // After the release the button stays down, because it now springs back on a countdown.
      EXPECT_FALSE(b.up);
      // 0.125 + 0.0625 = 0.1875 s is short of 0.25, so the button is still down. The next 0.0625 s
      // reaches 0.25 exactly, and the button comes up and asks for a redraw. The two Update(FRAME)
      // calls made while held did not shorten this, so the countdown runs only after the release.
      EXPECT_EQ(b.Update(0.125).msgs, DIALOG_OKAY);
      EXPECT_EQ(b.Update(0.0625).msgs, DIALOG_OKAY);
      EXPECT_FALSE(b.up);
      EXPECT_EQ(b.Update(0.0625).msgs, DIALOG_REDRAW_ME);
      EXPECT_TRUE(b.up);
      // Once up, spring_time_left is back at the full 0.25 s, ready for the next click.
      EXPECT_DOUBLE_EQ(b.spring_time_left, 0.25);
   }
}

TEST_F(ButtonTest, ToggleButtonFlipsOnEveryPressAndIsNeverHeld) {
   Button b("b", RECTANGLE_BTN, TOGGLE_BTN, font, "T", KeyPress(0), Rectangle(0, 0, 40, 20),
            DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   // A toggle flips on each press: the first press takes it down (up false), and the second brings
   // it up.
   for (int press = 0; press < 2; ++press) {
      MouseFrame(5, 5, 1);
      EXPECT_EQ(b.CheckInputs(5, 5).msgs, 0x1A);
      EXPECT_EQ(b.up, press == 1);
      EXPECT_FALSE(b.IsHeld());
      // Holding the mouse in the next frame returns DIALOG_OKAY. Since only BUTTON_TOGGLED is sent
      // from press to release, the hold and the release of a toggle send nothing.
      MouseFrame(5, 5, 1);
      EXPECT_EQ(b.CheckInputs(5, 5).msgs, DIALOG_OKAY);
      MouseFrame(5, 5, 0);
      b.CheckInputs(5, 5);
      EXPECT_EQ(Sent(), std::vector<int>{BUTTON_TOGGLED});
   }
}

TEST_F(ButtonTest, DisabledButtonReportsDisabledAndSendsNothing) {
   // The flags leave out ENABLED. So even with its hot key A pressed, CheckInputs and Update both
   // return DIALOG_DISABLED, and nothing is sent.
   Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "", KeyPress(KEY_A), Rectangle(0, 0, 40, 20),
            VISIBLE | MOVEABLE | RESIZEABLE);
   Adopt(b);
   KeyFrame(KEY_A, true);
   EXPECT_EQ(b.CheckInputs(5, 5).msgs, DIALOG_DISABLED);
   EXPECT_EQ(b.Update(FRAME).msgs, DIALOG_DISABLED);
   EXPECT_TRUE(Sent().empty());
}

// One probe of a shape: the shape, its area, the point pressed, and whether that press activates
// the button.
struct ShapeCase {
   const char* what;
   int shape;
   Rectangle area;
   int px, py;
   bool activates;
};

TEST_F(ButtonTest, PressesCountOnlyInsideTheShape) {
   // In the 20x10 circle the centre (10, 5) counts and the corner (0, 0) does not. In the 40x20
   // ellipse the right rim (39, 10) counts, but (38, 1) near the corner does not. A rectangle
   // takes its last pixel (39, 19) but not (40, 19). The rounded shape still takes (0, 0).
   const std::vector<ShapeCase> cases = {
      {"circle centre", CIRCLE_BTN, Rectangle(0, 0, 20, 10), 10, 5, true},
      {"circle corner", CIRCLE_BTN, Rectangle(0, 0, 20, 10), 0, 0, false},
      {"ellipse right rim", ELLIPSE_BTN, Rectangle(0, 0, 40, 20), 39, 10, true},
      {"ellipse corner", ELLIPSE_BTN, Rectangle(0, 0, 40, 20), 38, 1, false},
      {"rectangle corner", RECTANGLE_BTN, Rectangle(0, 0, 40, 20), 39, 19, true},
      {"rounded corner", ROUNDED_BTN, Rectangle(0, 0, 40, 20), 0, 0, true},
      {"outside the area", RECTANGLE_BTN, Rectangle(0, 0, 40, 20), 40, 19, false},
   };
   for (const ShapeCase& c : cases) {
      SCOPED_TRACE(c.what);
      Button b("b", c.shape, SPRING_BTN, font, "", KeyPress(0), c.area, DEFAULT_WIDGET_FLAGS);
      Adopt(b);
      MouseFrame(c.px, c.py, 0);
      MouseFrame(c.px, c.py, 1);
      // A miss is expected to return 0 and to send nothing.
      EXPECT_EQ(b.CheckInputs(c.px, c.py).msgs, c.activates ? 0x1A : 0);
      EXPECT_EQ(Sent().size(), c.activates ? 1u : 0u);
   }
}

TEST_F(ButtonTest, RadiiFollowShapeSizeAndRounding) {
   Button circle("c", CIRCLE_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(0, 0, 20, 10),
                 DEFAULT_WIDGET_FLAGS);
   // Each expected radius is half a side under integer division: 10/2 = 5 for the circle in 20x10,
   // and 41/2 = 20 and 21/2 = 10 for the ellipse.
   EXPECT_EQ(circle.radius, 5);
   Button rounded("r", ROUNDED_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(0, 0, 30, 50),
                  DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(rounded.radius, 12);
   // The rounding changes the radius of a rounded button: at 0.5 the 30x50 button gets 7.
   rounded.SetRoundingPercent(0.5);
   EXPECT_EQ(rounded.radius, 7);
   // A rounding of 3.0 is clamped to 1.0. SetArea with the same 30x50 size then recomputes the
   // radius, which gives 12 again.
   rounded.SetRoundingPercent(3.0);
   EXPECT_DOUBLE_EQ(rounded.rounding, 1.0);
   rounded.SetArea(0, 0, 30, 50);
   EXPECT_EQ(rounded.radius, 12);
   Button ellipse("e", ELLIPSE_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(0, 0, 41, 21),
                  DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(ellipse.radius, 20);
   EXPECT_EQ(ellipse.radius_y, 10);
}

// Without the focus, Enter returns 0 and sends nothing, even though the button is enabled and
// visible.
TEST_F(ButtonTest, EnterActivatesOnlyAFocusedButton) {
   Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(0, 0, 40, 20),
            DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   KeyFrame(KEY_ENTER, true);
   EXPECT_EQ(b.CheckInputs(500, 500).msgs, 0);
   // Enter is let go before the focus is given, so that the next frame is a new press.
   KeyFrame(KEY_ENTER, false);
   b.SetFocusState(true);
   KeyFrame(KEY_ENTER, true);
   // A focused Enter activates the button and sets held_by_keys. No frame checks it while held, so
   // the release follows the click with no BUTTON_HELD in between.
   EXPECT_EQ(b.CheckInputs(500, 500).msgs, 0x1A);
   EXPECT_TRUE(b.held_by_keys);
   KeyFrame(KEY_ENTER, false);
   b.CheckInputs(500, 500);
   EXPECT_EQ(Sent(), (std::vector<int>{BUTTON_CLICKED, BUTTON_RELEASED}));
}

// A mouse hold is started first. Enter going down and up while the hold lasts returns DIALOG_OKAY
// and neither activates nor releases the button. Each mouse frame sends a BUTTON_HELD, and
// held_by_mouse stays set.
TEST_F(ButtonTest, EnterNeitherActivatesNorReleasesAMouseHold) {
   Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(0, 0, 40, 20),
            DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   b.SetFocusState(true);
   MouseFrame(5, 5, 1);
   b.CheckInputs(5, 5);
   synthetic::SetKey(KEY_ENTER, true);
   MouseFrame(5, 5, 1);
   EXPECT_EQ(b.CheckInputs(5, 5).msgs, DIALOG_OKAY);
   synthetic::SetKey(KEY_ENTER, false);
   MouseFrame(5, 5, 1);
   b.CheckInputs(5, 5);
   EXPECT_EQ(Sent(), (std::vector<int>{BUTTON_CLICKED, BUTTON_HELD, BUTTON_HELD}));
   EXPECT_TRUE(b.held_by_mouse);
}

// Nobody sees a hidden button to click it or to know it has the focus: only
// its input condition (a hot key) fires it.
TEST_F(ButtonTest, AHiddenButtonAnswersItsHotKeyAlone) {
   struct Case {
      const char* what;
      // When key is false, the case presses the left mouse button inside the area instead, and
      // code is unused.
      bool key;  // a key frame, else a mouse frame
      int code;
      bool fires;
   };
   const std::vector<Case> cases = {
      {"its hot key", true, KEY_S, true},
      {"Enter while focused", true, KEY_ENTER, false},
      {"Space while focused", true, KEY_SPACE, false},
      {"a left press on it", false, 0, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The flags leave out VISIBLE, so the button is hidden while still enabled and focused.
      Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "", KeyPress(KEY_S), Rectangle(0, 0, 40, 20),
               ENABLED | MOVEABLE | RESIZEABLE);
      Adopt(b);
      b.SetFocusState(true);
      if (c.key) {
         KeyFrame(c.code, true);
      } else {
         MouseFrame(5, 5, 1);
      }
      // Only S returns the activation value. Enter, Space and a left press inside the area all
      // return DIALOG_OKAY.
      EXPECT_EQ(b.CheckInputs(5, 5).msgs, c.fires ? 0x1A : DIALOG_OKAY);
      EXPECT_EQ(Sent().size(), c.fires ? 1u : 0u);
      // The input is let go and the record drained, so that release messages cannot leak into the
      // next case's count.
      if (c.key) {
         KeyFrame(c.code, false);
      } else {
         MouseFrame(5, 5, 0);
      }
      b.CheckInputs(5, 5);
      Sent();
   }
}

// A button that hides itself, or is disabled, in answer to its own click
// sees no release: it lets go at once, comes up, and once it is back holds
// nothing, whatever the mouse did meanwhile.
TEST_F(ButtonTest, HidingOrDisablingAHeldButtonLetsItGo) {
   struct Case {
      const char* what;
      // leave takes the button away and come_back brings it back. Lambdas that capture nothing
      // convert to these plain function pointers.
      void (*leave)(Button&);
      void (*come_back)(Button&);
   };
   const std::vector<Case> cases = {
      {"HideWidget", [](Button& b) { b.HideWidget(); }, [](Button& b) { b.ShowWidget(); }},
      {"disabled", [](Button& b) { b.SetEnabledState(false); }, [](Button& b) { b.SetEnabledState(true); }},
      {"made invisible", [](Button& b) { b.SetVisibilityState(false); },
       [](Button& b) { b.SetVisibilityState(true); }},
   };
   for (const Case& c : cases) {
      // Each way of taking the button away is tried on a hold by the mouse and on a hold by a
      // focused Enter.
      for (bool by_keys : {false, true}) {
         SCOPED_TRACE(std::string(c.what) + (by_keys ? ", held by Enter" : ", held by the mouse"));
         Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "Go", KeyPress(0), Rectangle(0, 0, 40, 20),
                  DEFAULT_WIDGET_FLAGS);
         Adopt(b);
         b.SetFocusState(true);
         if (by_keys) {
            KeyFrame(KEY_ENTER, true);
         } else {
            MouseFrame(10, 10, 1);
         }
         b.CheckInputs(10, 10);
         ASSERT_TRUE(b.IsHeld());
         ASSERT_EQ(Sent(), std::vector<int>{BUTTON_CLICKED});
         // Taking the button away ends the hold at once, with no frame run. It is no longer held,
         // it is up, and it sends BUTTON_RELEASED immediately.
         c.leave(b);
         EXPECT_FALSE(b.IsHeld());
         EXPECT_TRUE(b.up);
         EXPECT_EQ(Sent(), std::vector<int>{BUTTON_RELEASED});
         // Let go while it is away; a second later it is back.
         KeyFrame(KEY_ENTER, false);
         MouseFrame(10, 10, 0);
         // Sixty Update calls of FRAME are one second away, with the input already let go.
         for (int i = 0; i < 60; ++i) {
            synthetic::Step(FRAME);
            b.Update(FRAME);
         }
         c.come_back(b);
         // For three frames after it comes back, the button returns DIALOG_OKAY, sends nothing and
         // stays up: the release it already reported is not reported again.
         for (int i = 0; i < 3; ++i) {
            synthetic::Step(FRAME);
            b.Update(FRAME);
            EXPECT_EQ(b.CheckInputs(10, 10).msgs, DIALOG_OKAY);
         }
         EXPECT_TRUE(Sent().empty());
         EXPECT_TRUE(b.up);
      }
   }
}

// Enter and Space press a button only while it has the focus; the program
// giving the focus away takes that press with it: the button comes up and
// reports the release once, and the key's later release, which belongs to
// the new holder of the focus, reports nothing. A press of the mouse needs
// no focus and lasts until the mouse lets go.
TEST_F(ButtonTest, TheFocusGivenAwayTakesTheHoldOfItsKeysOnly) {
   struct Case {
      const char* what;
      // A key of 0 means a mouse hold. via_flags clears HASFOCUS through SetFlagStates instead of
      // SetFocusState, and both paths must end a key hold in the same way.
      int key;  // 0 for the mouse
      bool via_flags;
   };
   const Case cases[] = {
      {"held by Enter", KEY_ENTER, false},
      {"held by Space", KEY_SPACE, false},
      {"held by Enter, focus cleared through the flags", KEY_ENTER, true},
      {"held by the mouse", 0, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "Go", KeyPress(0), Rectangle(0, 0, 40, 20),
               DEFAULT_WIDGET_FLAGS);
      Adopt(b);
      b.SetFocusState(true);
      if (c.key) {
         KeyFrame(c.key, true);
      } else {
         MouseFrame(10, 10, 1);
      }
      b.CheckInputs(10, 10);
      ASSERT_TRUE(b.IsHeld());
      ASSERT_EQ(Sent(), std::vector<int>{BUTTON_CLICKED});
      if (c.via_flags) {
         b.SetFlagStates(HASFOCUS, false);
      } else {
         b.SetFocusState(false);
      }
      // A hold by a key is dropped with the focus. The button comes up and sends BUTTON_RELEASED
      // once, then the key's own later release returns DIALOG_OKAY and sends nothing.
      if (c.key) {
         EXPECT_FALSE(b.IsHeld());
         EXPECT_TRUE(b.up);
         EXPECT_EQ(Sent(), std::vector<int>{BUTTON_RELEASED});
         KeyFrame(c.key, false);
         EXPECT_EQ(b.CheckInputs(10, 10).msgs, DIALOG_OKAY);
         EXPECT_TRUE(Sent().empty());
      } else {
         // A mouse hold survives the loss of focus. It goes on sending BUTTON_HELD and is released
         // only by the mouse.
         EXPECT_TRUE(b.IsHeld());
         EXPECT_FALSE(b.up);
         MouseFrame(10, 10, 1);
         b.CheckInputs(10, 10);
         EXPECT_EQ(Sent(), std::vector<int>{BUTTON_HELD});
         MouseFrame(10, 10, 0);
         b.CheckInputs(10, 10);
         EXPECT_EQ(Sent(), std::vector<int>{BUTTON_RELEASED});
      }
   }
}

TEST_F(ButtonTest, HotKeyHoldEndsWithTheReleaseOfItsKey) {
   // The condition needs an S press while Ctrl is held. Ctrl goes down a frame earlier, so it is
   // already held when S is pressed.
   Button save("savebtn", RECTANGLE_BTN, SPRING_BTN, font, "",
               Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_S) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL),
               Rectangle(0, 0, 1, 1), ENABLED | MOVEABLE | RESIZEABLE);
   Adopt(save);
   KeyFrame(KEY_LCONTROL, true);
   KeyFrame(KEY_S, true);
   EXPECT_EQ(save.CheckInputs(300, 300).msgs, 0x1A);
   KeyFrame(KEY_S, true);
   save.CheckInputs(300, 300);
   // The hold ends with the release of S, even though Ctrl stays down. The frames give click,
   // held, released in that order.
   KeyFrame(KEY_S, false);
   save.CheckInputs(300, 300);
   EXPECT_EQ(Sent(), (std::vector<int>{BUTTON_CLICKED, BUTTON_HELD, BUTTON_RELEASED}));
}

TEST_F(ButtonTest, GroupWithoutAPressStaysHeld) {
   // This condition has only a held key and no press.
   Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "", InputGroup(Input(INPUT_KEYBOARD, INPUT_HELD, KEY_B)),
            Rectangle(0, 0, 10, 10), DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   // B is down for two frames, so the check runs while B is held, and the button clicks.
   KeyFrame(KEY_B, true);
   KeyFrame(KEY_B, true);
   b.CheckInputs(0, 0);
   // B is up in every one of these frames, and each Update passes a whole second. Still, each
   // frame sends BUTTON_HELD and the button never comes up, because nothing in this condition ends
   // the hold.
   for (int i = 0; i < 3; ++i) {
      KeyFrame(KEY_B, false);
      b.Update(1.0);
      b.CheckInputs(0, 0);
   }
   EXPECT_EQ(Sent(), (std::vector<int>{BUTTON_CLICKED, BUTTON_HELD, BUTTON_HELD, BUTTON_HELD}));
   EXPECT_FALSE(b.up);
}

TEST_F(ButtonTest, PressingAgainWhileSpringingBackHoldsWithoutANewClick) {
   Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(0, 0, 40, 20),
            DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   MouseFrame(5, 5, 1);
   b.CheckInputs(5, 5);
   MouseFrame(5, 5, 0);
   b.CheckInputs(5, 5);
   // 0.1 s of the 0.25 s spring time passes. A press in the middle of it returns the activation
   // value, but sends no second BUTTON_CLICKED.
   b.Update(0.1);
   MouseFrame(5, 5, 1);
   EXPECT_EQ(b.CheckInputs(5, 5).msgs, 0x1A);
   EXPECT_EQ(Sent(), (std::vector<int>{BUTTON_CLICKED, BUTTON_RELEASED}));
   // The countdown stops where it was: 0.25 − 0.1 = 0.15 s left.
   EXPECT_NEAR(b.spring_time_left, 0.15, 1e-9);
}

// The program sets a new spring time while the button springs back, or
// while it is held again during that (the countdown stopped): the button
// comes up when the old countdown ends, and the new time counts from the
// next click on, whether longer or zero.
TEST_F(ButtonTest, NewSpringTimeSetWhileSpringingBackCountsFromTheNextClick) {
   struct Case {
      const char* what;
      double spring;
      bool pressed_again;
   };
   const std::vector<Case> cases = {{"longer, springing back", 1.0, false},
                                    {"zero, springing back", 0.0, false},
                                    {"longer, held again", 1.0, true},
                                    {"zero, held again", 0.0, true}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(0, 0, 40, 20),
               DEFAULT_WIDGET_FLAGS);
      Adopt(b);
      // One mouse frame at (5, 5) with the given buttons, followed by the button's input check.
      const auto mouse = [&b](int buttons) {
         MouseFrame(5, 5, buttons);
         b.CheckInputs(5, 5);
      };
      // Up, press, release: this starts the 0.25 s spring-back, and half of it, 0.125 s, then
      // passes.
      mouse(0);
      mouse(1);
      mouse(0);
      ASSERT_EQ(b.Update(0.125).msgs, DIALOG_OKAY);
      if (c.pressed_again) {
         mouse(1);
         ASSERT_TRUE(b.IsHeld());
      }
      // The new duration is stored at once, but the running countdown keeps its 0.125 s left.
      b.SetSpringDuration(c.spring);
      EXPECT_DOUBLE_EQ(b.spring_duration, c.spring);
      EXPECT_DOUBLE_EQ(b.spring_time_left, 0.125);
      if (c.pressed_again) {
         mouse(0);
      }
      // Two steps of 0.0625 s use up the old 0.125 s. The button comes up, whatever the new time
      // is.
      EXPECT_EQ(b.Update(0.0625).msgs, DIALOG_OKAY);
      EXPECT_FALSE(b.up);
      EXPECT_EQ(b.Update(0.0625).msgs, DIALOG_REDRAW_ME);
      EXPECT_TRUE(b.up);
      // The next click springs back on the new time: a zero time in the
      // first frame.
      mouse(1);
      mouse(0);
      if (c.spring > 0) {
         EXPECT_EQ(b.Update(c.spring / 2).msgs, DIALOG_OKAY);
         EXPECT_FALSE(b.up);
      }
      EXPECT_EQ(b.Update(c.spring > 0 ? c.spring / 2 : FRAME).msgs, DIALOG_REDRAW_ME);
      EXPECT_TRUE(b.up);
   }
}

TEST_F(ButtonTest, LabelAmpersandUnderlinesTheNextLetter) {
   BITMAP* plain = create_bitmap_ex(32, 80, 30);
   BITMAP* marked = create_bitmap_ex(32, 80, 30);
   clear_to_color(plain, 0);
   clear_to_color(marked, 0);
   Button a("a", RECTANGLE_BTN, SPRING_BTN, font, "Save", KeyPress(0), Rectangle(0, 0, 80, 30),
            DEFAULT_WIDGET_FLAGS);
   Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "&Save", KeyPress(0), Rectangle(0, 0, 80, 30),
            DEFAULT_WIDGET_FLAGS);
   // Both buttons have the same size and font and are drawn at the same place. The only difference
   // is the ampersand.
   a.DisplayOn(plain, 0, 0);
   b.DisplayOn(marked, 0, 0);
   int differing = 0;
   for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 80; ++x) {
         if (getpixel(plain, x, y) != getpixel(marked, x, y)) {
            ++differing;
         }
      }
   }
   // Same glyphs at the same place; only the underline of the S differs.
   EXPECT_GT(differing, 0);
   // Between 1 and 8 differing pixels means the ampersand is not drawn and does not shift the
   // glyphs. Only a short underline is added.
   EXPECT_LE(differing, 8);
   // The button keeps the font it was given.
   EXPECT_EQ(font, a.font);
   destroy_bitmap(plain);
   destroy_bitmap(marked);
}

TEST_F(ButtonTest, ButtonsPlaceRedrawAndTakeFocusAsAnyWidget) {
   // Both buttons are MOVEABLE but not RESIZEABLE. Driving them through WidgetBase checks that the
   // base calls reach each type.
   ButtonBase base("base", KeyPress(KEY_A), Rectangle(1, 2, 20, 10), ENABLED | VISIBLE | MOVEABLE);
   Button button("button", ROUNDED_BTN, SPRING_BTN, font, "", KeyPress(0), Rectangle(1, 2, 20, 10),
                 ENABLED | VISIBLE | MOVEABLE);
   for (ButtonBase* b : {&base, static_cast<ButtonBase*>(&button)}) {
      SCOPED_TRACE(b->name);
      Adopt(*b);
      WidgetBase* w = b;
      EXPECT_TRUE(w->AcceptsFocus());
      // Moveable but not resizeable: moves keep the size.
      w->SetArea(5, 6, 70, 80);
      EXPECT_EQ(b->area.x, 5);
      EXPECT_EQ(b->area.w, 20);
      w->SetArea(Rectangle(7, 8, 70, 80));
      EXPECT_EQ(b->area.y, 8);
      // SetDrawDimensions likewise leaves h at 10, while SetDrawPos(0, 0) moves the button.
      w->SetDrawDimensions(70, 80);
      EXPECT_EQ(b->area.h, 10);
      w->SetDrawPos(0, 0);
      EXPECT_EQ(b->area.x, 0);
      // A plain redraw: the background stays.
      w->ClearRedrawFlag();
      sink->redraw_requests = 0;
      w->SetRedrawFlag();
      EXPECT_TRUE(b->flags & NEEDS_REDRAW);
      EXPECT_FALSE(b->flags & NEEDS_BG_REDRAW);
      EXPECT_EQ(sink->redraw_requests, 1);
   }
}

TEST_F(ButtonTest, ButtonsTearDownThroughTheWidgetBase) {
   // Nested groups: the condition's sub-groups and inputs are freed too.
   InputGroup nested = (Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_A) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_B)) ||
                       Input(INPUT_MOUSE, INPUT_PRESS, 0);
   // The buttons are deleted through WidgetBase*, which is defined only when WidgetBase has a
   // virtual destructor. The long label makes the string own heap memory, and one button is built
   // from a name alone.
   std::vector<WidgetBase*> widgets = {
      new ButtonBase("base", nested, Rectangle(0, 0, 10, 10), DEFAULT_WIDGET_FLAGS),
      new Button("button", CIRCLE_BTN, TOGGLE_BTN, font, "label text that is long enough to be on the heap",
                 nested, Rectangle(0, 0, 10, 10), DEFAULT_WIDGET_FLAGS),
      new Button("named")};
   for (WidgetBase* w : widgets) {
      delete w;
   }
}

// A button meant to be clicked quickly, again and again: with no spring time
// it is up again in the first frame after each release, so every click of a
// run one frame apart sends BUTTON_CLICKED, from the first press of a new
// button on. With the default 0.25 s the clicks that come while it springs
// back send nothing.
TEST_F(ButtonTest, EveryQuickClickCountsOnlyWithoutASpringTime) {
   struct Case {
      double spring;
      // One entry per click round. The 0.25 s entry clicks only in round one: each round takes
      // 2/60 ≈ 0.033 s, so four rounds end near 0.133 s, before the spring-back ends. A press
      // during a spring-back holds without a new click.
      std::vector<int> clicked_in_round;  // 1 for each round that sends BUTTON_CLICKED
   };
   const std::vector<Case> cases = {{0.0, {1, 1, 1, 1}}, {0.25, {1, 0, 0, 0}}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.spring);
      Button b("b", RECTANGLE_BTN, SPRING_BTN, font, "+", KeyPress(0), Rectangle(0, 0, 40, 20),
               DEFAULT_WIDGET_FLAGS);
      // The spring time is set before the button is adopted or clicked, so the first click already
      // uses it.
      b.SetSpringDuration(c.spring);
      Adopt(b);
      // A frame with the mouse up comes first, so the first round begins with a press edge.
      MouseFrame(10, 10, 0);
      // Each round: a press frame and a release frame, with Update and
      // CheckInputs in each as a container's frame has them.
      for (size_t round = 0; round < c.clicked_in_round.size(); ++round) {
         SCOPED_TRACE(round);
         // Each frame calls Update before CheckInputs, as a container does.
         for (int buttons : {1, 0}) {
            MouseFrame(10, 10, buttons);
            b.Update(FRAME);
            b.CheckInputs(10, 10);
         }
         const std::vector<int> sent = Sent();
         // Only BUTTON_CLICKED is counted, because each round also sends a release and possibly
         // hold messages.
         const int clicks = static_cast<int>(std::count(sent.begin(), sent.end(), BUTTON_CLICKED));
         EXPECT_EQ(clicks, c.clicked_in_round[round]);
      }
   }
}

// What a program that builds a keyboard form relies on: hot keys beside a
// focused text field, a Tab typed in one frame with a character, the widgets
// that take the Tab focus and the keys (and those that take neither), the drop-down list's
// keys, a scroll bar given a new range, and where SetText and the number
// setters leave the caret.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/KeyBuffer.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/StateAnimation.h"
#include "views/TextAnimation.h"
#include "widgets/Button.h"
#include "widgets/Camera.h"
#include "widgets/RadioButton.h"
#include "widgets/RadioButtonItem.h"
#include "widgets/ScrollBar.h"
#include "widgets/Scroller.h"
#include "widgets/TextInput.h"
#include "widgets/WidgetHandler.h"

namespace {

class FormKeysTest : public HeadlessInputTest {
protected:
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> target{nullptr, &destroy_bitmap};
   std::unique_ptr<WidgetHandler> gui;
   // Members, destroyed before the container.
   std::vector<std::unique_ptr<WidgetBase>> members;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      keybuffer::Install();
      target.reset(create_bitmap_ex(32, 400, 300));
      gui.reset(new WidgetHandler("gui", target.get(), Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS));
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   void TearDown() override {
      members.clear();
      gui.reset();
      keybuffer::Clear();
      HeadlessInputTest::TearDown();
   }

   template <class W>
   W* Add(W* w) {
      members.emplace_back(w);
      *gui << *w;
      return w;
   }

   TextInput* AddField(const char* name, int y) {
      return Add(new TextInput(name, TEXT_INPUT, font, 10, 40, 10, y, DEFAULT_WIDGET_FLAGS));
   }

   // One frame as a program's loop runs it, the mouse away from everything.
   void Walk() {
      gui->Update(1.0 / 60.0);
      gui->CheckInputs(399, 299);
   }

   // A key typed by hand: down with its character in Allegro's buffer for a
   // frame, then up for a frame.
   void Tap(int code, int character = 0, std::initializer_list<int> held = {}) {
      if (held.size() > 0) {
         // A modifier goes down a frame or more before the key.
         synthetic::SetKeys(held, true);
         synthetic::Step();
         Walk();
      }
      keybuffer::Push(code, character);
      synthetic::KeyFrame(code, true);
      Walk();
      synthetic::KeyFrame(code, false);
      synthetic::SetKeys(held, false);
      Walk();
   }

   // Frames with nothing pressed, for seconds.
   void Idle(double seconds) {
      for (double t = 0; t < seconds; t += 1.0 / 60.0) {
         synthetic::Step();
         Walk();
      }
   }

   std::vector<WidgetMsg> Messages() {
      std::vector<WidgetMsg> out;
      while (gui->HasMessages()) out.push_back(gui->TakeNextMessage());
      return out;
   }

   int Count(const std::vector<WidgetMsg>& messages, const WidgetMsg& msg) {
      int n = 0;
      for (const WidgetMsg& m : messages) n += (m == msg) ? 1 : 0;
      return n;
   }
};

InputGroup CtrlE() {
   return Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_E) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL);
}

// A button given the hot key as its input condition fires from a focused
// field. A visible one takes the focus, and from then on the keys typed go
// to the button: letters reach no field, and Space fires it again. A hidden
// one answers its hot key alone and takes no focus: typing goes on in the
// field.
TEST_F(FormKeysTest, AButtonFiredByItsInputConditionTakesTheFocusFromTheField) {
   for (const bool visible : {true, false}) {
      SCOPED_TRACE(visible ? "visible button" : "hidden button");
      TearDown();
      SetUp();
      TextInput* field = AddField("field", 10);
      Button* hot = Add(new Button("hot", RECTANGLE_BTN, SPRING_BTN, font, "Go", CtrlE(), Rectangle(10, 40, 60, 20),
                                   visible ? DEFAULT_WIDGET_FLAGS : DEFAULT_WIDGET_FLAGS & ~VISIBLE));
      hot->SetSpringDuration(0);
      const WidgetMsg clicked(hot, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
      gui->GiveWidgetFocus(field, true);
      Tap(KEY_A, 'a');
      ASSERT_EQ(field->GetText(), "a");
      Messages();

      Tap(KEY_E, 5, {KEY_LCONTROL});
      EXPECT_EQ(Count(Messages(), clicked), 1);
      EXPECT_EQ(gui->GetFocusWidget(), visible ? static_cast<WidgetBase*>(hot) : field);
      EXPECT_EQ((field->flags & HASFOCUS) != 0, !visible);
      Idle(0.1);
      Tap(KEY_B, 'b');
      EXPECT_EQ(field->GetText(), visible ? "a" : "ab") << "the key after the hot key went astray";
      Tap(KEY_SPACE, ' ');
      EXPECT_EQ(Count(Messages(), clicked), visible ? 1 : 0) << "Space and the button's visibility disagree";
   }
}

// The same key tested in the program's loop: the field keeps the focus and
// its text, and typing goes on in it.
TEST_F(FormKeysTest, AHotKeyTestedInTheLoopLeavesTheFieldItsFocusAndText) {
   TextInput* field = AddField("field", 10);
   gui->GiveWidgetFocus(field, true);
   Tap(KEY_A, 'a');
   const InputGroup hot = CtrlE();
   int fired = 0;
   synthetic::KeyFrame(KEY_LCONTROL, true);
   Walk();
   keybuffer::Push(KEY_E, 5);  // Ctrl+E's character
   synthetic::KeyFrame(KEY_E, true);
   fired += hot ? 1 : 0;
   Walk();
   synthetic::KeyFrame(KEY_E, false);
   synthetic::SetKey(KEY_LCONTROL, false);
   fired += hot ? 1 : 0;
   Walk();
   EXPECT_EQ(fired, 1);
   EXPECT_EQ(gui->GetFocusWidget(), field);
   Tap(KEY_B, 'b');
   EXPECT_EQ(field->GetText(), "ab");
}

// Both keys in one frame: the field uses the character, and the walk ends
// there, so the Tab moves nothing. A Tab a frame later does.
TEST_F(FormKeysTest, ATabInTheSameFrameAsACharacterIsNoFocusMove) {
   TextInput* first = AddField("first", 10);
   TextInput* second = AddField("second", 40);
   gui->GiveWidgetFocus(first, true);
   keybuffer::Push(KEY_A, 'a');
   keybuffer::Push(KEY_TAB, '\t');
   synthetic::KeyFrame(KEY_TAB, true);
   Walk();
   synthetic::KeyFrame(KEY_TAB, false);
   Walk();
   EXPECT_EQ(first->GetText(), "a");
   EXPECT_EQ(gui->GetFocusWidget(), first);
   Tap(KEY_TAB, '\t');
   EXPECT_EQ(gui->GetFocusWidget(), second);
   EXPECT_EQ(first->GetText(), "a");
}

// Tab stops only at widgets that answer keys: the radio group and the scroll
// bars and scroller, which the arrows move. The camera and the animations
// take no keys, so Tab passes them by and they cannot be given the focus.
TEST_F(FormKeysTest, TabStopsOnlyAtWidgetsThatAnswerKeys) {
   BITMAP* picture = create_bitmap_ex(32, 100, 400);
   ASSERT_NE(picture, nullptr);
   TextInput* field = AddField("field", 5);
   RadioButton* radio = Add(new RadioButton("radio", RADIO_COLUMN, Rectangle(10, 30, 80, 40), 4, DEFAULT_WIDGET_FLAGS));
   for (const char* name : {"one", "two"}) {
      radio->AddItem(
         new RadioButtonItem(name, RECTANGLE_BTN, font, name, 12, 12, 6, Rectangle(0, 0, 80, 16), DEFAULT_WIDGET_FLAGS),
         true);
   }
   Camera* camera = Add(new Camera("camera", SOLID, picture, Rectangle(0, 100, 100, 50), Rectangle(240, 30, 100, 50),
                                   DEFAULT_WIDGET_FLAGS));
   TextAnimation* loading = Add(new TextAnimation("loading", "Loading...", font, false, TEXT_GRADIENT_NONE,
                                                  ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1));
   loading->SetAllPositions(0, 0);
   loading->SetAnimationPos(100, 100);
   loading->CalcDimensions();
   StateAnimation* states = Add(new StateAnimation("states"));
   states->SetArea(100, 130, 60, 20);
   ScrollBar* vbar = Add(new ScrollBar("vbar", 100, 40, 10, 20, true, Rectangle(210, 30, 16, 100), DEFAULT_WIDGET_FLAGS));
   ScrollBar* hbar = Add(new ScrollBar("hbar", 100, 40, 10, 20, false, Rectangle(10, 160, 100, 16), DEFAULT_WIDGET_FLAGS));
   Scroller* scroller = Add(new Scroller("scroller", 100, 40, 10, 20, true, Rectangle(360, 30, 16, 100),
                                         DEFAULT_WIDGET_FLAGS));
   ASSERT_TRUE(loading->area.w > 0 && loading->area.h > 0);
   gui->GiveWidgetFocus(field, true);
   Idle(0.05);
   for (WidgetBase* w : std::vector<WidgetBase*>{radio, vbar, hbar, scroller, field}) {
      Tap(KEY_TAB, '\t');
      ASSERT_EQ(gui->GetFocusWidget(), w) << "Tab stopped at " << gui->GetFocusWidget()->name << ", not " << w->name;
   }
   for (WidgetBase* w : std::vector<WidgetBase*>{scroller, hbar, vbar, radio, field}) {
      Tap(KEY_TAB, '\t', {KEY_LSHIFT});
      ASSERT_EQ(gui->GetFocusWidget(), w) << "Shift+Tab stopped at " << gui->GetFocusWidget()->name;
   }
   for (WidgetBase* w : std::vector<WidgetBase*>{camera, loading, states}) {
      EXPECT_FALSE(gui->GiveWidgetFocus(w, true)) << w->name;
      EXPECT_EQ(gui->GetFocusWidget(), field);
   }
   // A left press on the camera asks for the focus, which stays where it was.
   synthetic::MouseFrame(260, 40, 1);
   gui->CheckInputs(260, 40);
   synthetic::MouseFrame(260, 40, 0);
   gui->CheckInputs(260, 40);
   EXPECT_EQ(gui->GetFocusWidget(), field);
   EXPECT_FALSE(camera->flags & HASFOCUS);
   // Each stop does something with the keys: the radio group's arrows move
   // its choice round its two items (and back), with the message of a click.
   gui->GiveWidgetFocus(radio, true);
   Messages();
   for (int key : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}) {
      Tap(key);
   }
   EXPECT_EQ(Count(Messages(), WidgetMsg(radio, TOPIC_RADIO_BUTTON, RADIO_BTN_CLICKED)), 4);
   members.clear();
   destroy_bitmap(picture);
}

// A focused scroll bar moves with the keys as it moves with the mouse: the
// arrows along its axis by one step with what a click on an arrow button
// sends (the scroller's change and the bar's step: two messages), Page Up
// and Page Down by a view with what a press on the track sends, Home and End
// to either end. The arrows across its axis, Enter and Space change nothing
// and send nothing. A scroller focused on its own answers the same keys,
// with its one message.
TEST_F(FormKeysTest, AFocusedScrollBarOrScrollerMovesWithTheKeysAsWithTheMouse) {
   struct Case {
      int key;
      int vertical_value;    // from 40, total 100, step 10, view 20
      int horizontal_value;
      int bar_messages;      // on a bar that moved; a scroller sends one
   };
   const Case cases[] = {
      {KEY_UP, 30, 40, 2},   {KEY_DOWN, 50, 40, 2},  {KEY_LEFT, 40, 30, 2}, {KEY_RIGHT, 40, 50, 2},
      {KEY_PGUP, 20, 20, 1}, {KEY_PGDN, 60, 60, 1},  {KEY_HOME, 0, 0, 1},   {KEY_END, 80, 80, 1},
      {KEY_ENTER, 40, 40, 0}, {KEY_SPACE, 40, 40, 0},
   };
   ScrollBar* vbar = Add(new ScrollBar("vbar", 100, 40, 10, 20, true, Rectangle(210, 30, 16, 100), DEFAULT_WIDGET_FLAGS));
   ScrollBar* hbar = Add(new ScrollBar("hbar", 100, 40, 10, 20, false, Rectangle(10, 160, 100, 16), DEFAULT_WIDGET_FLAGS));
   Scroller* vscroller = Add(new Scroller("vscroller", 100, 40, 10, 20, true, Rectangle(360, 30, 16, 100),
                                          DEFAULT_WIDGET_FLAGS));
   Scroller* hscroller = Add(new Scroller("hscroller", 100, 40, 10, 20, false, Rectangle(10, 200, 100, 16),
                                          DEFAULT_WIDGET_FLAGS));
   struct Target {
      WidgetBase* w;
      Scroller* scroller;
      bool vertical;
      WidgetMsg changed;
   };
   const Target targets[] = {
      {vbar, &vbar->scroller, true, WidgetMsg(vbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)},
      {hbar, &hbar->scroller, false, WidgetMsg(hbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)},
      {vscroller, vscroller, true, WidgetMsg(vscroller, TOPIC_SCROLLER, SCROLLER_VALUE_CHANGED)},
      {hscroller, hscroller, false, WidgetMsg(hscroller, TOPIC_SCROLLER, SCROLLER_VALUE_CHANGED)},
   };
   for (const Target& target : targets) {
      const bool is_bar = target.w != target.scroller;
      for (const Case& c : cases) {
         SCOPED_TRACE(target.w->name + ", key " + std::to_string(c.key));
         target.scroller->SetScrollValue(40);
         ASSERT_TRUE(gui->GiveWidgetFocus(target.w, true));
         Idle(0.05);
         Messages();
         Tap(c.key, c.key == KEY_SPACE ? ' ' : c.key == KEY_ENTER ? '\r' : 0);
         const int expected = target.vertical ? c.vertical_value : c.horizontal_value;
         EXPECT_EQ(target.scroller->value, expected);
         const std::vector<WidgetMsg> sent = Messages();
         const int messages = expected == 40 ? 0 : is_bar ? c.bar_messages : 1;
         EXPECT_EQ(static_cast<int>(sent.size()), messages);
         EXPECT_EQ(Count(sent, target.changed), messages);
         EXPECT_EQ(gui->GetFocusWidget(), target.w);
      }
   }
   // What the mouse sends for the same moves: a click on the more button,
   // and a press on the track below the handle.
   vbar->SetScrollValue(40);
   Messages();
   synthetic::MouseFrame(218, 125, 1);
   gui->CheckInputs(218, 125);
   synthetic::MouseFrame(218, 125, 0);
   gui->CheckInputs(218, 125);
   EXPECT_EQ(vbar->scroller.value, 50);
   EXPECT_EQ(Count(Messages(), WidgetMsg(vbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)), 2);
   Idle(0.2);
   synthetic::MouseFrame(218, 110, 1);
   gui->CheckInputs(218, 110);
   synthetic::MouseFrame(218, 110, 0);
   gui->CheckInputs(218, 110);
   EXPECT_EQ(vbar->scroller.value, 70);
   EXPECT_EQ(Count(Messages(), WidgetMsg(vbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)), 1);
}

// The list opens on its first row whatever the selection, so Enter or Space
// at once picks that row. Escape closes it and keeps the selection; a Tab
// that takes the focus elsewhere leaves it open.
TEST_F(FormKeysTest, TheDropDownListOpensOnItsFirstRowClosesOnEscapeAndStaysOpenOverATab) {
   DropDownList* list =
      Add(new DropDownList("list", font, 4, Rectangle(10, 10, 100, 16), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS));
   *list << "as typed" << "sin" << "cos" << "sqrt";
   TextInput* field = AddField("field", 200);
   list->SetSelectedIndex(3);
   gui->GiveWidgetFocus(list, true);
   for (const int opener : {KEY_ENTER, KEY_SPACE}) {
      Tap(opener, opener == KEY_SPACE ? ' ' : '\r');
      ASSERT_TRUE(list->open);
      EXPECT_EQ(list->hover, 0);
      Tap(KEY_ESC, 27);
      EXPECT_FALSE(list->open) << "Escape left the list open";
      EXPECT_EQ(list->SelectedIndex(), 3u);
      Tap(opener, opener == KEY_SPACE ? ' ' : '\r');
      ASSERT_TRUE(list->open);
      Tap(KEY_ENTER, '\r');
      EXPECT_FALSE(list->open);
      EXPECT_EQ(list->SelectedIndex(), 0u);
      list->SetSelectedIndex(3);
   }
   Tap(KEY_ENTER, '\r');
   ASSERT_TRUE(list->open);
   Tap(KEY_TAB, '\t');
   EXPECT_EQ(gui->GetFocusWidget(), field);
   EXPECT_TRUE(list->open);
   EXPECT_EQ(list->SelectedIndex(), 3u);
}

// SetParameters stores what it is given: a value past the new end stands,
// no redraw is asked for and nothing is sent. SetScrollValue then clamps the
// value, asks for the redraw and reports the bar.
TEST_F(FormKeysTest, ABarGivenANewRangeIsClampedAndRedrawnBySetScrollValue) {
   ScrollBar* bar = Add(new ScrollBar("bar", 1004, 804, 10, 200, true, Rectangle(10, 10, 16, 200), DEFAULT_WIDGET_FLAGS));
   gui->DisplayOn(target.get(), 0, 0);
   ASSERT_FALSE(bar->flags & NEEDS_REDRAW);
   Messages();
   bar->SetParameters(504, bar->scroller.value, 10, 200);
   EXPECT_EQ(bar->scroller.value, 804);
   EXPECT_FALSE(bar->flags & NEEDS_REDRAW);
   EXPECT_TRUE(Messages().empty());
   bar->SetScrollValue(bar->scroller.value);
   EXPECT_EQ(bar->scroller.value, 304);
   EXPECT_TRUE(bar->flags & NEEDS_REDRAW);
   EXPECT_EQ(Count(Messages(), WidgetMsg(bar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)), 1);
}

// Every way a program puts a text or a value into a field leaves the caret
// at 0, before the text.
TEST_F(FormKeysTest, SetTextAndTheValueSettersPutTheCaretAtTheStart) {
   struct Case {
      const char* what;
      int type;
      std::function<void(TextInput&)> set;
   };
   const std::vector<Case> cases = {
      {"SetText", TEXT_INPUT, [](TextInput& f) { f.SetText("abc"); }},
      {"SetText on a number field", INTEGER_INPUT, [](TextInput& f) { f.SetText("12"); }},
      {"SetIntRange", INTEGER_INPUT, [](TextInput& f) { f.SetIntRange(1, 20, 500); }},
      {"SetIntValue", INTEGER_INPUT, [](TextInput& f) { f.SetIntRange(1, 20, 500), f.SetIntValue(75); }},
      {"SetDoubleRange", DOUBLE_INPUT, [](TextInput& f) { f.SetDoubleRange(-1, 0.5, 1); }},
      {"SetDoubleValue", DOUBLE_INPUT, [](TextInput& f) { f.SetDoubleRange(-1, 0.5, 1), f.SetDoubleValue(-0.25); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TextInput field("f", c.type, font, 12, 12, 0, 0, DEFAULT_WIDGET_FLAGS);
      if (c.type == INTEGER_INPUT) field.SetIntRange(-9, 5, 9);
      if (c.type == DOUBLE_INPUT) field.SetDoubleRange(-9, 5, 9);
      if (c.type == TEXT_INPUT) field.SetText("xyz");
      ASSERT_TRUE(field.HandleEditKey(KEY_END << 8));
      ASSERT_GT(field.caret, 0);
      c.set(field);
      EXPECT_FALSE(field.GetText().empty());
      EXPECT_EQ(field.caret, 0);
   }
}

}  // namespace

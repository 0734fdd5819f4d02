#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/KeyBuffer.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "widgets/TextInput.h"
#include "widgets/WidgetHandler.h"

namespace {

// A window as a program builds it: a title field above a colour drop-down
// list. Keys typed while the list has the focus are read by nobody and wait
// in Allegro's buffer; the field, reached from the list with Shift+Tab, must
// not take them.
class KeysTypedElsewhereTest : public HeadlessInputTest {
protected:
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> target{nullptr, &destroy_bitmap};
   std::unique_ptr<WidgetHandler> gui;
   std::unique_ptr<TextInput> title;
   std::unique_ptr<DropDownList> colour;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      keybuffer::Install();
      target.reset(create_bitmap_ex(32, 300, 250));
      gui.reset(new WidgetHandler("gui", target.get(), Rectangle(0, 0, 300, 250), DEFAULT_WIDGET_FLAGS));
      title.reset(new TextInput("title", TEXT_INPUT, font, 20, 40, 20, 20, DEFAULT_WIDGET_FLAGS));
      colour.reset(new DropDownList("colour", font, 3, Rectangle(20, 100, 120, 20), DDL_OPEN_BELOW,
                                    DEFAULT_WIDGET_FLAGS));
      *colour << "red" << "green" << "blue";
      *gui << *title << *colour;
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   void TearDown() override {
      title.reset();
      colour.reset();
      gui.reset();
      keybuffer::Clear();
      HeadlessInputTest::TearDown();
   }

   // One frame of the container with the mouse resting on the list's box.
   void Frame(int buttons = 0) {
      synthetic::MouseFrame(40, 110, buttons);
      gui->CheckInputs(40, 110);
      gui->Update(1.0 / 60.0);
   }

   // Key code down for one frame, then up for one, as typed with the
   // keyboard: the key also goes into Allegro's buffer.
   void Tap(int code, int character) {
      keybuffer::Push(code, character);
      synthetic::KeyFrame(code, true);
      gui->CheckInputs(40, 110);
      synthetic::KeyFrame(code, false);
      gui->CheckInputs(40, 110);
   }

   // The texts the title field reported with Enter, in order.
   std::vector<std::string> Entered() {
      std::vector<std::string> out;
      while (gui->HasMessages()) {
         if (gui->TakeNextMessage() == WidgetMsg(title.get(), TOPIC_TEXT_INPUT, TEXT_VALUE_ENTERED)) {
            out.push_back(title->GetText());
         }
      }
      return out;
   }
};

}  // namespace

TEST_F(KeysTypedElsewhereTest, ShiftTabToAFieldLeavesOutWhatWasTypedBefore) {
   Frame(1);
   Frame(0);
   ASSERT_EQ(gui->GetFocusWidget(), colour.get());
   ASSERT_FALSE(colour->open);
   keybuffer::Type("zz");
   Frame();

   synthetic::SetKey(KEY_LSHIFT, true);
   Tap(KEY_TAB, '\t');
   synthetic::SetKey(KEY_LSHIFT, false);
   ASSERT_EQ(gui->GetFocusWidget(), title.get());
   Frame();
   Frame();
   Tap(KEY_ENTER, '\r');
   EXPECT_EQ(title->GetText(), "");
   EXPECT_EQ(Entered(), std::vector<std::string>{""});

   // What is typed once the field has the focus is its own.
   keybuffer::Type("ok");
   Frame();
   Tap(KEY_ENTER, '\r');
   EXPECT_EQ(Entered(), std::vector<std::string>{"ok"});
}

TEST_F(KeysTypedElsewhereTest, KeysTypedWhileNoFieldHasTheFocusWaitForTheProgram) {
   Frame(1);
   Frame(0);
   ASSERT_EQ(gui->GetFocusWidget(), colour.get());
   keybuffer::Type("zz");
   for (int i = 0; i < 3; ++i) {
      Frame();
   }
   EXPECT_EQ(keybuffer::Pending(), 2);
}

// A program may tell a field that it lacks the focus at any time (directly,
// through the flags, or each frame to be sure); a field that had no focus to
// lose takes nothing from the keys waiting for the program.
TEST_F(KeysTypedElsewhereTest, AFieldToldItLacksTheFocusLeavesTheWaitingKeys) {
   struct Case {
      const char* what;
      std::function<void(TextInput&)> tell;
   };
   const std::vector<Case> cases = {
      {"SetFocusState(false)", [](TextInput& f) { f.SetFocusState(false); }},
      {"SetFlagStates(HASFOCUS, false)", [](TextInput& f) { f.SetFlagStates(HASFOCUS, false); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Frame(1);
      Frame(0);
      ASSERT_EQ(gui->GetFocusWidget(), colour.get());
      keybuffer::Clear();
      keybuffer::Type("zy");
      for (int i = 0; i < 3; ++i) {
         c.tell(*title);
         Frame();
      }
      ASSERT_FALSE(title->flags & HASFOCUS);
      EXPECT_EQ(keybuffer::Pending(), 2);
      EXPECT_EQ(readkey() & 0xff, 'z');
      EXPECT_EQ(readkey() & 0xff, 'y');
      EXPECT_EQ(title->GetText(), "");
   }
}

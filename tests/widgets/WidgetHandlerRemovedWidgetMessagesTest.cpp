// A program takes its messages one by one, logs each with operator<<, and
// may remove a dialog in answer, deleting it: nothing of a deleted widget,
// or of a widget inside it, may come out of any queue after that, however
// it was deleted. Removing a widget sends nothing of it to the program.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/MessageTaker.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/TextInput.h"
#include "widgets/WidgetHandler.h"

namespace {

const double FRAME = 1.0 / 60.0;

class WidgetHandlerRemovedWidgetMessagesTest : public HeadlessInputTest {};

WidgetHandler* NewDialog(const char* name, Rectangle area) {
   WidgetHandler* dialog = new WidgetHandler(name, font, name, false, true, nullptr, area, DEFAULT_WIDGET_FLAGS);
   EXPECT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   return dialog;
}

// A titled dialog holding a field and an OK button, both its own.
struct Dialog {
   WidgetHandler* handler;
   TextInput* field = new TextInput("field", TEXT_INPUT, font, 12, 30, 20, 40, DEFAULT_WIDGET_FLAGS);
   Button* ok = new Button("ok", RECTANGLE_BTN, SPRING_BTN, font, "OK", InputGroup(), Rectangle(20, 100, 60, 20),
                           DEFAULT_WIDGET_FLAGS);

   explicit Dialog(Rectangle area) : handler(NewDialog("dialog", area)) {
      handler->AddWidget(field, true);
      handler->AddWidget(ok, true);
   }
   // The middle of OK on the target of the handler that holds the dialog.
   Point Ok() const {
      const Point c = Center(ok);
      return {handler->area.x + c.x - handler->cam.view.x, handler->area.y + c.y - handler->cam.view.y};
   }
};

struct Window {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   MessageTaker program{gui};

   Window() { EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)); }
   void Frame(Point p, int buttons) {
      synthetic::MouseFrame(p.x, p.y, buttons);
      gui.DisplayOn(nullptr, 0, 0);
      gui.Update(FRAME);
      gui.CheckInputs(p.x, p.y);
   }
};

struct RemovalCase {
   const char* what;
   bool nested;  // the dialog sits inside another dialog, which removes it
   bool by_enter;  // Enter in the field, else a click on OK
};

}  // namespace

// As the README's program does: the dialog goes, deleted with everything in
// it, when its first message is taken; the press or key that sent it is then
// let go of, and the program logs whatever else it takes.
TEST_F(WidgetHandlerRemovedWidgetMessagesTest, NothingOfADialogDeletedInAnswerToItsMessageComesOutAfterIt) {
   const std::vector<RemovalCase> cases = {
      {"OK clicked", false, false},
      {"Enter in the field", false, true},
      {"OK clicked in a dialog inside a dialog", true, false},
      {"Enter in the field of a dialog inside a dialog", true, true},
   };
   for (const RemovalCase& c : cases) {
      SCOPED_TRACE(c.what);
      Window w;
      WidgetHandler* outer = c.nested ? NewDialog("outer", Rectangle(10, 10, 380, 280)) : nullptr;
      Dialog d(Rectangle(40, 40, 250, 200));
      WidgetHandler& holder = outer ? *outer : w.gui;
      if (outer) {
         w.gui.AddWidget(outer, true);
      }
      holder.AddWidget(d.handler, true);
      const Point ok = d.Ok();
      const Point screen_ok = outer ? Point{ok.x + outer->area.x, ok.y + outer->area.y} : ok;
      w.Frame(screen_ok, 0);
      w.program.TakeAll();

      const WidgetMsg first = c.by_enter ? WidgetMsg(d.field, TOPIC_TEXT_INPUT, TEXT_VALUE_CHANGED)
                                         : WidgetMsg(d.ok, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
      bool removed = false;
      const auto answer = [&](const WidgetMsg& m) {
         if (m == first && !removed) {
            w.program.Gone(*d.handler);
            w.program.Gone(*d.field);
            w.program.Gone(*d.ok);
            holder.RemoveWidget(d.handler);
            removed = true;
         }
      };
      if (c.by_enter) {
         ASSERT_TRUE(w.gui.GiveWidgetFocus(d.field, true));
         synthetic::SetKey(KEY_ENTER, true);
         w.Frame(screen_ok, 0);
         w.program.TakeAll(answer);
         synthetic::SetKey(KEY_ENTER, false);
      } else {
         w.Frame(screen_ok, 1);
         w.program.TakeAll(answer);
      }
      ASSERT_TRUE(removed);
      for (int i = 0; i < 3; ++i) {
         w.Frame(screen_ok, 0);
         w.program.TakeAll(answer);
      }
      EXPECT_TRUE(w.program.from_gone.empty()) << "first of them: " << w.program.from_gone.front();
   }
}

// Removed but kept, a dialog's messages queued before stay for the program;
// deleted later, by the program or by the handler it was left in, it takes
// them all along: no queue, the root's or the dialog's own, keeps any.
TEST_F(WidgetHandlerRemovedWidgetMessagesTest, AWidgetDeletedLaterTakesItsQueuedMessagesAlong) {
   Window w;
   Dialog d(Rectangle(40, 40, 250, 200));
   std::unique_ptr<WidgetHandler> kept(d.handler);
   w.gui.AddWidget(d.handler, false);
   ASSERT_TRUE(w.gui.GiveWidgetFocus(d.field, true));
   synthetic::SetKey(KEY_ENTER, true);
   w.Frame({0, 0}, 0);
   synthetic::SetKey(KEY_ENTER, false);
   w.Frame({0, 0}, 0);

   const WidgetMsg changed(d.field, TOPIC_TEXT_INPUT, TEXT_VALUE_CHANGED);
   const WidgetMsg entered(d.field, TOPIC_TEXT_INPUT, TEXT_VALUE_ENTERED);
   w.gui.RemoveWidget(d.handler);
   ASSERT_EQ(w.gui.queue.size(), 2u);
   EXPECT_EQ(w.gui.queue.front(), changed);
   EXPECT_EQ(w.gui.queue.back(), entered);

   // Left alone, the dialog is a root of its own and queues for itself.
   ASSERT_TRUE(d.handler->GiveWidgetFocus(d.field, true));
   synthetic::KeyFrame(KEY_ENTER, true);
   d.handler->CheckInputs(0, 0);
   synthetic::KeyFrame(KEY_ENTER, false);
   ASSERT_EQ(d.handler->queue.size(), 2u);

   // The field goes from the dialog, deleted: neither queue keeps its messages.
   d.handler->RemoveWidget(d.field);
   EXPECT_TRUE(w.gui.queue.empty());
   EXPECT_TRUE(d.handler->queue.empty());

   // OK's click waits at the root as the dialog's title bar's close does;
   // the program deletes the dialog, and both go with it.
   d.handler->QueueUserMessage(WidgetMsg(d.ok, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
   w.gui.QueueUserMessage(WidgetMsg(d.ok, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
   w.gui.QueueUserMessage(WidgetMsg(&d.handler->titlebar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE));
   w.gui.QueueUserMessage(WidgetMsg(&w.gui, TOPIC_GUI, GUI_RESIZED));
   kept.reset();
   ASSERT_EQ(w.gui.queue.size(), 1u);
   EXPECT_EQ(w.gui.queue.front(), WidgetMsg(&w.gui, TOPIC_GUI, GUI_RESIZED));
}

// A button held down when its dialog is removed: the removal sends nothing,
// neither to the root nor to the dialog, which is a root of its own now; put
// back, the button does not go on with the press it saw before.
TEST_F(WidgetHandlerRemovedWidgetMessagesTest, RemovingSendsNothingAndARemovedButtonLetsGoOfItsPress) {
   Window w;
   Dialog d(Rectangle(40, 40, 250, 200));
   std::unique_ptr<WidgetHandler> kept(d.handler);
   w.gui.AddWidget(d.handler, false);
   const Point ok = d.Ok();
   w.Frame(ok, 0);
   w.Frame(ok, 1);
   w.program.TakeAll();
   ASSERT_TRUE(d.ok->IsHeld());
   ASSERT_EQ(w.program.taken.back(), WidgetMsg(d.ok, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));

   w.gui.RemoveWidget(d.handler);
   EXPECT_FALSE(w.gui.HasMessages());
   EXPECT_FALSE(d.handler->HasMessages());
   EXPECT_FALSE(d.ok->IsHeld());

   w.Frame(ok, 0);
   w.gui.AddWidget(kept.release(), true);
   w.Frame(ok, 0);
   w.Frame(ok, 0);
   EXPECT_FALSE(w.gui.HasMessages());
   EXPECT_FALSE(d.ok->IsHeld());
}

// A program may point a dialog, or a widget inside it, at a receiver of its
// own. The button held when the dialog is removed lets go; the receiver hears
// nothing of it, as the queues do not.
TEST_F(WidgetHandlerRemovedWidgetMessagesTest, ARemovalSendsNothingToAReceiverThatTheProgramPointedAWidgetAt) {
   struct TargetCase {
      const char* what;
      bool nested;  // the dialog sits inside another, which is removed
      std::function<WidgetBase*(Dialog&)> pointed;
   };
   const std::vector<TargetCase> cases = {
      {"the removed dialog", false, [](Dialog& d) -> WidgetBase* { return d.handler; }},
      {"the held button", false, [](Dialog& d) -> WidgetBase* { return d.ok; }},
      {"a dialog inside the removed one", true, [](Dialog& d) -> WidgetBase* { return d.handler; }},
   };
   for (const TargetCase& c : cases) {
      SCOPED_TRACE(c.what);
      Window w;
      Dialog d(Rectangle(40, 40, 250, 200));
      std::unique_ptr<WidgetHandler> removed(c.nested ? NewDialog("outer", Rectangle(10, 10, 380, 280)) : d.handler);
      if (c.nested) {
         removed->AddWidget(d.handler, true);
      }
      w.gui.AddWidget(removed.get(), false);
      ProbeWidget receiver("receiver");
      c.pointed(d)->message_target = &receiver;
      const Point ok = d.Ok();
      const Point screen_ok = c.nested ? Point{ok.x + removed->area.x, ok.y + removed->area.y} : ok;
      w.Frame(screen_ok, 0);
      w.Frame(screen_ok, 1);
      ASSERT_TRUE(d.ok->IsHeld());
      ASSERT_FALSE(receiver.received.empty());
      receiver.received.clear();

      w.gui.RemoveWidget(removed.get());
      EXPECT_FALSE(d.ok->IsHeld());
      EXPECT_TRUE(receiver.received.empty()) << "first: " << receiver.received.front();
      EXPECT_FALSE(w.gui.HasMessages());
      EXPECT_FALSE(removed->HasMessages());
   }
}

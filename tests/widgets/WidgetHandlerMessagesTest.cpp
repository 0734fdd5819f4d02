// Every way a message enters or leaves a queue keeps the count by which a
// dying widget finds the queues that hold its messages: after a death nothing
// of the dead sender stays in any queue, nothing of another sender is lost,
// and a handler that dies leaves no record that a later death would follow.
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProbeWidget.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

class WidgetHandlerMessagesTest : public HeadlessInputTest {};

WidgetHandler* NewHandler(const char* name) {
   WidgetHandler* h = new WidgetHandler(name, nullptr, Rectangle(0, 0, 200, 150), DEFAULT_WIDGET_FLAGS);
   EXPECT_TRUE(h->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   return h;
}

WidgetMsg Msg(WidgetBase* from, int n) { return WidgetMsg(from, TOPIC_BUTTON_WIDGET, n); }

// Two roots, a dialog the program keeps apart from them, and two senders
// outside every handler: one that dies, one that stays. The test deletes
// the senders once the records are found sound, and leaves them otherwise:
// a death would follow a record of a freed handler.
struct World {
   std::unique_ptr<WidgetHandler> a{NewHandler("a")};
   std::unique_ptr<WidgetHandler> b{NewHandler("b")};
   std::unique_ptr<WidgetHandler> kept{NewHandler("kept")};
   ProbeWidget* dying = new ProbeWidget("dying");
   ProbeWidget* staying = new ProbeWidget("staying");

   std::vector<WidgetHandler*> Queues() const { return {a.get(), b.get(), kept.get()}; }

   // What ForgetMessagesFrom would visit for w matches what the queues hold.
   size_t QueuesHolding(const WidgetBase* w) const {
      size_t n = 0;
      for (WidgetHandler* h : Queues()) {
         n += std::any_of(h->queue.begin(), h->queue.end(), [w](const WidgetMsg& m) { return m.from == w; });
      }
      return n;
   }
};

std::vector<WidgetMsg> Without(const std::list<WidgetMsg>& queue, const WidgetBase* gone) {
   std::vector<WidgetMsg> left;
   for (const WidgetMsg& m : queue) {
      if (m.from != gone) {
         left.push_back(m);
      }
   }
   return left;
}

struct QueuePath {
   const char* what;
   std::function<void(World&)> run;
};

}  // namespace

TEST_F(WidgetHandlerMessagesTest, EveryPathInAndOutOfAQueueLeavesNothingOfADeadSenderAndLosesNoOther) {
   const std::vector<QueuePath> paths = {
      {"queued on roots by the program",
       [](World& w) {
          w.a->QueueUserMessage(Msg(w.dying, 1));
          w.a->QueueUserMessage(Msg(w.staying, 2));
          w.a->QueueUserMessage(Msg(w.dying, 3));
          w.b->QueueUserMessage(Msg(w.dying, 4));
          w.b->QueueUserMessage(Msg(w.staying, 5));
       }},
      {"climbing through the sender's parent, and through its message target",
       [](World& w) {
          w.dying->parent = w.a.get();
          w.staying->parent = w.a.get();
          w.dying->QueueUserMessage(Msg(w.dying, 1));
          w.staying->QueueUserMessage(Msg(w.staying, 2));
          w.dying->message_target = w.b.get();
          w.dying->QueueUserMessage(Msg(w.dying, 3));
       }},
      {"taken one by one, some left",
       [](World& w) {
          for (int i = 0; i < 3; ++i) {
             w.a->QueueUserMessage(Msg(w.dying, i));
             w.a->QueueUserMessage(Msg(w.staying, i));
          }
          w.a->TakeNextMessage();
          w.a->TakeNextMessage();
          w.a->TakeNextMessage();
       }},
      {"all taken, then queued again elsewhere",
       [](World& w) {
          w.a->QueueUserMessage(Msg(w.dying, 1));
          w.a->QueueUserMessage(Msg(w.staying, 2));
          while (w.a->HasMessages()) {
             w.a->TakeNextMessage();
          }
          w.b->QueueUserMessage(Msg(w.dying, 3));
          w.a->QueueUserMessage(Msg(w.staying, 4));
       }},
      {"cleared by ClearMessageQueue, ClearLayout and Init, then queued again",
       [](World& w) {
          for (WidgetHandler* h : w.Queues()) {
             h->QueueUserMessage(Msg(w.dying, 1));
             h->QueueUserMessage(Msg(w.staying, 2));
          }
          w.a->ClearMessageQueue();
          w.b->ClearLayout();
          EXPECT_TRUE(w.kept->Init());
          w.b->QueueUserMessage(Msg(w.dying, 3));
          w.kept->QueueUserMessage(Msg(w.staying, 4));
       }},
      {"in a dialog's own queue across its adding to a root and its removal",
       [](World& w) {
          w.kept->QueueUserMessage(Msg(w.dying, 1));
          w.kept->QueueUserMessage(Msg(w.staying, 2));
          w.a->AddWidget(w.kept.get(), false);
          w.kept->QueueUserMessage(Msg(w.dying, 3));  // reaches the root now
          w.a->RemoveWidget(w.kept.get());
          w.kept->QueueUserMessage(Msg(w.dying, 4));
          w.kept->TakeNextMessage();
       }},
      {"held by a handler that dies first",
       [](World& w) {
          std::unique_ptr<WidgetHandler> brief(NewHandler("brief"));
          brief->QueueUserMessage(Msg(w.dying, 1));
          brief->QueueUserMessage(Msg(w.staying, 2));
          w.a->QueueUserMessage(Msg(w.staying, 3));
       }},
   };
   for (const QueuePath& path : paths) {
      SCOPED_TRACE(path.what);
      World w;
      path.run(w);
      // A handler left out of the count would lose its messages of the dead
      // sender's only at a death, one still counted would be visited after
      // its own death: both numbers must match the queues before it dies.
      ASSERT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(w.dying), w.QueuesHolding(w.dying));
      ASSERT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(w.staying), w.QueuesHolding(w.staying));
      std::vector<std::vector<WidgetMsg>> others;
      for (WidgetHandler* h : w.Queues()) {
         others.push_back(Without(h->queue, w.dying));
      }
      const WidgetBase* dead = w.dying;
      delete w.dying;
      for (size_t i = 0; i < others.size(); ++i) {
         WidgetHandler* h = w.Queues()[i];
         SCOPED_TRACE(h->name);
         EXPECT_EQ(std::vector<WidgetMsg>(h->queue.begin(), h->queue.end()), others[i]);
      }
      EXPECT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(dead), 0u);
      ASSERT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(w.staying), w.QueuesHolding(w.staying));
      delete w.staying;
   }
}

// A handler's queue dies with it, however the handler dies: no record of it
// may stay for a sender that outlives it, whose death would then reach into
// freed memory.
TEST_F(WidgetHandlerMessagesTest, AHandlerThatDiesLeavesNoRecordOfItsQueueBehind) {
   struct Death {
      const char* how;
      // Makes a handler, calls queue(handler) while it is a root, and lets
      // it die.
      std::function<void(const std::function<void(WidgetHandler*)>&)> run;
   };
   const std::vector<Death> deaths = {
      {"deleted",
       [](const std::function<void(WidgetHandler*)>& queue) {
          WidgetHandler* h = NewHandler("h");
          queue(h);
          delete h;
       }},
      {"a stack object going out of scope",
       [](const std::function<void(WidgetHandler*)>& queue) {
          WidgetHandler h("h", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
          queue(&h);
       }},
      {"removed by the container that owns it",
       [](const std::function<void(WidgetHandler*)>& queue) {
          std::unique_ptr<WidgetHandler> root(NewHandler("root"));
          WidgetHandler* h = NewHandler("h");
          queue(h);
          root->AddWidget(h, true);
          root->RemoveWidget(h);
       }},
      {"cleared out of the container that owns it",
       [](const std::function<void(WidgetHandler*)>& queue) {
          std::unique_ptr<WidgetHandler> root(NewHandler("root"));
          WidgetHandler* h = NewHandler("h");
          queue(h);
          root->AddWidget(h, true);
          root->ClearLayout();
       }},
      {"deleted with the container that owns it",
       [](const std::function<void(WidgetHandler*)>& queue) {
          std::unique_ptr<WidgetHandler> root(NewHandler("root"));
          WidgetHandler* h = NewHandler("h");
          queue(h);
          root->AddWidget(h, true);
       }},
      {"nested in a dialog deleted with the container that owns it",
       [](const std::function<void(WidgetHandler*)>& queue) {
          std::unique_ptr<WidgetHandler> root(NewHandler("root"));
          WidgetHandler* outer = NewHandler("outer");
          WidgetHandler* h = NewHandler("h");
          queue(outer);
          queue(h);
          outer->AddWidget(h, true);
          root->AddWidget(outer, true);
       }},
   };
   for (const Death& death : deaths) {
      SCOPED_TRACE(death.how);
      ProbeWidget* sender = new ProbeWidget("sender");
      size_t holding_while_alive = 0;
      death.run([&](WidgetHandler* h) {
         h->QueueUserMessage(Msg(sender, 1));
         h->QueueUserMessage(Msg(sender, 2));
         holding_while_alive = WidgetHandler::QueuesHoldingMessagesFrom(sender);
      });
      EXPECT_GE(holding_while_alive, 1u);
      // Checked before the sender dies, which is left undone when a record
      // stayed: its death would visit the freed handler.
      const size_t left = WidgetHandler::QueuesHoldingMessagesFrom(sender);
      EXPECT_EQ(left, 0u);
      if (left == 0) {
         delete sender;
      }
   }
}

// A widget made where a dead one lay has the dead one's address, by which
// the queues know their senders: nothing the dead one sent may pass for the
// new one's, nor may the count that the dead one's death cleared make the
// new one's message uncounted, so that its own death would miss it.
TEST_F(WidgetHandlerMessagesTest, AWidgetMadeWhereADeadOneLayHasOnlyItsOwnMessagesCounted) {
   struct Case {
      const char* what;
      bool first_taken;      // the program took the first one's message before it died
      bool first_elsewhere;  // the first one sent to another root
   };
   const Case cases[] = {
      {"the first one's message still waiting in the same root", false, false},
      {"the first one's message taken before it died", true, false},
      {"the first one's message waiting in another root", false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<WidgetHandler> root(NewHandler("root"));
      std::unique_ptr<WidgetHandler> other(NewHandler("other"));
      // Both widgets live in this one storage, so the second one's address
      // is the first one's whatever the allocator would do.
      alignas(ProbeWidget) unsigned char storage[sizeof(ProbeWidget)];

      ProbeWidget* first = new (storage) ProbeWidget("first");
      const WidgetBase* const address = first;
      first->parent = c.first_elsewhere ? other.get() : root.get();
      first->QueueUserMessage(Msg(first, 1));
      EXPECT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(address), 1u);
      if (c.first_taken) {
         EXPECT_EQ(root->TakeNextMessage(), Msg(first, 1));
      }
      first->~ProbeWidget();
      EXPECT_FALSE(root->HasMessages());
      EXPECT_FALSE(other->HasMessages());
      EXPECT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(address), 0u);

      ProbeWidget* second = new (storage) ProbeWidget("second");
      EXPECT_EQ(static_cast<const WidgetBase*>(second), address);
      second->parent = root.get();
      second->QueueUserMessage(Msg(second, 2));
      EXPECT_EQ(std::vector<WidgetMsg>(root->queue.begin(), root->queue.end()), std::vector<WidgetMsg>{Msg(second, 2)});
      EXPECT_FALSE(other->HasMessages());
      EXPECT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(second), 1u);
      EXPECT_EQ(root->TakeNextMessage(), Msg(second, 2));
      EXPECT_FALSE(root->HasMessages());
      EXPECT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(second), 0u);
      // Sent again and left waiting, it goes with the second one's death.
      second->QueueUserMessage(Msg(second, 3));
      EXPECT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(second), 1u);
      second->~ProbeWidget();
      EXPECT_FALSE(root->HasMessages());
      EXPECT_EQ(WidgetHandler::QueuesHoldingMessagesFrom(address), 0u);
   }
}

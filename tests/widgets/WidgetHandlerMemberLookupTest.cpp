#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProbeWidget.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

// The container answers membership, containment and position questions
// from indexes of its own; these tests hold every answer against a plain
// walk over the public lists, which stay the truth, through every way a
// member enters or leaves.

namespace {

const double FRAME = 1.0 / 60.0;

bool Listed(const std::vector<WidgetBase*>& list, const WidgetBase* w) {
   return std::find(list.begin(), list.end(), w) != list.end();
}

bool WalkHas(WidgetHandler& h, const WidgetBase* w) {
   for (WidgetBase* m : h.wlist) {
      WidgetHandler* nested = m->GetWidgetHandler();
      if (m == w || (nested && WalkHas(*nested, w))) {
         return true;
      }
   }
   return false;
}

int WalkIndex(WidgetHandler& h, const WidgetBase* w) {
   for (size_t i = 0; i < h.wlist.size(); ++i) {
      WidgetHandler* nested = h.wlist[i]->GetWidgetHandler();
      if (h.wlist[i] == w || (nested && WalkHas(*nested, w))) {
         return static_cast<int>(i);
      }
   }
   return static_cast<int>(h.wlist.size());
}

// A root holding probes and a nested dialog; a pool of every widget the
// steps below move about, whose answers are checked after each step.
struct Scene {
   WidgetHandler root{"root", nullptr, Rectangle(0, 0, 320, 240), DEFAULT_WIDGET_FLAGS};
   WidgetHandler inner{"inner", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS};
   std::vector<std::unique_ptr<ProbeWidget>> probes;

   Scene() {
      for (int i = 0; i < 40; ++i) {
         probes.push_back(std::make_unique<ProbeWidget>("p" + std::to_string(i), Rectangle(i, i, 10, 10)));
      }
   }
   ~Scene() {
      // The probes die before the handlers: nothing may follow them then.
      root.ClearLayout();
      inner.ClearLayout();
   }
   ProbeWidget* P(int i) { return probes[static_cast<size_t>(i)].get(); }

   std::vector<WidgetBase*> Pool() {
      std::vector<WidgetBase*> pool = {&root, &inner, &root.titlebar, &inner.titlebar, nullptr};
      for (auto& p : probes) {
         pool.push_back(p.get());
      }
      return pool;
   }
};

void ExpectLookupsAgree(WidgetHandler& h, const std::vector<WidgetBase*>& pool, const std::string& step) {
   for (WidgetBase* w : pool) {
      const std::string who = h.name + " asked about " + (w ? w->name : std::string("null")) + " after " + step;
      EXPECT_EQ(h.OwnsWidget(w), Listed(h.wlist, w)) << who;
      EXPECT_EQ(h.HasWidget(w), WalkHas(h, w)) << who;
      EXPECT_EQ(h.IndexOfWidgetContaining(w), WalkIndex(h, w)) << who;
   }
}

struct Step {
   const char* name;
   std::function<void(Scene&)> run;
};

class WidgetHandlerMemberLookupTest : public HeadlessInputTest {};

}  // namespace

TEST_F(WidgetHandlerMemberLookupTest, AnswersFollowEveryWayAMemberEntersOrLeaves) {
   Scene s;
   const std::vector<Step> steps = {
      {"additions",
       [](Scene& s) {
          for (int i = 0; i < 6; ++i) {
             s.root.AddWidget(s.P(i), false);
          }
          s.root.AddWidget(&s.inner, false);
          s.inner.AddWidget(s.P(6), false);
          s.inner.AddWidget(s.P(7), false);
       }},
      {"a focus given inside the nested dialog", [](Scene& s) { s.root.GiveWidgetFocus(s.P(7), true); }},
      {"the first member removed", [](Scene& s) { s.root.RemoveWidget(s.P(0)); }},
      {"a member added again", [](Scene& s) { s.root.AddWidget(s.P(0), false); }},
      {"a removal queued and done",
       [](Scene& s) {
          s.root.QueueRemoval(s.P(2));
          s.root.RemoveQueuedWidgets();
       }},
      {"a member added to the nested dialog too", [](Scene& s) { s.inner.AddWidget(s.P(3), false); }},
      {"that member removed from the root", [](Scene& s) { s.root.RemoveWidget(s.P(3)); }},
      {"many added, then every other removed from the front",
       [](Scene& s) {
          for (int i = 10; i < 40; ++i) {
             s.root.AddWidget(s.P(i), false);
          }
          for (int i = 10; i < 40; i += 2) {
             s.root.RemoveWidget(s.P(i));
          }
       }},
      {"the rest removed from the back",
       [](Scene& s) {
          for (int i = 39; i > 10; i -= 2) {
             s.root.RemoveWidget(s.P(i));
          }
       }},
      {"the program appending to the lists itself",
       [](Scene& s) {
          for (auto* list : {&s.root.wlist, &s.root.inputlist, &s.root.drawlist}) {
             list->push_back(s.P(8));
          }
       }},
      {"the program reversing wlist itself", [](Scene& s) { std::reverse(s.root.wlist.begin(), s.root.wlist.end()); }},
      {"the program erasing from the lists itself",
       [](Scene& s) {
          for (auto* list : {&s.root.wlist, &s.root.inputlist, &s.root.drawlist}) {
             list->erase(std::find(list->begin(), list->end(), s.P(8)));
          }
       }},
      {"the nested dialog removed", [](Scene& s) { s.root.RemoveWidget(&s.inner); }},
      {"the layout cleared", [](Scene& s) { s.root.ClearLayout(); }},
      {"additions after clearing", [](Scene& s) { s.root << *s.P(9) << s.inner; }},
   };
   const std::vector<WidgetBase*> pool = s.Pool();
   for (const Step& step : steps) {
      step.run(s);
      ExpectLookupsAgree(s.root, pool, step.name);
      ExpectLookupsAgree(s.inner, pool, step.name);
   }
}

// New members go beneath those of equal priority, a member given the focus
// above them, as a stable sort of the list puts them: the order the lists
// had when each addition and focus change sorted them whole.
TEST_F(WidgetHandlerMemberLookupTest, DrawOrderIsWhatAStableSortGivesThroughAdditionsFocusAndRemovals) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 320, 240), DEFAULT_WIDGET_FLAGS);
   const std::vector<int> priorities = {5, 3, 5, 7, 3, 5, 7, 5, 1, 5};
   std::vector<std::unique_ptr<ProbeWidget>> probes;
   for (size_t i = 0; i < priorities.size(); ++i) {
      probes.push_back(std::make_unique<ProbeWidget>("p" + std::to_string(i), Rectangle(0, 0, 10, 10)));
      probes.back()->SetDisplayPriority(priorities[i]);
   }
   std::vector<WidgetBase*> model = gui.drawlist;
   const auto sort_model = [&model] { std::stable_sort(model.begin(), model.end(), DisplayPriorityLess); };
   const auto add = [&](int i) {
      gui.AddWidget(probes[i].get(), false);
      model.insert(model.begin(), probes[i].get());
      sort_model();
   };
   const auto focus = [&](int i) {
      ASSERT_TRUE(gui.GiveWidgetFocus(probes[i].get(), true));
      model.erase(std::find(model.begin(), model.end(), probes[i].get()));
      model.push_back(probes[i].get());
      sort_model();
   };
   const auto remove = [&](int i) {
      gui.RemoveWidget(probes[i].get());
      model.erase(std::find(model.begin(), model.end(), probes[i].get()));
   };
   for (int i = 0; i < 10; ++i) {
      add(i);
      EXPECT_EQ(WidgetNames(gui.drawlist), WidgetNames(model)) << "after adding p" << i;
   }
   for (int i : {2, 0, 7, 4, 9, 2}) {
      focus(i);
      EXPECT_EQ(WidgetNames(gui.drawlist), WidgetNames(model)) << "after focusing p" << i;
   }
   for (int i : {5, 0, 3}) {
      remove(i);
      EXPECT_EQ(WidgetNames(gui.drawlist), WidgetNames(model)) << "after removing p" << i;
   }
   for (int i : {0, 5, 3}) {
      add(i);
      EXPECT_EQ(WidgetNames(gui.drawlist), WidgetNames(model)) << "after adding p" << i << " again";
   }
   gui.ClearLayout();
}

namespace {

// In its Update and CheckInputs, and as it lets go of held input (which a
// member removed and kept does), takes another member out of its dialog,
// and may put it back at once.
class RemovingProbe : public ProbeWidget {
public:
   using ProbeWidget::ProbeWidget;
   WidgetHandler* dialog = nullptr;
   WidgetBase* victim = nullptr;
   bool add_back = false;

   WidgetMsg Update(double tsec) override {
      Act();
      return ProbeWidget::Update(tsec);
   }
   WidgetMsg CheckInputs(int msx, int msy) override {
      Act();
      return ProbeWidget::CheckInputs(msx, msy);
   }
   void DropHeldInput() override {
      Act();
      ProbeWidget::DropHeldInput();
   }

private:
   void Act() {
      if (dialog && victim) {
         WidgetBase* w = victim;
         victim = nullptr;
         dialog->RemoveWidget(w);
         if (add_back) {
            dialog->AddWidget(w, false);
         }
      }
   }
};

}  // namespace

TEST_F(WidgetHandlerMemberLookupTest, RemovalQueueTakesEachMemberOnceAndOnlyWhileItWaits) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 320, 240), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a"), b("b"), c("c");
   gui << a << b << c;

   gui.QueueRemoval(&a);
   gui.QueueRemoval(&a);
   EXPECT_EQ(WidgetNames(gui.removal_queue), std::vector<std::string>{"a"});

   // Removed and added again before the drawing: it no longer waits.
   gui.RemoveWidget(&a);
   EXPECT_TRUE(gui.removal_queue.empty());
   gui.AddWidget(&a, false);
   gui.RemoveQueuedWidgets();
   EXPECT_TRUE(gui.OwnsWidget(&a));

   // Queued by the program itself, and queued once more the usual way.
   gui.removal_queue.push_back(&b);
   gui.QueueRemoval(&c);
   gui.RemoveQueuedWidgets();
   EXPECT_EQ(WidgetNames(gui.wlist), (std::vector<std::string>{"gui-titlebar", "a"}));
   EXPECT_TRUE(gui.removal_queue.empty());

   // Waiting again once added back.
   gui << c;
   gui.QueueRemoval(&c);
   EXPECT_EQ(WidgetNames(gui.removal_queue), std::vector<std::string>{"c"});
   gui.RemoveQueuedWidgets();
   EXPECT_FALSE(gui.OwnsWidget(&c));

   // Taken out and put back by another queued member's removal, before its
   // own turn came: it stays.
   RemovingProbe d("d");
   d.dialog = &gui;
   d.victim = &b;
   d.add_back = true;
   gui << b << d;
   gui.QueueRemoval(&d);
   gui.QueueRemoval(&b);
   gui.RemoveQueuedWidgets();
   EXPECT_FALSE(gui.OwnsWidget(&d));
   EXPECT_TRUE(gui.OwnsWidget(&b));
   gui.ClearLayout();
}


// A frame walks a copy of the input order: a member that left meanwhile is
// not called, one that left and came back is; so is one the program took
// out of wlist alone.
TEST_F(WidgetHandlerMemberLookupTest, FrameCallsOnlyMembersStillThere) {
   struct Case {
      const char* name;
      bool add_back;
      bool program_edit;
      int expected_calls;
   };
   const Case cases[] = {
      {"removed by a member", false, false, 0},
      {"removed and added back by a member", true, false, 1},
      {"taken out of wlist by the program", false, true, 0},
   };
   for (const Case& c : cases) {
      for (bool update : {true, false}) {
         WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 320, 240), DEFAULT_WIDGET_FLAGS);
         RemovingProbe remover("remover", Rectangle(0, 0, 10, 10));
         ProbeWidget victim("victim", Rectangle(20, 20, 10, 10));
         gui << remover << victim;
         if (c.program_edit) {
            gui.wlist.erase(std::find(gui.wlist.begin(), gui.wlist.end(), &victim));
         } else {
            remover.dialog = &gui;
            remover.victim = &victim;
            remover.add_back = c.add_back;
         }
         if (update) {
            gui.Update(FRAME);
         } else {
            gui.CheckInputs(200, 200);
         }
         const int calls = update ? victim.update_count : victim.check_count;
         EXPECT_EQ(calls, c.expected_calls) << c.name << (update ? " in Update" : " in CheckInputs");
         if (c.program_edit) {
            gui.wlist.push_back(&victim);
         }
         remover.victim = nullptr;
         gui.ClearLayout();
      }
   }
}

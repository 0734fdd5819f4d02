/*
 * Checks the radio button group, which owns or borrows items, keeps exactly one of them pressed as
 * the active item, and lays them out in a row, a column, or stacked at its corner. The tests cover
 * layout and minimum sizes, clicks and arrow keys that change the active item, and the single
 * RADIO_BTN_CLICKED the group sends for a change. They also cover removal and clearing with
 * ownership, how hover, input, colours and fonts pass to items, and teardown. The fixture adopts
 * each group into the message sink and captures the group's log lines.
 */
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/TalvenError.h"
#include "support/LogCapture.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/IconRadioButtonItem.h"
#include "widgets/RadioButton.h"
#include "widgets/RadioButtonItem.h"
#include "widgets/WidgetHandler.h"

namespace {

using synthetic::MouseFrame;

// An item that records its state, answers Init, Ready and Shutdown as told,
// reports a chosen minimum size and counts its destruction.
class ProbeItem : public RadioButtonItemBase, public ProbeWidget {
public:
   // Plain fields that a test sets or reads: the recorded up state, the answer and call count for
   // Init, and the minimum size to report.
   bool up_state = true;
   bool init_result = true;
   int init_calls = 0;
   int abs_min_w = 1;
   int abs_min_h = 1;

   // The counter pointer is handed to the ProbeWidget base, which counts the destruction.
   ProbeItem(std::string item, int* destroyed_count = nullptr)
      : RadioButtonItemBase(item), ProbeWidget("probe-" + item, Rectangle(0, 0, 10, 10)) {
      destroyed = destroyed_count;
   }

   std::string GetItemName() override { return item_name; }
   void SetButtonUpState(bool up) override { up_state = up; }
   bool ButtonUp() override { return up_state; }
   bool Init() override {
      ++init_calls;
      return init_result;
   }
   // Ready and Shutdown go through Init, so init_calls counts all three and init_result decides
   // every answer.
   bool Ready() override { return Init(); }
   bool Shutdown() override { return Init(); }
   int AbsMinWidth() override { return abs_min_w; }
   int AbsMinHeight() override { return abs_min_h; }
};

// Something that claims to be an item but is no widget.
class NotAWidget : public RadioButtonItemBase {
public:
   // Meets the item interface but is no WidgetBase, so the group's cross-cast to a widget fails.
   NotAWidget() : RadioButtonItemBase("ghost") {}
   std::string GetItemName() override { return item_name; }
   void SetButtonUpState(bool) override {}
   bool ButtonUp() override { return true; }
};

// A group inside the sink, which records the group's messages; the group's
// log lines are captured.
class RadioButtonTest : public MessageSinkTest {
protected:
   LogCapture log;

   // Adopting the group makes the sink receive whatever it sends.
   std::unique_ptr<RadioButton> MakeGroup(int layout, Rectangle area, int gap = 10) {
      std::unique_ptr<RadioButton> group(new RadioButton("grp", layout, area, gap, DEFAULT_WIDGET_FLAGS));
      Adopt(*group);
      return group;
   }

   // A row of three text items P, Q and R, 300 x 20 at (10, 10), owned by the
   // group.
   std::unique_ptr<RadioButton> MakePQR(RadioButtonItem* out[3]) {
      // Each item asks for 20 x 12 but holds a 12 x 12 button, a gap of 4 and a one-letter label,
      // and is placed into a row cell when added.
      std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(10, 10, 300, 20));
      const char* names[3] = {"P", "Q", "R"};
      for (int i = 0; i < 3; ++i) {
         out[i] = new RadioButtonItem(std::string("item") + names[i], RECTANGLE_BTN, font, names[i], 12, 12, 4,
                                      Rectangle(0, 0, 20, 12), DEFAULT_WIDGET_FLAGS);
         group->AddItem(out[i], true);
      }
      return group;
   }

   // One left click at (x, y) through the group: press frame, release frame.
   int Click(RadioButton& group, int x, int y) {
      MouseFrame(x, y, 1);
      const int bits = group.CheckInputs(x, y).msgs;
      MouseFrame(x, y, 0);
      group.CheckInputs(x, y);
      return bits;
   }

   // Up states in the group's item order.
   std::vector<bool> UpStates(RadioButton& group) {
      std::vector<bool> out;
      for (RadioButtonItemBase* item : group.items) {
         out.push_back(item->ButtonUp());
      }
      return out;
   }
};

}  // namespace

// The first item added becomes active and pressed, and setting up sends nothing. Adding P again,
// even without ownership, changes neither the count nor the ownership recorded when it was first
// added. Every item takes the group as parent and uses the group's colours.
TEST_F(RadioButtonTest, FirstItemAddedIsActiveAndPressed) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   EXPECT_EQ(group->ActiveItem(), pqr[0]);
   EXPECT_EQ(group->ActiveItemName(), "P");
   EXPECT_EQ(group->ActiveIndex(), 0);
   EXPECT_EQ(UpStates(*group), (std::vector<bool>{false, true, true}));
   group->AddItem(pqr[0], false);
   EXPECT_EQ(group->NumItems(), 3);
   EXPECT_TRUE(group->delete_map[pqr[0]]);
   for (RadioButtonItem* item : pqr) {
      EXPECT_EQ(item->parent, group.get());
      EXPECT_EQ(item->wcols, group->wcols);
   }
   EXPECT_TRUE(TakeSent().empty());
}

// Clicks change the active item and report it once; a click on the active item, a label or a gap
// reports nothing.
TEST_F(RadioButtonTest, ClicksReportOnlyAChangeOfTheActiveItem) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   // Cells are 93 x 20 at x 10, 113 and 216; each button is 12 x 12 at its
   // cell's corner (it was placed while its item was 12 high).
   struct Step {
      const char* what;
      int x, y;
      int bits;
      bool reported;
      const char* active;
   };
   // (118, 18) lies on Q's button at 113..124 by 10..21, (140, 18) on Q's label, and x 105 falls
   // in the 103..112 gap. (216, 14) hits R's left edge and (21, 21) P's far corner.
   const std::vector<Step> steps = {
      {"Q", 118, 18, 0x1A, true, "Q"},
      {"Q again", 118, 18, 0x1A, false, "Q"},
      {"Q's label", 140, 18, DIALOG_OKAY, false, "Q"},
      {"between the cells", 105, 18, DIALOG_OKAY, false, "Q"},
      {"R", 216, 14, 0x1A, true, "R"},
      {"P", 21, 21, 0x1A, true, "P"},
   };
   for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      EXPECT_EQ(Click(*group, s.x, s.y), s.bits);
      const std::vector<WidgetMsg> sent = TakeSent();
      if (s.reported) {
         EXPECT_EQ(sent, std::vector<WidgetMsg>{WidgetMsg(group.get(), TOPIC_RADIO_BUTTON, RADIO_BTN_CLICKED)});
      } else {
         EXPECT_TRUE(sent.empty());
      }
      EXPECT_EQ(group->ActiveItemName(), s.active);
      int pressed = 0;
      for (RadioButtonItem* item : pqr) {
         pressed += item->ButtonUp() ? 0 : 1;
      }
      // Exactly one item is pressed after every step, and it is the active one.
      EXPECT_EQ(pressed, 1);
      EXPECT_FALSE(group->ActiveItem()->ButtonUp());
   }
}

// SetActiveItem changes the pressed item and marks a background redraw but sends nothing. An
// unknown name, a null item or a stranger that is not in the group leaves the choice alone, and
// the stranger's own up state is not touched.
TEST_F(RadioButtonTest, SettingTheActiveItemSendsNothing) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   group->ClearRedrawFlag();
   group->SetActiveItem(pqr[2]);
   EXPECT_EQ(group->ActiveItem(), pqr[2]);
   EXPECT_EQ(UpStates(*group), (std::vector<bool>{true, true, false}));
   EXPECT_TRUE(group->flags & NEEDS_BG_REDRAW);
   group->SetActiveItem("Q");
   EXPECT_EQ(group->ActiveIndex(), 1);
   group->SetActiveItem("nobody");
   group->SetActiveItem(static_cast<RadioButtonItemBase*>(nullptr));
   ProbeItem stranger("S");
   group->SetActiveItem(&stranger);
   EXPECT_EQ(group->ActiveIndex(), 1);
   EXPECT_TRUE(stranger.ButtonUp());
   EXPECT_TRUE(TakeSent().empty());
}

// Row cells: (300 - 2 * 10) / 3 = 93 wide at 5, 108 and 211, each the full 20 high. Column cells:
// (100 - 20) / 3 = 26 high at 7, 43 and 79, each the full 40 wide.
TEST_F(RadioButtonTest, RowAndColumnCellsShareTheAreaLessTheGaps) {
   struct Case {
      int layout;
      Rectangle area;
      std::vector<Rectangle> cells;
   };
   const std::vector<Case> cases = {
      {RADIO_ROW, Rectangle(5, 7, 300, 20),
       {Rectangle(5, 7, 93, 20), Rectangle(108, 7, 93, 20), Rectangle(211, 7, 93, 20)}},
      {RADIO_COLUMN, Rectangle(5, 7, 40, 100),
       {Rectangle(5, 7, 40, 26), Rectangle(5, 43, 40, 26), Rectangle(5, 79, 40, 26)}},
      // Any other layout stacks the items at the corner at their least size.
      {2, Rectangle(5, 7, 40, 100), {Rectangle(5, 7, 3, 4), Rectangle(5, 7, 3, 4), Rectangle(5, 7, 3, 4)}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.layout);
      std::unique_ptr<RadioButton> group = MakeGroup(c.layout, c.area);
      std::vector<ProbeItem*> probes;
      for (const char* n : {"a", "b", "c"}) {
         probes.push_back(new ProbeItem(n));
         probes.back()->SetMinDimensions(3, 4);
         group->AddItem(probes.back(), true);
      }
      for (size_t i = 0; i < probes.size(); ++i) {
         EXPECT_EQ(probes[i]->area.x, c.cells[i].x);
         EXPECT_EQ(probes[i]->area.y, c.cells[i].y);
         EXPECT_EQ(probes[i]->area.w, c.cells[i].w);
         EXPECT_EQ(probes[i]->area.h, c.cells[i].h);
      }
   }
}

// Each cell takes the largest item's size. A row of 2 is 2 * 50 + 5 = 105 wide, and a column of 3
// is 3 * 20 + 2 * 5 = 70 high. An empty group, or a layout value not handled here, gives 1 x 1; a
// lone item needs no gap.
TEST_F(RadioButtonTest, LeastSizeFollowsLayoutGapAndLargestItem) {
   struct Case {
      int layout;
      int n;
      int w, h;
   };
   // Items of least sizes 30 x 10 and 50 x 20 (alternating), gap 5.
   const std::vector<Case> cases = {
      {RADIO_ROW, 2, 105, 20}, {RADIO_COLUMN, 2, 50, 45}, {RADIO_ROW, 3, 160, 20}, {RADIO_COLUMN, 3, 50, 70},
      {7, 2, 1, 1},            {RADIO_ROW, 0, 1, 1},      {RADIO_COLUMN, 0, 1, 1},   {RADIO_ROW, 1, 30, 10},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.layout) + " with " + std::to_string(c.n));
      std::unique_ptr<RadioButton> group = MakeGroup(c.layout, Rectangle(0, 0, 1, 1), 5);
      for (int i = 0; i < c.n; ++i) {
         ProbeItem* p = new ProbeItem(std::to_string(i));
         p->abs_min_w = (i % 2) ? 50 : 30;
         p->abs_min_h = (i % 2) ? 20 : 10;
         group->AddItem(p, true);
      }
      EXPECT_EQ(group->AbsMinWidth(), c.w);
      EXPECT_EQ(group->AbsMinHeight(), c.h);
      // Only checked with items, since adding an item stores these minimums and grows the area.
      if (c.n > 0) {
         // Adding an item lays the group out again.
         EXPECT_EQ(group->minw, c.w);
         EXPECT_EQ(group->minh, c.h);
         EXPECT_GE(group->area.w, c.w);
      }
   }
}

// Removing the active P makes the first remaining item, Q, active and pressed. Removing by a name
// nobody has is ignored. With the last item gone there is no active item: the name is empty, the
// index is 0 and no ownership is left.
TEST_F(RadioButtonTest, RemovingTheActiveItemActivatesTheFirstThatRemains) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   group->RemoveItem(pqr[0]);
   EXPECT_EQ(group->ActiveItemName(), "Q");
   EXPECT_FALSE(pqr[1]->ButtonUp());
   group->RemoveItem("R");
   group->RemoveItem("nobody");
   EXPECT_EQ(group->NumItems(), 1);
   group->RemoveItem(pqr[1]);
   EXPECT_EQ(group->ActiveItem(), nullptr);
   EXPECT_EQ(group->ActiveItemName(), "");
   EXPECT_EQ(group->ActiveIndex(), 0);
   EXPECT_TRUE(group->delete_map.empty());
}

// Every item named X goes and both owned ones are deleted. The borrowed Y stays at index 0 and
// becomes active, since the active X was removed.
TEST_F(RadioButtonTest, RemovingByNameRemovesEveryItemOfThatName) {
   int destroyed = 0;
   ProbeItem y("Y", &destroyed);
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 10));
   ProbeItem* x1 = new ProbeItem("X", &destroyed);
   ProbeItem* x2 = new ProbeItem("X", &destroyed);
   group->AddItem(x1, true);
   group->AddItem(&y);
   group->AddItem(x2, true);
   group->RemoveItem("X");
   EXPECT_EQ(destroyed, 2);
   EXPECT_EQ(group->NumItems(), 1);
   EXPECT_EQ(group->IndexOf(&y), 0);
   EXPECT_EQ(group->ActiveItem(), &y);
}

// A removed item that outlives the group must be let go entirely: it leaves the group's hover
// slot, loses its parent and returns to its own colours.
TEST_F(RadioButtonTest, RemovedItemsThatLiveOnLetGoOfTheGroup) {
   ProbeItem kept("K");
   {
      std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 10));
      group->AddItem(&kept);
      ASSERT_EQ(kept.wcols, &group->wc);
      group->SetHoverState(true);
      // Placed over (5, 5), so the hovered group's CheckInputs marks kept as hovered.
      kept.area.SetArea(0, 0, 10, 10);
      group->CheckInputs(5, 5);
      ASSERT_TRUE(kept.flags & HOVER);
      group->RemoveItem(&kept);
      EXPECT_EQ(group->hover_item, nullptr);
      EXPECT_EQ(kept.parent, nullptr);
      EXPECT_EQ(kept.wcols, &kept.wc);
      EXPECT_EQ(group->NumItems(), 0);
   }
   // Both calls run after the group is destroyed; they would reach it if kept were still linked to
   // it.
   kept.SetBgRedrawFlag();
   kept.QueueUserMessage(WidgetMsg(&kept, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED));
}

// A non-widget item makes AddItem log the message twice and throw TalvenError, and the item is not
// kept. A null item is ignored without a throw.
TEST_F(RadioButtonTest, AnItemThatIsNoWidgetIsRefusedLoudly) {
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 10));
   NotAWidget ghost;
   const std::string message = "Radio Button Items must also be derived from WidgetBase!!! ABORT! ABORT! Ayuuugah!";
   EXPECT_THROW(group->AddItem(&ghost, true), TalvenError);
   EXPECT_EQ(log.Lines(), (std::vector<std::string>{message, message}));
   EXPECT_EQ(group->NumItems(), 0);
   EXPECT_FALSE(group->HasItem(&ghost));
   group->AddItem(nullptr, true);
   EXPECT_EQ(group->NumItems(), 0);
}

// A program that silences the log sets a null stream: the group's lines are
// dropped, as every other log line is, and the clicks still work.
TEST_F(RadioButtonTest, ANullLogDropsTheGroupsLines) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   // Saved and restored, so the capture sees the log again for the checks below and in later
   // tests.
   std::ostream* const saved = GetLog();
   SetLog(nullptr);
   Click(*group, 118, 18);  // Q's button
   NotAWidget ghost;
   EXPECT_THROW(group->AddItem(&ghost, true), TalvenError);
   SetLog(saved);
   EXPECT_EQ(group->ActiveItemName(), "Q");
   EXPECT_EQ(TakeSent(TOPIC_RADIO_BUTTON), (std::vector<int>{RADIO_BTN_CLICKED}));
   EXPECT_TRUE(log.Lines().empty());
}

// Every queued message gets a log line with the group's name. A toggle gets a second line with the
// sender cross-cast to the item interface, which is null for a non-item. Only a toggle from one of
// the group's own items moves the choice and reports it.
TEST_F(RadioButtonTest, EveryMessageIsLoggedButOnlyItemTogglesAreActedOn) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   ProbeItem stranger("S");
   struct Case {
      const char* what;
      WidgetMsg msg;
      const char* active;
      bool reported;
   };
   const std::vector<Case> cases = {
      {"a click of Q's button", WidgetMsg(pqr[1], TOPIC_BUTTON_WIDGET, BUTTON_CLICKED), "P", false},
      {"a dialog message", WidgetMsg(pqr[1], TOPIC_DIALOG, DIALOG_REDRAW_ME), "P", false},
      {"a toggle without sender", WidgetMsg(nullptr, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED), "P", false},
      {"a toggle of a stranger", WidgetMsg(&stranger, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED), "P", false},
      {"a toggle of the sink", WidgetMsg(sink, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED), "P", false},
      {"a toggle of R", WidgetMsg(pqr[2], TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED), "R", true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      log.Clear();
      group->QueueUserMessage(c.msg);
      std::ostringstream line;
      line << "grp::QueueUserMessage received : " << c.msg;
      const std::vector<std::string> lines = log.Lines();
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], line.str());
      EXPECT_EQ(group->ActiveItemName(), c.active);
      EXPECT_EQ(TakeSent().size(), c.reported ? 1u : 0u);
      if (c.msg.topic == TOPIC_BUTTON_WIDGET && c.msg.msgs == BUTTON_TOGGLED) {
         ASSERT_EQ(lines.size(), 2u);
         std::ostringstream rbi;
         // The pointer is printed as void*, matching the group's own line.
         rbi << "   rbi is " << static_cast<const void*>(dynamic_cast<RadioButtonItemBase*>(c.msg.from));
         EXPECT_EQ(lines[1], rbi.str());
      } else {
         EXPECT_EQ(lines.size(), 1u);
      }
   }
}

// Layout 2 stacks both items at the corner. The hover item follows the mouse only while the group
// itself is hovered; where items overlap, the later one wins, and it carries the HOVER flag.
TEST_F(RadioButtonTest, HoverFollowsTheMouseOnlyWhileTheGroupIsHovered) {
   ProbeItem a("a");
   ProbeItem b("b");
   std::unique_ptr<RadioButton> group = MakeGroup(2, Rectangle(0, 0, 100, 100));
   a.SetMinDimensions(10, 10);
   b.SetMinDimensions(10, 10);
   group->AddItem(&a);
   group->AddItem(&b);
   // Both lie at the corner; the later one wins.
   group->CheckInputs(1, 1);
   EXPECT_EQ(group->hover_item, nullptr);
   group->SetHoverState(true);
   group->CheckInputs(1, 1);
   EXPECT_EQ(group->hover_item, &b);
   EXPECT_TRUE(b.flags & HOVER);
   EXPECT_FALSE(a.flags & HOVER);
   b.SetDrawPos(50, 50);
   group->CheckInputs(1, 1);
   EXPECT_EQ(group->hover_item, &a);
   EXPECT_FALSE(b.flags & HOVER);
   EXPECT_TRUE(a.flags & HOVER);
   group->CheckInputs(40, 40);
   EXPECT_EQ(group->hover_item, nullptr);
   EXPECT_FALSE(a.flags & HOVER);
   group->CheckInputs(1, 1);
   group->SetHoverState(false);
   group->CheckInputs(1, 1);
   EXPECT_EQ(group->hover_item, nullptr);
   EXPECT_FALSE(a.flags & HOVER);
}

// The items' CheckInputs bits are ORed into one dialog message from the group. Update answers
// DIALOG_OKAY without updating the items. A disabled group passes no input on, so check_count
// stays at 1.
TEST_F(RadioButtonTest, InputGoesToEveryItemUnlessTheGroupIsDisabled) {
   ProbeItem a("a");
   ProbeItem b("b");
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 10));
   a.check_default = DIALOG_REDRAW_ME;
   b.check_default = DIALOG_INPUT_USED;
   group->AddItem(&a);
   group->AddItem(&b);
   EXPECT_EQ(group->CheckInputs(3, 4), WidgetMsg(group.get(), TOPIC_DIALOG, DIALOG_REDRAW_ME | DIALOG_INPUT_USED));
   EXPECT_EQ(a.last_msx, 3);
   EXPECT_EQ(b.last_msy, 4);
   EXPECT_EQ(group->Update(1.0), WidgetMsg(group.get(), TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_EQ(a.update_count, 0);
   group->SetEnabledState(false);
   EXPECT_EQ(group->CheckInputs(3, 4).msgs, DIALOG_OKAY);
   EXPECT_EQ(a.check_count, 1);
}

// An empty group initialises. After a's Init fails, b is still asked on every call, so b counts
// four calls: two Inits, Ready and Shutdown.
TEST_F(RadioButtonTest, InitReadyAndShutdownAskEveryItem) {
   ProbeItem a("a");
   ProbeItem b("b");
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 10));
   EXPECT_TRUE(group->Init());
   group->AddItem(&a);
   group->AddItem(&b);
   EXPECT_TRUE(group->Init());
   a.init_result = false;
   EXPECT_FALSE(group->Init());
   EXPECT_FALSE(group->Ready());
   EXPECT_FALSE(group->Shutdown());
   EXPECT_EQ(b.init_calls, 4);
}

// UseColorset reaches every item and inner button without marking a redraw, and a null set is
// ignored. UseWidgetColorset points the items at the group's own set. SetColors gives each item
// its own copy.
TEST_F(RadioButtonTest, ItemsShareTheGroupsColours) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   WidgetColorset shared = DefaultColorset();
   group->ClearRedrawFlag();
   group->UseColorset(&shared);
   EXPECT_FALSE(group->flags & NEEDS_BG_REDRAW);
   for (RadioButtonItem* item : pqr) {
      EXPECT_EQ(item->wcols, &shared);
      EXPECT_EQ(item->button.wcols, &shared);
   }
   group->UseColorset(nullptr);
   EXPECT_EQ(group->wcols, &shared);
   group->UseWidgetColorset();
   for (RadioButtonItem* item : pqr) {
      EXPECT_EQ(item->wcols, &group->wc);
   }
   WidgetColorset red = DefaultColorset();
   red[5] = Color(255, 0, 0, 255, 32);
   group->SetColors(red);
   EXPECT_EQ(group->wc[5].color, red[5].color);
   for (RadioButtonItem* item : pqr) {
      EXPECT_EQ(item->wcols, &item->wc);
      EXPECT_EQ(item->wc[5].color, red[5].color);
   }
}

// Moving to (20, 5) shifts everything by (+10, -5), so Q goes from 113 to 123, and its button
// moves with it.
TEST_F(RadioButtonTest, MovingTheGroupMovesItsItems) {
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   group->SetDrawPos(20, 5);
   EXPECT_EQ(group->area.x, 20);
   EXPECT_EQ(pqr[1]->area.x, 123);
   EXPECT_EQ(pqr[1]->area.y, 5);
   EXPECT_EQ(pqr[1]->button.area.x, 123);
   group->SetArea(0, 0, 150, 30);
   EXPECT_EQ(group->area.w, 150);
   // (150 - 20) / 3 = 43 wide cells at 0, 53 and 106.
   EXPECT_EQ(pqr[2]->area.x, 106);
   EXPECT_EQ(pqr[2]->area.w, 43);
   EXPECT_EQ(pqr[2]->area.h, 30);
   group->SetArea(Rectangle(1, 2, 300, 20));
   EXPECT_EQ(pqr[2]->area.x, 207);
   EXPECT_EQ(pqr[2]->area.y, 2);
}

// Without MOVEABLE the group stays put, and so does its item.
TEST_F(RadioButtonTest, AGroupThatCannotMoveKeepsItsItems) {
   ProbeItem a("a");
   std::unique_ptr<RadioButton> group(new RadioButton("grp", RADIO_ROW, Rectangle(0, 0, 100, 10), 0,
                                                      ENABLED | VISIBLE | RESIZEABLE));
   group->AddItem(&a);
   group->SetDrawPos(40, 40);
   EXPECT_EQ(group->area.x, 0);
   EXPECT_EQ(a.area.x, 0);
   EXPECT_EQ(a.area.y, 0);
}

// With a gap of 0 in a column, the group's minimum is the item's 56 x 12. A null font sets the
// group's own font to null. A 20-high font reaches the item, raises the minimum height to 20 and
// lays the items out again at 56 x 20.
TEST_F(RadioButtonTest, FontReachesTheItemsAndTheLayoutFollows) {
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_COLUMN, Rectangle(0, 0, 10, 10), 0);
   RadioButtonItem* item = new RadioButtonItem("i", RECTANGLE_BTN, nullptr, "ABCDE", 12, 12, 4,
                                               Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   group->AddItem(item, true);
   // A null font at construction falls back to Allegro's font.
   EXPECT_EQ(item->text_font, font);  // built without a font: Allegro's
   EXPECT_EQ(group->minw, 56);
   EXPECT_EQ(group->minh, 12);
   group->SetFont(nullptr);
   EXPECT_EQ(group->text_font, nullptr);
   FONT tall = *font;  // the built-in glyphs in rows 20 high
   tall.height = 20;
   group->SetFont(&tall);
   EXPECT_EQ(group->text_font, &tall);
   EXPECT_EQ(item->text_font, &tall);
   EXPECT_EQ(group->minw, 56);
   EXPECT_EQ(group->minh, 20);
   EXPECT_EQ(group->area.w, 56);
   EXPECT_EQ(item->area.w, 56);
   EXPECT_EQ(item->area.h, 20);
}

// ClearItems deletes only the owned item, lets go of the borrowed one, clears the active item and
// shrinks the group to 1 x 1.
TEST_F(RadioButtonTest, ClearingDeletesOwnedItemsAndShrinksTheGroup) {
   int destroyed = 0;
   ProbeItem kept("kept", &destroyed);
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 10));
   group->AddItem(new ProbeItem("owned", &destroyed), true);
   group->AddItem(&kept, false);
   group->SetActiveItem(&kept);
   group->ClearItems();
   EXPECT_EQ(destroyed, 1);
   EXPECT_EQ(group->NumItems(), 0);
   EXPECT_TRUE(group->delete_map.empty());
   EXPECT_EQ(group->ActiveItem(), nullptr);
   EXPECT_EQ(group->area.w, 1);
   EXPECT_EQ(group->area.h, 1);
   EXPECT_EQ(kept.parent, nullptr);
}

// A visible group draws its items; a hidden one skips them but still clears both redraw flags.
TEST_F(RadioButtonTest, DrawingDrawsTheItemsWhenVisibleAndAlwaysClearsTheFlags) {
   ProbeItem a("a");
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 10));
   group->AddItem(&a);
   BITMAP* bmp = create_bitmap_ex(32, 10, 10);
   group->SetBgRedrawFlag();
   group->DisplayOn(bmp, 0, 0);
   EXPECT_EQ(a.draw_count, 1);
   group->SetVisibilityState(false);
   group->SetBgRedrawFlag();
   group->DisplayOn(bmp, 0, 0);
   EXPECT_EQ(a.draw_count, 1);
   EXPECT_FALSE(group->flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
   destroy_bitmap(bmp);
}

// Icon items take part like text items: a toggle item's click moves the choice and is reported
// once.
TEST_F(RadioButtonTest, PictureItemsWorkLikeTextItems) {
   std::unique_ptr<RadioButton> group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 20));
   IconRadioButtonItem* a = new IconRadioButtonItem("A", "a", ICON_DRAW_CENTERED, Rectangle(0, 0, 1, 1),
                                                    DEFAULT_WIDGET_FLAGS);
   IconRadioButtonItem* b = new IconRadioButtonItem("B", "b", ICON_DRAW_CENTERED, Rectangle(0, 0, 1, 1),
                                                    DEFAULT_WIDGET_FLAGS);
   // The name-only constructor makes a spring button.
   IconRadioButtonItem* spring = new IconRadioButtonItem("C", "c");
   group->AddItem(a, true);
   group->AddItem(b, true);
   group->AddItem(spring, true);
   // Cells of (100 - 20) / 3 = 26 at 0, 36 and 72.
   EXPECT_EQ(Click(*group, 40, 5), 0x1A);
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>{WidgetMsg(group.get(), TOPIC_RADIO_BUTTON, RADIO_BTN_CLICKED)});
   EXPECT_EQ(group->ActiveItemName(), "B");
   // A spring item reports BUTTON_CLICKED, which the group ignores.
   Click(*group, 80, 5);
   EXPECT_TRUE(TakeSent().empty());
   EXPECT_EQ(group->ActiveItemName(), "B");
}

// Teardown: the group deletes what it owns and lets go of the rest.
TEST_F(RadioButtonTest, DestroyingTheGroupDeletesOnlyTheItemsItOwns) {
   int destroyed = 0;
   ProbeItem kept("kept", &destroyed);
   // Deleted through WidgetBase, so the group's whole destructor must run from the base pointer.
   WidgetBase* group = new RadioButton("grp", RADIO_ROW, Rectangle(0, 0, 100, 10), 0, DEFAULT_WIDGET_FLAGS);
   RadioButton* as_group = static_cast<RadioButton*>(group);
   as_group->AddItem(new ProbeItem("one", &destroyed), true);
   as_group->AddItem(&kept, false);
   as_group->AddItem(new RadioButtonItem("two", CIRCLE_BTN, font, "two", 8, 8, 2, Rectangle(0, 0, 1, 1),
                                         DEFAULT_WIDGET_FLAGS),
                     true);
   // Only the owned probe counts here; the owned text item is deleted without a counter, and the
   // borrowed one is let go.
   delete group;
   EXPECT_EQ(destroyed, 1);
   EXPECT_EQ(kept.parent, nullptr);
   EXPECT_EQ(kept.wcols, &kept.wc);
   // Would reach the dead group if the item still pointed at it.
   kept.SetBgRedrawFlag();
   kept.QueueUserMessage(WidgetMsg(&kept, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED));
}

// Deleting the group asks its parent for no redraw. In the second half the parent is deleted
// first, and the group's destructor must not touch it.
TEST_F(RadioButtonTest, DestroyingTheGroupTouchesNoParent) {
   ProbeWidget* owner = new ProbeWidget("owner");
   RadioButton* group = new RadioButton("grp", RADIO_ROW, Rectangle(0, 0, 100, 10), 0, DEFAULT_WIDGET_FLAGS);
   group->parent = owner;
   group->AddItem(new ProbeItem("one"), true);
   owner->ClearRedrawFlag();
   owner->redraw_requests = 0;
   delete group;
   EXPECT_EQ(owner->redraw_requests, 0);
   // And with the parent gone first, as when a container dies before it.
   group = new RadioButton("grp", RADIO_ROW, Rectangle(0, 0, 100, 10), 0, DEFAULT_WIDGET_FLAGS);
   group->parent = owner;
   group->AddItem(new ProbeItem("one"), true);
   delete owner;
   delete group;
}

namespace {

// One frame with key down, through the group, then the frame it comes up.
int KeyThrough(RadioButton& group, int code) {
   synthetic::KeyFrame(code, true);
   const int bits = group.CheckInputs(-50, -50).msgs;
   synthetic::KeyFrame(code, false);
   group.CheckInputs(-50, -50);
   return bits;
}

}  // namespace

// The arrows choose the previous or next item a click could choose, round
// the group, with what that click sends; Space and Enter on the active item
// change nothing, as a click on it changes nothing.
TEST_F(RadioButtonTest, ArrowsChooseTheNeighbouringItemAsAClickWould) {
   struct Step {
      int key;
      const char* active;
      bool reported;
   };
   struct Case {
      const char* what;
      int disabled;  // index of an item that is disabled, or -1
      int hidden;    // index of an item that is hidden, or -1
      std::vector<Step> steps;
   };
   const std::vector<Case> cases = {
      {"all items",
       -1,
       -1,
       {{KEY_DOWN, "Q", true},
        {KEY_SPACE, "Q", false},
        {KEY_RIGHT, "R", true},
        {KEY_ENTER, "R", false},
        {KEY_RIGHT, "P", true},
        {KEY_LEFT, "R", true},
        {KEY_UP, "Q", true}}},
      {"a disabled item is passed over", 1, -1, {{KEY_DOWN, "R", true}, {KEY_UP, "P", true}, {KEY_LEFT, "R", true}}},
      {"a hidden item is passed over", -1, 2, {{KEY_DOWN, "Q", true}, {KEY_DOWN, "P", true}, {KEY_UP, "Q", true}}},
      {"the only item left stays", 1, 2, {{KEY_DOWN, "P", false}, {KEY_UP, "P", false}}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      RadioButtonItem* pqr[3];
      std::unique_ptr<RadioButton> group = MakePQR(pqr);
      if (c.disabled >= 0) {
         pqr[c.disabled]->SetEnabledState(false);
      }
      if (c.hidden >= 0) {
         pqr[c.hidden]->SetVisibilityState(false);
      }
      group->SetFocusState(true);
      // Drops whatever setup sent, so each step sees only its own messages.
      TakeSent();
      for (const Step& s : c.steps) {
         SCOPED_TRACE(KeyName(s.key));
         const int bits = KeyThrough(*group, s.key);
         const bool arrow = s.key != KEY_SPACE && s.key != KEY_ENTER;
         EXPECT_EQ(bits, arrow ? DIALOG_REDRAW_ME | DIALOG_INPUT_USED : 0);
         EXPECT_EQ(group->ActiveItemName(), s.active);
         EXPECT_EQ(TakeSent(), s.reported ? std::vector<WidgetMsg>{WidgetMsg(group.get(), TOPIC_RADIO_BUTTON,
                                                                              RADIO_BTN_CLICKED)}
                                          : std::vector<WidgetMsg>{});
         std::vector<bool> up(3, true);
         // Expected up states: only the active item is pressed.
         up[static_cast<std::size_t>(group->ActiveIndex())] = false;
         EXPECT_EQ(UpStates(*group), up);
      }
   }
}

// A group nobody can use takes no arrow: it leaves them to others.
TEST_F(RadioButtonTest, AHiddenDisabledOrUnfocusedGroupTakesNoArrows) {
   struct Case {
      const char* what;
      bool shown, enabled, focused;
   };
   const Case cases[] = {
      {"hidden but focused", false, true, true},
      {"disabled but focused", true, false, true},
      {"unfocused", true, true, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      RadioButtonItem* pqr[3];
      std::unique_ptr<RadioButton> group = MakePQR(pqr);
      group->SetVisibilityState(c.shown);
      group->SetEnabledState(c.enabled);
      group->SetFocusState(c.focused);
      TakeSent();
      for (int key : {KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_LEFT}) {
         EXPECT_EQ(KeyThrough(*group, key), 0);
      }
      EXPECT_EQ(group->ActiveItemName(), "P");
      EXPECT_TRUE(TakeSent().empty());
   }
}

// Keyboard alone in a dialog: Tab from a button onto the group, then Down,
// Space, Right and Enter.
TEST_F(RadioButtonTest, TabbedOntoTheGroupTheArrowsMoveTheChoice) {
   // Frees the target when the test ends, after the handler that draws on it.
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> target(create_bitmap_ex(32, 400, 200), &destroy_bitmap);
   WidgetHandler gui("gui", target.get(), Rectangle(0, 0, 400, 200), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   Button ok("ok", RECTANGLE_BTN, SPRING_BTN, font, "OK", InputGroup(), Rectangle(10, 100, 60, 20),
             DEFAULT_WIDGET_FLAGS);
   RadioButtonItem* pqr[3];
   std::unique_ptr<RadioButton> group = MakePQR(pqr);
   // ok comes first in the handler, so Tab from ok moves focus to the group.
   gui << ok << *group;
   ASSERT_TRUE(gui.GiveWidgetFocus(&ok, true));
   auto press = [&gui](int code) {
      synthetic::KeyFrame(code, true);
      gui.CheckInputs(-50, -50);
      synthetic::KeyFrame(code, false);
      gui.CheckInputs(-50, -50);
   };
   press(KEY_TAB);
   ASSERT_EQ(gui.GetFocusWidget(), group.get());
   std::vector<std::string> chosen;
   // Down moves to Q and Right to R; Space and Enter keep the choice.
   for (int key : {KEY_DOWN, KEY_SPACE, KEY_RIGHT, KEY_ENTER}) {
      press(key);
      chosen.push_back(group->ActiveItemName());
   }
   EXPECT_EQ(chosen, (std::vector<std::string>{"Q", "Q", "R", "R"}));
   std::vector<WidgetMsg> taken;
   while (gui.HasMessages()) {
      taken.push_back(gui.TakeNextMessage());
   }
   const WidgetMsg clicked(group.get(), TOPIC_RADIO_BUTTON, RADIO_BTN_CLICKED);
   // Other messages may share the queue, so only RADIO_BTN_CLICKED from the group is counted: one
   // each for Down and Right. Focus stays on the group throughout.
   EXPECT_EQ(std::count(taken.begin(), taken.end(), clicked), 2);
   EXPECT_EQ(gui.GetFocusWidget(), group.get());
}

// An item nobody can use is no choice for a click either, whatever kind
// of item it is.
TEST_F(RadioButtonTest, AHiddenOrDisabledItemIsNotChosenByAClick) {
   struct Case {
      const char* what;
      bool picture;
      bool hide;  // else disable
   };
   const Case cases[] = {
      {"disabled text item", false, false},
      {"hidden text item", false, true},
      {"disabled picture item", true, false},
      {"hidden picture item", true, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<RadioButton> group;
      WidgetBase* second = nullptr;
      Point at{0, 0};
      RadioButtonItem* pqr[3];
      if (c.picture) {
         group = MakeGroup(RADIO_ROW, Rectangle(0, 0, 100, 20));
         for (const char* name : {"A", "B", "C"}) {
            auto* item = new IconRadioButtonItem(name, name, ICON_DRAW_CENTERED, Rectangle(0, 0, 1, 1),
                                                 DEFAULT_WIDGET_FLAGS);
            group->AddItem(item, true);
            // Picks the item named B in the icon branch; the guard keeps the first match.
            if (!second && std::string(name) == "B") {
               second = item;
            }
         }
         // (40, 5) falls in B's cell, at 36..61 of the 100-wide row.
         at = {40, 5};
      } else {
         group = MakePQR(pqr);
         second = pqr[1];
         // (118, 18) is on Q's button, as in ClicksReportOnlyAChangeOfTheActiveItem.
         at = {118, 18};
      }
      if (c.hide) {
         second->SetVisibilityState(false);
      } else {
         second->SetEnabledState(false);
      }
      TakeSent();
      const std::string before = group->ActiveItemName();
      EXPECT_EQ(Click(*group, at.x, at.y) & DIALOG_TAKE_FOCUS, 0);
      EXPECT_EQ(group->ActiveItemName(), before);
      EXPECT_TRUE(TakeSent().empty());
   }
}

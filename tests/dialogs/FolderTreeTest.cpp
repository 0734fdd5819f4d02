#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "dialogs/FolderTree.h"
#include "support/HeldKeys.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/WidgetFixtures.h"

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

const int CLICK_BITS = DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
const int WHEEL_BITS = DIALOG_REDRAW_ME | DIALOG_INPUT_USED;

// Rows of 12 pixels (text height 8: margin 2). A tree at (0, 0, 200, 138)
// has the view (1, 1, 182, 120): ten whole rows, row i from y 1 + 12 i.
const Rectangle TREE(0, 0, 200, 138);
int RowY(int row) { return 1 + 12 * row + 6; }

// T: is the only drive, mapped to a temporary folder:
//   T:\docs\sub\deep, T:\docs\other, T:\many\f00 .. f19, T:\music
class FolderTreeTest : public MessageSinkTest {
protected:
   TempFolder folder;

   void SetUp() override {
      MessageSinkTest::SetUp();
      drive_map.UnmapAll();
      drive_map.MapDrive('T', folder.Path());
      folder.MakeFolder("docs/sub/deep");
      folder.MakeFolder("docs/other");
      for (int i = 0; i < 20; ++i) {
         folder.MakeFolder("many/f" + std::string(1, static_cast<char>('0' + i / 10)) +
                           std::string(1, static_cast<char>('0' + i % 10)));
      }
      folder.MakeFolder("music");
      folder.WriteFile("docs/a.txt", "");
   }

   void TearDown() override {
      drive_map.Reset();
      ClearFileList();
      MessageSinkTest::TearDown();
   }

   std::unique_ptr<FolderTree> NewTree(Rectangle area = TREE) {
      auto tree = std::make_unique<FolderTree>("tree", font, area, DEFAULT_WIDGET_FLAGS);
      Adopt(*tree);
      TakeSent();
      return tree;
   }

   static std::vector<std::string> Rows(const FolderTree& tree) {
      std::vector<std::string> out;
      for (const auto& row : tree.items) {
         out.push_back(row->folder->full_path);
      }
      return out;
   }

   static std::vector<std::string> Highlighted(const FolderTree& tree) {
      std::vector<std::string> out;
      for (const auto& row : tree.items) {
         if (row->selected) {
            out.push_back(row->folder->full_path);
         }
      }
      return out;
   }

   // A left press at (x, y) in its own frame, then the release; the tree's
   // answer to the press.
   static int Click(FolderTree& tree, int x, int y) {
      // Wheels back to 0, and no double click with an earlier press.
      synthetic::SetMouse(x, y, 0);
      synthetic::Step(1.0);
      synthetic::MouseFrame(x, y, 1);
      const int bits = tree.CheckInputs(x, y).msgs;
      synthetic::MouseFrame(x, y, 0);
      return bits;
   }

   // One frame with the wheel moved by steps (negative: towards the user).
   static int Wheel(FolderTree& tree, int x, int y, int steps) {
      synthetic::SetMouse(x, y, 0, 0);
      synthetic::Step();
      synthetic::SetMouse(x, y, 0, steps);
      synthetic::Step();
      return tree.CheckInputs(x, y).msgs;
   }

   // Every message that reached the probe parent since the last call.
   std::vector<WidgetMsg> Sent() { return TakeSent(); }

   WidgetMsg Selected(FolderTree& tree) { return WidgetMsg(&tree, TOPIC_FOLDER_TREE, FOLDER_SELECTED); }

   // A key held down with the mouse away from the tree (see HoldKey).
   static int Hold(FolderTree& tree, int code, const std::vector<int>& repeats, const std::vector<int>& modifiers = {}) {
      synthetic::SetMouse(-50, -50, 0);
      return synthetic::HoldKey(tree, -50, -50, code, repeats, modifiers);
   }
};

// A row that counts the calls it gets, by its place in the tree.
class CountingRow : public FolderItem {
public:
   CountingRow(const FolderItem& row, int index, std::vector<int>& checked, std::vector<int>& drawn)
      : FolderItem(row.name, row.font, row.folder, row.area.x, row.area.y),
        index(index),
        checked(checked),
        drawn(drawn) {}
   WidgetMsg CheckInputs(int msx, int msy) override {
      checked.push_back(index);
      return FolderItem::CheckInputs(msx, msy);
   }
   void DisplayOn(BITMAP* bmp, int x, int y) override {
      drawn.push_back(index);
      FolderItem::DisplayOn(bmp, x, y);
   }

private:
   int index;
   std::vector<int>& checked;
   std::vector<int>& drawn;
};

}  // namespace

TEST_F(FolderTreeTest, StartsWithTheDrivesAndTheFirstSelected) {
   auto tree = NewTree();
   EXPECT_EQ(Rows(*tree), std::vector<std::string>{"T:\\"});
   EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"T:\\"});
   EXPECT_EQ(tree->GetSelection(), "T:\\");
   EXPECT_EQ(tree->items.front()->parent, tree.get());
   EXPECT_EQ(tree->items.front()->name, "fitem");
   EXPECT_EQ(tree->hbar.name, "tree-hscroller");
   EXPECT_EQ(tree->vbar.name, "tree-vscroller");
   EXPECT_EQ(tree->hbar.parent, tree.get());
   EXPECT_FALSE(tree->hbar.HasFlags(VISIBLE));
   EXPECT_FALSE(tree->vbar.HasFlags(VISIBLE));
}

TEST_F(FolderTreeTest, LayoutNumbers) {
   auto tree = NewTree(Rectangle(10, 20, 200, 138));
   EXPECT_EQ(tree->margin, 2);
   EXPECT_EQ(tree->line_height, 12);
   const Rectangle& v = tree->view;
   EXPECT_EQ(std::vector<int>({v.x, v.y, v.w, v.h}), std::vector<int>({11, 21, 182, 120}));
   const Rectangle& h = tree->hbar.area;
   EXPECT_EQ(std::vector<int>({h.x, h.y, h.w, h.h}), std::vector<int>({11, 141, 182, 16}));
   const Rectangle& vb = tree->vbar.area;
   EXPECT_EQ(std::vector<int>({vb.x, vb.y, vb.w, vb.h}), std::vector<int>({193, 21, 16, 120}));
   ASSERT_TRUE(tree->SelectFolder("T:\\docs\\sub"));
   for (size_t i = 0; i < tree->items.size(); ++i) {
      EXPECT_EQ(tree->items[i]->area.x, 11);
      EXPECT_EQ(tree->items[i]->area.y, 21 + 12 * static_cast<int>(i));
   }
   // Moving the tree moves its rows with it.
   tree->SetDrawPos(0, 0);
   EXPECT_EQ(tree->items[2]->area.y, 25);
   EXPECT_EQ(tree->view.x, 1);
}

TEST_F(FolderTreeTest, MinimumSizeIsEighteenMoreThanTheBars) {
   auto tree = NewTree();
   EXPECT_EQ(tree->hbar.AbsMinWidth(), 40);
   EXPECT_EQ(tree->AbsMinWidth(), 58);
   EXPECT_EQ(tree->AbsMinHeight(), 58);
   EXPECT_EQ(tree->minw, 58);
   EXPECT_EQ(tree->minh, 58);
}

TEST_F(FolderTreeTest, ToggleOpensSelectsAndRebuildsThenClosesAgain) {
   auto tree = NewTree();
   EXPECT_EQ(Click(*tree, 6, RowY(0)), CLICK_BITS);
   EXPECT_EQ(Rows(*tree), std::vector<std::string>({"T:\\", "T:\\docs", "T:\\many", "T:\\music"}));
   EXPECT_TRUE(tree->file_system.drives.front().open);
   EXPECT_EQ(tree->GetSelection(), "T:\\");
   EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"T:\\"});
   // The rows' own messages stay inside the tree.
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
   EXPECT_FALSE(tree->items.front()->icon_button.up);

   // Opening docs (a row one level deep: toggle from x 13) selects it.
   EXPECT_EQ(Click(*tree, 18, RowY(1)), CLICK_BITS);
   EXPECT_EQ(Rows(*tree), std::vector<std::string>({"T:\\", "T:\\docs", "T:\\docs\\other", "T:\\docs\\sub",
                                                    "T:\\many", "T:\\music"}));
   EXPECT_EQ(tree->GetSelection(), "T:\\docs");
   EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"T:\\docs"});
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});

   EXPECT_EQ(Click(*tree, 18, RowY(1)), CLICK_BITS);
   EXPECT_EQ(Rows(*tree), std::vector<std::string>({"T:\\", "T:\\docs", "T:\\many", "T:\\music"}));
   EXPECT_EQ(tree->GetSelection(), "T:\\docs");
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
}

TEST_F(FolderTreeTest, ClickingANameSelectsItsFolder) {
   auto tree = NewTree();
   tree->SelectFolder("T:\\docs");
   Sent();
   // docs itself stays closed: T:, docs, many, music.
   ASSERT_EQ(Rows(*tree).size(), 4u);
   EXPECT_EQ(Click(*tree, 40, RowY(3)), DIALOG_OKAY);
   EXPECT_EQ(tree->GetSelection(), "T:\\music");
   EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"T:\\music"});
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
   // Past the end of the name, and below the last row, nothing happens.
   EXPECT_EQ(Click(*tree, 120, RowY(3)), DIALOG_OKAY);
   EXPECT_EQ(Click(*tree, 40, RowY(6)), DIALOG_OKAY);
   EXPECT_TRUE(Sent().empty());
   EXPECT_EQ(tree->GetSelection(), "T:\\music");
}

TEST_F(FolderTreeTest, SelectingByPathOpensTheAncestorsOnly) {
   auto tree = NewTree();
   ASSERT_TRUE(tree->SelectFolder("T:\\docs\\sub"));
   EXPECT_EQ(Rows(*tree), std::vector<std::string>({"T:\\", "T:\\docs", "T:\\docs\\other", "T:\\docs\\sub",
                                                    "T:\\many", "T:\\music"}));
   EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"T:\\docs\\sub"});
   EXPECT_EQ(tree->GetSelection(), "T:\\docs\\sub");
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
   // The folder itself keeps its closed state: deep is not listed.
   EXPECT_TRUE(tree->items[3]->icon_button.up);
}

TEST_F(FolderTreeTest, OtherFormsOfAPathSelectWithoutHighlighting) {
   auto tree = NewTree();
   for (const std::string path : {"T:/docs", "T:\\docs\\"}) {
      ASSERT_TRUE(tree->SelectFolder(path)) << path;
      EXPECT_EQ(tree->GetSelection(), path);
      EXPECT_TRUE(Highlighted(*tree).empty()) << path;
      EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)}) << path;
   }
}

TEST_F(FolderTreeTest, UnknownPathChangesNothing) {
   auto tree = NewTree();
   tree->SelectFolder("T:\\docs");
   Sent();
   for (const std::string path : {"T:\\nothing", "t:\\docs", "Q:\\", "", "T:\\docs\\a.txt", "T:\\docs\\..\\music"}) {
      EXPECT_FALSE(tree->SelectFolder(path)) << path;
      EXPECT_EQ(tree->GetSelection(), "T:\\docs");
      EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"T:\\docs"});
   }
   EXPECT_TRUE(Sent().empty());
}

TEST_F(FolderTreeTest, SelectingARowBelowTheViewScrollsItToTheTop) {
   auto tree = NewTree();
   // Rows: T:, docs, many, f00 .. f19 (rows 3 to 22), music: 24 rows.
   ASSERT_TRUE(tree->SelectFolder("T:\\many\\f05"));
   EXPECT_EQ(tree->items.size(), 24u);
   EXPECT_TRUE(tree->vbar.HasFlags(VISIBLE));
   EXPECT_EQ(tree->yoffset, 0);  // row 8 is already shown
   ASSERT_TRUE(tree->SelectFolder("T:\\many\\f10"));
   EXPECT_EQ(tree->yoffset, 13);
   ASSERT_TRUE(tree->SelectFolder("T:\\many\\f12"));
   EXPECT_EQ(tree->yoffset, 13);  // still shown
   // The last rows: the bar shows the last page instead.
   ASSERT_TRUE(tree->SelectFolder("T:\\music"));
   EXPECT_EQ(tree->yoffset, 14);
   ASSERT_TRUE(tree->SelectFolder("T:\\docs"));
   EXPECT_EQ(tree->yoffset, 1);
   // A click lands on the row drawn there: the third row shown is f00.
   EXPECT_EQ(Click(*tree, 60, RowY(2)), DIALOG_OKAY);
   EXPECT_EQ(tree->GetSelection(), "T:\\many\\f00");
}

TEST_F(FolderTreeTest, VerticalBarShowsFromTheRowThatNoLongerFits) {
   // Four rows once T: is open.
   struct Case {
      int view_h;
      bool shown;
   };
   const Case cases[] = {{48, false}, {59, false}, {47, true}, {36, true}};
   for (const Case& c : cases) {
      auto tree = NewTree(Rectangle(0, 0, 200, c.view_h + 18));
      tree->SelectFolder("T:\\docs");
      EXPECT_EQ(tree->vbar.HasFlags(VISIBLE), c.shown) << c.view_h;
      EXPECT_EQ(tree->vbar.HasFlags(ENABLED), c.shown) << c.view_h;
      if (c.shown) {
         EXPECT_EQ(tree->vbar.scroller.total, 4);
         EXPECT_EQ(tree->vbar.scroller.view, c.view_h / 12);
      }
   }
}

TEST_F(FolderTreeTest, HorizontalBarShowsOnlyForRowsWiderThanTheView) {
   // With docs\sub\deep shown, the widest row is deep: 3 x 12 + 12 + 32 + 4.
   struct Case {
      int view_w;
      bool shown;
   };
   const Case cases[] = {{84, false}, {85, false}, {83, true}};
   for (const Case& c : cases) {
      auto tree = NewTree(Rectangle(0, 0, c.view_w + 18, 138));
      tree->SelectFolder("T:\\docs\\sub\\deep");
      EXPECT_EQ(tree->hbar.HasFlags(VISIBLE), c.shown) << c.view_w;
      EXPECT_EQ(tree->xoffset, 0);
      if (c.shown) {
         EXPECT_EQ(tree->hbar.scroller.total, 84);
         EXPECT_EQ(tree->hbar.scroller.view, 83);
      }
   }
}

TEST_F(FolderTreeTest, WheelScrollsOneRowPerStepInsideTheViewOnly) {
   auto tree = NewTree();
   tree->SelectFolder("T:\\many\\f00");
   ASSERT_EQ(tree->items.size(), 24u);
   EXPECT_EQ(Wheel(*tree, 50, 50, -3), WHEEL_BITS);
   EXPECT_EQ(tree->yoffset, 3);
   EXPECT_EQ(Wheel(*tree, 50, 50, 1), WHEEL_BITS);
   EXPECT_EQ(tree->yoffset, 2);
   // Far down, the bar stops at the last page.
   EXPECT_EQ(Wheel(*tree, 50, 50, -40), WHEEL_BITS);
   EXPECT_EQ(tree->yoffset, 14);
   // Outside the view (on the frame, or beyond) the wheel is not the tree's.
   EXPECT_EQ(Wheel(*tree, 0, 50, 2), DIALOG_OKAY);
   EXPECT_EQ(Wheel(*tree, 300, 50, 2), DIALOG_OKAY);
   EXPECT_EQ(tree->yoffset, 14);
   // The horizontal wheel moves by blanks, only while rows are wider.
   EXPECT_FALSE(tree->hbar.HasFlags(VISIBLE));
   synthetic::SetMouse(50, 50, 0, 0, 0);
   synthetic::Step();
   synthetic::SetMouse(50, 50, 0, 0, 2);
   synthetic::Step();
   EXPECT_EQ(tree->CheckInputs(50, 50).msgs, WHEEL_BITS);
   EXPECT_EQ(tree->xoffset, 0);
}

TEST_F(FolderTreeTest, WheelDoesNotScrollATreeThatFitsItsView) {
   auto tree = NewTree();
   ASSERT_EQ(tree->items.size(), 1u);
   Wheel(*tree, 50, 10, -2);
   EXPECT_EQ(tree->yoffset, 0);
   EXPECT_EQ(tree->vbar.scroller.value, 0);
   // The same once a long list, scrolled down, has shrunk again.
   tree->SelectFolder("T:\\many\\f00");
   tree->SelectFolder("T:\\music");
   ASSERT_EQ(tree->yoffset, 14);
   std::string path = "T:\\many";
   tree->file_system.FindFolder(path)->SetOpen(false);
   tree->Refresh();
   ASSERT_EQ(tree->items.size(), 4u);
   EXPECT_EQ(tree->yoffset, 0);
   Wheel(*tree, 50, 10, -2);
   EXPECT_EQ(tree->yoffset, 0);
   // The rows are still drawn, and clicked, from the first.
   EXPECT_EQ(Click(*tree, 20, RowY(0)), DIALOG_OKAY);
   EXPECT_EQ(tree->GetSelection(), "T:\\");
}

// The toggle's switch and the name's click both make the tree rebuild every
// row while the clicked row (and its toggle) are still checking their input.
// Run under AddressSanitizer, this shows that the replaced rows stay alive
// until the walk is over and that the walk stops at the rebuild.
TEST_F(FolderTreeTest, RowsReplacedInsideTheirOwnInputCheckStayValid) {
   auto tree = NewTree();
   for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(Click(*tree, 6, RowY(0)), CLICK_BITS);
      EXPECT_EQ(tree->items.size(), round % 2 == 0 ? 4u : 1u);
      EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
      EXPECT_EQ(Click(*tree, 20, RowY(0)), DIALOG_OKAY);
      EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
   }
   // A name click on a later row: the rows before it were checked first.
   tree->SelectFolder("T:\\many\\f00");
   Sent();
   EXPECT_EQ(Click(*tree, 40, RowY(4)), DIALOG_OKAY);
   EXPECT_EQ(tree->GetSelection(), "T:\\many\\f01");
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
}

// A parent that answers the selection by rebuilding the tree once more,
// as an owner refreshing its view would.
TEST_F(FolderTreeTest, ARebuildByTheOwnerDuringTheWalkIsSafeToo) {
   class Refresher : public ProbeWidget {
   public:
      FolderTree* tree = nullptr;
      int refreshed = 0;
      Refresher() : ProbeWidget("refresher") {}
      void QueueUserMessage(const WidgetMsg& msg) override {
         ProbeWidget::QueueUserMessage(msg);
         if (tree && msg.topic == TOPIC_FOLDER_TREE && refreshed++ == 0) {
            tree->Refresh();
         }
      }
   };
   Refresher owner;
   auto tree = NewTree();
   tree->parent = &owner;
   owner.tree = tree.get();
   EXPECT_EQ(Click(*tree, 6, RowY(0)), CLICK_BITS);
   EXPECT_EQ(owner.refreshed, 2);
   EXPECT_EQ(tree->items.size(), 4u);
   EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"T:\\"});
   tree->parent = nullptr;
}

TEST_F(FolderTreeTest, FontOfHeightZeroDividesByNothing) {
   FONT flat = *font;
   flat.height = 0;
   FolderTree tree("tree", &flat, TREE, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(tree.margin, 0);
   EXPECT_GE(tree.line_height, 1);
   ASSERT_TRUE(tree.SelectFolder("T:\\many\\f19"));
   tree.ResetScrollbars();
   tree.SetFont(&flat);
   Canvas canvas(create_bitmap_ex(32, 220, 160), &destroy_bitmap);
   tree.DisplayOn(canvas.get(), 0, 0);
   EXPECT_EQ(tree.GetSelection(), "T:\\many\\f19");
}

TEST_F(FolderTreeTest, MessagesFromOthersPassOrAreDropped) {
   auto tree = NewTree();
   ProbeWidget stranger("stranger");
   // A folder-item message from something that is no row changes nothing
   // and goes no further.
   tree->QueueUserMessage(WidgetMsg(&stranger, TOPIC_FOLDER_ITEM, FOLDER_ITEM_SELECTED));
   tree->QueueUserMessage(WidgetMsg(&stranger, TOPIC_FOLDER_ITEM, FOLDER_VIEW_TOGGLED));
   tree->QueueUserMessage(WidgetMsg(nullptr, TOPIC_FOLDER_ITEM, FOLDER_ITEM_SELECTED));
   EXPECT_TRUE(Sent().empty());
   EXPECT_EQ(tree->items.size(), 1u);
   // Anything else goes on to the parent.
   const WidgetMsg other(&stranger, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   tree->QueueUserMessage(other);
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{other});
}

TEST_F(FolderTreeTest, SelectFirstItemSelectsTheFirstDrive) {
   TempFolder second;
   drive_map.MapDrive('E', second.Path());
   auto tree = NewTree();
   ASSERT_EQ(Rows(*tree), std::vector<std::string>({"E:\\", "T:\\"}));
   tree->SelectFolder("T:\\docs");
   Sent();
   tree->SelectFirstItem();
   EXPECT_EQ(tree->GetSelection(), "E:\\");
   EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{"E:\\"});
   EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
}

TEST_F(FolderTreeTest, NoDrivesGiveAnEmptyTreeThatSelectsNothing) {
   drive_map.UnmapAll();
   auto tree = NewTree();
   EXPECT_TRUE(tree->items.empty());
   EXPECT_EQ(tree->GetSelection(), "");
   tree->SelectFirstItem();
   EXPECT_TRUE(Sent().empty());
   EXPECT_EQ(Click(*tree, 20, RowY(0)), DIALOG_OKAY);
   EXPECT_EQ(Wheel(*tree, 20, 20, -1), WHEEL_BITS);
   EXPECT_EQ(tree->yoffset, 0);
}

TEST_F(FolderTreeTest, DrawsFrameRowsAndHighlightInsideTheView) {
   auto tree = NewTree(Rectangle(10, 10, 200, 138));
   WidgetColorset set;
   for (int i = 0; i < NUM_COLORSET_COLORS; ++i) {
      set[i] = Color(40 * i + 10, 200 - 30 * i, 7 * i, 32);
   }
   tree->SetColors(set);
   EXPECT_EQ(tree->items.front()->wcols, &tree->wc);
   EXPECT_EQ(tree->vbar.scroller.wcols, &tree->wc);
   tree->SelectFolder("T:\\many\\f10");  // scrolled: f10 is the first row shown
   ASSERT_EQ(tree->yoffset, 13);
   Canvas canvas(create_bitmap_ex(32, 240, 180), &destroy_bitmap);
   clear_to_color(canvas.get(), 0);
   tree->DisplayOn(canvas.get(), 5, 5);
   // Frame at (15, 15), background inside, rows from (16, 16).
   EXPECT_EQ(getpixel(canvas.get(), 15, 15), tree->wc[3].color);
   // f10 (level 2) has its name from x 16 + 36 = 52, highlighted.
   EXPECT_EQ(getpixel(canvas.get(), 52, 16), tree->wc[2].color);
   EXPECT_EQ(getpixel(canvas.get(), 52, 28), tree->wc[1].color);
   // Rows scrolled above the view are clipped away: nothing is drawn over
   // the frame's top edge.
   for (int x = 15; x < 200; ++x) {
      ASSERT_EQ(getpixel(canvas.get(), x, 15), tree->wc[3].color) << x;
   }
   EXPECT_FALSE(tree->HasFlags(NEEDS_REDRAW));
}

TEST_F(FolderTreeTest, PrintsTheFileSystem) {
   auto tree = NewTree();
   tree->SelectFolder("T:\\docs");
   std::ostringstream out;
   tree->PrintFileSystem(out);
   EXPECT_NE(out.str().find("docs"), std::string::npos);
}

// The keys reach only a tree that is shown, enabled and focused. Page Down
// moves a view's worth of rows and scrolls the chosen one into the view.
TEST_F(FolderTreeTest, OnlyAFocusedShownEnabledTreeTakesKeys) {
   struct Case {
      const char* what;
      bool shown, enabled, focused;
      std::string selection;  // after Right, Right (into T:\many), Page Down
   };
   const Case cases[] = {
      {"focused", true, true, true, "T:\\many\\f10"},
      {"hidden", false, true, true, "T:\\"},
      {"disabled", true, false, true, "T:\\"},
      {"unfocused", true, true, false, "T:\\"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto tree = NewTree();
      ASSERT_TRUE(tree->SelectFolder("T:\\many"));
      tree->SelectFolder("T:\\");
      tree->SetVisibilityState(c.shown);
      tree->SetEnabledState(c.enabled);
      tree->SetFocusState(c.focused);
      Sent();
      // T: open with docs, many, music; many is the second row below it.
      for (int key : {KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_RIGHT, KEY_PGDN}) {
         synthetic::SetMouse(-50, -50, 0);
         synthetic::KeyFrame(key, true);
         tree->CheckInputs(-50, -50);
         synthetic::KeyFrame(key, false);
      }
      EXPECT_EQ(tree->GetSelection(), c.selection);
      if (c.focused && c.shown && c.enabled) {
         const int row = 3 + 10;  // T:, docs, many, f00 .. f10: ten rows down
         EXPECT_LE(tree->yoffset, row);
         EXPECT_GT(tree->yoffset + 10, row);
         EXPECT_FALSE(Sent().empty());
      } else {
         EXPECT_TRUE(Sent().empty());
      }
   }
}

// With T:\many open the tree has 24 rows, 10 shown: T:, docs, many, f00 to
// f19, music. A held key moves the highlight on each repeat, Page Up and
// Page Down by the rows shown, Home and End to the ends; with Shift,
// Control or Alt held the keys are left to others.
TEST_F(FolderTreeTest, HeldKeysRepeatAndPagesAndEndsMoveTheHighlight) {
   struct Press {
      int code;
      std::vector<int> repeats;
      std::vector<int> modifiers;
   };
   struct Case {
      const char* what;
      std::vector<Press> presses;
      std::string selection;
      bool used;
   };
   const std::vector<Case> cases = {
      {"Down held: the press, a frame without a repeat, then repeats", {{KEY_DOWN, {0, 0, 3, 5}, {}}},
       "T:\\many\\f06", true},
      {"Page Down held with a repeat", {{KEY_PGDN, {1}, {}}}, "T:\\many\\f17", true},
      {"End", {{KEY_END, {0}, {}}}, "T:\\music", true},
      {"End, then Up held", {{KEY_END, {0}, {}}, {KEY_UP, {0, 2}, {}}}, "T:\\many\\f17", true},
      {"End, then Home", {{KEY_END, {0}, {}}, {KEY_HOME, {0}, {}}}, "T:\\", true},
      {"Shift and Down", {{KEY_DOWN, {0, 2}, {KEY_LSHIFT}}}, "T:\\", false},
      {"Control and End", {{KEY_END, {0}, {KEY_LCONTROL}}}, "T:\\", false},
      {"Alt and Page Down", {{KEY_PGDN, {0}, {KEY_ALT}}}, "T:\\", false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto tree = NewTree();
      ASSERT_TRUE(tree->SelectFolder("T:\\many\\f00"));
      tree->SelectFolder("T:\\");
      ASSERT_EQ(tree->items.size(), 24u);
      tree->SetFocusState(true);
      Sent();
      int bits = 0;
      for (const Press& p : c.presses) {
         bits |= Hold(*tree, p.code, p.repeats, p.modifiers);
      }
      EXPECT_EQ(tree->GetSelection(), c.selection);
      EXPECT_EQ(bits & DIALOG_INPUT_USED, c.used ? DIALOG_INPUT_USED : 0);
      EXPECT_EQ(Sent().empty(), !c.used);
   }
}

// A selection in another form than its row's (here with a trailing
// separator) leaves no row highlighted. From there every key starts at one
// end: a key that moves back (Up, Page Up, End) reaches the last row, one
// that moves forward (Down, Page Down, Home) the first, and the tree's own
// keys (Right, Left, Enter) choose the first row without opening, closing
// or leaving any folder. The view is scrolled, so that neither the first
// row nor the first row shown can stand in for "no row".
TEST_F(FolderTreeTest, KeysWithNoRowHighlightedStartAtAnEnd) {
   struct Case {
      const char* what;
      int code;
      std::string selection;
   };
   const Case cases[] = {
      {"Up", KEY_UP, "T:\\music"},
      {"Down", KEY_DOWN, "T:\\"},
      {"Page Up", KEY_PGUP, "T:\\music"},
      {"Page Down", KEY_PGDN, "T:\\"},
      {"Home", KEY_HOME, "T:\\"},
      {"End", KEY_END, "T:\\music"},
      {"Right", KEY_RIGHT, "T:\\"},
      {"Left", KEY_LEFT, "T:\\"},
      {"Enter", KEY_ENTER, "T:\\"},
      {"Enter of the pad", KEY_ENTER_PAD, "T:\\"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto tree = NewTree();
      // T:, docs, many, f00 .. f19, music: 24 rows, 10 shown.
      ASSERT_TRUE(tree->SelectFolder("T:\\many\\f00"));
      ASSERT_TRUE(tree->SelectFolder("T:\\many\\"));
      ASSERT_EQ(tree->items.size(), 24u);
      ASSERT_TRUE(Highlighted(*tree).empty());
      tree->vbar.SetScrollValue(5);
      ASSERT_EQ(tree->yoffset, 5);
      tree->SetFocusState(true);
      Sent();
      const int bits = Hold(*tree, c.code, {0});
      EXPECT_EQ(bits & DIALOG_INPUT_USED, DIALOG_INPUT_USED);
      EXPECT_EQ(tree->GetSelection(), c.selection);
      EXPECT_EQ(Highlighted(*tree), std::vector<std::string>{c.selection});
      // No folder opened or closed on the way.
      EXPECT_EQ(tree->items.size(), 24u);
      // The row chosen is in view.
      const int row = c.selection == "T:\\" ? 0 : 23;
      EXPECT_LE(tree->yoffset, row);
      EXPECT_GT(tree->yoffset + 10, row);
      EXPECT_EQ(Sent(), std::vector<WidgetMsg>{Selected(*tree)});
   }
}

// The button held down on docs' toggle (which opens docs at the press),
// then a call of the program, then the pointer dragged over the other rows'
// toggles and names and let go there: the press acted once, and neither the
// drag nor the release opens, closes or selects anything more, whatever the
// call did to the rows, the tree or its focus.
TEST_F(FolderTreeTest, APressOnAToggleActsOnceWhateverTheProgramCallsBeforeItsRelease) {
   struct Case {
      const char* what;
      std::function<void(FolderTree&)> call;
   };
   const std::vector<Case> cases = {
      {"nothing", [](FolderTree&) {}},
      {"the rows rebuilt", [](FolderTree& t) { t.Refresh(); }},
      {"another folder selected", [](FolderTree& t) { t.SelectFolder("T:\\music"); }},
      {"the font set again", [](FolderTree& t) { t.SetFont(font); }},
      {"hidden and shown again",
       [](FolderTree& t) {
          t.HideWidget();
          t.ShowWidget();
       }},
      {"disabled and enabled again",
       [](FolderTree& t) {
          t.SetEnabledState(false);
          t.SetEnabledState(true);
       }},
      {"the focus given and taken away",
       [](FolderTree& t) {
          t.SetFocusState(true);
          t.SetFocusState(false);
       }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto tree = NewTree();
      tree->SelectFolder("T:\\docs");
      synthetic::SetMouse(18, RowY(1), 0);
      synthetic::Step(1.0);
      synthetic::MouseFrame(18, RowY(1), 1);
      tree->CheckInputs(18, RowY(1));
      ASSERT_EQ(Rows(*tree), std::vector<std::string>({"T:\\", "T:\\docs", "T:\\docs\\other", "T:\\docs\\sub",
                                                       "T:\\many", "T:\\music"}));
      c.call(*tree);
      const std::vector<std::string> rows = Rows(*tree);
      const std::string selection = tree->GetSelection();
      Sent();
      for (int row : {2, 3, 4, 5}) {
         for (int x : {18, 40}) {
            synthetic::MouseFrame(x, RowY(row), 1);
            tree->CheckInputs(x, RowY(row));
         }
      }
      synthetic::MouseFrame(18, RowY(3), 0);
      tree->CheckInputs(18, RowY(3));
      EXPECT_EQ(Rows(*tree), rows);
      EXPECT_EQ(tree->GetSelection(), selection);
      EXPECT_TRUE(Sent().empty());
   }
}

// A pointer resting on the rows, and a drawing of the tree, reach the rows
// in the view (the whole ones, and one cut at the bottom where the view
// ends inside a row) and no others, however long the tree.
TEST_F(FolderTreeTest, ARestingPointerAndADrawingReachOnlyTheRowsInView) {
   struct Case {
      int height;  // of the tree: the view is 18 less
      int rows;    // that reach into the view
   };
   for (const Case& c : {Case{138, 10}, Case{144, 11}, Case{140, 11}}) {
      auto tree = NewTree(Rectangle(0, 0, 200, c.height));
      ASSERT_TRUE(tree->SelectFolder("T:\\many\\f00"));
      ASSERT_EQ(tree->items.size(), 24u);
      Canvas canvas(create_bitmap(200, c.height), &destroy_bitmap);
      for (int first : {0, 5, 13}) {
         SCOPED_TRACE("height " + std::to_string(c.height) + ", first row shown " + std::to_string(first));
         tree->vbar.SetScrollValue(first);
         ASSERT_EQ(tree->yoffset, first);
         std::vector<int> checked;
         std::vector<int> drawn;
         for (size_t i = 0; i < tree->items.size(); ++i) {
            tree->items[i] = std::make_unique<CountingRow>(*tree->items[i], static_cast<int>(i), checked, drawn);
            tree->items[i]->parent = tree.get();
         }
         synthetic::SetMouse(150, RowY(4), 0);
         synthetic::Step();
         synthetic::Step();
         tree->CheckInputs(150, RowY(4));
         tree->DisplayOn(canvas.get(), 0, 0);
         std::vector<int> in_view;
         for (int i = first; i < std::min(first + c.rows, 24); ++i) {
            in_view.push_back(i);
         }
         EXPECT_EQ(checked, in_view);
         EXPECT_EQ(drawn, in_view);
      }
   }
}

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "dialogs/FileSelector.h"
#include "support/KeyBuffer.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

namespace {

typedef std::list<std::string> Paths;
typedef std::vector<std::string> Names;

// A selector at (0, 0, 400, 300) with the built-in font (text height 8): the
// tree at (10, 10, 185, 228) with rows from y 11, the list at
// (205, 10, 185, 228) with rows from y 11, 12 pixels each.
const Rectangle AREA(0, 0, 400, 300);
const int LIST_X = 250;
int ListRowY(int row) { return 11 + 12 * row + 6; }
int TreeRowY(int row) { return 11 + 12 * row + 6; }
const int OKAY_X = 100, CANCEL_X = 300, BUTTON_Y = 282;

// T: is the only drive, mapped to the folder "drive" of a temporary folder
// that also holds a folder outside the drive:
//   drive/docs: a.txt b.txt pic.png pic2.bmp z.PNG noext, sub/inner.txt, other
//   drive/music
//   outside/secret (on no drive)
class FileSelectorTest : public MessageSinkTest {
protected:
   TempFolder folder;

   void SetUp() override {
      MessageSinkTest::SetUp();
      keybuffer::Install();
      for (const char* name : {"a.txt", "b.txt", "pic.png", "pic2.bmp", "z.PNG", "noext", "sub/inner.txt"}) {
         folder.WriteFile(std::string("drive/docs/") + name, "x");
      }
      folder.MakeFolder("drive/docs/other");
      folder.MakeFolder("drive/music");
      folder.MakeFolder("outside/secret");
      drive_map.UnmapAll();
      drive_map.MapDrive('T', folder.File("drive"));
   }

   void TearDown() override {
      drive_map.Reset();
      ClearFileList();
      keybuffer::Clear();
      MessageSinkTest::TearDown();
   }

   std::unique_ptr<FileSelector> NewSelector(std::string start = "T:\\docs", std::string filter = "*",
                                             bool check_typed_folder = true, bool multiple = false,
                                             std::string file_name = "") {
      auto selector = std::make_unique<FileSelector>("fs", font, check_typed_folder, multiple, "Open", start,
                                                     file_name, filter, AREA, DEFAULT_WIDGET_FLAGS);
      Adopt(*selector);
      TakeSent();
      return selector;
   }

   static Names Listed(const FileSelector& s) {
      Names out;
      for (const ListItem& item : s.file_listbox.items) {
         out.push_back(item.text);
      }
      return out;
   }

   // A left press at (x, y) in its own frame, then the release; the
   // selector's answer to the press. With again, the press follows the
   // last one closely enough to be a double click.
   static int Click(FileSelector& s, int x, int y, bool again = false, int modifier = 0) {
      synthetic::SetMouse(x, y, 0);
      synthetic::Step(again ? 1.0 / 60.0 : 1.0);
      if (modifier) {
         synthetic::KeyFrame(modifier, true);
      }
      synthetic::MouseFrame(x, y, 1);
      const int bits = s.CheckInputs(x, y).msgs;
      synthetic::MouseFrame(x, y, 0);
      if (modifier) {
         synthetic::KeyFrame(modifier, false);
      }
      return bits;
   }

   static void DoubleClick(FileSelector& s, int x, int y) {
      Click(s, x, y);
      Click(s, x, y, true);
   }

   // Enter pressed in the name field, which has the focus.
   static void Enter(FileSelector& s, const std::string& text) {
      s.SetFocusState(true);
      s.name_input.SetText(text);
      synthetic::SetMouse(-50, -50, 0);
      synthetic::KeyFrame(KEY_ENTER, true);
      s.CheckInputs(-50, -50);
      synthetic::KeyFrame(KEY_ENTER, false);
   }

   std::vector<int> Sent() { return TakeSent(TOPIC_FILE_SELECTOR); }

   // The paths of the tree's highlighted rows.
   static Names Highlighted(const FileSelector& s) {
      Names out;
      for (const auto& row : s.folder_tree.items) {
         if (row->selected) {
            out.push_back(row->folder->full_path);
         }
      }
      return out;
   }

   static int RowOf(const FileSelector& s, const std::string& name) {
      for (size_t i = 0; i < s.file_listbox.items.size(); ++i) {
         if (s.file_listbox.items[i].text == name) {
            return static_cast<int>(i);
         }
      }
      return -1;
   }
};

std::vector<int> Box(const Rectangle& r) {
   return {r.x, r.y, r.w, r.h};
}

}  // namespace

TEST_F(FileSelectorTest, LayoutLeavesTenPixelMargins) {
   auto s = NewSelector();
   EXPECT_EQ(Box(s->folder_tree.area), std::vector<int>({10, 10, 185, 228}));
   EXPECT_EQ(Box(s->file_listbox.area), std::vector<int>({205, 10, 185, 228}));
   // The field fits its own size to whole characters of its font.
   EXPECT_EQ(s->name_input.area.x, 10);
   EXPECT_EQ(s->name_input.area.y, 248);
   EXPECT_LE(s->name_input.area.w, 380);
   EXPECT_EQ(Box(s->okay_button.area), std::vector<int>({10, 274, 185, 16}));
   EXPECT_EQ(Box(s->cancel_button.area), std::vector<int>({205, 274, 185, 16}));
   s->SetArea(100, 50, 400, 300);
   EXPECT_EQ(Box(s->folder_tree.area), std::vector<int>({110, 60, 185, 228}));
   EXPECT_EQ(Box(s->cancel_button.area), std::vector<int>({305, 324, 185, 16}));
}

TEST_F(FileSelectorTest, MinimumSizeAddsRoomForFieldButtonsAndMargins) {
   auto s = NewSelector();
   ASSERT_EQ(s->folder_tree.AbsMinWidth(), 58);
   ASSERT_EQ(s->file_listbox.AbsMinHeight(), 58);
   EXPECT_EQ(s->AbsMinWidth(), 146);
   EXPECT_EQ(s->AbsMinHeight(), 130);
   EXPECT_EQ(s->minw, 146);
   EXPECT_EQ(s->minh, 130);
}

// The list is laid out again with the selector. At the least height it is
// 58 pixels high and shows three of the eight names of docs: its bar must
// reach the other five; back at the first size all eight fit again.
TEST_F(FileSelectorTest, AResizedSelectorLetsItsListReachEveryName) {
   auto s = NewSelector();
   ListBox& list = s->file_listbox;
   ASSERT_EQ(list.items.size(), 8u);
   ASSERT_FALSE(list.vbar.flags & VISIBLE);
   s->SetArea(0, 0, 400, 130);
   ASSERT_EQ(list.area.h, 58);
   EXPECT_TRUE(list.vbar.flags & VISIBLE);
   for (int row = 0; row < 8; ++row) {
      list.vbar.SetScrollValue(row);
      EXPECT_LE(list.yoffset, row) << row;
      EXPECT_LT(row, list.yoffset + 3) << row;
   }
   s->SetArea(AREA);
   EXPECT_FALSE(list.vbar.flags & VISIBLE);
   EXPECT_EQ(list.yoffset, 0);
}

TEST_F(FileSelectorTest, StartsInTheStartFolderWithTheGivenName) {
   auto s = NewSelector("T:\\docs", "*", true, false, "a.txt");
   EXPECT_EQ(s->folder_tree.name, "fs-ftree");
   EXPECT_EQ(s->file_listbox.name, "fs-file_list");
   EXPECT_EQ(s->name_input.name, "fs-file_name");
   EXPECT_EQ(s->okay_button.name, "fs-okay_btn");
   EXPECT_EQ(s->okay_button.text, "Open");
   EXPECT_EQ(s->cancel_button.text, "Cancel");
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\docs");
   EXPECT_EQ(s->name_input.GetText(), "a.txt");
   EXPECT_EQ(RowOf(*s, "sub"), 1);
   EXPECT_TRUE(s->selected_files.empty());
   EXPECT_EQ(s->selected_files_text, "");
   // A start path the model does not hold starts at the first drive.
   auto t = NewSelector("T:\\nowhere");
   EXPECT_EQ(t->folder_tree.GetSelection(), "T:\\");
   EXPECT_EQ(Listed(*t), Names({"docs", "music"}));
}

// The start folder is selected as a click on its row selects it, whatever
// separators its path ends in.
TEST_F(FileSelectorTest, TheStartFolderIsSelectedAsAClickOnItsRow) {
   struct Case {
      std::string start;
      std::string selection;  // also the one row highlighted
   };
   const Case cases[] = {
      {"T:\\docs", "T:\\docs"},
      {"T:\\docs\\", "T:\\docs"},
      {"T:/docs/", "T:\\docs"},
      {"T:\\docs\\sub\\", "T:\\docs\\sub"},
      {"T:\\", "T:\\"},
      {"T:", "T:\\"},
   };
   for (const Case& c : cases) {
      auto s = NewSelector(c.start);
      EXPECT_EQ(s->folder_tree.GetSelection(), c.selection) << c.start;
      EXPECT_EQ(Highlighted(*s), Names{c.selection}) << c.start;
   }
}

TEST_F(FileSelectorTest, FilterListsFoldersFirstThenFilesByExtension) {
   struct Case {
      std::string filter;
      Names listed;
   };
   const Case cases[] = {
      {"png;bmp", {"other", "sub", "pic2.bmp", "pic.png"}},
      {"*", {"other", "sub", "noext", "z.PNG", "pic2.bmp", "pic.png", "a.txt", "b.txt"}},
      {"txt", {"other", "sub", "a.txt", "b.txt"}},
      {"jpg", {"other", "sub"}},
   };
   for (const Case& c : cases) {
      auto s = NewSelector("T:\\docs", c.filter);
      EXPECT_EQ(Listed(*s), c.listed) << c.filter;
   }
}

TEST_F(FileSelectorTest, CollectSelectedFilesJoinsTheTypedNamesToTheFolder) {
   struct Case {
      std::string folder;
      std::string typed;
      Paths files;
      std::string text;
   };
   const Case cases[] = {
      {"T:\\docs", "a.txt,b.txt", {"T:\\docs\\a.txt", "T:\\docs\\b.txt"}, "T:\\docs\\a.txt,T:\\docs\\b.txt"},
      {"T:\\docs", "", {"T:\\docs\\"}, "T:\\docs\\"},
      {"T:\\docs", "a.txt,", {"T:\\docs\\a.txt", "T:\\docs\\"}, "T:\\docs\\a.txt,T:\\docs\\"},
      {"T:\\docs", "a.txt, b.txt", {"T:\\docs\\a.txt", "T:\\docs\\ b.txt"}, "T:\\docs\\a.txt,T:\\docs\\ b.txt"},
      {"T:\\", "a.txt", {"T:\\a.txt"}, "T:\\a.txt"},
      {"T:\\docs", "missing.txt", {"T:\\docs\\missing.txt"}, "T:\\docs\\missing.txt"},
      // Names that climb stay inside the drive.
      {"T:\\docs", "..\\..\\outside\\secret", {"T:\\outside\\secret"}, "T:\\outside\\secret"},
      {"T:\\docs", "../music/x,..", {"T:\\music\\x", "T:\\"}, "T:\\music\\x,T:\\"},
   };
   for (const Case& c : cases) {
      auto s = NewSelector(c.folder);
      s->name_input.SetText(c.typed);
      s->CollectSelectedFiles();
      EXPECT_EQ(s->selected_files, c.files) << c.typed;
      EXPECT_EQ(s->selected_files_text, c.text) << c.typed;
   }
}

TEST_F(FileSelectorTest, OkayReportsTheCollectedFilesAndClosesTheDialog) {
   auto s = NewSelector("T:\\docs", "*", true, false, "a.txt,b.txt");
   const int bits = Click(*s, OKAY_X, BUTTON_Y);
   EXPECT_TRUE(bits & DIALOG_CLOSE);
   EXPECT_EQ(Sent(), std::vector<int>{FILE_OKAYED});
   EXPECT_EQ(s->selected_files, Paths({"T:\\docs\\a.txt", "T:\\docs\\b.txt"}));
}

TEST_F(FileSelectorTest, CancelReportsAndLeavesTheResultAsItWas) {
   auto s = NewSelector("T:\\docs", "*", true, false, "a.txt");
   s->CollectSelectedFiles();
   s->name_input.SetText("b.txt");
   const int bits = Click(*s, CANCEL_X, BUTTON_Y);
   EXPECT_TRUE(bits & DIALOG_CLOSE);
   const std::vector<WidgetMsg> sent = TakeSent();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0], WidgetMsg(s.get(), TOPIC_FILE_SELECTOR, FILE_CANCELLED));
   EXPECT_EQ(s->selected_files, Paths({"T:\\docs\\a.txt"}));
   EXPECT_EQ(s->selected_files_text, "T:\\docs\\a.txt");
}

TEST_F(FileSelectorTest, PickingNamesFillsTheFieldInListOrder) {
   auto s = NewSelector("T:\\docs", "txt", true, true);
   ASSERT_EQ(Listed(*s), Names({"other", "sub", "a.txt", "b.txt"}));
   Click(*s, LIST_X, ListRowY(3));
   EXPECT_EQ(s->name_input.GetText(), "b.txt");
   Click(*s, LIST_X, ListRowY(2), false, KEY_LCONTROL);
   EXPECT_EQ(s->name_input.GetText(), "a.txt,b.txt");
   // The list's own messages stay inside the selector.
   EXPECT_TRUE(TakeSent().empty());
}

TEST_F(FileSelectorTest, DoubleClickOnAFileReportsItsPath) {
   auto s = NewSelector();
   const int row = RowOf(*s, "pic.png");
   ASSERT_GE(row, 0);
   DoubleClick(*s, LIST_X, ListRowY(row));
   const std::vector<WidgetMsg> sent = TakeSent();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0], WidgetMsg(s.get(), TOPIC_FILE_SELECTOR, FILE_OKAYED));
   EXPECT_EQ(s->selected_files, Paths({"T:\\docs\\pic.png"}));
   EXPECT_EQ(s->selected_files_text, "T:\\docs\\pic.png");
   EXPECT_EQ(s->name_input.GetText(), "pic.png");
}

// Two quick clicks on different names pick the second, as two clicks would.
TEST_F(FileSelectorTest, QuickClicksOnTwoNamesAreNoDoubleClick) {
   folder.WriteFile("drive/docs/notes.md", "x");
   auto s = NewSelector();
   const int notes = RowOf(*s, "notes.md");
   const int a = RowOf(*s, "a.txt");
   ASSERT_GE(notes, 0);
   ASSERT_GE(a, 0);
   Click(*s, LIST_X, ListRowY(notes));
   // The second press comes 0.35 s after the first.
   synthetic::SetMouse(LIST_X, ListRowY(a), 0);
   synthetic::Step(0.35 - 2.0 / 60.0);
   synthetic::MouseFrame(LIST_X, ListRowY(a), 1);
   s->CheckInputs(LIST_X, ListRowY(a));
   synthetic::MouseFrame(LIST_X, ListRowY(a), 0);
   EXPECT_TRUE(TakeSent().empty());
   EXPECT_TRUE(s->selected_files.empty());
   EXPECT_EQ(s->file_listbox.GetSelection(), "a.txt");
   EXPECT_EQ(s->name_input.GetText(), "a.txt");
}

TEST_F(FileSelectorTest, DoubleClickOnAFolderOpensIt) {
   auto s = NewSelector();
   DoubleClick(*s, LIST_X, ListRowY(RowOf(*s, "sub")));
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\docs\\sub");
   EXPECT_EQ(Listed(*s), Names({"inner.txt"}));
   EXPECT_EQ(s->name_input.GetText(), "");
   EXPECT_TRUE(TakeSent().empty());
   EXPECT_TRUE(s->selected_files.empty());
   // The tree shows it selected.
   bool highlighted = false;
   for (const auto& row : s->folder_tree.items) {
      highlighted = highlighted || (row->selected && row->folder->full_path == "T:\\docs\\sub");
   }
   EXPECT_TRUE(highlighted);
}

TEST_F(FileSelectorTest, DoubleClickOnANameGoneFromDiskChangesOnlyTheField) {
   auto s = NewSelector();
   const int row = RowOf(*s, "a.txt");
   ASSERT_EQ(std::remove(folder.File("drive/docs/a.txt").c_str()), 0);
   DoubleClick(*s, LIST_X, ListRowY(row));
   EXPECT_TRUE(TakeSent().empty());
   EXPECT_TRUE(s->selected_files.empty());
   EXPECT_EQ(s->name_input.GetText(), "a.txt");
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\docs");
}

TEST_F(FileSelectorTest, EnterOnATypedFolderOpensItOrReportsIt) {
   auto s = NewSelector("T:\\docs", "*", true);
   Enter(*s, "sub");
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\docs\\sub");
   EXPECT_EQ(Listed(*s), Names({"inner.txt"}));
   EXPECT_EQ(s->name_input.GetText(), "");
   EXPECT_TRUE(Sent().empty());

   auto t = NewSelector("T:\\docs", "*", false);
   Enter(*t, "sub");
   EXPECT_EQ(Sent(), std::vector<int>{FILE_OKAYED});
   EXPECT_EQ(t->selected_files, Paths({"T:\\docs\\sub"}));
   EXPECT_EQ(t->name_input.GetText(), "");
   EXPECT_EQ(t->folder_tree.GetSelection(), "T:\\docs");
}

TEST_F(FileSelectorTest, EnterOnATypedFileReportsItWholeEvenWithCommas) {
   struct Case {
      std::string typed;
      std::string reported;
   };
   const Case cases[] = {
      {"a.txt", "T:\\docs\\a.txt"},
      {"new.txt", "T:\\docs\\new.txt"},
      {"a.txt,b.txt", "T:\\docs\\a.txt,b.txt"},
   };
   for (const Case& c : cases) {
      auto s = NewSelector("T:\\docs", "*", true);
      Enter(*s, c.typed);
      EXPECT_EQ(Sent(), std::vector<int>{FILE_OKAYED}) << c.typed;
      EXPECT_EQ(s->selected_files, Paths({c.reported}));
      EXPECT_EQ(s->selected_files_text, c.reported);
      EXPECT_EQ(s->name_input.GetText(), "");
   }
}

// A typed name is resolved within the drive of the selected folder before
// it is tested or reported: ".." never climbs above the drive's root, even
// where the drive's native folder has a parent holding "outside\secret".
TEST_F(FileSelectorTest, TypedNamesNeverReachAboveTheDriveRoot) {
   struct Case {
      bool check_typed_folder;
      std::string typed;
      std::string selection;  // the tree's selection afterwards
      std::string reported;   // empty: nothing reported
   };
   const Case cases[] = {
      {true, "..\\..\\outside\\secret", "T:\\docs", "T:\\outside\\secret"},
      {false, "..\\..\\outside\\secret", "T:\\docs", "T:\\outside\\secret"},
      {true, "../../../outside", "T:\\docs", "T:\\outside"},
      {true, "..\\..\\..\\docs\\..\\outside\\secret\\..\\..", "T:\\", ""},
      {true, "..\\music", "T:\\music", ""},
      {false, "..\\music", "T:\\docs", "T:\\music"},
      {true, "..\\..\\etc\\passwd", "T:\\docs", "T:\\etc\\passwd"},
   };
   for (const Case& c : cases) {
      auto s = NewSelector("T:\\docs", "*", c.check_typed_folder);
      Enter(*s, c.typed);
      EXPECT_EQ(s->folder_tree.GetSelection(), c.selection) << c.typed;
      if (c.reported.empty()) {
         EXPECT_TRUE(Sent().empty()) << c.typed;
      } else {
         EXPECT_EQ(Sent(), std::vector<int>{FILE_OKAYED}) << c.typed;
         EXPECT_EQ(s->selected_files, Paths({c.reported})) << c.typed;
      }
   }
}

// A folder reached by a typed name is selected as a click on its row selects
// it: under the row's own path (no separator at the end but for a drive) and
// with that row highlighted, whatever separators the typed name ends in.
TEST_F(FileSelectorTest, ATypedFolderIsSelectedAsAClickOnItsRow) {
   struct Case {
      std::string start;
      std::string typed;
      std::string selection;  // also the one row highlighted
      Names listed;
   };
   const Names docs = {"other", "sub", "noext", "z.PNG", "pic2.bmp", "pic.png", "a.txt", "b.txt"};
   const Names root = {"docs", "music"};
   const Case cases[] = {
      {"T:\\docs\\sub", "..", "T:\\docs", docs},
      {"T:\\docs\\sub", "..\\", "T:\\docs", docs},
      {"T:\\docs\\sub", "../../music/", "T:\\music", {}},
      {"T:\\docs", "..", "T:\\", root},
      {"T:\\docs", "sub\\", "T:\\docs\\sub", {"inner.txt"}},
      {"T:\\docs", ".", "T:\\docs", docs},
      // At a drive's root ".." stays there.
      {"T:\\", "..", "T:\\", root},
   };
   for (const Case& c : cases) {
      auto s = NewSelector(c.start, "*", true);
      Enter(*s, c.typed);
      EXPECT_EQ(s->folder_tree.GetSelection(), c.selection) << c.start << " " << c.typed;
      EXPECT_EQ(Highlighted(*s), Names{c.selection}) << c.start << " " << c.typed;
      EXPECT_EQ(Listed(*s), c.listed) << c.start << " " << c.typed;
      EXPECT_TRUE(Sent().empty()) << c.start << " " << c.typed;
   }
}

TEST_F(FileSelectorTest, ClickingAFolderInTheTreeListsItQuietly) {
   auto s = NewSelector();
   // Tree rows: T:, docs, music; music's name starts at x 11 + 12 + 12.
   EXPECT_EQ(Click(*s, 40, TreeRowY(2)) & DIALOG_CLOSE, 0);
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\music");
   EXPECT_TRUE(Listed(*s).empty());
   // Opening T: with its toggle selects the drive and lists it.
   s->name_input.SetText("kept");
   Click(*s, 17, TreeRowY(0));
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\");
   EXPECT_EQ(Listed(*s), Names({"docs", "music"}));
   EXPECT_EQ(s->name_input.GetText(), "kept");
   EXPECT_TRUE(TakeSent().empty());
}

TEST_F(FileSelectorTest, TypingGoesToTheNameFieldWhileTheSelectorHasTheFocus) {
   auto s = NewSelector();
   s->SetFocusState(true);
   EXPECT_TRUE(s->name_input.HasFlags(HASFOCUS));
   synthetic::SetMouse(-50, -50, 0);
   keybuffer::Type("ab");
   synthetic::Step();
   s->CheckInputs(-50, -50);
   EXPECT_EQ(s->name_input.GetText(), "ab");
   // The field's own messages go on to the container.
   const std::vector<WidgetMsg> sent = TakeSent();
   EXPECT_FALSE(sent.empty());
   for (const WidgetMsg& m : sent) {
      EXPECT_EQ(m, WidgetMsg(&s->name_input, TOPIC_TEXT_INPUT, TEXT_VALUE_CHANGED));
   }
   s->SetFocusState(false);
   EXPECT_FALSE(s->name_input.HasFlags(HASFOCUS));
   keybuffer::Type("c");
   synthetic::Step();
   s->CheckInputs(-50, -50);
   EXPECT_EQ(s->name_input.GetText(), "ab");
}

// A program's own window: an Add button, and the selector in a titled
// container of its own. What the user typed while the button had the focus
// waits in Allegro's buffer; the name field, given the focus by the program
// afterwards, must not take it as the start of the name.
TEST_F(FileSelectorTest, KeysTypedBeforeTheNameFieldHadTheFocusStayOutOfTheName) {
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> target(create_bitmap_ex(32, 640, 400), &destroy_bitmap);
   WidgetHandler gui("gui", target.get(), Rectangle(0, 0, 640, 400), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   WidgetHandler dialog("dialog", font, "Save as", false, true, nullptr, Rectangle(100, 40, 420, 340),
                        DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   Button add("add", RECTANGLE_BTN, SPRING_BTN, font, "Add", InputGroup(), Rectangle(10, 10, 60, 20),
              DEFAULT_WIDGET_FLAGS);
   auto s = NewSelector();
   dialog << *s;
   gui << add << dialog;
   auto frame = [&gui](int buttons) {
      synthetic::MouseFrame(40, 20, buttons);
      gui.CheckInputs(40, 20);
      gui.Update(1.0 / 60.0);
   };

   frame(1);
   frame(0);
   ASSERT_EQ(gui.GetFocusWidget(), &add);
   keybuffer::Type("hello");
   frame(0);
   EXPECT_EQ(keybuffer::Pending(), 5);  // nobody took them: they are still the program's to read

   ASSERT_TRUE(gui.GiveWidgetFocus(s.get(), true));
   ASSERT_TRUE(s->name_input.HasFlags(HASFOCUS));
   frame(0);
   keybuffer::Type("n.txt");
   frame(0);
   EXPECT_EQ(s->name_input.GetText(), "n.txt");
   synthetic::KeyFrame(KEY_ENTER, true);
   gui.CheckInputs(40, 20);
   synthetic::KeyFrame(KEY_ENTER, false);

   std::vector<WidgetMsg> taken;
   while (gui.HasMessages()) {
      taken.push_back(gui.TakeNextMessage());
   }
   EXPECT_NE(std::find(taken.begin(), taken.end(), WidgetMsg(s.get(), TOPIC_FILE_SELECTOR, FILE_OKAYED)),
             taken.end());
   EXPECT_EQ(s->selected_files, Paths({"T:\\docs\\n.txt"}));
}

TEST_F(FileSelectorTest, EnterPassesTheFieldsChangeOnAndThenReports) {
   auto s = NewSelector();
   Enter(*s, "a.txt");
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>({WidgetMsg(&s->name_input, TOPIC_TEXT_INPUT, TEXT_VALUE_CHANGED),
                                                 WidgetMsg(s.get(), TOPIC_FILE_SELECTOR, FILE_OKAYED)}));
}

TEST_F(FileSelectorTest, ChildrenUseTheSelectorsColours) {
   auto s = NewSelector();
   WidgetColorset other;
   s->UseColorset(&other);
   for (WidgetBase* w : std::vector<WidgetBase*>{&s->folder_tree, &s->file_listbox, &s->name_input,
                                                 &s->okay_button, &s->cancel_button}) {
      EXPECT_EQ(w->wcols, &other) << w->name;
   }
   EXPECT_EQ(s->folder_tree.items.front()->wcols, &other);
   EXPECT_EQ(s->file_listbox.vbar.scroller.wcols, &other);
   s->UseWidgetColorset();
   EXPECT_EQ(s->okay_button.wcols, &s->wc);
   EXPECT_EQ(s->folder_tree.vbar.scroller.wcols, &s->wc);
}

TEST_F(FileSelectorTest, DrawsItsChildrenOnlyWhileVisible) {
   auto s = NewSelector();
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> canvas(create_bitmap_ex(32, 420, 320), &destroy_bitmap);
   clear_to_color(canvas.get(), 0);
   s->HideWidget();
   s->DisplayOn(canvas.get(), 0, 0);
   EXPECT_EQ(getpixel(canvas.get(), 10, 10), 0);
   EXPECT_FALSE(s->HasFlags(NEEDS_REDRAW));
   s->ShowWidget();
   s->DisplayOn(canvas.get(), 0, 0);
   // The tree's frame.
   EXPECT_EQ(getpixel(canvas.get(), 10, 10), s->wc[3].color);
   std::ostringstream out;
   s->PrintFileSystem(out);
   EXPECT_NE(out.str().find("docs"), std::string::npos);
}

namespace {

// One key pressed in a frame and let go in the next, through the selector
// alone (the mouse away from it); with shift, Shift is held around it. The
// selector's answer to the frame of the press.
int KeyThrough(FileSelector& s, int code, bool shift = false) {
   synthetic::SetMouse(-50, -50, 0);
   if (shift) {
      synthetic::SetKey(KEY_LSHIFT, true);
      synthetic::Step();
   }
   synthetic::KeyFrame(code, true);
   const int bits = s.CheckInputs(-50, -50).msgs;
   synthetic::KeyFrame(code, false);
   if (shift) {
      synthetic::SetKey(KEY_LSHIFT, false);
   }
   synthetic::Step();
   s.CheckInputs(-50, -50);
   return bits;
}

// The name of the one part that has the focus, "" for none; "several" when
// more than one has it.
std::string FocusedPartName(FileSelector& s) {
   std::string found;
   for (WidgetBase* part : std::vector<WidgetBase*>{&s.folder_tree, &s.file_listbox, &s.name_input, &s.okay_button,
                                                    &s.cancel_button}) {
      if (part->HasFlags(HASFOCUS)) {
         found = found.empty() ? part->name : "several";
      }
   }
   return found;
}

}  // namespace

// Keyboard alone in a window: a button before the selector and one after
// it. Tab walks into the selector at its first part, through every part and
// out again; Shift+Tab the other way.
TEST_F(FileSelectorTest, TabAndShiftTabWalkThroughEveryPartAndOutAgain) {
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> target(create_bitmap_ex(32, 640, 400), &destroy_bitmap);
   WidgetHandler gui("gui", target.get(), Rectangle(0, 0, 640, 400), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   Button before("before", RECTANGLE_BTN, SPRING_BTN, font, "<", InputGroup(), Rectangle(500, 10, 60, 20),
                 DEFAULT_WIDGET_FLAGS);
   Button after("after", RECTANGLE_BTN, SPRING_BTN, font, ">", InputGroup(), Rectangle(500, 50, 60, 20),
                DEFAULT_WIDGET_FLAGS);
   auto s = NewSelector();
   gui << before << *s << after;
   ASSERT_TRUE(gui.GiveWidgetFocus(&before, true));
   auto tab = [&gui](bool shift) {
      synthetic::SetMouse(620, 390, 0);
      if (shift) {
         synthetic::SetKey(KEY_LSHIFT, true);
         synthetic::Step();
         gui.CheckInputs(620, 390);
      }
      synthetic::KeyFrame(KEY_TAB, true);
      gui.CheckInputs(620, 390);
      synthetic::KeyFrame(KEY_TAB, false);
      synthetic::SetKey(KEY_LSHIFT, false);
      synthetic::Step();
      gui.CheckInputs(620, 390);
   };
   // Where the focus is: the window's member, and the selector's part.
   auto where = [&gui, &s]() {
      WidgetBase* w = gui.GetFocusWidget();
      return w == s.get() ? FocusedPartName(*s) : (w ? w->name : std::string("nothing"));
   };
   const Names forward = {"fs-ftree", "fs-file_list", "fs-file_name", "fs-okay_btn", "fs-cancel_btn", "after"};
   for (const std::string& expected : forward) {
      tab(false);
      EXPECT_EQ(where(), expected);
   }
   const Names back = {"fs-cancel_btn", "fs-okay_btn", "fs-file_name", "fs-file_list", "fs-ftree", "before"};
   for (const std::string& expected : back) {
      tab(true);
      EXPECT_EQ(where(), expected);
   }
   // Outside the selector none of its parts holds the focus.
   EXPECT_EQ(FocusedPartName(*s), "");
   // A part that is hidden or disabled is passed over.
   s->file_listbox.SetEnabledState(false);
   s->okay_button.SetVisibilityState(false);
   const Names skipping = {"fs-ftree", "fs-file_name", "fs-cancel_btn", "after"};
   for (const std::string& expected : skipping) {
      tab(false);
      EXPECT_EQ(where(), expected);
   }
}

// Escape sends what a click on Cancel sends, and nothing where the selector
// takes no keys, or where Cancel could not be clicked.
TEST_F(FileSelectorTest, EscapeDoesWhatACancelClickDoes) {
   auto clicked = NewSelector();
   const int click_bits = Click(*clicked, CANCEL_X, BUTTON_Y);
   const std::vector<WidgetMsg> click_sent = TakeSent();
   ASSERT_EQ(click_sent, std::vector<WidgetMsg>{WidgetMsg(clicked.get(), TOPIC_FILE_SELECTOR, FILE_CANCELLED)});

   struct Case {
      const char* what;
      std::function<void(FileSelector&)> setup;
      bool cancels;
   };
   const std::vector<Case> cases = {
      {"focused", [](FileSelector& s) { s.SetFocusState(true); }, true},
      {"focused on the tree",
       [](FileSelector& s) {
          s.SetFocusState(true);
          Click(s, 40, TreeRowY(1));
       },
       true},
      {"unfocused", [](FileSelector&) {}, false},
      {"hidden",
       [](FileSelector& s) {
          s.SetFocusState(true);
          s.SetVisibilityState(false);
       },
       false},
      {"disabled",
       [](FileSelector& s) {
          s.SetFocusState(true);
          s.SetEnabledState(false);
       },
       false},
      {"Cancel disabled",
       [](FileSelector& s) {
          s.SetFocusState(true);
          s.cancel_button.SetEnabledState(false);
       },
       false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto s = NewSelector();
      s->CollectSelectedFiles();
      c.setup(*s);
      TakeSent();
      const int bits = KeyThrough(*s, KEY_ESC);
      const std::vector<WidgetMsg> sent = TakeSent();
      if (c.cancels) {
         EXPECT_EQ(sent, std::vector<WidgetMsg>{WidgetMsg(s.get(), TOPIC_FILE_SELECTOR, FILE_CANCELLED)});
         EXPECT_EQ(bits & DIALOG_CLOSE, click_bits & DIALOG_CLOSE);
         EXPECT_EQ(s->selected_files, Paths({"T:\\docs\\"}));
      } else {
         EXPECT_TRUE(sent.empty());
         EXPECT_EQ(bits & DIALOG_CLOSE, 0);
      }
   }
}

// With the focus on the tree the keys move the highlight as clicks on the
// rows would: the list follows each folder chosen.
TEST_F(FileSelectorTest, KeysMoveThroughTheFolderTreeAsClicksWould) {
   struct Step {
      int key;
      std::string selection;
      Names rows;  // short names of the rows shown afterwards
   };
   const Names closed = {"T:", "docs", "music"};
   const Names opened = {"T:", "docs", "other", "sub", "music"};
   const std::vector<Step> steps = {
      {KEY_DOWN, "T:\\music", closed},
      {KEY_UP, "T:\\docs", closed},
      {KEY_RIGHT, "T:\\docs", opened},       // opens docs
      {KEY_RIGHT, "T:\\docs\\other", opened},  // to its first sub-folder
      {KEY_DOWN, "T:\\docs\\sub", opened},
      {KEY_LEFT, "T:\\docs", opened},  // sub is closed: up to docs
      {KEY_LEFT, "T:\\docs", closed},  // docs is open: closes it
      {KEY_HOME, "T:\\", closed},
      {KEY_UP, "T:\\", closed},  // no row above the first
      {KEY_LEFT, "T:\\", {"T:"}},  // closes the drive
      {KEY_ENTER, "T:\\", closed},  // opens it again, as its toggle
      {KEY_END, "T:\\music", closed},
      {KEY_DOWN, "T:\\music", closed},
      {KEY_PGUP, "T:\\", closed},
   };
   auto s = NewSelector();
   s->SetFocusState(true);
   Click(*s, 40, TreeRowY(1));  // docs's name: the tree takes the focus
   ASSERT_EQ(FocusedPartName(*s), "fs-ftree");
   s->name_input.SetText("kept");
   TakeSent();
   for (const Step& step : steps) {
      SCOPED_TRACE(KeyName(step.key));
      EXPECT_EQ(KeyThrough(*s, step.key) & DIALOG_INPUT_USED, DIALOG_INPUT_USED);
      EXPECT_EQ(s->folder_tree.GetSelection(), step.selection);
      EXPECT_EQ(Highlighted(*s), Names{step.selection});
      Names rows;
      for (const auto& row : s->folder_tree.items) {
         rows.push_back(row->folder->short_name);
      }
      EXPECT_EQ(rows, step.rows);
      // The focus stays on the tree, whose rows were all replaced.
      EXPECT_EQ(FocusedPartName(*s), "fs-ftree");
   }
   EXPECT_EQ(Listed(*s), Names({"docs", "music"}));  // T:'s, chosen last
   EXPECT_EQ(s->name_input.GetText(), "kept");
   EXPECT_TRUE(TakeSent().empty());
}

// The focus follows a click to the part clicked, also a folder's name or
// toggle in the tree; keys then go to that part alone.
TEST_F(FileSelectorTest, AClickedPartTakesTheFocusAndTheKeys) {
   auto s = NewSelector();
   s->SetFocusState(true);
   ASSERT_EQ(FocusedPartName(*s), "fs-file_name");
   EXPECT_TRUE(Click(*s, 17, TreeRowY(0)) & DIALOG_TAKE_FOCUS);  // T:'s toggle: the rows are rebuilt
   EXPECT_EQ(FocusedPartName(*s), "fs-ftree");
   EXPECT_EQ(s->FocusedPart(), &s->folder_tree);
   ASSERT_EQ(s->folder_tree.GetSelection(), "T:\\");  // closed and chosen
   keybuffer::Type("zz");
   KeyThrough(*s, KEY_ENTER);  // opens T: again
   KeyThrough(*s, KEY_DOWN);
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\docs");
   EXPECT_EQ(s->name_input.GetText(), "");
   Click(*s, 20, 255);  // the name field
   EXPECT_EQ(FocusedPartName(*s), "fs-file_name");
   keybuffer::Type("ab");
   KeyThrough(*s, KEY_DOWN);
   EXPECT_EQ(s->name_input.GetText(), "ab");
   EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\docs");
}

// Hidden or disabled, the selector takes no keys, whichever part had the
// focus; shown and enabled again, that part has it back.
TEST_F(FileSelectorTest, AHiddenOrDisabledSelectorTakesNoKeysAndGetsItsPartBack) {
   struct Case {
      const char* what;
      std::function<void(FileSelector&, bool)> set;
   };
   const std::vector<Case> cases = {
      {"hidden", [](FileSelector& s, bool on) { s.SetVisibilityState(on); }},
      {"disabled", [](FileSelector& s, bool on) { s.SetEnabledState(on); }},
      {"hidden by HideWidget", [](FileSelector& s, bool on) { on ? s.ShowWidget() : s.HideWidget(); }},
   };
   for (const Case& c : cases) {
      for (bool on_tree : {false, true}) {
         SCOPED_TRACE(std::string(c.what) + (on_tree ? " on the tree" : " on the name field"));
         auto s = NewSelector();
         s->SetFocusState(true);
         if (on_tree) {
            Click(*s, 40, TreeRowY(1));
         }
         const std::string part = FocusedPartName(*s);
         c.set(*s, false);
         EXPECT_EQ(FocusedPartName(*s), "");
         TakeSent();
         keybuffer::Type("abc");
         KeyThrough(*s, KEY_DOWN);
         KeyThrough(*s, KEY_ENTER);
         KeyThrough(*s, KEY_TAB);
         EXPECT_EQ(s->name_input.GetText(), "");
         EXPECT_EQ(s->folder_tree.GetSelection(), "T:\\docs");
         EXPECT_TRUE(TakeSent().empty());
         keybuffer::Clear();
         c.set(*s, true);
         EXPECT_EQ(FocusedPartName(*s), part);
      }
   }
}

// The focused part is marked with a dotted outline two pixels outside it,
// only while the selector has the focus.
TEST_F(FileSelectorTest, TheFocusedPartIsMarked) {
   auto s = NewSelector();
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> canvas(create_bitmap_ex(32, 420, 320), &destroy_bitmap);
   auto marked = [&s, &canvas](const WidgetBase& part) {
      clear_to_color(canvas.get(), 0);
      s->DisplayOn(canvas.get(), 0, 0);
      const Rectangle a = const_cast<WidgetBase&>(part).Area();
      int dots = 0;
      for (int x = a.x - 2; x <= a.brx + 2; ++x) {
         dots += getpixel(canvas.get(), x, a.y - 2) == s->wc[4].color;
      }
      return dots;
   };
   EXPECT_EQ(marked(s->name_input), 0);
   s->SetFocusState(true);
   EXPECT_GT(marked(s->name_input), s->name_input.area.w / 3);
   Click(*s, OKAY_X, BUTTON_Y);
   EXPECT_EQ(marked(s->name_input), 0);
   EXPECT_GT(marked(s->okay_button), s->okay_button.area.w / 3);
}

// Alone in its window, the selector is where Tab comes back to: past Cancel
// it starts again at the tree, before the tree at Cancel.
TEST_F(FileSelectorTest, AloneInItsWindowTabWrapsRoundItsParts) {
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> target(create_bitmap_ex(32, 640, 400), &destroy_bitmap);
   WidgetHandler gui("gui", target.get(), Rectangle(0, 0, 640, 400), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   auto s = NewSelector();
   gui << *s;
   ASSERT_TRUE(gui.GiveWidgetFocus(s.get(), true));
   ASSERT_EQ(FocusedPartName(*s), "fs-file_name");
   auto tab = [&gui](bool shift) {
      synthetic::SetMouse(620, 390, 0);
      synthetic::SetKey(KEY_LSHIFT, shift);
      synthetic::Step();
      gui.CheckInputs(620, 390);
      synthetic::KeyFrame(KEY_TAB, true);
      gui.CheckInputs(620, 390);
      synthetic::KeyFrame(KEY_TAB, false);
      synthetic::SetKey(KEY_LSHIFT, false);
      synthetic::Step();
      gui.CheckInputs(620, 390);
   };
   const std::vector<std::pair<bool, std::string>> steps = {
      {false, "fs-okay_btn"}, {false, "fs-cancel_btn"}, {false, "fs-ftree"},
      {true, "fs-cancel_btn"}, {true, "fs-okay_btn"},
   };
   for (const auto& step : steps) {
      tab(step.first);
      EXPECT_EQ(gui.GetFocusWidget(), s.get());
      EXPECT_EQ(FocusedPartName(*s), step.second);
   }
}

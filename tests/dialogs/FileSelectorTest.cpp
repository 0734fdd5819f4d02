#include <algorithm>
#include <list>
#include <memory>
#include <sstream>
#include <string>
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

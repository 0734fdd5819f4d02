/*
 * Checks TypedListBox, a ListBox that keeps, beside its text rows, a values map from each row's
 * text to the typed value shown. Typed filling shows each distinct text once and leaves nothing
 * selected. Reading the selection gives back the typed value, or a zero value when nothing is
 * selected. Removing or clearing rows keeps the map in step with the rows. The base class's
 * string-filling calls are refused with a log line and a thrown TalvenError, leaving rows, values
 * and selection as they were.
 */
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TalvenError.h"
#include "dialogs/TypedListBox.h"
#include "support/LogCapture.h"
#include "support/WidgetFixtures.h"

namespace {

// One area shared by every box in these tests.
const Rectangle BOX(10, 20, 118, 118);

class TypedListBoxTest : public MessageSinkTest {
protected:
   // Row texts in display order, read from the base ListBox's items.
   static std::vector<std::string> Rows(const ListBox& box) {
      std::vector<std::string> out;
      for (const ListItem& item : box.items) {
         out.push_back(item.text);
      }
      return out;
   }

   static std::list<GfxColorDepth> Depths(std::initializer_list<int> depths) {
      std::list<GfxColorDepth> out;
      for (int d : depths) {
         out.push_back(GfxColorDepth{d});
      }
      return out;
   }
};

}  // namespace

// The repeated 32 is dropped, keeping its first place. The second SetList replaces the rows rather
// than adding to them.
TEST_F(TypedListBoxTest, SetListShowsEachDistinctTextOnceInOrderWithNothingSelected) {
   TypedListBox<GfxColorDepth> box("depths", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList(Depths({32, 24, 16, 15, 8, 32}));
   EXPECT_EQ(Rows(box), (std::vector<std::string>{"32", "24", "16", "15", "8"}));
   EXPECT_EQ(box.values.size(), 5u);
   EXPECT_FALSE(box.AnySelected());

   box.SetList(Depths({16}));
   EXPECT_EQ(Rows(box), (std::vector<std::string>{"16"}));
   EXPECT_EQ(box.values.size(), 1u);
}

// The base class's GetSelection gives the row text, which is the value's ToString form.
TEST_F(TypedListBoxTest, SelectionIsReadBackAsTheValue) {
   TypedListBox<GfxResolution> box("sizes", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList(std::list<GfxResolution>{{640, 480}, {800, 600}});
   box.SelectItem(GfxResolution{800, 600});
   EXPECT_EQ(box.GetSelection(), (GfxResolution{800, 600}));
   EXPECT_EQ(box.ListBox::GetSelection(), "800 X 600");

   // A value not listed leaves the current selection as it was.
   box.SelectItem(GfxResolution{1024, 768});
   EXPECT_EQ(box.GetSelection(), (GfxResolution{800, 600}));
   EXPECT_TRUE(box.HasItem(GfxResolution{640, 480}));
   EXPECT_FALSE(box.HasItem(GfxResolution{480, 640}));
}

// With nothing selected, including in a box never filled, GetSelection gives a value with every
// field zero.
TEST_F(TypedListBoxTest, NoSelectionGivesTheZeroValue) {
   TypedListBox<GfxMode> drivers("drivers", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   drivers.SetList(std::list<GfxMode>{{GFX_SAFE}, {GFX_AUTODETECT_WINDOWED}});
   EXPECT_EQ(drivers.GetSelection(), GfxMode{0});
   TypedListBox<GfxResolution> sizes("sizes", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(sizes.GetSelection(), (GfxResolution{0, 0}));
   TypedListBox<GfxColorDepth> depths("depths", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(depths.GetSelection(), GfxColorDepth{0});
}

// The box is adopted so its messages are recorded, and TakeSent drops those from the first two
// adds. Re-adding "32" with selected true must neither select it, log, nor send anything.
TEST_F(TypedListBoxTest, AddingATextAlreadyListedChangesNothing) {
   TypedListBox<GfxColorDepth> box("depths", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   box.AddListItem(GfxColorDepth{32}, false);
   box.AddListItem(GfxColorDepth{16}, true);
   TakeSent();
   LogCapture log;
   box.AddListItem(GfxColorDepth{32}, true);
   EXPECT_EQ(Rows(box), (std::vector<std::string>{"32", "16"}));
   EXPECT_EQ(box.GetSelection(), GfxColorDepth{16});
   EXPECT_TRUE(log.Text().empty());
   EXPECT_TRUE(TakeSent().empty());
}

// Rows are removed by text, and the matching value goes with them. Removing a text not listed,
// "99", changes nothing.
TEST_F(TypedListBoxTest, RemovingARowDropsItsValue) {
   TypedListBox<GfxColorDepth> box("depths", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList(Depths({32, 16}));
   box.RemoveListItem("32");
   EXPECT_FALSE(box.HasItem(GfxColorDepth{32}));
   EXPECT_EQ(box.values.count("32"), 0u);
   box.RemoveListItem("99");
   EXPECT_EQ(Rows(box), (std::vector<std::string>{"16"}));
   EXPECT_EQ(box.values.size(), 1u);
}

// Clearing empties the value map too, so 32 is not taken for a duplicate when added again.
TEST_F(TypedListBoxTest, ClearedValuesCanBeAddedAgain) {
   TypedListBox<GfxColorDepth> box("depths", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList(Depths({32, 16}));
   box.ClearList();
   EXPECT_TRUE(box.items.empty());
   EXPECT_TRUE(box.values.empty());
   box.AddListItem(GfxColorDepth{32}, true);
   EXPECT_EQ(Rows(box), (std::vector<std::string>{"32"}));
   EXPECT_EQ(box.GetSelection(), GfxColorDepth{32});
}

// Each call goes through a ListBox reference, and the expected messages name TypedListBox, so the
// typed box's own versions must answer these base-class calls.
TEST_F(TypedListBoxTest, StringFillingOperationsLogThrowAndLeaveTheBoxAlone) {
   struct Case {
      const char* message;
      std::function<void(ListBox&)> call;
   };
   const std::vector<Case> cases = {
      {"Error. Can't use TypedListBox::AddListItem(std::string s , bool selected). Use "
       "TypedListBox::AddListItem(Type t , bool selected) instead.",
       [](ListBox& b) { b.AddListItem("64", true); }},
      {"Error. Can't use TypedListBox::operator<<(std::string s). Use "
       "TypedListBox::operator<<(Type t) instead",
       [](ListBox& b) { b << "64"; }},
      {"Error. Can't use TypedListBox::SetList(std::list<std::string> ls). Use "
       "TypedListBox::SetList(std::list<Type> lt) instead.",
       [](ListBox& b) { b.SetList({"64"}); }},
      {"Error. Can't use TypedListBox::CopyFromFileList(). Not for public use anyway.",
       [](ListBox& b) { b.CopyFromFileList(); }},
   };
   for (const Case& c : cases) {
      TypedListBox<GfxColorDepth> box("depths", font, false, BOX, DEFAULT_WIDGET_FLAGS);
      box.SetList(Depths({32, 16}));
      box.SelectItem(GfxColorDepth{16});
      LogCapture log;
      try {
         c.call(box);
         // Reached only if the call returned normally.
         ADD_FAILURE() << "no throw: " << c.message;
      } catch (const TalvenError& e) {
         EXPECT_EQ(e.message, c.message);
      }
      // Exactly one log line, equal to the thrown message.
      EXPECT_EQ(log.Lines(), std::vector<std::string>{c.message});
      // The refused call left rows, values and selection as set up above.
      EXPECT_EQ(Rows(box), (std::vector<std::string>{"32", "16"}));
      EXPECT_EQ(box.values.size(), 2u);
      EXPECT_EQ(box.GetSelection(), GfxColorDepth{16});
   }
}

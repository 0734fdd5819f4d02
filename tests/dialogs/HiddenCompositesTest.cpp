// Composite widgets drive their children themselves: hidden or disabled,
// they stop passing input on, so a child held down or dragged inside them
// must let go with them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "dialogs/FileSelector.h"
#include "dialogs/GfxModeDialog.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/ListBox.h"

namespace {

// Makes 40 folders, folder100 to folder139, so a folder tree opened among them has enough rows to
// scroll. It clears every mapping and maps only T: onto them, so the file selectors below browse
// this folder alone.
class HiddenCompositesTest : public MessageSinkTest {
protected:
   TempFolder folder;

   void SetUp() override {
      MessageSinkTest::SetUp();
      for (int i = 0; i < 40; ++i) {
         folder.MakeFolder("drive/folder" + std::to_string(100 + i));
      }
      drive_map.UnmapAll();
      drive_map.MapDrive('T', folder.File("drive"));
   }

   // Restores the drive map and empties the file list so the next test starts without either.
   void TearDown() override {
      drive_map.Reset();
      ClearFileList();
      MessageSinkTest::TearDown();
   }
};

// One case per composite: its name, how to build it, which child to press, and how to read whether
// that child is still held.
struct Composite {
   const char* what;
   std::function<std::unique_ptr<WidgetBase>()> make;
   // The child that a press holds, and where (the centre of its area).
   std::function<WidgetBase*(WidgetBase&)> child;
   // Reads the child's own state (a scroller's dragging flag or a button's IsHeld), both before
   // and after the composite is hidden or disabled.
   std::function<bool(WidgetBase&)> held;
};

// 200 rows in a box 100 pixels high, so the vertical bar has a handle to drag.
std::unique_ptr<WidgetBase> LongList() {
   std::unique_ptr<ListBox> list(new ListBox("list", font, false, Rectangle(0, 0, 150, 100), DEFAULT_WIDGET_FLAGS));
   for (int i = 0; i < 200; ++i) {
      *list << ("row " + std::to_string(i));
   }
   return list;
}

// Built once and kept. Each child and held function casts the widget back to the type its make
// built, so the three must stay matched.
const std::vector<Composite>& Composites() {
   static const std::vector<Composite> composites = {
      {"a list box's scroll handle", LongList,
       [](WidgetBase& w) -> WidgetBase* { return &static_cast<ListBox&>(w).vbar.scroller; },
       [](WidgetBase& w) { return static_cast<ListBox&>(w).vbar.scroller.dragging; }},
      {"a drop-down list's button",
       [] {
          std::unique_ptr<DropDownList> d(new DropDownList("drop", font, 4, Rectangle(0, 0, 150, 20), DDL_OPEN_BELOW,
                                                           DEFAULT_WIDGET_FLAGS));
          *d << "one" << "two";
          return std::unique_ptr<WidgetBase>(std::move(d));
       },
       [](WidgetBase& w) -> WidgetBase* { return &static_cast<DropDownList&>(w).list_btn; },
       [](WidgetBase& w) { return static_cast<DropDownList&>(w).list_btn.IsHeld(); }},
      {"the mode dialog's Cancel",
       [] {
          return std::unique_ptr<WidgetBase>(new GfxModeDialog("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, font,
                                                               nullptr, Rectangle(0, 0, 206, 190),
                                                               DEFAULT_WIDGET_FLAGS));
       },
       [](WidgetBase& w) -> WidgetBase* { return &static_cast<GfxModeDialog&>(w).cancelbtn; },
       [](WidgetBase& w) { return static_cast<GfxModeDialog&>(w).cancelbtn.IsHeld(); }},
      {"the file selector's Cancel",
       [] {
          return std::unique_ptr<WidgetBase>(new FileSelector("fs", font, true, false, "Open", "T:\\", "", "*",
                                                              Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS));
       },
       [](WidgetBase& w) -> WidgetBase* { return &static_cast<FileSelector&>(w).cancel_button; },
       [](WidgetBase& w) { return static_cast<FileSelector&>(w).cancel_button.IsHeld(); }},
      {"the folder tree's scroll handle in a file selector",
       [] {
          // Starts inside folder120, among its 39 siblings, so the folder tree's bar has a handle
          // to press.
          return std::unique_ptr<WidgetBase>(new FileSelector("fs", font, true, false, "Open", "T:\\folder120", "",
                                                              "*", Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS));
       },
       [](WidgetBase& w) -> WidgetBase* { return &static_cast<FileSelector&>(w).folder_tree.vbar.scroller; },
       [](WidgetBase& w) { return static_cast<FileSelector&>(w).folder_tree.vbar.scroller.dragging; }},
   };
   return composites;
}

}  // namespace

// Each composite is tested twice, hidden then disabled, each time on a freshly built widget.
TEST_F(HiddenCompositesTest, AChildHeldInsideLetsGoWhenItsCompositeIsHiddenOrDisabled) {
   for (const Composite& c : Composites()) {
      for (bool hide : {true, false}) {
         SCOPED_TRACE(std::string(c.what) + (hide ? ", hidden" : ", disabled"));
         std::unique_ptr<WidgetBase> w = c.make();
         Adopt(*w);
         WidgetBase* child = c.child(*w);
         // Without an enabled, visible child and parent, the press below would hold nothing and
         // the later "not held" check would pass for no reason.
         ASSERT_TRUE(child->HasFlags(ENABLED | VISIBLE) && child->parent->HasFlags(ENABLED | VISIBLE))
            << "nothing to press";
         // A scroller's handle, else the child's middle.
         Point p = Center(child);
         if (Scroller* scroller = dynamic_cast<Scroller*>(child)) {
            p = Point{scroller->handle.x + scroller->handle.w / 2, scroller->handle.y + scroller->handle.h / 2};
         }
         // One frame with the button up, then one with it down, each passed through CheckInputs,
         // so the widget sees the button go down over the child.
         synthetic::MouseFrame(p.x, p.y, 0);
         w->CheckInputs(p.x, p.y);
         synthetic::MouseFrame(p.x, p.y, 1);
         w->CheckInputs(p.x, p.y);
         ASSERT_TRUE(c.held(*w)) << "the press held nothing";
         if (hide) {
            w->HideWidget();
         } else {
            w->SetEnabledState(false);
         }
         // Hiding or disabling alone must release the child, before any button release reaches it.
         EXPECT_FALSE(c.held(*w));
         // Releases the button and takes the sent messages so the next pass starts with the button
         // up and nothing pending.
         synthetic::MouseFrame(p.x, p.y, 0);
         TakeSent();
      }
   }
}

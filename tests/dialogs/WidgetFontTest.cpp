/*
 * Runs three checks on each of 17 widget kinds listed in `font_cases`. Each entry pairs a factory
 * that builds the widget with a given font and an accessor that reads back the font the widget
 * holds. `WidgetFontTest` maps drive T: to a temporary folder before each case and undoes the
 * mapping after it. `Drawn` renders a widget onto a fixed 32-bit bitmap so that two widgets can be
 * compared pixel for pixel. `INSTANTIATE_TEST_SUITE_P` runs every test once per entry, naming each
 * instance after the entry's `what`.
 */
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "core/files/Folder.h"
#include "dialogs/FileSelector.h"
#include "dialogs/FolderIconButton.h"
#include "dialogs/FolderItem.h"
#include "dialogs/FolderTree.h"
#include "dialogs/GfxModeDialog.h"
#include "dialogs/TypedListBox.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/ListBox.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "views/TextAnimation.h"
#include "widgets/Button.h"
#include "widgets/RadioButtonItem.h"
#include "widgets/TextInput.h"
#include "widgets/TextWidget.h"
#include "widgets/TitleBar.h"
#include "widgets/WidgetHandler.h"

// Every widget that takes a font: built with a null one it draws exactly as
// with Allegro's `font`, a null one given later keeps the font it has, and a
// font of height 0 leaves the widgets that divide by a row height working.
namespace {

// These folders live at namespace scope so that the `FolderItem` factory's pointer outlives every
// widget built from it. `drive_folder` must be declared first because `games_folder` is
// initialised with its address.
Folder drive_folder{"D:\\", "D:", 0, nullptr};
Folder games_folder{"D:\\Games", "Games", 1, &drive_folder};

// `what` names the case in test output. `make` builds the widget around the font passed in, which
// may be null. `font_of` reads back the pointer the widget actually holds. `takes_font_later` is
// false for the four kinds whose font the second test cannot change.
struct FontCase {
   const char* what;
   std::function<std::unique_ptr<WidgetBase>(FONT*)> make;
   std::function<FONT*(WidgetBase&)> font_of;
   bool takes_font_later;  // SetFont replaces the font
};

template <class W>
W& As(WidgetBase& w) {
   // Casting to a reference throws `std::bad_cast` on a type mismatch, so an accessor paired with
   // the wrong widget fails the test instead of reading a wrong member.
   return dynamic_cast<W&>(w);
}

// The rows give the list text to draw, so a font that differs shows up in the pixels compared.
std::unique_ptr<WidgetBase> FilledList(std::unique_ptr<ListBox> list) {
   for (const char* row : {"alpha", "beta", "gamma", "delta", "epsilon"}) {
      list->AddListItem(row, false);
   }
   return list;
}

const std::vector<FontCase> font_cases = {
   {"TextWidget",
    [](FONT* f) {
       return std::make_unique<TextWidget>("text", "Label", f, ALIGN_LEFT, ALIGN_TOP, 4, 4, DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<TextWidget>(w).text_font; }, true},
   {"Button",
    [](FONT* f) {
       return std::make_unique<Button>("button", RECTANGLE_BTN, SPRING_BTN, f, "Okay", InputGroup(),
                                       Rectangle(2, 2, 60, 20), DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<Button>(w).font; }, true},
   {"RadioButtonItem",
    [](FONT* f) {
       return std::make_unique<RadioButtonItem>("item", RECTANGLE_BTN, f, "Choice", 12, 12, 4,
                                                Rectangle(2, 2, 80, 14), DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<RadioButtonItem>(w).text_font; }, true},
   {"TitleBar", [](FONT* f) { return std::make_unique<TitleBar>("bar", f, "Title", false, false); },
    [](WidgetBase& w) { return As<TitleBar>(w).TitleFont(); }, true},
   {"WidgetHandler",
    [](FONT* f) {
       return std::make_unique<WidgetHandler>("window", f, "Title", false, false, nullptr, Rectangle(0, 0, 100, 80),
                                              DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<WidgetHandler>(w).titlebar.TitleFont(); }, false},
   {"TextInput",
    [](FONT* f) {
       auto field = std::make_unique<TextInput>("field", TEXT_INPUT, f, 10, 20, 2, 2, DEFAULT_WIDGET_FLAGS);
       field->SetText("typed");
       return field;
    },
    [](WidgetBase& w) { return As<TextInput>(w).text_font; }, true},
   {"ListBox",
    [](FONT* f) {
       return FilledList(
          std::make_unique<ListBox>("list", f, false, Rectangle(0, 0, 120, 80), DEFAULT_WIDGET_FLAGS));
    },
    [](WidgetBase& w) { return As<ListBox>(w).font; }, true},
   {"TypedListBox",
    [](FONT* f) {
       // No rows are added here. The accessor reads `font` through the `ListBox` type, so the cast
       // there relies on `TypedListBox` being a `ListBox`.
       auto list = std::make_unique<TypedListBox<GfxColorDepth>>("depths", f, false, Rectangle(0, 0, 120, 80),
                                                                 DEFAULT_WIDGET_FLAGS);
       return std::unique_ptr<WidgetBase>(std::move(list));
    },
    [](WidgetBase& w) { return As<ListBox>(w).font; }, true},
   {"DropDownList",
    [](FONT* f) {
       auto list = std::make_unique<DropDownList>("drop", f, 3, Rectangle(0, 0, 100, 14), DDL_OPEN_BELOW,
                                                  DEFAULT_WIDGET_FLAGS);
       for (const char* row : {"one", "two", "three", "four"}) {
          list->AddItem(row);
       }
       return std::unique_ptr<WidgetBase>(std::move(list));
    },
    [](WidgetBase& w) { return As<DropDownList>(w).font; }, true},
   {"MenuItem",
    [](FONT* f) {
       return std::make_unique<MenuItem>("item", InputGroup(), f, "Entry", "Ctrl+E", nullptr,
                                         Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<MenuItem>(w).font; }, true},
   {"MenuBarItem",
    [](FONT* f) {
       return std::make_unique<MenuBarItem>("baritem", f, "File", InputGroup(), nullptr, Rectangle(0, 0, 40, 14),
                                            DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<MenuBarItem>(w).font; }, true},
   {"TextAnimation",
    [](FONT* f) {
       return std::make_unique<TextAnimation>("anim", "Moving", f, false, TEXT_GRADIENT_NONE,
                                              ANIMATION_REPEAT_FORWARDS, 4, 1.0, 2);
    },
    [](WidgetBase& w) { return As<TextAnimation>(w).text_font; }, false},
   {"FolderIconButton",
    [](FONT* f) {
       return std::make_unique<FolderIconButton>("sign", f, Rectangle(2, 2, 12, 12), DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<FolderIconButton>(w).font; }, true},
   {"FolderItem", [](FONT* f) { return std::make_unique<FolderItem>("fitem", f, &games_folder, 2, 2); },
    [](WidgetBase& w) { return As<FolderItem>(w).font; }, true},
   {"FolderTree",
    [](FONT* f) {
       return std::make_unique<FolderTree>("tree", f, Rectangle(0, 0, 150, 100), DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<FolderTree>(w).font; }, true},
   {"FileSelector",
    [](FONT* f) {
       // The starting folder lies on T:, which the fixture maps before each test, so the selector
       // lists real entries.
       return std::make_unique<FileSelector>("fs", f, true, false, "Open", "T:\\docs", "", "*",
                                             Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<FileSelector>(w).font; }, false},
   {"GfxModeDialog",
    [](FONT* f) {
       return std::make_unique<GfxModeDialog>("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, f, nullptr,
                                              Rectangle(0, 0, 320, 260), DEFAULT_WIDGET_FLAGS);
    },
    [](WidgetBase& w) { return As<GfxModeDialog>(w).font; }, false},
};

// Found by argument-dependent lookup, so gtest prints a failing parameter by its name instead of
// the struct's raw bytes.
void PrintTo(const FontCase& c, std::ostream* os) {
   *os << c.what;
}

// The 17 `what` strings are distinct and made only of letters, which gtest requires of instance
// names.
std::string CaseName(const ::testing::TestParamInfo<FontCase>& info) {
   return info.param.what;
}

// The drive the folder tree and the file selector list: T: with a few
// folders and more files than the file list shows at once.
class WidgetFontTest : public MessageSinkTest, public ::testing::WithParamInterface<FontCase> {
protected:
   TempFolder folder;

   // Thirty files plus the empty folders `sub` and `music`. `UnmapAll` runs first so that T: is
   // the only mapping while the test runs.
   void SetUp() override {
      MessageSinkTest::SetUp();
      for (int i = 0; i < 30; ++i) {
         folder.WriteFile("drive/docs/file" + std::to_string(i) + ".txt", "x");
      }
      folder.MakeFolder("drive/docs/sub");
      folder.MakeFolder("drive/music");
      drive_map.UnmapAll();
      drive_map.MapDrive('T', folder.File("drive"));
   }

   // Undoes the drive and file-list state shared between tests before the base fixture tears down,
   // the reverse of `SetUp`.
   void TearDown() override {
      drive_map.Reset();
      ClearFileList();
      MessageSinkTest::TearDown();
   }

   // What the widget draws on a fresh black bitmap, pixel by pixel.
   static std::vector<int> Drawn(WidgetBase& w) {
      // 420 by 320 covers the largest area passed to any factory, 400 by 300 for `FileSelector`.
      // Clearing to 0 gives both bitmaps of a comparison the same background, and the result holds
      // 134400 values.
      BITMAP* bmp = create_bitmap_ex(32, 420, 320);
      clear_to_color(bmp, 0);
      w.DisplayOn(bmp, 0, 0);
      std::vector<int> pixels;
      for (int y = 0; y < bmp->h; ++y) {
         for (int x = 0; x < bmp->w; ++x) {
            pixels.push_back(getpixel(bmp, x, y));
         }
      }
      destroy_bitmap(bmp);
      return pixels;
   }
};

}  // namespace

TEST_P(WidgetFontTest, NullFontDrawsWithAllegrosFont) {
   const FontCase& c = GetParam();
   // Both widgets come from the same factory, so any pixel difference comes from the font alone.
   std::unique_ptr<WidgetBase> given_none = c.make(nullptr);
   std::unique_ptr<WidgetBase> given_builtin = c.make(font);
   Adopt(*given_none);
   Adopt(*given_builtin);
   // The null must have been replaced by the global `font` itself, not merely something that draws
   // alike.
   EXPECT_EQ(c.font_of(*given_none), font);
   EXPECT_EQ(Drawn(*given_none), Drawn(*given_builtin));
}

TEST_P(WidgetFontTest, NullFontGivenLaterKeepsTheFont) {
   const FontCase& c = GetParam();
   if (!c.takes_font_later) {
      GTEST_SKIP() << "its font is fixed at construction";
   }
   // A copy of the struct has a distinct address with the same glyphs, so the pointer checks below
   // can tell it apart from `font`.
   FONT other = *font;
   std::unique_ptr<WidgetBase> w = c.make(&other);
   Adopt(*w);
   // Null is given once after a non-global font and once after `font`, so that keeping `other` is
   // not just a fallback to `font`.
   w->SetFont(nullptr);
   EXPECT_EQ(c.font_of(*w), &other);
   w->SetFont(font);
   EXPECT_EQ(c.font_of(*w), font);
   w->SetFont(nullptr);
   EXPECT_EQ(c.font_of(*w), font);
   // The pixels are not checked; drawing with the kept font only has to complete.
   Drawn(*w);
}

// Rows placed by dividing by a row height would divide by zero here (the
// sanitizer build reports it, a normal build dies of it): presses over the
// whole widget, each in its own frame and far apart in time, then a frame
// with the mouse held and moved.
TEST_P(WidgetFontTest, FontOfHeightZeroDividesByNothing) {
   const FontCase& c = GetParam();
   // Only the height differs from the built-in font, so any failure comes from dividing by the row
   // height.
   FONT flat = *font;
   flat.height = 0;
   std::unique_ptr<WidgetBase> w = c.make(&flat);
   Adopt(*w);
   // If the widget had swapped the font for another, the test would not exercise a zero height, so
   // this stops the case early.
   ASSERT_EQ(c.font_of(*w), &flat);
   Drawn(*w);
   const Rectangle r = w->area;
   for (int i = 1; i < 4; ++i) {
      for (int j = 1; j < 4; ++j) {
         // Integer division places nine presses at quarter marks: with area x 0 and width 120, x
         // takes 30, 60 and 90. For an area at x 2, width 12, x takes 5, 8 and 11.
         const int x = r.x + r.w * i / 4;
         const int y = r.y + r.h * j / 4;
         // Each press is a press, a held move of 3 pixels with an update, then a release. The
         // one-second step keeps consecutive presses from counting as one gesture.
         synthetic::MouseFrame(x, y, 1);
         w->CheckInputs(x, y);
         synthetic::MouseFrame(x + 3, y + 3, 1);
         w->CheckInputs(x + 3, y + 3);
         w->Update(0.05);
         synthetic::MouseFrame(x + 3, y + 3, 0);
         w->CheckInputs(x + 3, y + 3);
         synthetic::Step(1.0);
      }
   }
   Drawn(*w);
   TakeSent();
}

// With 17 entries this makes 51 test runs, four of which the second test skips.
INSTANTIATE_TEST_SUITE_P(EveryWidgetWithAFont, WidgetFontTest, ::testing::ValuesIn(font_cases), CaseName);

/*
 * Draws a range of text- and picture-drawing widgets onto a canvas cleared to a marker colour and
 * counts the pixels that changed. Each case in bounds_cases builds its widget from the fixture's
 * large block font and 90 x 70 striped picture. A Kept object owns everything the case made and
 * deletes it in reverse order at the end of the test. One test draws at two offsets and requires
 * changes inside the widget's DrawnArea and none outside it. The other sets a clip on the canvas,
 * then requires nothing drawn outside it and the same clip afterwards.
 */
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/Folder.h"
#include "core/resources/BitmapHandler.h"
#include "dialogs/FolderIconButton.h"
#include "dialogs/FolderItem.h"
#include "support/BlockFont.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/BitmapViewer.h"
#include "views/DropDownList.h"
#include "views/FullBitmapAnimation.h"
#include "views/ListBox.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "views/SimpleBitmapAnimation.h"
#include "views/StateAnimation.h"
#include "views/TextAnimation.h"
#include "widgets/Button.h"
#include "widgets/Camera.h"
#include "widgets/IconButton.h"
#include "widgets/IconRadioButtonItem.h"
#include "widgets/RadioButton.h"
#include "widgets/RadioButtonItem.h"
#include "widgets/SBCamera.h"
#include "widgets/TextInput.h"
#include "widgets/TextWidget.h"
#include "widgets/TitleBar.h"
#include "widgets/ZoomCamera.h"

// Every widget that draws text or pictures, given a label, a font or a
// picture too large for it, draws nothing outside what it reports as drawn
// (its area, or with an open menu or list its DrawnArea): its container
// repaints only that, so anything drawn past it would stay on screen. And a
// clip the bitmap already has (a container's, a camera's) is kept: the
// widget only narrows it.
namespace {

// 29 characters of the built-in 8-pixel font: 232 pixels.
const char* const LONG_LABEL = "A label far too long to fit!!";

// What the cases make widgets from: a font of 16-pixel blocks and
// pictures larger than any of the widgets.
struct Materials {
   FONT* big_font;
   BITMAP* picture;  // 90 x 70
};

// Keeps whatever a case makes alive through the test, and deletes it in the
// reverse order of making: a widget goes before the menu or folder it uses.
class Kept {
public:
   // Pops from the back one element at a time, because destroying the vector would not guarantee
   // reverse order. Something kept later, such as an animation, goes before the bitmap it was
   // given.
   ~Kept() {
      while (!owned.empty()) {
         owned.pop_back();
      }
   }

   // Takes a unique_ptr with any deleter. The shared_ptr made from it carries that deleter
   // (destroy_bitmap for a bitmap), so the type-erased vector still frees each object the right
   // way. The raw pointer returned stays valid until the Kept object is destroyed.
   template <class T, class D>
   T* Keep(std::unique_ptr<T, D> p) {
      T* raw = p.get();
      owned.push_back(std::shared_ptr<T>(std::move(p)));
      return raw;
   }

private:
   std::vector<std::shared_ptr<void>> owned;
};

// Builds a T from the arguments and hands it to kept, returning a pointer that lives as long as
// kept.
template <class T, class... Args>
T* Make(Kept& kept, Args&&... args) {
   return kept.Keep(std::make_unique<T>(std::forward<Args>(args)...));
}

// what also names the test instance, so it must be unique and use only letters, digits and
// underscores.
struct BoundsCase {
   const char* what;
   std::function<WidgetBase*(Kept&, const Materials&)> make;
};

// Static storage, so these outlive every widget that points at them. long_folder's last argument
// links it to drive_folder.
Folder drive_folder{"D:\\", "D:", 0, nullptr};
Folder long_folder{"D:\\A folder with a very long name indeed", "A folder with a very long name indeed", 1,
                   &drive_folder};

// The items are made after the menu, so Kept deletes them before it.
Menu* MenuOfLongEntries(Kept& kept, FONT* f) {
   Menu* menu = Make<Menu>(kept, "menu");
   for (const char* label : {"&Open a file with a long name", "&Save"}) {
      *menu << Make<MenuItem>(kept, label, InputGroup(), f, label, "Ctrl+Shift+Alt+F12", nullptr,
                              Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   }
   return menu;
}

// A 30 x 30 icon button showing the picture in a draw mode.
IconButton* PictureButton(Kept& kept, const Materials& m, int draw_mode) {
   // A 30 x 30 area at (150, 80) showing the 90 x 70 picture.
   IconButton* b = Make<IconButton>(kept, "icon", draw_mode, Rectangle(150, 80, 30, 30), DEFAULT_WIDGET_FLAGS);
   b->SetImage(0, m.picture, MEMORY, SOLID);
   return b;
}

// Frames of the picture placed so that the frames spread past the area the
// animation measured for its first picture.
template <class Animation>
Animation* MovedAnimation(Kept& kept, const Materials& m) {
   // A 10 x 10 sub-bitmap of the picture, kept before the animation so it is freed after it.
   BITMAP* first = create_sub_bitmap(m.picture, 0, 0, 10, 10);
   kept.Keep(std::unique_ptr<BITMAP, decltype(&destroy_bitmap)>(first, &destroy_bitmap));
   Animation* a = Make<Animation>(kept, "anim", Rectangle(0, 0, 1, 1), ANIMATION_REPEAT_FORWARDS, SOLID, 2, 1.0, -1);
   a->SetAllBitmaps(first, false);
   a->SetAnimationPos(150, 80);
   // Measures the area from the 10 x 10 first picture at (150, 80).
   a->Init();
   // A larger picture set afterwards, and moved: the area stays as measured
   // until CalcDimensions.
   a->SetAllBitmaps(m.picture, false);
   a->SetPosition(-20, -10, 0);
   return a;
}

// A text of the large font measured at (180, 100); its frames then moved
// away from there.
TextAnimation* MovedText(Kept& kept, const Materials& m, const char* text) {
   TextAnimation* a = Make<TextAnimation>(kept, "anim", text, m.big_font, false, TEXT_GRADIENT_NONE,
                                          ANIMATION_REPEAT_FORWARDS, 2, 1.0, -1);
   a->SetAnimationPos(180, 100);
   a->Init();
   a->SetAllPositions(-30, 12);
   return a;
}

// Most widgets sit at (150, 80), well inside the 420 x 260 canvas, so anything drawn past their
// area lands on canvas pixels and is counted.
const std::vector<BoundsCase> bounds_cases = {
   {"ButtonWithALongLabel",
    [](Kept& k, const Materials&) {
       // 232 pixels of label in a 60-pixel-wide button.
       return Make<Button>(k, "button", RECTANGLE_BTN, SPRING_BTN, font, LONG_LABEL, InputGroup(),
                           Rectangle(150, 80, 60, 20), DEFAULT_WIDGET_FLAGS);
    }},
   {"CircleButtonWithABigFont",
    [](Kept& k, const Materials& m) {
       // Six 16-pixel glyphs make 96 pixels of text for a 30 x 12 area, too wide and too tall.
       return Make<Button>(k, "button", CIRCLE_BTN, SPRING_BTN, m.big_font, "Circle", InputGroup(),
                           Rectangle(150, 80, 30, 12), DEFAULT_WIDGET_FLAGS);
    }},
   {"RoundedButtonWithABigFont",
    [](Kept& k, const Materials& m) {
       // Seven glyphs, 112 pixels, for an area 40 x 10.
       return Make<Button>(k, "button", ROUNDED_BTN, TOGGLE_BTN, m.big_font, "Rounded", InputGroup(),
                           Rectangle(150, 80, 40, 10), DEFAULT_WIDGET_FLAGS);
    }},
   {"EllipseButtonPressedWithABigFont",
    [](Kept& k, const Materials& m) {
       Button* b = Make<Button>(k, "button", ELLIPSE_BTN, TOGGLE_BTN, m.big_font, "&Ellipse", InputGroup(),
                                Rectangle(150, 80, 50, 14), DEFAULT_WIDGET_FLAGS);
       // Shown pressed, so the pressed drawing is the one checked.
       b->SetButtonUpState(false);
       return b;
    }},
   {"CentredIconButtonWithALargePicture",
    [](Kept& k, const Materials& m) { return PictureButton(k, m, ICON_DRAW_CENTERED); }},
   {"StretchedIconButton", [](Kept& k, const Materials& m) { return PictureButton(k, m, ICON_DRAW_STRETCHED); }},
   {"RadioButtonItemSmallerThanItsLabel",
    [](Kept& k, const Materials& m) {
       return Make<RadioButtonItem>(k, "item", RECTANGLE_BTN, m.big_font, "Choice", 24, 24, 4,
                                    Rectangle(150, 80, 40, 10), DEFAULT_WIDGET_FLAGS);
    }},
   {"IconRadioButtonItemWithALargePicture",
    [](Kept& k, const Materials& m) {
       IconRadioButtonItem* item = Make<IconRadioButtonItem>(k, "one", "item", ICON_DRAW_CENTERED,
                                                             Rectangle(150, 80, 20, 20), DEFAULT_WIDGET_FLAGS);
       item->SetImage(0, m.picture, MEMORY, SOLID);
       return item;
    }},
   {"RadioButtonGroupWithLongLabels",
    [](Kept& k, const Materials& m) {
       // Two items 14 high in a group 30 high. "Second choice" is 13 glyphs, 208 pixels, against a
       // width of 50.
       RadioButton* group = Make<RadioButton>(k, "group", RADIO_COLUMN, Rectangle(150, 80, 50, 30), 2,
                                              DEFAULT_WIDGET_FLAGS);
       for (const char* label : {"First choice", "Second choice"}) {
          group->AddItem(new RadioButtonItem(label, RECTANGLE_BTN, m.big_font, label, 12, 12, 4,
                                             Rectangle(150, 80, 50, 14), DEFAULT_WIDGET_FLAGS),
                         true);
       }
       return group;
    }},
   {"TextWidgetThatCannotGrow",
    [](Kept& k, const Materials& m) {
       TextWidget* label = Make<TextWidget>(k, "label", "Text", font, ALIGN_LEFT, ALIGN_TOP, 150, 80,
                                            DEFAULT_WIDGET_FLAGS);
       // Moving and resizing are turned off first, so the longer text and bigger font set
       // afterwards cannot make the label grow to fit.
       label->SetFlagStates(MOVEABLE | RESIZEABLE, false);
       label->SetText(LONG_LABEL);
       label->SetFont(m.big_font);
       return label;
    }},
   {"TitleBarWithALongTitle",
    [](Kept& k, const Materials& m) {
       TitleBar* bar = Make<TitleBar>(k, "bar", m.big_font, LONG_LABEL, false, false);
       // The area is set after construction: 120 x 12 for a title of 29 glyphs, 464 pixels, 16
       // high.
       bar->SetArea(150, 80, 120, 12);
       return bar;
    }},
   {"TextInputWithABigFont",
    [](Kept& k, const Materials& m) {
       TextInput* field = Make<TextInput>(k, "field", TEXT_INPUT, font, 6, 40, 150, 80, DEFAULT_WIDGET_FLAGS);
       field->SetText(LONG_LABEL);
       field->SetFont(m.big_font);
       return field;
    }},
   {"ListBoxWithLongRows",
    [](Kept& k, const Materials& m) {
       // Five rows of 16-pixel text in a box 50 high, three of them far wider than its 70 pixels.
       ListBox* list = Make<ListBox>(k, "list", m.big_font, false, Rectangle(150, 80, 70, 50),
                                     DEFAULT_WIDGET_FLAGS);
       for (const char* row : {LONG_LABEL, "beta", LONG_LABEL, "delta", LONG_LABEL}) {
          list->AddListItem(row, true);
       }
       return list;
    }},
   {"ClosedDropDownListWithALongItem",
    [](Kept& k, const Materials& m) {
       // Closed, only its own 60 x 12 area counts, though the long item is far wider.
       DropDownList* list = Make<DropDownList>(k, "drop", m.big_font, 3, Rectangle(150, 80, 60, 12),
                                               DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS);
       list->AddItem(LONG_LABEL);
       list->AddItem("two");
       return list;
    }},
   {"OpenDropDownListWithLongItems",
    [](Kept& k, const Materials& m) {
       DropDownList* list = Make<DropDownList>(k, "drop", m.big_font, 3, Rectangle(150, 80, 60, 12),
                                               DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS);
       for (int i = 0; i < 5; ++i) {
          list->AddItem(LONG_LABEL);
       }
       // Opened as a user opens it, by a click on its arrow.
       const Point arrow = Center(&list->list_btn);
       synthetic::MouseFrame(arrow.x, arrow.y, 1);
       list->CheckInputs(arrow.x, arrow.y);
       synthetic::MouseFrame(arrow.x, arrow.y, 0);
       list->CheckInputs(arrow.x, arrow.y);
       return list;
    }},
   {"OpenMenuWithABigFont",
    [](Kept& k, const Materials& m) {
       // Placed at (150, 80) and opened, so DrawnArea must cover the open menu's entries.
       Menu* menu = MenuOfLongEntries(k, m.big_font);
       menu->SetDrawPos(150, 80);
       menu->OpenMenu();
       return menu;
    }},
   {"MenuItemThatCannotGrow",
    [](Kept& k, const Materials& m) {
       // The flags leave out RESIZEABLE, and the bigger font is applied afterwards.
       MenuItem* item = Make<MenuItem>(k, "item", InputGroup(), font, "&Item", "", nullptr,
                                       Rectangle(150, 80, 40, 12), ENABLED | VISIBLE | MOVEABLE);
       item->SetFont(m.big_font);
       return item;
    }},
   {"MenuBarItemGivenABigFont",
    [](Kept& k, const Materials& m) {
       MenuBarItem* item = Make<MenuBarItem>(k, "file", font, "File", InputGroup(), nullptr,
                                             Rectangle(150, 80, 48, 20), DEFAULT_WIDGET_FLAGS);
       item->SetFont(m.big_font);
       return item;
    }},
   {"MenuBarItemSmallerThanItsButton",
    [](Kept& k, const Materials&) {
       MenuBarItem* item = Make<MenuBarItem>(k, "file", font, "File", InputGroup(), nullptr,
                                             Rectangle(150, 80, 48, 20), DEFAULT_WIDGET_FLAGS);
       // Shrunk to 20 x 10 after being made at 48 x 20.
       item->SetArea(150, 80, 20, 10);
       return item;
    }},
   {"MenuBarWithAnOpenMenu",
    [](Kept& k, const Materials& m) {
       Menu* menu = MenuOfLongEntries(k, m.big_font);
       // The bar starts at 1 x 1. Activating the File item, whose Menu holds the long entries,
       // gives the bar more to draw than its own area.
       MenuBar* bar = Make<MenuBar>(k, "bar", Rectangle(150, 80, 1, 1), DEFAULT_WIDGET_FLAGS);
       MenuBarItem* file = Make<MenuBarItem>(k, "file", m.big_font, "File", InputGroup(), menu,
                                             Rectangle(0, 0, 48, 20), DEFAULT_WIDGET_FLAGS);
       *bar << file;
       *bar << Make<MenuBarItem>(k, "edit", m.big_font, "Edit", InputGroup(), nullptr, Rectangle(0, 0, 30, 10),
                                 DEFAULT_WIDGET_FLAGS);
       bar->ActivateItem(file, true);
       return bar;
    }},
   {"BitmapViewerOfALargePicture",
    [](Kept& k, const Materials& m) {
       // Kept before the viewer, so the handler holding the copied picture outlives it.
       BitmapHandler* picture = k.Keep(std::make_unique<BitmapHandler>());
       picture->CopyBitmap(m.picture, MEMORY, SOLID);
       return Make<BitmapViewer>(k, "viewer", picture, 8, Rectangle(150, 80, 50, 40), DEFAULT_WIDGET_FLAGS);
    }},
   {"BitmapViewerOfASmallPicture",
    [](Kept& k, const Materials& m) {
       BitmapHandler* picture = k.Keep(std::make_unique<BitmapHandler>());
       picture->CopyBitmap(m.picture, MEMORY, SOLID);
       // An area of 120 x 100, larger than the 90 x 70 picture, in contrast with the 50 x 40 case
       // above.
       return Make<BitmapViewer>(k, "viewer", picture, 8, Rectangle(150, 80, 120, 100), DEFAULT_WIDGET_FLAGS);
    }},
   {"CameraOverALargePicture",
    [](Kept& k, const Materials& m) {
       // The whole 90 x 70 picture as the source, shown in a 40 x 30 area.
       return Make<Camera>(k, "camera", SOLID, m.picture, Rectangle(0, 0, 90, 70), Rectangle(150, 80, 40, 30),
                           DEFAULT_WIDGET_FLAGS);
    }},
   {"ScrollingCameraOverALargePicture",
    [](Kept& k, const Materials& m) {
       return Make<SBCamera>(k, "camera", m.picture, 0, Rectangle(0, 0, 90, 70), Rectangle(150, 80, 40, 30),
                             DEFAULT_WIDGET_FLAGS);
    }},
   {"ZoomCameraOverALargePicture",
    [](Kept& k, const Materials& m) {
       return Make<ZoomCamera>(k, "camera", 0, m.picture, Rectangle(0, 0, 90, 70), Rectangle(150, 80, 40, 30),
                               DEFAULT_WIDGET_FLAGS);
    }},
   {"TextAnimationScaledAndTurned",
    [](Kept& k, const Materials& m) {
       TextAnimation* a = Make<TextAnimation>(k, "anim", "Turning", m.big_font, false, TEXT_GRADIENT_NONE,
                                              ANIMATION_REPEAT_FORWARDS, 4, 1.0, -1);
       a->SetAnimationPos(180, 100);
       // Scale and turn are set before Init, so the measured area must already hold the grown and
       // turned text. Frame 1 is then shown.
       a->SetAllScales(1.7);
       a->SetAllRotations(33.0);
       a->Init();
       a->SetFrameNumber(1);
       return a;
    }},
   {"TextAnimationMovedAfterMeasuring", [](Kept& k, const Materials& m) { return MovedText(k, m, "Moving"); }},
   {"SimpleBitmapAnimationGivenALargerPicture",
    [](Kept& k, const Materials& m) { return MovedAnimation<SimpleBitmapAnimation>(k, m); }},
   {"FullBitmapAnimationGivenALargerPicture",
    [](Kept& k, const Materials& m) {
       FullBitmapAnimation* a = MovedAnimation<FullBitmapAnimation>(k, m);
       // Scaled and turned after measuring, on top of the moved larger picture.
       a->SetAllScales(1.5);
       a->SetAllRotations(20.0);
       return a;
    }},
   {"StateAnimationShowingAMovedText",
    [](Kept& k, const Materials& m) {
       // Made first, so that it outlives the state animation holding it.
       TextAnimation* a = MovedText(k, m, "State");
       StateAnimation* states = Make<StateAnimation>(k, "states");
       states->AddAnimation("shown", a);
       // Takes the area the text measured before its frames moved.
       states->SetState("shown");
       return states;
    }},
   {"FolderIconButtonWithABigFont",
    [](Kept& k, const Materials& m) {
       // A 12 x 12 button given a font of 16-pixel glyphs.
       return Make<FolderIconButton>(k, "sign", m.big_font, Rectangle(150, 80, 12, 12), DEFAULT_WIDGET_FLAGS);
    }},
   {"FolderItemWithALongName",
    [](Kept& k, const Materials& m) {
       // A name far wider than the item, drawn with the big font and in its selected state.
       FolderItem* item = Make<FolderItem>(k, "fitem", font, &long_folder, 150, 80);
       item->SetFont(m.big_font);
       item->SetSelected(true);
       return item;
    }},
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) {
   *os << c.what;
}

// Names each instance after the case's what field.
std::string CaseName(const ::testing::TestParamInfo<BoundsCase>& info) {
   return info.param.what;
}

class WidgetDrawingBoundsTest : public MessageSinkTest, public ::testing::WithParamInterface<BoundsCase> {
protected:
   // Starts empty; destroy_font frees whatever font it is given.
   OwnedFont big_font{nullptr, &destroy_font};
   BITMAP* picture = nullptr;
   BITMAP* canvas = nullptr;
   int marker = 0;

   void SetUp() override {
      MessageSinkTest::SetUp();
      big_font = SolidBlockFont(16, 16);
      // A failed assert in SetUp ends the test before any case runs without a font.
      ASSERT_NE(big_font, nullptr);
      picture = create_bitmap_ex(32, 90, 70);
      // Stripes, so that every part of the picture differs from the marker.
      for (int y = 0; y < picture->h; ++y) {
         // Red is always 200 and the marker's red is 3, so no pixel of the picture can equal the
         // marker. Green steps by 7 per row, modulo 256.
         hline(picture, 0, y, picture->w - 1, makecol32(200, (y * 7) % 256, 90));
      }
      canvas = create_bitmap_ex(32, 420, 260);
      // Changed counts any pixel unequal to this value, so a widget pixel drawn in exactly this
      // colour would go unseen.
      marker = makecol32(3, 141, 59);
   }

   void TearDown() override {
      destroy_bitmap(canvas);
      destroy_bitmap(picture);
      big_font.reset();
      MessageSinkTest::TearDown();
   }

   // How many pixels of the canvas inside (or outside) r differ from the
   // marker.
   int Changed(const Rectangle& r, bool inside) const {
      int n = 0;
      for (int y = 0; y < canvas->h; ++y) {
         for (int x = 0; x < canvas->w; ++x) {
            if (getpixel(canvas, x, y) != marker && r.Contains(x, y) == inside) {
               ++n;
            }
         }
      }
      return n;
   }
};

}  // namespace

TEST_P(WidgetDrawingBoundsTest, DrawsNothingOutsideItsDrawnArea) {
   Kept kept;
   WidgetBase* w = GetParam().make(kept, Materials{big_font.get(), picture});
   // A widget already given a parent by its case keeps it; only a parentless one is adopted.
   if (!w->parent) {
      Adopt(*w);
   }
   // The second offset, with negative x, checks that what is drawn moves with the offset, as the
   // reported area is moved by it.
   for (const Point offset : {Point{0, 0}, Point{-37, 23}}) {
      SCOPED_TRACE(testing::Message() << "drawn at an offset of " << offset.x << ", " << offset.y);
      clear_to_color(canvas, marker);
      w->DisplayOn(canvas, offset.x, offset.y);
      Rectangle drawn = w->DrawnArea();
      // DrawnArea is moved by the same offset DisplayOn drew at, so it is compared where the
      // drawing landed.
      drawn.MoveBy(offset.x, offset.y);
      // Also requires something drawn, so a widget that draws nothing cannot pass.
      EXPECT_GT(Changed(drawn, true), 0) << "nothing drawn in " << drawn;
      EXPECT_EQ(Changed(drawn, false), 0) << "drawn outside " << drawn;
   }
}

TEST_P(WidgetDrawingBoundsTest, KeepsTheClipTheBitmapHas) {
   Kept kept;
   WidgetBase* w = GetParam().make(kept, Materials{big_font.get(), picture});
   if (!w->parent) {
      Adopt(*w);
   }
   // The left half of what the widget draws, as a container or a camera
   // would clip it.
   const Rectangle drawn = w->DrawnArea();
   // Half the drawn width, but at least 1: for a 1-pixel-wide area, 1 / 2 is 0, which would give
   // an empty clip.
   const Rectangle clip(drawn.x, drawn.y, std::max(drawn.w / 2, 1), drawn.h);
   clear_to_color(canvas, marker);
   clip.SetClipRect(canvas);
   // Allegro keeps a clip to the bitmap: that is the clip in force.
   Rectangle before;
   before.GetClipRect(canvas);
   w->DisplayOn(canvas, 0, 0);
   Rectangle after;
   after.GetClipRect(canvas);
   // Checked against the clip Allegro reports holding, not the rectangle that was asked for.
   EXPECT_EQ(Changed(before, false), 0) << "drawn outside the clip " << before;
   // Given back as it was.
   EXPECT_EQ(after.x, before.x);
   EXPECT_EQ(after.y, before.y);
   EXPECT_EQ(after.brx, before.brx);
   EXPECT_EQ(after.bry, before.bry);
}

// Runs both tests once for every case, named by CaseName.
INSTANTIATE_TEST_SUITE_P(EveryWidgetThatDrawsTextOrPictures, WidgetDrawingBoundsTest,
                         ::testing::ValuesIn(bounds_cases), CaseName);

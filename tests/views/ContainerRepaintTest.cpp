#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/BlockFont.h"
#include "support/ProbeWidget.h"
#include "support/WidgetFixtures.h"
#include "views/MenuBarItem.h"
#include "widgets/Button.h"
#include "widgets/TextWidget.h"
#include "widgets/WidgetHandler.h"

// A dialog's picture after a member shrank, changed font, moved, was hidden
// or was removed is the picture a full repaint gives: nothing of the member
// stays where it no longer draws, whatever it drew there.
namespace {

// 29 characters of the built-in 8-pixel font: 232 pixels.
const char* const LONG_LABEL = "A label far too long to fit!!";

// A widget of a program's own that paints a band reach pixels wide around
// its area, as a label too long for it would: its container must not let
// that band outlive it.
class Overreacher : public ProbeWidget {
public:
   int reach = 12;
   Overreacher(std::string name, Rectangle position) : ProbeWidget(std::move(name), position) {}
   void DisplayOn(BITMAP* bmp, int x, int y) override {
      rectfill(bmp, area.x + x - reach, area.y + y - reach, area.brx + x + reach, area.bry + y + reach,
               makecol(200, 40, 40));
      rectfill(bmp, area.x + x, area.y + y, area.brx + x, area.bry + y, makecol(40, 40, 200));
      ClearRedrawFlag();
   }
};

struct Scene {
   WidgetHandler& gui;
   WidgetBase& member;
   FONT* big_font;
   std::function<void()> draw;
};

struct RepaintCase {
   const char* what;
   std::function<WidgetBase*(FONT* big_font)> make;
   std::function<void(Scene&)> change;
};

WidgetBase* LongLabelButton(FONT*) {
   return new Button("button", RECTANGLE_BTN, SPRING_BTN, font, LONG_LABEL, InputGroup(),
                     Rectangle(130, 80, 60, 20), DEFAULT_WIDGET_FLAGS);
}

WidgetBase* FileItem(FONT*) {
   return new MenuBarItem("file", font, "File", InputGroup(), nullptr, Rectangle(130, 80, 48, 20),
                          DEFAULT_WIDGET_FLAGS);
}

WidgetBase* BigLabel(FONT* big_font) {
   return new TextWidget("label", "Label", big_font, ALIGN_LEFT, ALIGN_TOP, 130, 80, DEFAULT_WIDGET_FLAGS);
}

WidgetBase* OwnWidget(FONT*) {
   return new Overreacher("own", Rectangle(130, 80, 40, 20));
}

void Shrink(Scene& s) {
   s.member.SetArea(s.member.area.x, s.member.area.y, 24, 10);
}

void Move(Scene& s) {
   s.member.SetDrawPos(20, 150);
}

void Hide(Scene& s) {
   s.member.SetVisibilityState(false);
}

void Remove(Scene& s) {
   s.gui.RemoveWidget(&s.member);
}

// The large font, drawn, then the built-in one again.
void FontThereAndBack(Scene& s) {
   s.member.SetFont(s.big_font);
   s.draw();
   s.member.SetFont(font);
}

const std::vector<RepaintCase> repaint_cases = {
   {"ButtonWithALongLabelShrinks", LongLabelButton, Shrink},
   {"ButtonWithALongLabelMoves", LongLabelButton, Move},
   {"ButtonWithALongLabelIsHidden", LongLabelButton, Hide},
   {"ButtonWithALongLabelIsRemoved", LongLabelButton, Remove},
   {"ButtonGivenALargeFontAndBack", LongLabelButton, FontThereAndBack},
   {"MenuBarItemGivenALargeFontAndBack", FileItem, FontThereAndBack},
   {"MenuBarItemGivenALargeFontIsRemoved",
    FileItem,
    [](Scene& s) {
       s.member.SetFont(s.big_font);
       s.draw();
       Remove(s);
    }},
   {"LabelGivenASmallerFont", BigLabel, [](Scene& s) { s.member.SetFont(font); }},
   {"LabelIsRemoved", BigLabel, Remove},
   {"OwnWidgetDrawingPastItsAreaMoves", OwnWidget, Move},
   {"OwnWidgetDrawingPastItsAreaIsHidden", OwnWidget, Hide},
   {"OwnWidgetDrawingPastItsAreaIsRemoved", OwnWidget, Remove},
   // Its area changed behind the bookkeeping of WidgetBase::SetArea; only
   // a redraw was asked for.
   {"OwnWidgetMovingItsAreaItself",
    OwnWidget,
    [](Scene& s) {
       s.member.area.SetPos(20, 150);
       s.member.SetRedrawFlag();
    }},
   {"OwnWidgetShrinkingItsAreaItself",
    OwnWidget,
    [](Scene& s) {
       s.member.area.SetDimensions(10, 6);
       s.member.SetRedrawFlag();
    }},
};

void PrintTo(const RepaintCase& c, std::ostream* os) {
   *os << c.what;
}

std::string CaseName(const ::testing::TestParamInfo<RepaintCase>& info) {
   return info.param.what;
}

class ContainerRepaintTest : public HeadlessInputTest, public ::testing::WithParamInterface<RepaintCase> {
protected:
   OwnedFont big_font{nullptr, &destroy_font};
   BITMAP* target = nullptr;
   std::unique_ptr<WidgetHandler> gui;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      big_font = SolidBlockFont(16, 16);
      ASSERT_NE(big_font, nullptr);
      target = create_bitmap_ex(32, 320, 200);
      gui = std::make_unique<WidgetHandler>("gui", target, Rectangle(0, 0, 320, 200), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   void TearDown() override {
      gui.reset();
      destroy_bitmap(target);
      big_font.reset();
      HeadlessInputTest::TearDown();
   }

   void Draw() { gui->DisplayOn(target, 0, 0); }

   std::vector<int> Buffer() const {
      std::vector<int> pixels;
      BITMAP* b = gui->buffer.bmp;
      for (int y = 0; y < b->h; ++y) {
         for (int x = 0; x < b->w; ++x) {
            pixels.push_back(getpixel(b, x, y));
         }
      }
      return pixels;
   }
};

}  // namespace

TEST_P(ContainerRepaintTest, LeavesNothingOfAMemberWhereItNoLongerDraws) {
   const RepaintCase& c = GetParam();
   WidgetBase* member = c.make(big_font.get());
   gui->AddWidget(member, true);
   Draw();
   Scene scene{*gui, *member, big_font.get(), [this]() { Draw(); }};
   c.change(scene);
   Draw();
   const std::vector<int> incremental = Buffer();
   gui->SetRedrawAllFlag();
   Draw();
   const std::vector<int> full = Buffer();
   int stale = 0;
   for (size_t i = 0; i < full.size(); ++i) {
      stale += incremental[i] != full[i];
   }
   EXPECT_EQ(stale, 0) << "pixels that differ from a full repaint";
}

INSTANTIATE_TEST_SUITE_P(MembersThatChangeOrGo, ContainerRepaintTest, ::testing::ValuesIn(repaint_cases), CaseName);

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

// Every pixel of a container's buffer, row by row.
std::vector<int> BufferPixels(const WidgetHandler& gui) {
   std::vector<int> pixels;
   BITMAP* b = gui.buffer.bmp;
   for (int y = 0; y < b->h; ++y) {
      for (int x = 0; x < b->w; ++x) {
         pixels.push_back(getpixel(b, x, y));
      }
   }
   return pixels;
}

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
   // Asked, then gone before the drawing: its place is known only from
   // where it was drawn, not from its area.
   {"OwnWidgetMovingItsAreaItselfIsRemoved",
    OwnWidget,
    [](Scene& s) {
       s.member.area.SetPos(20, 150);
       s.member.SetRedrawFlag();
       Remove(s);
    }},
   // Not asked: the container draws for a place made dirty elsewhere, and
   // the member must come back at its new place.
   {"OwnWidgetMovingItsAreaItselfUnasked",
    OwnWidget,
    [](Scene& s) {
       s.member.area.SetPos(20, 150);
       s.gui.MakeAreaDirty(Rectangle(300, 10, 8, 8));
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

   std::vector<int> Buffer() const { return BufferPixels(*gui); }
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

namespace {

// A dialog crowded with members: rows of them overlapping their neighbours
// across the places a container may file them by, one large member among
// them, one with an open pop-up far past its own area, some at negative
// places, one far off, one beyond the buffer and one across its edge, and
// a second page hidden beneath the first rows, as a tab control keeps one.
struct Crowd {
   WidgetHandler& gui;
   std::vector<ProbeWidget*> rows;
   std::vector<ProbeWidget*> second_page;
   ProbeWidget* large;
   ProbeWidget* with_popup;
};

struct CrowdCase {
   const char* what;
   std::function<void(Crowd&)> change;
};

int Shade(int k) {
   return makecol(40 + (k * 37) % 200, 30 + (k * 53) % 200, 60 + (k * 71) % 190);
}

void Recolour(ProbeWidget* p, int k) {
   p->fill_color = Shade(k + 1000);
}

const std::vector<CrowdCase> crowd_cases = {
   {"EveryMemberRedrawnInOtherColours",
    [](Crowd& c) {
       for (size_t k = 0; k < c.rows.size(); ++k) {
          Recolour(c.rows[k], static_cast<int>(k));
          c.rows[k]->SetRedrawFlag();
       }
    }},
   {"MembersBeneathOthersRepaintTheirBackground",
    [](Crowd& c) {
       for (size_t k = 0; k < c.rows.size(); k += 9) {
          Recolour(c.rows[k], static_cast<int>(k));
          c.rows[k]->SetBgRedrawFlag();
       }
       Recolour(c.large, 1);
       c.large->SetBgRedrawFlag();
    }},
   {"EveryOtherMemberHidden",
    [](Crowd& c) {
       for (size_t k = 0; k < c.rows.size(); k += 2) {
          c.rows[k]->SetVisibilityState(false);
       }
    }},
   {"EveryOtherMemberRemoved",
    [](Crowd& c) {
       for (size_t k = 1; k < c.rows.size(); k += 2) {
          c.gui.RemoveWidget(c.rows[k]);
       }
    }},
   {"TabPagesSwitched",
    [](Crowd& c) {
       for (size_t k = 0; k < c.second_page.size(); ++k) {
          c.rows[k]->SetVisibilityState(false);
          c.second_page[k]->SetVisibilityState(true);
       }
    }},
   {"LargeMemberMovesOffTheBufferEdge", [](Crowd& c) { c.large->SetDrawPos(-40, 150); }},
   {"MembersMoveAcrossTheDialog",
    [](Crowd& c) {
       for (size_t k = 0; k < c.rows.size(); k += 7) {
          ProbeWidget* p = c.rows[k];
          p->SetDrawPos(310 - p->area.x, 190 - p->area.y);
       }
    }},
   {"PopUpMovesWhileOpen",
    [](Crowd& c) {
       c.with_popup->popup.SetPos(5, 5);
       c.with_popup->SetRedrawFlag();
    }},
   // The old and new places of a whole crowd add up to far more than the
   // dialog: it is repainted whole.
   {"EveryMemberMovesByAPixel",
    [](Crowd& c) {
       for (ProbeWidget* p : c.rows) {
          p->SetDrawPos(p->area.x + 1, p->area.y);
       }
       c.large->SetDrawPos(c.large->area.x, c.large->area.y - 1);
    }},
   // The same with gaps, where only the background repaints what was there.
   {"EveryOtherMemberHiddenTheRestMovedByAPixel",
    [](Crowd& c) {
       for (size_t k = 0; k < c.rows.size(); ++k) {
          ProbeWidget* p = c.rows[k];
          if (k % 2 == 0) {
             p->SetVisibilityState(false);
          } else {
             p->SetDrawPos(p->area.x - 1, p->area.y + 1);
          }
       }
    }},
   // Fewer, adding up to less than the dialog: their places are merged and
   // repainted one by one.
   {"EveryEighthMemberMovesByAPixel",
    [](Crowd& c) {
       for (size_t k = 0; k < c.rows.size(); k += 8) {
          ProbeWidget* p = c.rows[k];
          p->SetDrawPos(p->area.x + (k % 16 == 0 ? 1 : -1), p->area.y + 1);
       }
    }},
   {"MembersMovingTheirAreasThemselvesUnasked",
    [](Crowd& c) {
       for (size_t k = 3; k < c.rows.size(); k += 11) {
          c.rows[k]->area.MoveBy(13, 9);
       }
       c.rows[0]->SetRedrawFlag();
    }},
};

void PrintTo(const CrowdCase& c, std::ostream* os) {
   *os << c.what;
}

std::string CrowdCaseName(const ::testing::TestParamInfo<CrowdCase>& info) {
   return info.param.what;
}

// A dialog of probe widgets drawing on a target of its size.
class ProbeDialogTest : public HeadlessInputTest {
protected:
   BITMAP* target = nullptr;
   std::unique_ptr<WidgetHandler> gui;

   void MakeDialog(int w, int h) {
      target = create_bitmap_ex(32, w, h);
      gui = std::make_unique<WidgetHandler>("gui", target, Rectangle(0, 0, w, h), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   void TearDown() override {
      gui.reset();
      destroy_bitmap(target);
      HeadlessInputTest::TearDown();
   }

   // A priority below 0 leaves the widget's own.
   ProbeWidget* AddProbe(const std::string& name, const Rectangle& r, int color, int priority = -1) {
      ProbeWidget* p = new ProbeWidget(name, r);
      if (priority >= 0) {
         p->display_priority = priority;
      }
      p->fill_color = color;
      gui->AddWidget(p, true);
      return p;
   }

   std::vector<int> Buffer() const { return BufferPixels(*gui); }
};

class CrowdedContainerRepaintTest : public ProbeDialogTest, public ::testing::WithParamInterface<CrowdCase> {
protected:
   void SetUp() override {
      HeadlessInputTest::SetUp();
      MakeDialog(320, 200);
   }

   ProbeWidget* Add(const Rectangle& r, int k) {
      return AddProbe("member " + std::to_string(k), r, Shade(k));
   }

   Crowd Populate() {
      Crowd crowd{*gui, {}, {}, nullptr, nullptr};
      int k = 0;
      for (int row = 0; row < 12; ++row) {
         for (int col = 0; col < 14; ++col) {
            crowd.rows.push_back(Add(Rectangle(col * 24 - 7, row * 18 - 6, 30, 23), k++));
            if (row == 5 && col == 6) {
               crowd.large = Add(Rectangle(40, 30, 250, 150), k++);
            }
         }
      }
      for (int n = 0; n < 30; ++n) {
         ProbeWidget* p = Add(crowd.rows[static_cast<size_t>(n)]->area, k++);
         p->SetVisibilityState(false);
         crowd.second_page.push_back(p);
      }
      crowd.with_popup = Add(Rectangle(200, 30, 20, 12), k++);
      crowd.with_popup->popup = Rectangle(150, 42, 150, 120);
      crowd.with_popup->popup_color = Shade(k++);
      crowd.with_popup->popup_open = true;
      Add(Rectangle(-6000, -4000, 10, 10), k++);
      Add(Rectangle(500, 400, 40, 40), k++);
      Add(Rectangle(295, 180, 60, 50), k++);
      Add(Rectangle(-20, 120, 50, 30), k++);
      return crowd;
   }

   void Draw() { gui->DisplayOn(target, 0, 0); }

};

}  // namespace

TEST_P(CrowdedContainerRepaintTest, RepaintsWhatAFullRepaintWould) {
   Crowd crowd = Populate();
   Draw();
   GetParam().change(crowd);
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

INSTANTIATE_TEST_SUITE_P(CrowdsThatChange, CrowdedContainerRepaintTest, ::testing::ValuesIn(crowd_cases),
                         CrowdCaseName);

namespace {

class SeeThroughRepaintTest : public ProbeDialogTest {
protected:
   void SetUp() override {
      HeadlessInputTest::SetUp();
      MakeDialog(120, 90);
   }

   ProbeWidget* Add(const Rectangle& r, int priority, int color) { return AddProbe("probe", r, color, priority); }
};

}  // namespace

// A redraw that reaches a see-through dialog on top repaints the background
// behind the whole dialog, so every member beneath it there is drawn again,
// also one that the first redraw never reached.
TEST_F(SeeThroughRepaintTest, ARedrawReachingASeeThroughDialogBringsBackTheMembersBeneathIt) {
   Add(Rectangle(0, 0, 40, 40), 10, makecol(200, 40, 40));
   ProbeWidget* asking = Add(Rectangle(70, 50, 10, 10), 20, makecol(40, 200, 40));
   WidgetHandler* glass = new WidgetHandler("glass", nullptr, Rectangle(30, 30, 60, 40), DEFAULT_WIDGET_FLAGS);
   glass->display_priority = 30;
   gui->AddWidget(glass, true);
   ASSERT_TRUE(glass->SetupBitmapHandlers(BG_MASK, MEMORY, TRANSPARENT));
   gui->DisplayOn(target, 0, 0);
   asking->fill_color = makecol(40, 40, 200);
   asking->SetRedrawFlag();
   gui->DisplayOn(target, 0, 0);
   const std::vector<int> incremental = Buffer();
   gui->SetRedrawAllFlag();
   gui->DisplayOn(target, 0, 0);
   const std::vector<int> full = Buffer();
   int stale = 0;
   for (size_t i = 0; i < full.size(); ++i) {
      stale += incremental[i] != full[i];
   }
   EXPECT_EQ(stale, 0) << "pixels that differ from a full repaint";
}

namespace {

class RepaintWholeTest : public ProbeDialogTest, public ::testing::WithParamInterface<int> {
protected:
   void SetUp() override {
      HeadlessInputTest::SetUp();
      MakeDialog(100, 80);
   }
};

}  // namespace

// Places to repaint that add up to the whole buffer (8 000 pixels here)
// cost more to merge and repaint one by one than the whole does: the
// dialog is repainted whole, every member drawn once. Below that only what
// lies over them is drawn. One place of 25 x 25 made dirty again and again
// adds up to the buffer at the thirteenth time.
TEST_P(RepaintWholeTest, PlacesAddingUpToTheWholeBufferRepaintIt) {
   const int times = GetParam();
   ProbeWidget* near = AddProbe("near", Rectangle(80, 60, 10, 10), makecol(200, 40, 40));
   ProbeWidget* far = AddProbe("far", Rectangle(0, 0, 30, 30), makecol(40, 200, 40));
   gui->DisplayOn(target, 0, 0);
   rectfill(gui->buffer.bmp, 40, 0, 60, 10, makecol(1, 2, 3));  // nothing marks this dirty
   near->draw_count = 0;
   far->draw_count = 0;
   for (int k = 0; k < times; ++k) {
      gui->MakeAreaDirty(Rectangle(75, 55, 25, 25));
   }
   gui->DisplayOn(target, 0, 0);
   const bool whole = times * 25 * 25 >= 100 * 80;
   EXPECT_EQ(near->draw_count, 1);
   EXPECT_EQ(far->draw_count, whole ? 1 : 0);
   EXPECT_EQ(getpixel(gui->buffer.bmp, 50, 5), whole ? (*gui->wcols)[1].color : makecol(1, 2, 3));
   EXPECT_TRUE(gui->dirty.empty());
}

INSTANTIATE_TEST_SUITE_P(TimesOnePlaceIsMadeDirty, RepaintWholeTest, ::testing::Values(1, 12, 13, 40));

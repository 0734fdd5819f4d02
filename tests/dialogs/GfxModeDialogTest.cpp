#include "dialogs/GfxModeDialog.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FreshProcess.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

const unsigned int RESIZABLE = DEFAULT_WIDGET_FLAGS;
const unsigned int FIXED_SIZE = ENABLED | VISIBLE | MOVEABLE;

// Large enough for twelve rows in each list: half 185, lists 163 high from
// y 32 (rows of 12 pixels from y 33), buttons 41 high.
const Rectangle ROOMY(0, 0, 400, 400);
const int LEFT_X = 50;   // inside modebox and cdbox
const int RIGHT_X = 250; // inside resbox and the buttons
int UpperRowY(int row) { return 39 + 12 * row; }  // modebox, resbox
int LowerRowY(int row) { return 234 + 12 * row; }  // cdbox, rows from y 228
const int OKAY_Y = 32 + 163 + 41 + 20;
const int CANCEL_Y = 32 + 163 + 3 * 41 + 20;

template <class Type>
std::vector<std::string> Rows(const TypedListBox<Type>& box) {
   std::vector<std::string> out;
   for (const ListItem& item : box.items) {
      out.push_back(item.text);
   }
   return out;
}

template <class Type>
std::vector<std::string> Selected(const TypedListBox<Type>& box) {
   const std::list<std::string> s = box.GetSelections();
   return std::vector<std::string>(s.begin(), s.end());
}

std::vector<std::string> Strings(std::initializer_list<const char*> texts) {
   return std::vector<std::string>(texts.begin(), texts.end());
}

// The three lists show the mode's driver, size and depth as their only
// selections.
void ExpectSelections(const GfxModeDialog& dialog, const GfxModeData& mode) {
   using Texts = std::vector<std::string>;
   EXPECT_EQ(Selected(dialog.modebox), Texts{ToString(GfxMode{mode.driver})});
   EXPECT_EQ(Selected(dialog.resbox), Texts{ToString(GfxResolution{mode.w, mode.h})});
   EXPECT_EQ(Selected(dialog.cdbox), Texts{ToString(GfxColorDepth{mode.depth})});
}

// GFX_SAFE offers only 640 x 480 and 320 x 200, at 16 and 8 bits;
// GFX_AUTODETECT only 320 x 200 at 8 bits; the other drivers everything.
int FewSafeModes(int driver, int w, int h, int depth) {
   const bool low_depth = depth == 16 || depth == 8;
   if (driver == GFX_SAFE) {
      return !(low_depth && ((w == 640 && h == 480) || (w == 320 && h == 200)));
   }
   if (driver == GFX_AUTODETECT) {
      return !(w == 320 && h == 200 && depth == 8);
   }
   return 0;
}

// GFX_AUTODETECT_WINDOWED offers 640 x 480 at 32 and 16 bits, 320 x 200 at
// 8 bits only, and no other size; the other drivers everything.
int DepthsBySize(int driver, int w, int h, int depth) {
   if (driver != GFX_AUTODETECT_WINDOWED) {
      return 0;
   }
   const bool vga = w == 640 && h == 480 && (depth == 32 || depth == 16);
   const bool low = w == 320 && h == 200 && depth == 8;
   return !(vga || low);
}

int RejectAll(int, int, int, int) {
   return 1;
}

GfxModeData Mode(int driver, int w, int h, int depth) {
   return GfxModeData(driver, w, h, depth);
}

// A dialog over the roomy area, starting from the given mode.
GfxModeDialog Build(const GfxModeData& mode, GfxModeFilter filter) {
   return GfxModeDialog("gfx", mode.driver, mode.w, mode.h, mode.depth, font, filter, ROOMY, RESIZABLE);
}

class GfxModeDialogTest : public MessageSinkTest {
protected:
   // Long enough that the next press is no double click.
   static void Pause() { synthetic::Step(1.0); }

   // A left press at (x, y) in its own frame, then the release; returns the
   // dialog's answer to the press.
   static int Click(GfxModeDialog& dialog, int x, int y) {
      synthetic::MouseFrame(x, y, 1);
      const int bits = dialog.CheckInputs(x, y).msgs;
      synthetic::MouseFrame(x, y, 0);
      dialog.CheckInputs(x, y);
      Pause();
      return bits;
   }

   std::vector<WidgetMsg> SentOn(unsigned int topic) {
      std::vector<WidgetMsg> out;
      for (const WidgetMsg& m : TakeSent()) {
         if (m.topic == topic) {
            out.push_back(m);
         }
      }
      return out;
   }
};

TEST_F(GfxModeDialogTest, LayoutWithTheBuiltInFontAtTheMinimumSize) {
   for (const Rectangle& at : {Rectangle(0, 0, 206, 190), Rectangle(100, 50, 206, 190)}) {
      SCOPED_TRACE(at.x);
      GfxModeDialog dialog("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, font, nullptr, at, RESIZABLE);
      const int x = at.x;
      const int y = at.y;
      EXPECT_EQ(dialog.minw, 206);
      EXPECT_EQ(dialog.minh, 190);
      ExpectRectangle(dialog.area, at.x, at.y, at.w, at.h);
      ExpectRectangle(dialog.modebox.area, x + 10, y + 32, 88, 58);
      ExpectRectangle(dialog.resbox.area, x + 108, y + 32, 88, 58);
      ExpectRectangle(dialog.cdbox.area, x + 10, y + 122, 88, 58);
      ExpectRectangle(dialog.okaybtn.area, x + 108, y + 110, 88, 20);
      ExpectRectangle(dialog.cancelbtn.area, x + 108, y + 150, 88, 20);
      struct Anchor {
         const TextWidget* label;
         int ax;
         int ay;
      };
      for (const Anchor& a : {Anchor{&dialog.titletext, 103, 4}, Anchor{&dialog.drivertext, 10, 20},
                              Anchor{&dialog.restext, 108, 20}, Anchor{&dialog.infotext, 98, 94},
                              Anchor{&dialog.cdtext, 10, 102}}) {
         EXPECT_EQ(a.label->anchor_x, x + a.ax) << a.label->name;
         EXPECT_EQ(a.label->anchor_y, y + a.ay) << a.label->name;
      }
   }
}

TEST_F(GfxModeDialogTest, ChildrenAreNamedParentedAndListedInOrder) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
   EXPECT_EQ(WidgetNames(dialog.widgets),
             Strings({"gfx-titletext", "gfx-drivertext", "gfx-restext", "gfx-infotext", "gfx-cdtext",
                      "gfx-modebox", "gfx-resbox", "gfx-cdbox", "gfx-okaybtn", "gfx-cancelbtn"}));
   for (WidgetBase* child : dialog.widgets) {
      EXPECT_EQ(child->parent, &dialog) << child->name;
      EXPECT_EQ(child->wcols, &dialog.wc) << child->name;
   }
   EXPECT_EQ(dialog.titletext.text, "Select a graphics mode");
   EXPECT_EQ(dialog.okaybtn.text, "Okay");
   EXPECT_EQ(dialog.cancelbtn.text, "Cancel");
   EXPECT_TRUE(dialog.okaybtn.HasFlags(ALLOW_CLOSE));
   EXPECT_TRUE(dialog.cancelbtn.HasFlags(ALLOW_CLOSE));

   WidgetColorset other;
   dialog.UseColorset(&other);
   for (WidgetBase* child : dialog.widgets) {
      EXPECT_EQ(child->wcols, &other) << child->name;
   }
   dialog.UseWidgetColorset();
   for (WidgetBase* child : dialog.widgets) {
      EXPECT_EQ(child->wcols, &dialog.wc) << child->name;
   }
}

TEST_F(GfxModeDialogTest, ASmallAreaGrowsToTheMinimumOnlyWhenResizingIsAllowed) {
   GfxModeDialog grown("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, font, nullptr,
                       Rectangle(5, 5, 100, 100), RESIZABLE);
   ExpectRectangle(grown.area, 5, 5, 206, 190);
   ExpectRectangle(grown.cancelbtn.area, 5 + 108, 5 + 150, 88, 20);

   GfxModeDialog fixed("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, font, nullptr,
                       Rectangle(5, 5, 100, 100), FIXED_SIZE);
   ExpectRectangle(fixed.area, 5, 5, 100, 100);
   // Laid out from the small area itself.
   EXPECT_EQ(fixed.titletext.anchor_x, 5 + 50);
   EXPECT_EQ(fixed.restext.anchor_x, 5 + 35 + 20);
}

TEST_F(GfxModeDialogTest, InitialSelectionsFollowTheGivenModeOrFallBackToTheFirstRow) {
   struct Case {
      GfxModeData given;
      GfxModeData chosen;
      const char* info;
   };
   const int unknown = AL_ID('A', 'B', 'C', 'D');
   const std::vector<Case> cases = {
      {Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32),
       "Windowed"},
      {Mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 16), Mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 16),
       "Fullscreen"},
      {Mode(GFX_SAFE, 320, 200, 8), Mode(GFX_SAFE, 320, 200, 8), "Indefinite"},
      // An unknown driver: the first one listed.
      {Mode(unknown, 800, 600, 16), Mode(GFX_AUTODETECT, 800, 600, 16), "Indefinite"},
      // A size not offered: the greatest; a depth not offered: the greatest.
      {Mode(GFX_AUTODETECT_WINDOWED, 801, 600, 16), Mode(GFX_AUTODETECT_WINDOWED, 1600, 1200, 16),
       "Windowed"},
      {Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 12), Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 32),
       "Windowed"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.given);
      GfxModeDialog dialog = Build(c.given, nullptr);
      EXPECT_EQ(dialog.GetMode(), c.chosen);
      EXPECT_EQ(dialog.initial_mode, c.given);
      ExpectSelections(dialog, c.chosen);
      EXPECT_EQ(dialog.infotext.text, c.info);
   }
}

TEST_F(GfxModeDialogTest, ListsShowTheDriversAndWhatTheSelectedDriverOffers) {
   GfxModeDialog dialog("gfx", GFX_SAFE, 640, 480, 16, font, FewSafeModes, ROOMY, RESIZABLE);
   EXPECT_EQ(Rows(dialog.modebox), Strings({"GFX_AUTODETECT", "GFX_AUTODETECT_FULLSCREEN",
                                            "GFX_AUTODETECT_WINDOWED", "GFX_SAFE"}));
   EXPECT_EQ(Rows(dialog.resbox), Strings({"640 X 480", "320 X 200"}));
   EXPECT_EQ(Rows(dialog.cdbox), Strings({"16", "8"}));
   EXPECT_EQ(dialog.filter, FewSafeModes);
}

TEST_F(GfxModeDialogTest, AnotherDriverKeepsTheSizeAndDepthItOffersElseTakesItsFirst) {
   struct Case {
      GfxModeData given;
      int driver;
      GfxModeData chosen;
   };
   const std::vector<Case> cases = {
      {Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 16), GFX_SAFE, Mode(GFX_SAFE, 640, 480, 16)},
      {Mode(GFX_AUTODETECT_WINDOWED, 320, 200, 8), GFX_SAFE, Mode(GFX_SAFE, 320, 200, 8)},
      {Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 32), GFX_SAFE, Mode(GFX_SAFE, 640, 480, 16)},
      {Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 8), GFX_SAFE, Mode(GFX_SAFE, 640, 480, 8)},
      {Mode(GFX_SAFE, 320, 200, 8), GFX_AUTODETECT_FULLSCREEN,
       Mode(GFX_AUTODETECT_FULLSCREEN, 320, 200, 8)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.given);
      GfxModeDialog dialog = Build(c.given, FewSafeModes);
      Adopt(dialog);
      dialog.modebox.SelectItem(GfxMode{c.driver});
      EXPECT_EQ(dialog.GetMode(), c.chosen);
      ExpectSelections(dialog, c.chosen);
      // The steps are the dialog's own business.
      EXPECT_TRUE(SentOn(TOPIC_LISTBOX).empty());
   }
}

TEST_F(GfxModeDialogTest, ClickingInOneListKeepsTheChoicesOfTheLists) {
   // Each click on a row first clears the box's selection, and the box
   // reports that step too; it must not count as a choice of nothing.
   struct Case {
      const char* what;
      GfxModeData given;
      int x;
      int y;
      GfxModeData chosen;
   };
   const std::vector<Case> cases = {
      // The depth stays through the cleared size (which offers no depths).
      {"size 640 X 480", Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 16), RIGHT_X, UpperRowY(6),
       Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 16)},
      // The size stays through the cleared driver (which reads as
      // GFX_AUTODETECT, offering only 320 X 200).
      {"driver GFX_SAFE", Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 16), LEFT_X, UpperRowY(3),
       Mode(GFX_SAFE, 640, 480, 16)},
      {"depth 8", Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 16), LEFT_X, LowerRowY(4),
       Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 8)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      GfxModeDialog dialog = Build(c.given, FewSafeModes);
      Adopt(dialog);
      Click(dialog, c.x, c.y);
      EXPECT_EQ(dialog.GetMode(), c.chosen);
      ExpectSelections(dialog, c.chosen);
   }
}

TEST_F(GfxModeDialogTest, PickingASizeRefillsTheDepthsWithThoseItOffers) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 16), DepthsBySize);
   Adopt(dialog);
   ASSERT_EQ(Rows(dialog.resbox), Strings({"640 X 480", "320 X 200"}));
   EXPECT_EQ(Rows(dialog.cdbox), Strings({"32", "16"}));
   struct Step {
      GfxResolution size;
      std::vector<std::string> depths;
      GfxModeData chosen;
   };
   const Step steps[] = {
      {{320, 200}, Strings({"8"}), Mode(GFX_AUTODETECT_WINDOWED, 320, 200, 8)},
      {{640, 480}, Strings({"32", "16"}), Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 32)},
   };
   for (const Step& step : steps) {
      SCOPED_TRACE(ToString(step.size));
      dialog.resbox.SelectItem(step.size);
      EXPECT_EQ(Rows(dialog.cdbox), step.depths);
      EXPECT_EQ(dialog.GetMode(), step.chosen);
      ExpectSelections(dialog, step.chosen);
   }
}

// Two quick clicks in different lists are two picks, not a double click.
TEST_F(GfxModeDialogTest, QuickClicksInTwoListsAreNoDoubleClick) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
   Adopt(dialog);
   for (const Point& p : {Point{RIGHT_X, UpperRowY(6)}, Point{LEFT_X, LowerRowY(4)}}) {
      synthetic::MouseFrame(p.x, p.y, 1, 0.1);
      dialog.CheckInputs(p.x, p.y);
      synthetic::MouseFrame(p.x, p.y, 0, 0.1);
      dialog.CheckInputs(p.x, p.y);
   }
   for (const WidgetMsg& m : TakeSent()) {
      EXPECT_FALSE(m.topic == TOPIC_LISTBOX && m.msgs == LISTBOX_DOUBLE_CLICK_SELECT) << m;
   }
   EXPECT_EQ(dialog.GetMode(), Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 8));
   ExpectSelections(dialog, dialog.GetMode());
}

TEST_F(GfxModeDialogTest, AClickPastTheLastRowLosesNoChoice) {
   struct Case {
      const char* what;
      GfxModeData mode;
      GfxModeFilter filter;
      int x;
      int y;
   };
   // Four drivers and five depths; unfiltered twelve sizes fill their list,
   // so the sizes are cut to two for a click below them.
   const std::vector<Case> cases = {
      {"drivers", Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 16), nullptr, LEFT_X, UpperRowY(6)},
      {"depths", Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 16), nullptr, LEFT_X, LowerRowY(8)},
      {"sizes", Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 16), DepthsBySize, RIGHT_X, UpperRowY(6)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      GfxModeDialog dialog = Build(c.mode, c.filter);
      Adopt(dialog);
      if (c.filter) {
         ASSERT_EQ(Rows(dialog.resbox), Strings({"640 X 480", "320 X 200"}));
      }
      Click(dialog, c.x, c.y);
      EXPECT_EQ(dialog.GetMode(), c.mode);
      EXPECT_EQ(dialog.infotext.text, "Windowed");
      // The lists show the choice that is kept.
      ExpectSelections(dialog, dialog.GetMode());
   }
}

TEST_F(GfxModeDialogTest, OkayAndCancelReachTheParentWithTheCloseFlag) {
   struct Case {
      int y;
      int message;
   };
   for (const Case& c : {Case{OKAY_Y, GFX_MODE_OKAYED}, Case{CANCEL_Y, GFX_MODE_CANCELLED}}) {
      GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
      Adopt(dialog);
      Click(dialog, RIGHT_X, UpperRowY(6));
      Click(dialog, LEFT_X, LowerRowY(2));
      TakeSent();
      const int bits = Click(dialog, RIGHT_X, c.y);
      EXPECT_TRUE(bits & DIALOG_CLOSE) << c.message;
      EXPECT_EQ(SentOn(TOPIC_GFX_MODE_DIALOG),
                std::vector<WidgetMsg>{WidgetMsg(&dialog, TOPIC_GFX_MODE_DIALOG, c.message)});
      EXPECT_EQ(dialog.GetMode(), Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 16)) << c.message;
   }
}

TEST_F(GfxModeDialogTest, AButtonClickItselfStopsInTheDialog) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
   Adopt(dialog);
   Click(dialog, RIGHT_X, OKAY_Y);
   for (const WidgetMsg& m : TakeSent()) {
      EXPECT_FALSE(m.topic == TOPIC_BUTTON_WIDGET && m.msgs == BUTTON_CLICKED);
   }
}

TEST_F(GfxModeDialogTest, ADoubleClickOnARowPassesUpUnchanged) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
   Adopt(dialog);
   synthetic::MouseFrame(RIGHT_X, UpperRowY(6), 1);
   dialog.CheckInputs(RIGHT_X, UpperRowY(6));
   synthetic::MouseFrame(RIGHT_X, UpperRowY(6), 0);
   dialog.CheckInputs(RIGHT_X, UpperRowY(6));
   synthetic::MouseFrame(RIGHT_X, UpperRowY(6), 1);
   dialog.CheckInputs(RIGHT_X, UpperRowY(6));
   EXPECT_EQ(TakeSent(),
             std::vector<WidgetMsg>{WidgetMsg(&dialog.resbox, TOPIC_LISTBOX, LISTBOX_DOUBLE_CLICK_SELECT)});
   EXPECT_EQ(dialog.GetMode(), Mode(GFX_AUTODETECT_WINDOWED, 640, 480, 32));
}

TEST_F(GfxModeDialogTest, AFilterRejectingEveryModeLeavesEmptyListsAndOkayReportsTheInitialMode) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), RejectAll);
   Adopt(dialog);
   EXPECT_TRUE(dialog.modes.empty());
   EXPECT_TRUE(dialog.modebox.items.empty());
   EXPECT_TRUE(dialog.resbox.items.empty());
   EXPECT_TRUE(dialog.cdbox.items.empty());
   EXPECT_EQ(dialog.infotext.text, "");
   Click(dialog, LEFT_X, UpperRowY(0));
   TakeSent();
   Click(dialog, RIGHT_X, OKAY_Y);
   EXPECT_EQ(SentOn(TOPIC_GFX_MODE_DIALOG),
             std::vector<WidgetMsg>{WidgetMsg(&dialog, TOPIC_GFX_MODE_DIALOG, GFX_MODE_OKAYED)});
   EXPECT_EQ(dialog.GetMode(), Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32));
}

TEST_F(GfxModeDialogTest, ResetModeListStartsAgainFromTheInitialMode) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), RejectAll);
   dialog.ResetModeList(nullptr);
   EXPECT_EQ(dialog.modes.size(), 240u);
   dialog.modebox.SelectItem(GfxMode{GFX_SAFE});
   dialog.resbox.SelectItem(GfxResolution{640, 480});
   EXPECT_EQ(dialog.GetMode(), Mode(GFX_SAFE, 640, 480, 32));
   dialog.ResetModeList(FewSafeModes);
   EXPECT_EQ(dialog.GetMode(), Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32));
   EXPECT_EQ(dialog.infotext.text, "Windowed");
   dialog.ResetModeList(RejectAll);
   EXPECT_EQ(dialog.infotext.text, "");
   EXPECT_TRUE(dialog.modebox.items.empty());
}

TEST_F(GfxModeDialogTest, DrawingIsClippedToTheAreaAndTheClipIsRestored) {
   // Below the minimum and not resizable: the centred title is wider than
   // the dialog and would reach past both its sides.
   GfxModeDialog dialog("gfx", GFX_AUTODETECT_WINDOWED, 800, 600, 32, font, nullptr,
                        Rectangle(0, 0, 120, 100), FIXED_SIZE);
   ASSERT_GT(text_length(font, dialog.titletext.text.c_str()), 120);
   BITMAP* bmp = create_bitmap(320, 240);
   ASSERT_NE(bmp, nullptr);
   const int blank = makecol(1, 2, 3);
   clear_to_color(bmp, blank);
   set_clip_rect(bmp, 1, 2, 300, 230);
   dialog.DisplayOn(bmp, 20, 10);
   EXPECT_EQ(bmp->cl, 1);
   EXPECT_EQ(bmp->ct, 2);
   EXPECT_EQ(bmp->cr, 301);
   EXPECT_EQ(bmp->cb, 231);
   // The driver list's top left corner, moved by (20, 10).
   EXPECT_EQ(getpixel(bmp, 30, 42), dialog.wc[3].color);
   // The title's line: drawn inside the area, nothing beside it.
   int inside = 0;
   int outside = 0;
   for (int y = 10; y < 18; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         const bool drawn = getpixel(bmp, x, y) != blank;
         if (x >= 20 && x < 140) {
            inside += drawn;
         } else {
            outside += drawn;
         }
      }
   }
   EXPECT_GT(inside, 0);
   EXPECT_EQ(outside, 0);
   destroy_bitmap(bmp);
}

TEST_F(GfxModeDialogTest, StaticInitKeepsTheTopicTakenAtStart) {
   const unsigned int topic = TOPIC_GFX_MODE_DIALOG;
   EXPECT_NE(topic, 0u);
   GfxModeDialogStaticInit();
   EXPECT_EQ(TOPIC_GFX_MODE_DIALOG, topic);
}

// Without Allegro the driver type cannot be asked: Allegro would crash
// looking for its system driver.
TEST(GfxModeDialogBeforeAllegro, BuildsWithAnIndefiniteInfoLine) {
   ExpectInFreshProcess([] {
      ASSERT_EQ(system_driver, nullptr);
      GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
      EXPECT_EQ(dialog.GetMode(), GfxModeData(GFX_AUTODETECT_WINDOWED, 800, 600, 32));
      EXPECT_EQ(dialog.infotext.text, "Indefinite");
      dialog.modebox.SelectItem(GfxMode{GFX_SAFE});
      EXPECT_EQ(dialog.GetMode().driver, GFX_SAFE);
      EXPECT_EQ(dialog.infotext.text, "Indefinite");
   });
}

// Four drivers, one of each kind the info line tells apart, in this order:
// GFX_AUTODETECT (indefinite), GFX_AUTODETECT_FULLSCREEN,
// GFX_AUTODETECT_WINDOWED and GFX_SAFE (indefinite).
int FourDrivers(int driver, int, int, int) {
   return !(driver == GFX_AUTODETECT || driver == GFX_AUTODETECT_FULLSCREEN ||
            driver == GFX_AUTODETECT_WINDOWED || driver == GFX_SAFE);
}

// The dialog in a titled container, as a program shows it, drawn once. The
// container draws a background, the dialog none: what lies under the info
// line is the container's.
class DialogInTitledContainer {
public:
   static const int DX = 10;
   static const int DY = 30;

   BITMAP* target;
   WidgetHandler gui;
   GfxModeDialog dialog;

   explicit DialogInTitledContainer(int driver)
      : target(create_bitmap_ex(32, 2 * DX + 400, DY + 410)),
        gui("gui", font, "Graphics mode", false, false, target, Rectangle(0, 0, 2 * DX + 400, DY + 410),
            DEFAULT_WIDGET_FLAGS),
        dialog("gfx", driver, 640, 480, 16, font, FourDrivers, Rectangle(DX, DY, 400, 400), RESIZABLE) {
      gui.AddWidget(&dialog, false);
      gui.SetupBitmapHandlers(BG_DEFAULT, MEMORY, SOLID);
      Draw();
   }
   ~DialogInTitledContainer() {
      gui.RemoveWidget(&dialog);
      destroy_bitmap(target);
   }
   DialogInTitledContainer(const DialogInTitledContainer&) = delete;
   DialogInTitledContainer& operator=(const DialogInTitledContainer&) = delete;

   void Draw() { gui.DisplayOn(target, 0, 0); }

   // The user clicks the driver's row: press and release, each frame drawn.
   void PickDriver(int driver) {
      const std::vector<std::string> rows = Rows(dialog.modebox);
      const auto row = std::find(rows.begin(), rows.end(), ToString(GfxMode{driver}));
      ASSERT_NE(row, rows.end());
      const int x = DX + LEFT_X;
      const int y = DY + UpperRowY(static_cast<int>(row - rows.begin()));
      for (int buttons : {1, 0}) {
         synthetic::MouseFrame(x, y, buttons);
         gui.CheckInputs(x, y);
         Draw();
      }
      synthetic::Step(1.0);
   }

   // The info line's strip across the driver list's column, in the
   // container's buffer: wide enough for every text the line shows.
   Rectangle InfoStrip() const {
      const Rectangle& list = dialog.modebox.area;
      return Rectangle(list.x, dialog.infotext.area.y, list.w, text_height(font));
   }
};

// The pixels of r that differ between two bitmaps.
int DifferingPixels(BITMAP* a, BITMAP* b, const Rectangle& r) {
   int differ = 0;
   for (int y = r.y; y <= r.bry; ++y) {
      for (int x = r.x; x <= r.brx; ++x) {
         differ += getpixel(a, x, y) != getpixel(b, x, y);
      }
   }
   return differ;
}

// The line was drawn over the old text ("FuWindowed"), and a text of the
// same width left the old glyphs under the new ones.
TEST_F(GfxModeDialogTest, AfterADriverPickTheInfoLineLooksAsInADialogBuiltWithThatDriver) {
   struct Case {
      int from;
      int to;
      const char* info;
   };
   const std::vector<Case> cases = {
      {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT_FULLSCREEN, "Fullscreen"},
      {GFX_AUTODETECT_FULLSCREEN, GFX_AUTODETECT_WINDOWED, "Windowed"},
      // "Indefinite" and "Fullscreen" are as wide as each other.
      {GFX_SAFE, GFX_AUTODETECT_FULLSCREEN, "Fullscreen"},
      {GFX_AUTODETECT_FULLSCREEN, GFX_AUTODETECT, "Indefinite"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.info);
      DialogInTitledContainer picked(c.from);
      picked.PickDriver(c.to);
      ASSERT_EQ(picked.dialog.GetMode().driver, c.to);
      ASSERT_EQ(picked.dialog.infotext.text, c.info);
      DialogInTitledContainer fresh(c.to);
      const Rectangle strip = picked.InfoStrip();
      ExpectRectangle(fresh.InfoStrip(), strip.x, strip.y, strip.w, strip.h);
      EXPECT_EQ(DifferingPixels(picked.gui.buffer.bmp, fresh.gui.buffer.bmp, strip), 0);
      EXPECT_EQ(DifferingPixels(picked.target, fresh.target, strip), 0);
   }
}

}  // namespace

namespace {

// One key pressed in a frame and let go in the next, through the dialog
// alone; with shift, Shift is held around it. The answer to the press.
int KeyThrough(GfxModeDialog& dialog, int code, bool shift = false) {
   synthetic::SetMouse(-50, -50, 0);
   synthetic::SetKey(KEY_LSHIFT, shift);
   synthetic::Step();
   synthetic::KeyFrame(code, true);
   const int bits = dialog.CheckInputs(-50, -50).msgs;
   synthetic::KeyFrame(code, false);
   synthetic::SetKey(KEY_LSHIFT, false);
   synthetic::Step();
   dialog.CheckInputs(-50, -50);
   return bits;
}

std::string FocusedPartName(GfxModeDialog& dialog) {
   std::string found;
   for (WidgetBase* child : dialog.widgets) {
      if (child->HasFlags(HASFOCUS)) {
         found = found.empty() ? child->name : "several";
      }
   }
   return found;
}

}  // namespace

// Keyboard alone: Tab and Shift+Tab walk the lists and the buttons, Enter
// presses the button with the focus, Escape cancels as Cancel does.
TEST_F(GfxModeDialogTest, TheKeyboardReachesEveryPartAndEscapeCancels) {
   GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
   Adopt(dialog);
   EXPECT_EQ(FocusedPartName(dialog), "");
   dialog.SetFocusState(true);
   EXPECT_EQ(FocusedPartName(dialog), "gfx-modebox");
   for (const char* part : {"gfx-resbox", "gfx-cdbox", "gfx-okaybtn", "gfx-cancelbtn"}) {
      EXPECT_EQ(KeyThrough(dialog, KEY_TAB) & DIALOG_INPUT_USED, DIALOG_INPUT_USED);
      EXPECT_EQ(FocusedPartName(dialog), part);
   }
   // Past the last part the Tab is the container's.
   EXPECT_EQ(KeyThrough(dialog, KEY_TAB) & DIALOG_INPUT_USED, 0);
   EXPECT_EQ(KeyThrough(dialog, KEY_TAB, true) & DIALOG_INPUT_USED, DIALOG_INPUT_USED);
   EXPECT_EQ(FocusedPartName(dialog), "gfx-okaybtn");
   TakeSent();
   EXPECT_TRUE(KeyThrough(dialog, KEY_ENTER) & DIALOG_CLOSE);
   EXPECT_EQ(SentOn(TOPIC_GFX_MODE_DIALOG),
             std::vector<WidgetMsg>{WidgetMsg(&dialog, TOPIC_GFX_MODE_DIALOG, GFX_MODE_OKAYED)});
   EXPECT_TRUE(KeyThrough(dialog, KEY_ESC) & DIALOG_CLOSE);
   EXPECT_EQ(SentOn(TOPIC_GFX_MODE_DIALOG),
             std::vector<WidgetMsg>{WidgetMsg(&dialog, TOPIC_GFX_MODE_DIALOG, GFX_MODE_CANCELLED)});
   // A click gives the focus to the part clicked.
   Click(dialog, LEFT_X, LowerRowY(1));
   EXPECT_EQ(FocusedPartName(dialog), "gfx-cdbox");
}

// The focus mark lies two pixels outside its part, where the part paints
// nothing: each Tab leaves exactly one mark, on the focused part, and the
// place of the old one looks as after a full repaint.
TEST_F(GfxModeDialogTest, TabMovesTheFocusMarkWithoutLeavingTheOldOne) {
   struct Step {
      bool shift;
      const char* now;
   };
   const Step steps[] = {
      {false, "gfx-resbox"}, {false, "gfx-cdbox"}, {false, "gfx-okaybtn"},
      {false, "gfx-cancelbtn"}, {true, "gfx-okaybtn"}, {true, "gfx-cdbox"},
   };
   DialogInTitledContainer shown(GFX_AUTODETECT_WINDOWED);
   GfxModeDialog& dialog = shown.dialog;
   WidgetHandler& gui = shown.gui;
   gui.GiveWidgetFocus(&dialog, true);
   shown.Draw();
   const int dx = DialogInTitledContainer::DX;
   const int dy = DialogInTitledContainer::DY;
   // The dots of the mark's top edge around part, in the container's buffer.
   auto dots = [&gui, &dialog, dx, dy](WidgetBase* part) {
      const Rectangle a = part->Area();
      int count = 0;
      for (int x = a.x - 2; x <= a.brx + 2; ++x) {
         count += getpixel(gui.buffer.bmp, x + dx - dialog.area.x, a.y - 2 + dy - dialog.area.y) ==
                  dialog.wc[4].color;
      }
      return count;
   };
   const std::vector<WidgetBase*> parts = {&dialog.modebox, &dialog.resbox, &dialog.cdbox,
                                           &dialog.okaybtn, &dialog.cancelbtn};
   for (const Step& step : steps) {
      SCOPED_TRACE(step.now);
      WidgetBase* old = dialog.FocusedPart();
      ASSERT_NE(old, nullptr);
      synthetic::SetMouse(-50, -50, 0);
      synthetic::SetKey(KEY_LSHIFT, step.shift);
      synthetic::Step();
      for (bool down : {true, false}) {
         synthetic::KeyFrame(KEY_TAB, down);
         gui.CheckInputs(-50, -50);
         shown.Draw();
      }
      synthetic::SetKey(KEY_LSHIFT, false);
      ASSERT_EQ(FocusedPartName(dialog), step.now);
      for (WidgetBase* part : parts) {
         SCOPED_TRACE(part->name);
         if (part == dialog.FocusedPart()) {
            EXPECT_GT(dots(part), part->area.w / 3);
         } else {
            EXPECT_EQ(dots(part), 0);
         }
      }
      BITMAP* drawn = create_bitmap_ex(bitmap_color_depth(gui.buffer.bmp), gui.buffer.bmp->w, gui.buffer.bmp->h);
      ASSERT_NE(drawn, nullptr);
      blit(gui.buffer.bmp, drawn, 0, 0, 0, 0, drawn->w, drawn->h);
      gui.SetRedrawAllFlag();
      shown.Draw();
      const Rectangle a = old->Area();
      Rectangle mark(a.x - 2, a.y - 2, a.w + 4, a.h + 4);
      mark.MoveBy(dx - dialog.area.x, dy - dialog.area.y);
      EXPECT_EQ(DifferingPixels(drawn, gui.buffer.bmp, mark), 0);
      destroy_bitmap(drawn);
   }
}

// Hidden, disabled or unfocused, the dialog takes no keys; shown and enabled
// again, the part that had the focus has it back.
TEST_F(GfxModeDialogTest, ADialogNobodyCanUseTakesNoKeys) {
   struct Case {
      const char* what;
      void (WidgetBase::*set)(bool);
   };
   const Case cases[] = {
      {"hidden", &WidgetBase::SetVisibilityState},
      {"disabled", &WidgetBase::SetEnabledState},
      {"unfocused", &WidgetBase::SetFocusState},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      GfxModeDialog dialog = Build(Mode(GFX_AUTODETECT_WINDOWED, 800, 600, 32), nullptr);
      Adopt(dialog);
      dialog.SetFocusState(true);
      KeyThrough(dialog, KEY_TAB, true);  // nothing before the first part: stays
      ASSERT_EQ(FocusedPartName(dialog), "gfx-modebox");
      (dialog.*c.set)(false);
      EXPECT_EQ(FocusedPartName(dialog), "");
      TakeSent();
      EXPECT_EQ(KeyThrough(dialog, KEY_ESC), 0);
      EXPECT_EQ(KeyThrough(dialog, KEY_TAB), 0);
      EXPECT_TRUE(TakeSent().empty());
      dialog.SetVisibilityState(true);
      dialog.SetEnabledState(true);
      dialog.SetFocusState(true);
      EXPECT_EQ(FocusedPartName(dialog), "gfx-modebox");
   }
}

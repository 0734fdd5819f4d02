#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "support/ProbeWidget.h"
#include "support/RectangleChecks.h"
#include "widgets/TextWidget.h"
#include "widgets/WidgetHandler.h"

namespace {

class TextWidgetTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

}  // namespace

TEST_F(TextWidgetTest, CentredLabelSitsAroundItsAnchor) {
   TextWidget label("label", std::string("ab"), font, ALIGN_CENTER, ALIGN_MIDDLE, 100, 50, DEFAULT_WIDGET_FLAGS);
   const int w = text_length(font, "ab");
   ASSERT_EQ(text_height(font), 8);
   ExpectRectangle(label.area, 100 - w / 2, 46, w, 8);
}

struct AlignCase {
   const char* what;
   int halign, valign;
};

TEST_F(TextWidgetTest, LongerTextKeepsItsPlaceAgainstTheAnchor) {
   const std::vector<AlignCase> cases = {{"centre", ALIGN_CENTER, ALIGN_MIDDLE},
                                         {"right and bottom", ALIGN_RIGHT, ALIGN_BOTTOM},
                                         {"left and top", ALIGN_LEFT, ALIGN_TOP}};
   for (const AlignCase& c : cases) {
      SCOPED_TRACE(c.what);
      TextWidget label("label", std::string("ab"), font, c.halign, c.valign, 100, 50, DEFAULT_WIDGET_FLAGS);
      label.SetText("a much longer text");
      const int w = text_length(font, "a much longer text");
      EXPECT_EQ(label.area.w, w);
      switch (c.halign) {
      case ALIGN_CENTER: EXPECT_EQ(label.area.x, 100 - w / 2); break;
      case ALIGN_RIGHT: EXPECT_EQ(label.area.brx, 99); break;
      default: EXPECT_EQ(label.area.x, 100); break;
      }
      switch (c.valign) {
      case ALIGN_MIDDLE: EXPECT_EQ(label.area.y, 46); break;
      case ALIGN_BOTTOM: EXPECT_EQ(label.area.bry, 49); break;
      default: EXPECT_EQ(label.area.y, 50); break;
      }
   }
}

TEST_F(TextWidgetTest, MovingShiftsTheAnchorAndSizesAreIgnored) {
   TextWidget label("label", std::string("xyz"), font, ALIGN_LEFT, ALIGN_TOP, 20, 30, DEFAULT_WIDGET_FLAGS);
   const Rectangle before = label.area;
   label.SetArea(Rectangle(before.x + 10, before.y, 500, 500));
   EXPECT_EQ(label.anchor_x, 30);
   EXPECT_EQ(label.area.x, 30);
   EXPECT_EQ(label.area.w, before.w);
   EXPECT_EQ(label.area.h, before.h);
   label.SetDrawDimensions(1, 1);
   EXPECT_EQ(label.area.w, before.w);
   label.SetDrawPos(0, 0);
   EXPECT_EQ(label.anchor_x, 0);
   EXPECT_EQ(label.anchor_y, 0);
}

TEST_F(TextWidgetTest, EmptyTextAndUnknownAlignment) {
   TextWidget empty("empty", std::string(""), font, ALIGN_LEFT, ALIGN_TOP, 40, 60, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(empty.area.w, 0);
   EXPECT_EQ(empty.area.x, 40);
   EXPECT_EQ(empty.area.y, 60);
   TextWidget odd("odd", std::string("hi"), font, 3, 7, 40, 60, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(odd.area.x, 0);
   EXPECT_EQ(odd.area.y, 0);
}

TEST_F(TextWidgetTest, NumbersAreFormattedByTheLabel) {
   struct Case {
      std::string shown;
      std::string expected;
   };
   const std::vector<Case> cases = {
      {TextWidget("d", 2.5, 0, 0, DEFAULT_WIDGET_FLAGS).text, "2.500000"},
      {TextWidget("w", 2.5, 8u, 3u, 0, 0, DEFAULT_WIDGET_FLAGS).text, "   2.500"},
      {TextWidget("i", -7, 0, 0, DEFAULT_WIDGET_FLAGS).text, "-7"},
      {TextWidget("f", 12, font, ALIGN_RIGHT, ALIGN_TOP, 0, 0, DEFAULT_WIDGET_FLAGS).text, "12"},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(c.shown, c.expected);
   }
}

TEST_F(TextWidgetTest, HugeNumbersAreShownWhole) {
   TextWidget big("big", 1e300, 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_GT(big.text.size(), 300u);
   EXPECT_EQ(big.text.substr(big.text.size() - 7), ".000000");
   TextWidget wide("wide", 1.0, 400u, 2u, 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(wide.text.size(), 400u);
}

TEST_F(TextWidgetTest, LabelIsPassive) {
   TextWidget label("label", std::string("text"), 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(label.CheckInputs(1, 1), WidgetMsg(&label, TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_EQ(label.Update(1.0), WidgetMsg(&label, TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_FALSE(label.AcceptsFocus());
}

TEST_F(TextWidgetTest, DrawsTransparentlyInTheTextColour) {
   BITMAP* bmp = create_bitmap_ex(32, 100, 40);
   const int background = makecol32(1, 2, 3);
   clear_to_color(bmp, background);
   TextWidget label("label", std::string("W"), font, ALIGN_LEFT, ALIGN_TOP, 10, 10, DEFAULT_WIDGET_FLAGS);
   label.SetRedrawFlag();
   label.DisplayOn(bmp, 5, 5);
   int text_pixels = 0;
   int other = 0;
   for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 100; ++x) {
         const int c = getpixel(bmp, x, y);
         if (c == label.wc[5].color) {
            ++text_pixels;
            EXPECT_TRUE(x >= 15 && x < 23 && y >= 15 && y < 23) << x << "," << y;
         } else if (c != background) {
            ++other;
         }
      }
   }
   EXPECT_GT(text_pixels, 0);
   EXPECT_EQ(other, 0);
   EXPECT_FALSE(label.flags & NEEDS_REDRAW);
   destroy_bitmap(bmp);
}

namespace {

struct LabelState {
   const char* text;
   FONT* font;
   int halign;
   int valign;
   int x;
   int y;
};

typedef std::unique_ptr<FONT, decltype(&destroy_font)> OwnedFont;

// A font unlike the built-in one (8 by 8): glyphs 6 pixels wide and 10
// high, each a block of 4 by 6, grabbed from a grid of glyph cells framed
// in the border colour.
OwnedFont BlockFont() {
   const int glyphs = '~' - ' ' + 1;
   const int w = 6;
   const int h = 10;
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> grid(create_bitmap_ex(8, 1 + glyphs * (w + 1), h + 2),
                                                           &destroy_bitmap);
   clear_to_color(grid.get(), 255);
   for (int i = 0; i < glyphs; ++i) {
      const int x = 1 + i * (w + 1);
      rectfill(grid.get(), x, 1, x + w - 1, h, 0);
      rectfill(grid.get(), x + 1, 3, x + 4, 8, 1);
   }
   return OwnedFont(grab_font_from_bitmap(grid.get()), &destroy_font);
}

// A widget of a program's own that holds a label and draws it, with no
// background of its own and its redraw requests left set, as the mode
// dialog does. Its area is the container's upper part; it draws the label
// wherever the label is placed, also below that part.
class LabelPanel : public WidgetBase {
public:
   TextWidget label;

   explicit LabelPanel(const LabelState& s)
      : WidgetBase("panel", Rectangle(0, 0, 200, 60), DEFAULT_WIDGET_FLAGS),
        label("panel-label", std::string(s.text), s.font, s.halign, s.valign, s.x, s.y, DEFAULT_WIDGET_FLAGS) {
      label.parent = this;
   }
   WidgetMsg Update(double) override { return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY); }
   WidgetMsg CheckInputs(int, int) override { return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY); }
   void DisplayOn(BITMAP* bmp, int x, int y) override { label.DisplayOn(bmp, x, y); }
   void UseColorset(WidgetColorset* colorset) override {
      WidgetBase::UseColorset(colorset);
      label.UseColorset(colorset);
   }
};

enum Holder { IN_CONTAINER, IN_PANEL, TITLE, MINIMIZED_TITLE };

// A 200 x 100 container on a target of its size holding one label: its
// own member, a panel's, or its title (the full bar's or, minimized, the
// small bar's). Below the panel's part lies another widget, drawn above the
// label and its holder. Drawn once.
class LabelScene {
public:
   BITMAP* target;
   std::unique_ptr<WidgetHandler> gui;
   std::unique_ptr<TextWidget> label;
   std::unique_ptr<LabelPanel> panel;
   ProbeWidget cover{"cover", Rectangle(130, 66, 40, 16)};

   LabelScene(Holder holder, const LabelState& s) : target(create_bitmap_ex(32, 200, 100)) {
      clear_to_color(target, makecol32(1, 2, 3));
      const Rectangle whole(0, 0, 200, 100);
      if (holder == TITLE || holder == MINIMIZED_TITLE) {
         gui.reset(new WidgetHandler("gui", s.font, s.text, holder == MINIMIZED_TITLE, false, target, whole,
                                     DEFAULT_WIDGET_FLAGS));
      } else {
         gui.reset(new WidgetHandler("gui", target, whole, DEFAULT_WIDGET_FLAGS));
      }
      if (holder == IN_CONTAINER) {
         label.reset(new TextWidget("label", std::string(s.text), s.font, s.halign, s.valign, s.x, s.y,
                                    DEFAULT_WIDGET_FLAGS));
         gui->AddWidget(label.get(), false);
      } else if (holder == IN_PANEL) {
         panel.reset(new LabelPanel(s));
         gui->AddWidget(panel.get(), false);
      }
      cover.fill_color = makecol32(0, 200, 0);
      cover.SetDisplayPriority(200);
      gui->AddWidget(&cover, false);
      gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID);
      Draw();
   }
   ~LabelScene() {
      gui.reset();
      destroy_bitmap(target);
   }
   LabelScene(const LabelScene&) = delete;
   LabelScene& operator=(const LabelScene&) = delete;

   void Draw() { gui->DisplayOn(target, 0, 0); }

   // Every setter a change needs, one after the other before the next
   // drawing, as a program sets a label up anew; a title changes by its
   // window's SetTitleFont and SetTitle.
   void Change(const LabelState& s) {
      TextWidget* l = label ? label.get() : panel ? &panel->label : nullptr;
      if (!l) {
         gui->SetTitleFont(s.font);
         gui->SetTitle(s.text);
         return;
      }
      l->SetText(s.text);
      l->SetFont(s.font);
      l->SetAlignment(s.halign, s.valign);
      l->SetTextPos(s.x, s.y);
   }
};

int DifferingPixels(BITMAP* a, BITMAP* b) {
   int differ = 0;
   for (int y = 0; y < a->h; ++y) {
      for (int x = 0; x < a->w; ++x) {
         differ += getpixel(a, x, y) != getpixel(b, x, y);
      }
   }
   return differ;
}

}  // namespace

// The glyphs are drawn without a background: what lay under the old text
// and lies under the new one must be painted again first, or the new text
// is drawn over the old ("FuWindowed"). A label moved elsewhere is drawn
// under what lies above it there, though its holder lies elsewhere.
TEST_F(TextWidgetTest, AChangedLabelLooksAsOneBuiltSoWhateverHoldsIt) {
   struct Case {
      const char* what;
      LabelState from;
      LabelState to;
      bool title_too;  // a change a title can make
   };
   const OwnedFont blocks = BlockFont();
   ASSERT_NE(blocks, nullptr);
   FONT* const other = blocks.get();
   const std::vector<Case> cases = {
      {"longer text", {"Windowed", font, ALIGN_RIGHT, ALIGN_TOP, 150, 40},
       {"Fullscreen", font, ALIGN_RIGHT, ALIGN_TOP, 150, 40}, true},
      {"shorter text", {"Fullscreen", font, ALIGN_RIGHT, ALIGN_TOP, 150, 40},
       {"Windowed", font, ALIGN_RIGHT, ALIGN_TOP, 150, 40}, true},
      {"text of the same width", {"Indefinite", font, ALIGN_LEFT, ALIGN_TOP, 30, 40},
       {"Fullscreen", font, ALIGN_LEFT, ALIGN_TOP, 30, 40}, true},
      {"empty text", {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 30, 40}, {"", font, ALIGN_LEFT, ALIGN_TOP, 30, 40},
       true},
      {"font", {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 30, 40}, {"Windowed", other, ALIGN_LEFT, ALIGN_TOP, 30, 40},
       true},
      {"alignment", {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 100, 40},
       {"Windowed", font, ALIGN_CENTER, ALIGN_MIDDLE, 100, 40}, false},
      {"anchor", {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 30, 40}, {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 33, 42},
       false},
      // Half under the other widget, clear of the old place.
      {"moved clear", {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 30, 40},
       {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 100, 70}, false},
      {"moved clear with a new text and font", {"Windowed", font, ALIGN_LEFT, ALIGN_TOP, 30, 40},
       {"Fullscreen", other, ALIGN_LEFT, ALIGN_TOP, 100, 70}, false},
   };
   const struct {
      const char* what;
      Holder holder;
   } holders[] = {{"directly in a container", IN_CONTAINER},
                  {"in a widget without a background", IN_PANEL},
                  {"a title", TITLE},
                  {"a minimized title", MINIMIZED_TITLE}};
   for (const auto& h : holders) {
      for (const Case& c : cases) {
         const bool title = h.holder == TITLE || h.holder == MINIMIZED_TITLE;
         if (title && !c.title_too) {
            continue;
         }
         SCOPED_TRACE(std::string(h.what) + ", " + c.what);
         LabelScene changed(h.holder, c.from);
         changed.Change(c.to);
         changed.Draw();
         LabelScene fresh(h.holder, c.to);
         EXPECT_EQ(DifferingPixels(changed.target, fresh.target), 0);
      }
   }
}

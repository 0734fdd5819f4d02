#include "app/Plotter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/input/InputGroup.h"
#include "core/input/InputState.h"
#include "core/Log.h"
#include "core/setup/GfxModeHandler.h"
#include "core/TalvenError.h"
#include "engine/CustomFunction.h"
#include "engine/Function.h"
#include "support/HeadlessAllegro.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

namespace {

// Plain evaluators: the graph does not care where its values come from.
double g_constant = 0.0;
int ConstantValue(valuemap*, double* result) {
   *result = g_constant;
   return EVAL_SUCCESS;
}

int SquareRootOfX(valuemap* values, double* result) {
   const double x = (*values)["x"];
   if (x < 0.0) {
      return EVAL_UNDEFINED;
   }
   *result = std::sqrt(x);
   return EVAL_SUCCESS;
}

// Defined only in the column of x = 0.0125 (column 400 of the standard
// view); elsewhere the status of g_elsewhere.
int g_elsewhere = EVAL_ERROR;
int OnlyColumn400(valuemap* values, double* result) {
   const double x = (*values)["x"];
   if (std::fabs(x - 0.0125) > 0.01) {
      return g_elsewhere;
   }
   *result = 0.0;
   return EVAL_SUCCESS;
}

// Huge and tiny values in alternate columns.
int SpikesOfX(valuemap* values, double* result) {
   const double x = (*values)["x"];
   const long column = std::lround((x + 9.9875) / 0.025);
   *result = (column % 2 == 0) ? 0.0 : 1e300;
   return EVAL_SUCCESS;
}

int NotANumberRightOfZero(valuemap* values, double* result) {
   const double x = (*values)["x"];
   *result = x > 0.0 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
   return EVAL_SUCCESS;
}

std::vector<double> g_samples;
int RecordSamples(valuemap* values, double* result) {
   g_samples.push_back((*values)["x"]);
   *result = 0.0;
   return EVAL_SUCCESS;
}

int Throws(valuemap*, double*) {
   throw TalvenError("test evaluator - no such variable\n");
}

class PlotterTest : public ::testing::Test {
protected:
   void SetUp() override {
      StartHeadlessAllegro();
      bmp = create_bitmap_ex(32, 800, 600);
      ASSERT_NE(bmp, nullptr);
      clear_to_color(bmp, makecol32(255, 0, 255));
      ResetInputState();
      SetMouse(0, 0, 0, 0);
      UpdateInputState(0.0);
      UpdateInputState(0.0);
   }
   void TearDown() override {
      if (bmp) {
         destroy_bitmap(bmp);
      }
   }

   // Writes Allegro's mouse globals (no mouse driver runs headless) and takes
   // one frame of input, then hands the frame to the graph.
   void Frame(Plotter& p, int x, int y, int buttons, int z) {
      SetMouse(x, y, buttons, z);
      UpdateInputState(1.0 / 60.0);
      p.CheckInputs(mouse_state_x, mouse_state_y);
   }
   static void SetMouse(int x, int y, int buttons, int z) {
      mouse_x = x;
      mouse_y = y;
      mouse_pos = (x << 16) | (y & 0xFFFF);
      mouse_b = buttons;
      mouse_z = z;
   }

   int Pixel(int x, int y) { return getpixel(bmp, x, y); }
   int Slot(const Plotter& p, int slot) { return (*p.wcols)[slot].color; }

   BITMAP* bmp = nullptr;
};

// A graph of eval in x, ready to draw: by default the plot window's 800 x 600
// area over x and y from -10 to 10.
std::unique_ptr<Plotter> StandardPlotter(int (*eval)(valuemap*, double*),
                                         Rectangle area = Rectangle(0, 0, 800, 600), double x0 = -10,
                                         double x1 = 10, double y0 = -10, double y1 = 10) {
   auto p = std::make_unique<Plotter>("plotter", area);
   p->variable = "x";
   p->SetEvaluator(eval);
   p->SetView(x0, x1, y0, y1);
   return p;
}

TEST_F(PlotterTest, ConvertsBetweenGraphAndScreenCoordinates) {
   auto p = StandardPlotter(ConstantValue);
   EXPECT_DOUBLE_EQ(p->units_per_pixel_x, 0.025);
   EXPECT_DOUBLE_EQ(p->pixels_per_unit_x, 40.0);
   EXPECT_DOUBLE_EQ(p->units_per_pixel_y, 20.0 / 600.0);
   EXPECT_DOUBLE_EQ(p->ScreenToWorldX(0.5), -9.9875);
   EXPECT_DOUBLE_EQ(p->ScreenToWorldX(799.5), 9.9875);
   EXPECT_EQ(p->WorldToScreenY(0.0), 300.0);
   EXPECT_DOUBLE_EQ(p->WorldToScreenY(10.0), 0.0);
   EXPECT_DOUBLE_EQ(p->WorldToScreenX(-10.0), 0.0);

   // The inverse pairs hold on an area that does not start at the origin.
   Plotter q("q", Rectangle(30, 40, 200, 100));
   q.SetView(-3, 5, 2, 7);
   for (double v : {-3.0, 0.0, 1.25, 5.0}) {
      EXPECT_NEAR(q.ScreenToWorldX(q.WorldToScreenX(v)), v, 1e-12);
   }
   for (double v : {2.0, 3.5, 7.0}) {
      EXPECT_NEAR(q.ScreenToWorldY(q.WorldToScreenY(v)), v, 1e-12);
   }
   EXPECT_DOUBLE_EQ(q.WorldToScreenY(2.0), 140.0);
   EXPECT_DOUBLE_EQ(q.WorldToScreenX(-3.0), 30.0);
}

TEST_F(PlotterTest, SetViewOrdersTheEndsAndRefusesAZeroRange) {
   Plotter p("p", Rectangle(0, 0, 100, 100));
   p.SetView(4, -2, 9, 1);
   EXPECT_EQ(p.xmin, -2);
   EXPECT_EQ(p.xmax, 4);
   EXPECT_EQ(p.ymin, 1);
   EXPECT_EQ(p.ymax, 9);
   EXPECT_EQ(p.xrange, 6);
   EXPECT_EQ(p.xcenter, 1);
   EXPECT_EQ(p.ycenter, 5);

   struct Case {
      double x0, x1, y0, y1;
      const char* message;
   };
   const std::vector<Case> cases = {
       {3, 1, 5, 5, "Plotter::SetView - y range is 0.0!\n"},
       {1, 1, 0, 1, "Plotter::SetView - x range is 0.0!\n"},
       {2, 2, 7, 7, "Plotter::SetView - x range is 0.0!\n"},
   };
   for (const Case& c : cases) {
      std::ostringstream log;
      std::ostream* old = GetLog();
      SetLog(&log);
      try {
         p.SetView(c.x0, c.x1, c.y0, c.y1);
         ADD_FAILURE() << "view accepted";
      } catch (const TalvenError& e) {
         EXPECT_EQ(e.message, c.message);
      }
      SetLog(old);
      EXPECT_EQ(log.str(), std::string(c.message) + "\n");
      EXPECT_EQ(p.xmin, -2);
      EXPECT_EQ(p.xmax, 4);
      EXPECT_EQ(p.ymin, 1);
      EXPECT_EQ(p.ymax, 9);
   }
}

TEST_F(PlotterTest, IsReadyOnlyWithASourceAViewAndAnArea) {
   Plotter fresh("fresh", Rectangle(0, 0, 100, 100));
   EXPECT_FALSE(fresh.ready);
   fresh.SetEvaluator(ConstantValue);
   EXPECT_FALSE(fresh.ready) << "no view yet";
   fresh.SetView(0, 1, 0, 1);
   EXPECT_TRUE(fresh.ready);
   fresh.SetEvaluator(nullptr);
   EXPECT_FALSE(fresh.ready);

   Plotter viewed("viewed", Rectangle(0, 0, 100, 100));
   viewed.SetView(0, 1, 0, 1);
   EXPECT_FALSE(viewed.ready) << "no source yet";
   viewed.SetFunction(nullptr);
   EXPECT_TRUE(viewed.use_function_object);
   EXPECT_EQ(viewed.evaluator, &EvaluatePlotTarget);
   EXPECT_TRUE(viewed.ready);

   // A range that is not a number is no range.
   viewed.SetView(0, std::numeric_limits<double>::quiet_NaN(), 0, 1);
   EXPECT_FALSE(viewed.ready);
}

TEST_F(PlotterTest, ANonPositiveAreaBecomesOnePixelWide) {
   Plotter p("p", Rectangle(5, 6, 0, -3));
   EXPECT_EQ(p.area.x, 5);
   EXPECT_EQ(p.area.y, 6);
   EXPECT_EQ(p.area.w, 1);
   EXPECT_EQ(p.area.h, 1);
   EXPECT_EQ(p.flags & 0x3F, 0x33u);
}

TEST_F(PlotterTest, EachGraphPointsTheSharedTargetAtItsOwnExpressionBeforeSampling) {
   Function low("x * 0 - 5");
   Function high("x * 0 + 5");
   auto a = StandardPlotter(nullptr);
   auto b = StandardPlotter(nullptr);
   a->SetFunction(&low);
   b->SetFunction(&high);
   a->draw_axes = false;
   b->draw_axes = false;
   // y = -5 lies on screen y 450 exactly, so it is drawn on row 449; y = 5
   // on row 149.
   struct Step {
      Plotter* graph;
      const Function* expression;
      int row, empty_row;
   };
   const std::vector<Step> steps = {
       {a.get(), &low, 449, 149},
       {b.get(), &high, 149, 449},
       {a.get(), &low, 449, 149},
   };
   for (const Step& step : steps) {
      clear_to_color(bmp, makecol32(255, 0, 255));
      step.graph->DrawGraph(bmp, 0, 0);
      EXPECT_EQ(plot_target, step.expression);
      EXPECT_EQ(Pixel(300, step.row), Slot(*step.graph, 3)) << step.graph->name;
      EXPECT_EQ(Pixel(300, step.empty_row), Slot(*step.graph, 1)) << step.graph->name;
   }
}

TEST_F(PlotterTest, EvaluatePlotTargetWithoutATargetIsAnError) {
   plot_target = nullptr;
   valuemap values;
   double v = 7.0;
   EXPECT_EQ(EvaluatePlotTarget(&values, &v), EVAL_ERROR);
   EXPECT_EQ(v, 7.0);
}

TEST_F(PlotterTest, WheelZoomsAboutTheCentre) {
   struct Case {
      int dz;
      double half_x, half_y;
   };
   const std::vector<Case> cases = {
       {+2, 10.0 / 2.25, 10.0 / 2.25},
       {-1, 15.0, 15.0},
       {+1, 10.0 / 1.5, 10.0 / 1.5},
   };
   for (const Case& c : cases) {
      auto p = StandardPlotter(ConstantValue);
      p->SetView(-10 + 3, 10 + 3, -10 - 1, 10 - 1);
      Frame(*p, 400, 300, 0, 0);
      Frame(*p, 400, 300, 0, c.dz);
      EXPECT_NEAR(p->xmin, 3 - c.half_x, 1e-12) << c.dz;
      EXPECT_NEAR(p->xmax, 3 + c.half_x, 1e-12) << c.dz;
      EXPECT_NEAR(p->ymin, -1 - c.half_y, 1e-12) << c.dz;
      EXPECT_NEAR(p->ymax, -1 + c.half_y, 1e-12) << c.dz;
      EXPECT_TRUE(p->ready);
      SetMouse(0, 0, 0, 0);
      UpdateInputState(0.0);
   }
}

TEST_F(PlotterTest, AChangedViewAsksForARedrawWhileTheFrameResultsStayOkay) {
   auto p = StandardPlotter(ConstantValue);
   p->ClearRedrawFlag();
   Frame(*p, 400, 300, 0, 0);
   EXPECT_FALSE(p->flags & NEEDS_REDRAW) << "nothing changed";
   SetMouse(400, 300, 0, 1);
   UpdateInputState(1.0 / 60.0);
   const WidgetMsg input = p->CheckInputs(400, 300);
   EXPECT_TRUE(p->flags & NEEDS_REDRAW) << "the zoom asked for a redraw";
   EXPECT_EQ(input, WidgetMsg(p.get(), TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_EQ(p->Update(0.5), WidgetMsg(p.get(), TOPIC_DIALOG, DIALOG_OKAY));
}

TEST_F(PlotterTest, WheelOutsideTheAreaDoesNothing) {
   auto p = StandardPlotter(ConstantValue, Rectangle(100, 100, 200, 200));
   Frame(*p, 50, 50, 0, 0);
   Frame(*p, 50, 50, 0, 3);
   EXPECT_EQ(p->xmin, -10);
   EXPECT_EQ(p->xmax, 10);
   // The edges belong to the area.
   Frame(*p, 299, 299, 0, 4);
   EXPECT_NEAR(p->xmax, 10 / 1.5, 1e-12);
}

TEST_F(PlotterTest, DragMovesThePlaneWithThePointer) {
   auto p = StandardPlotter(ConstantValue);
   Frame(*p, 400, 300, 0, 0);
   Frame(*p, 400, 300, 1, 0);  // press
   EXPECT_TRUE(p->dragging);
   Frame(*p, 440, 300, 1, 0);  // 40 pixels to the right
   EXPECT_DOUBLE_EQ(p->xmin, -11);
   EXPECT_DOUBLE_EQ(p->xmax, 9);
   EXPECT_DOUBLE_EQ(p->ymin, -10);
   Frame(*p, 440, 330, 1, 0);  // 30 pixels down
   EXPECT_DOUBLE_EQ(p->ymin, -9);
   EXPECT_DOUBLE_EQ(p->ymax, 11);
   // The drag goes on outside the area and ends on release wherever it is.
   Frame(*p, 900, 330, 1, 0);
   EXPECT_DOUBLE_EQ(p->xmin, -11 - 460 * 0.025);
   Frame(*p, 900, 330, 0, 0);
   EXPECT_FALSE(p->dragging);
   const double xmin_after = p->xmin;
   Frame(*p, 100, 100, 0, 0);
   EXPECT_EQ(p->xmin, xmin_after);
}

// Hidden in the middle of a drag, the graph would not see the release: back,
// a press held outside it moves nothing.
TEST_F(PlotterTest, HidingTheGraphEndsItsDrag) {
   auto p = StandardPlotter(ConstantValue, Rectangle(100, 100, 200, 200));
   Frame(*p, 150, 150, 0, 0);
   Frame(*p, 150, 150, 1, 0);
   Frame(*p, 170, 150, 1, 0);
   const double xmin = p->xmin;
   ASSERT_NE(xmin, -10);
   p->HideWidget();
   EXPECT_FALSE(p->dragging);
   Frame(*p, 170, 150, 0, 0);
   p->ShowWidget();
   Frame(*p, 50, 50, 1, 0);
   Frame(*p, 20, 40, 1, 0);
   EXPECT_EQ(p->xmin, xmin);
}

// A drag 20 pixels to the right, then a call of the program, then 20 more
// pixels with the button still held. A call after which the graph might not
// see the release (disabled, removed from its dialog) ends the drag, and so
// does a mode change, which puts the pointer at the window's centre: the
// graph is not panned by that jump. Other calls leave the drag going, the
// pan following the view the graph has now.
TEST_F(PlotterTest, ACallThatCutsADragShortEndsItAndOthersLeaveItGoing) {
   struct Case {
      const char* what;
      std::function<void(Plotter&)> call;
      double xmin;  // after the last 20 pixels
   };
   const std::vector<Case> cases = {
      {"nothing", [](Plotter&) {}, -14},
      {"disabled and enabled again",
       [](Plotter& p) {
          p.SetEnabledState(false);
          p.SetEnabledState(true);
       },
       -12},
      {"removed from its dialog",
       [this](Plotter& p) {
          WidgetHandler gui("gui", bmp, Rectangle(0, 0, 800, 600), DEFAULT_WIDGET_FLAGS);
          gui << p;
          gui.RemoveWidget(&p);
       },
       -12},
      {"a mode change", [](Plotter&) { NoteGfxModeChange(); }, -12},
      {"the focus given and taken away",
       [](Plotter& p) {
          p.SetFocusState(true);
          p.SetFocusState(false);
       },
       -14},
      // 20 pixels of a view 10 wide over 200.
      {"a new view", [](Plotter& p) { p.SetView(-5, 5, -5, 5); }, -6},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto p = StandardPlotter(ConstantValue, Rectangle(100, 100, 200, 200));
      Frame(*p, 150, 150, 0, 0);
      Frame(*p, 150, 150, 1, 0);
      Frame(*p, 170, 150, 1, 0);
      ASSERT_DOUBLE_EQ(p->xmin, -12);
      c.call(*p);
      Frame(*p, 190, 150, 1, 0);
      EXPECT_DOUBLE_EQ(p->xmin, c.xmin);
      Frame(*p, 190, 150, 0, 0);
      EXPECT_FALSE(p->dragging);
   }
}

// The mode changes in the frame of the press, after that frame read the
// pointer: the drag starts from the place read before the change, and the
// next frame reads the pointer where the new window put it. That jump is no
// move of the hand: the drag ends, and the graph is not panned.
TEST_F(PlotterTest, AModeChangeInThePressesFrameAfterItsReadEndsTheDragAtTheJump) {
   auto p = StandardPlotter(ConstantValue, Rectangle(100, 100, 200, 200));
   Frame(*p, 150, 150, 0, 0);
   SetMouse(150, 150, 1, 0);
   UpdateInputState(1.0 / 60.0);
   NoteGfxModeChange();
   p->CheckInputs(mouse_state_x, mouse_state_y);
   Frame(*p, 190, 150, 1, 0);
   EXPECT_FALSE(p->dragging);
   EXPECT_DOUBLE_EQ(p->xmin, -10) << "the graph was panned by the pointer's jump";
   Frame(*p, 190, 150, 0, 0);
}

TEST_F(PlotterTest, PressOutsideTheAreaStartsNoDrag) {
   auto p = StandardPlotter(ConstantValue, Rectangle(100, 100, 200, 200));
   Frame(*p, 50, 50, 0, 0);
   Frame(*p, 50, 50, 1, 0);
   EXPECT_FALSE(p->dragging);
   Frame(*p, 150, 150, 1, 0);
   EXPECT_EQ(p->xmin, -10);
}

TEST_F(PlotterTest, ARefusedOrOverflowingZoomKeepsTheView) {
   std::ostringstream log;
   std::ostream* old = GetLog();
   SetLog(&log);

   // Zooming in until the range is no longer a double's width apart.
   const double one_up = std::nextafter(1.0, 2.0);
   auto deep = StandardPlotter(ConstantValue, Rectangle(0, 0, 800, 600), 1.0, one_up);
   Frame(*deep, 10, 10, 0, 0);
   EXPECT_NO_THROW(Frame(*deep, 10, 10, 0, 40));
   EXPECT_EQ(deep->xmin, 1.0);
   EXPECT_EQ(deep->xmax, one_up);
   EXPECT_TRUE(deep->ready);
   EXPECT_NE(log.str().find("Plotter::SetView - x range is 0.0!"), std::string::npos);

   // Zooming out past the largest double.
   auto wide = StandardPlotter(ConstantValue, Rectangle(0, 0, 800, 600), -1e307, 1e307);
   Frame(*wide, 10, 10, 0, 40);
   Frame(*wide, 10, 10, 0, 0);
   EXPECT_EQ(wide->xmin, -1e307);
   EXPECT_EQ(wide->xmax, 1e307);
   EXPECT_TRUE(wide->ready);
   SetLog(old);
}

TEST_F(PlotterTest, SamplesOneValueAtTheCentreOfEveryColumn) {
   auto p = StandardPlotter(RecordSamples);
   g_samples.clear();
   p->DrawGraph(bmp, 0, 0);
   ASSERT_EQ(g_samples.size(), 800u);
   EXPECT_DOUBLE_EQ(g_samples.front(), -9.9875);
   EXPECT_DOUBLE_EQ(g_samples.back(), 9.9875);
   EXPECT_NEAR(g_samples[400], 0.0125, 1e-12);
   EXPECT_EQ(p->values.count("x"), 1u);
}

TEST_F(PlotterTest, InAContainerOnlyAChangedViewSamplesTheFunctionAgain) {
   auto p = StandardPlotter(RecordSamples);
   WidgetHandler gui("gui", bmp, Rectangle(0, 0, 800, 600), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(0, MEMORY, SOLID));
   gui << *p;
   // One frame of the plot window: input, update, input pass, draw pass.
   auto frame = [&](int wheel) {
      SetMouse(400, 300, 0, wheel);
      UpdateInputState(1.0 / 60.0);
      gui.Update(1.0 / 60.0);
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      gui.DisplayOn(bmp, 0, 0);
   };
   g_samples.clear();
   frame(0);
   EXPECT_EQ(g_samples.size(), 800u) << "the first frame draws the graph";
   g_samples.clear();
   for (int i = 0; i < 10; ++i) {
      frame(0);
   }
   EXPECT_TRUE(g_samples.empty()) << "idle frames sampled the function " << g_samples.size() << " times";
   frame(1);
   EXPECT_EQ(g_samples.size(), 800u) << "a zoom redraws the graph once";
   g_samples.clear();
   frame(1);
   EXPECT_TRUE(g_samples.empty());
}

TEST_F(PlotterTest, InThePlotWindowsContainerOnlyAPanOrAZoomLeavesSomethingToShow) {
   auto p = StandardPlotter(ConstantValue);
   WidgetHandler gui("gui", bmp, Rectangle(0, 0, 800, 600), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(0, MEMORY, SOLID));
   // The window's hidden hot keys take part in every frame too.
   Button quit("quitbtn", RECTANGLE_BTN, SPRING_BTN, font, "",
               InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ESC)), Rectangle(0, 0, 1, 1),
               DEFAULT_WIDGET_FLAGS);
   Button save("savebtn", RECTANGLE_BTN, SPRING_BTN, font, "",
               Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_S) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL),
               Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   quit.SetVisibilityState(false);
   save.SetVisibilityState(false);
   gui << *p << quit << save;
   // One frame of the plot window, which shows the buffer only when
   // something in it changed; says whether it did.
   auto frame = [&](int x, int y, int buttons, int wheel) {
      SetMouse(x, y, buttons, wheel);
      UpdateInputState(1.0 / 60.0);
      gui.Update(1.0 / 60.0);
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      const bool show = gui.HasChangesToShow();
      if (show) {
         gui.DisplayOn(bmp, 0, 0);
      }
      // The target shows the buffer as it is, whether or not it was sent.
      for (int py = 0; py < 600; py += 7) {
         for (int px = 0; px < 800; px += 7) {
            if (getpixel(bmp, px, py) != getpixel(gui.buffer.bmp, px, py)) {
               ADD_FAILURE() << "the target differs from the buffer at " << px << "," << py;
               return show;
            }
         }
      }
      return show;
   };
   EXPECT_TRUE(frame(400, 300, 0, 0)) << "the first frame";
   for (int i = 0; i < 10; ++i) {
      EXPECT_FALSE(frame(400 + 3 * i, 300, 0, 0)) << "an idle frame with the pointer moving, " << i;
   }
   frame(430, 300, 1, 0);
   EXPECT_TRUE(frame(470, 330, 1, 0)) << "a pan";
   EXPECT_DOUBLE_EQ(p->xmin, -11);
   frame(470, 330, 0, 0);
   for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(frame(470, 330, 0, 0)) << "an idle frame after the pan, " << i;
   }
   EXPECT_TRUE(frame(470, 330, 0, 1)) << "a zoom";
   EXPECT_FALSE(frame(470, 330, 0, 1));
}

TEST_F(PlotterTest, ConstantZeroIsDrawnJustAboveTheXAxis) {
   g_constant = 0.0;
   auto p = StandardPlotter(ConstantValue);
   p->DrawGraph(bmp, 0, 0);
   for (int c : {0, 1, 200, 399, 401, 799}) {
      EXPECT_EQ(Pixel(c, 299), Slot(*p, 3)) << c;
      EXPECT_EQ(Pixel(c, 300), Slot(*p, 4)) << c;
      EXPECT_EQ(Pixel(c, 298), Slot(*p, 1)) << c;
      EXPECT_EQ(Pixel(c, 301), Slot(*p, 1)) << c;
   }
   // The y axis at x = 0 is the column 400, drawn before the curve.
   for (int r : {0, 150, 450, 599}) {
      EXPECT_EQ(Pixel(400, r), Slot(*p, 4)) << r;
   }
   EXPECT_EQ(Pixel(400, 299), Slot(*p, 3));
   EXPECT_FALSE(p->flags & NEEDS_REDRAW);
}

TEST_F(PlotterTest, AWholeScreenYBelongsToTheRowAbove) {
   // y from 0 to 600 on 600 rows: one unit per row, so the screen y of a
   // value is exact.
   struct Case {
      double value;
      int row;  // -1: nothing on the area
   };
   const std::vector<Case> cases = {
       {600.5, 0},   // screen y -0.5 truncates to the top row
       {600.0, -1},  // screen y 0 goes to row -1 and is clipped
       {1.0, 598},   // screen y 599
       {0.5, 599},   // screen y 599.5
   };
   for (const Case& c : cases) {
      clear_to_color(bmp, makecol32(255, 0, 255));
      g_constant = c.value;
      auto p = StandardPlotter(ConstantValue);
      p->SetView(-10, 10, 0, 600);
      p->draw_axes = false;
      p->DrawGraph(bmp, 0, 0);
      for (int r = 0; r < 600; ++r) {
         const int expected = (r == c.row) ? Slot(*p, 3) : Slot(*p, 1);
         ASSERT_EQ(Pixel(100, r), expected) << c.value << " row " << r;
      }
   }
}

TEST_F(PlotterTest, UndefinedColumnsAreFullHeightAndTheCurveRestartsWithAPoint) {
   auto p = StandardPlotter(SquareRootOfX);
   p->DrawGraph(bmp, 0, 0);
   for (int c : {0, 150, 399}) {
      for (int r : {0, 100, 300, 599}) {
         EXPECT_EQ(Pixel(c, r), Slot(*p, 2)) << c << "," << r;
      }
   }
   // First defined column: x = 0.0125, sqrt about 0.112, a single point.
   const double sy = p->WorldToScreenY(std::sqrt(0.0125));
   EXPECT_EQ(Pixel(400, static_cast<int>(sy)), Slot(*p, 3));
   EXPECT_EQ(Pixel(400, 0), Slot(*p, 4));
   EXPECT_EQ(Pixel(401, 0), Slot(*p, 1));
}

TEST_F(PlotterTest, AnIsolatedValueIsAPointAfterAnUndefinedColumnAndNothingAfterAFailure) {
   struct Case {
      int elsewhere;
      bool point_drawn;
   };
   const std::vector<Case> cases = {{EVAL_UNDEFINED, true}, {EVAL_ERROR, false}};
   for (const Case& c : cases) {
      clear_to_color(bmp, makecol32(255, 0, 255));
      g_elsewhere = c.elsewhere;
      auto p = StandardPlotter(OnlyColumn400);
      p->draw_axes = false;
      p->DrawGraph(bmp, 0, 0);
      EXPECT_EQ(Pixel(400, 299) == Slot(*p, 3), c.point_drawn) << c.elsewhere;
      const int other = c.elsewhere == EVAL_UNDEFINED ? Slot(*p, 2) : Slot(*p, 1);
      for (int col : {0, 399, 401, 799}) {
         EXPECT_EQ(Pixel(col, 299), other) << c.elsewhere << " column " << col;
      }
      for (int r : {0, 298, 300, 599}) {
         EXPECT_EQ(Pixel(400, r), Slot(*p, 1)) << c.elsewhere << " row " << r;
      }
   }
}

TEST_F(PlotterTest, HugeValuesAreClampedAndStillDrawnTowardThem) {
   auto p = StandardPlotter(SpikesOfX);
   p->draw_axes = false;
   // Drawn point by point, lines toward the clamped ends would take seconds.
   const auto start = std::chrono::steady_clock::now();
   EXPECT_NO_THROW(p->DrawGraph(bmp, 0, 0));
   EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
   // Every spike's line rises from row 299 through the top of the area.
   int columns_reaching_top = 0;
   for (int c = 0; c < 800; ++c) {
      if (Pixel(c, 0) == Slot(*p, 3)) {
         ++columns_reaching_top;
      }
   }
   EXPECT_GE(columns_reaching_top, 399);
   EXPECT_EQ(Pixel(0, 299), Slot(*p, 3));
   // Toward a point millions of rows up, a line leaves its start column only
   // far above the area: the spike's own column stays empty on screen.
   for (int r = 0; r < 600; ++r) {
      ASSERT_EQ(Pixel(0, r), r <= 299 ? Slot(*p, 3) : Slot(*p, 1)) << r;
      ASSERT_EQ(Pixel(1, r), Slot(*p, 1)) << r;
      ASSERT_EQ(Pixel(2, r), r <= 299 ? Slot(*p, 3) : Slot(*p, 1)) << r;
   }

   EXPECT_EQ(ScreenCoordToPixel(1e300), 4194304);
   EXPECT_EQ(ScreenCoordToPixel(-1e300), -4194304);
   EXPECT_EQ(ScreenCoordToPixel(-2.7), -2);
   EXPECT_EQ(ScreenCoordToPixel(std::numeric_limits<double>::infinity()), 4194304);
}

TEST_F(PlotterTest, AxesFarOutsideTheViewAreClippedAway) {
   auto p = StandardPlotter(ConstantValue);
   g_constant = 1e200;
   // Both axes lie some 1e17 pixels away.
   p->SetView(1e10, 1e10 + 1e-5, 1e10, 1e10 + 1e-5);
   EXPECT_NO_THROW(p->DrawGraph(bmp, 0, 0));
   for (int c = 0; c < 800; c += 7) {
      for (int r = 0; r < 600; r += 7) {
         ASSERT_EQ(Pixel(c, r), Slot(*p, 1)) << c << "," << r;
      }
   }
}

TEST_F(PlotterTest, NotANumberDrawsNothing) {
   auto p = StandardPlotter(NotANumberRightOfZero);
   p->draw_axes = false;
   p->DrawGraph(bmp, 0, 0);
   EXPECT_EQ(Pixel(399, 299), Slot(*p, 3));
   for (int c : {400, 401, 600, 799}) {
      for (int r = 0; r < 600; ++r) {
         ASSERT_EQ(Pixel(c, r), Slot(*p, 1)) << c << "," << r;
      }
   }
}

TEST_F(PlotterTest, DrawsAtTheGivenOffsetAndKeepsTheClip) {
   g_constant = 0.0;
   Plotter p("p", Rectangle(0, 0, 100, 60));
   p.variable = "x";
   p.SetEvaluator(ConstantValue);
   p.SetView(-10, 10, -10, 10);
   set_clip_rect(bmp, 3, 4, 700, 500);
   p.DrawGraph(bmp, 50, 70);
   EXPECT_EQ(bmp->cl, 3);
   EXPECT_EQ(bmp->ct, 4);
   EXPECT_EQ(bmp->cr, 701);
   EXPECT_EQ(bmp->cb, 501);
   EXPECT_EQ(Pixel(49, 70), makecol32(255, 0, 255));
   EXPECT_EQ(Pixel(50, 69), makecol32(255, 0, 255));
   EXPECT_EQ(Pixel(50, 70 + 29), Slot(p, 3));
   EXPECT_EQ(Pixel(50, 70 + 30), Slot(p, 4));
   EXPECT_EQ(Pixel(100, 70), Slot(p, 4));
   EXPECT_EQ(Pixel(149, 129), Slot(p, 1));
   EXPECT_EQ(Pixel(150, 100), makecol32(255, 0, 255));
}

TEST_F(PlotterTest, AThrowingEvaluatorLeavesTheClipAsItWas) {
   auto p = StandardPlotter(Throws);
   set_clip_rect(bmp, 10, 20, 300, 400);
   std::ostringstream log;
   std::ostream* old = GetLog();
   SetLog(&log);
   EXPECT_THROW(p->DrawGraph(bmp, 0, 0), TalvenError);
   SetLog(old);
   EXPECT_EQ(bmp->cl, 10);
   EXPECT_EQ(bmp->ct, 20);
   EXPECT_EQ(bmp->cr, 301);
   EXPECT_EQ(bmp->cb, 401);
}

TEST_F(PlotterTest, NotReadyShowsWhatIsMissing) {
   struct Case {
      bool with_source;
      const char* second_line;
   };
   const std::vector<Case> cases = {
       {false, "No function. Range invalid."},
       {true, " Range invalid."},
   };
   for (const Case& c : cases) {
      clear_to_color(bmp, makecol32(255, 0, 255));
      Plotter p("p", Rectangle(0, 0, 200, 100));
      if (c.with_source) {
         p.SetEvaluator(ConstantValue);
      }
      p.DrawGraph(bmp, 0, 0);

      BITMAP* expected = create_bitmap_ex(32, 800, 600);
      clear_to_color(expected, makecol32(255, 0, 255));
      rectfill(expected, 0, 0, 199, 99, Slot(p, 1));
      // The longer line is wider than the graph and cut at its edges.
      set_clip_rect(expected, 0, 0, 199, 99);
      const int th = text_height(font);
      textout_centre_ex(expected, font, "Not Ready!", 100, 50 - th / 2, Slot(p, 5), -1);
      textout_centre_ex(expected, font, c.second_line, 100, 50 + th / 2 + 4, Slot(p, 5), -1);
      for (int y = 0; y < 120; ++y) {
         for (int x = 0; x < 220; ++x) {
            ASSERT_EQ(Pixel(x, y), getpixel(expected, x, y)) << c.second_line << " at " << x << "," << y;
         }
      }
      destroy_bitmap(expected);
   }
}

// The message is wider and lower than a small graph: whatever it drew past
// the area would stay on screen, which the container never repaints.
TEST_F(PlotterTest, NotReadyTextIsCutAtASmallGraphsEdges) {
   const int marker = makecol32(255, 0, 255);
   clear_to_color(bmp, marker);
   Plotter p("p", Rectangle(100, 100, 60, 12));
   p.DisplayOn(bmp, 5, 7);
   const Rectangle drawn(105, 107, 60, 12);
   int outside = 0;
   int inside = 0;
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         if (Pixel(x, y) == marker) {
            continue;
         }
         ++(drawn.Contains(x, y) ? inside : outside);
      }
   }
   EXPECT_EQ(inside, 60 * 12);
   EXPECT_EQ(outside, 0);
}

TEST_F(PlotterTest, ADefinitionThatCallsAnotherDrawsAsTheFormulaWrittenOut) {
   struct Cleanup {
      ~Cleanup() {
         CustomFunction::use_compiled_bodies = true;
         ClearUserFunctions();
      }
   } cleanup;
   new CustomFunction("half(x) = x / 2");
   CustomFunction* composed = new CustomFunction("g(y) = half(y) * half(y) - sqrt(half(y))");
   CustomFunction* written_out = new CustomFunction("d(y) = (y / 2) * (y / 2) - sqrt(y / 2)");
   auto picture = [this](FunctionBase* f) {
      clear_to_color(bmp, makecol32(255, 0, 255));
      auto p = StandardPlotter(nullptr);
      p->SetFunction(f);
      p->variable = "y";
      p->DrawGraph(bmp, 0, 0);
      std::vector<int> pixels;
      for (int y = 0; y < bmp->h; ++y) {
         for (int x = 0; x < bmp->w; ++x) {
            pixels.push_back(Pixel(x, y));
         }
      }
      return pixels;
   };
   // Walked node by node, then flattened (a plot evaluates often enough for
   // that), and against the formula without the call.
   CustomFunction::use_compiled_bodies = false;
   const std::vector<int> walked = picture(composed);
   CustomFunction::use_compiled_bodies = true;
   const std::vector<int> flattened = picture(composed);
   EXPECT_NE(composed->Compiled(), nullptr);
   const std::vector<int> expected = picture(written_out);
   EXPECT_TRUE(walked == expected);
   EXPECT_TRUE(flattened == expected);
   // The curve is there, over the columns where it is defined.
   auto p = StandardPlotter(nullptr);
   EXPECT_GT(std::count(expected.begin(), expected.end(), Slot(*p, 3)), 300);
}

}  // namespace

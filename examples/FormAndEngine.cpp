// A form over the expression engine, made to be filled in from the keyboard:
// an expression evaluated for a variable from a start value in a number of
// steps, a drop-down list that wraps it in a built-in function, a step size
// picked in a see-through panel, Evaluate and Clear buttons (also Ctrl+E and
// Ctrl+L, wherever the focus is), the values in a table under a scroll bar
// and the lines evaluated in a history list. Each evaluation is printed.
// "FormAndEngine 8" runs in 8-bit colour. The window's close button ends it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/setup/AllegroSetup.h"
#include "core/input/InputState.h"
#include "core/Log.h"
#include "core/TalvenError.h"
#include "core/TickTimer.h"
#include "engine/Function.h"
#include "views/DropDownList.h"
#include "views/ListBox.h"
#include "widgets/Button.h"
#include "widgets/Camera.h"
#include "widgets/RadioButton.h"
#include "widgets/RadioButtonItem.h"
#include "widgets/ScrollBar.h"
#include "widgets/TextInput.h"
#include "widgets/TextWidget.h"
#include "widgets/WidgetHandler.h"

const int kRowH = 10;    // one row of the table
const int kViewW = 300;  // the part of the table shown
const int kViewH = 200;

// Parses text once and evaluates it for each value of the variable, a row
// each; returns what the status line says. The engine's errors are
// TalvenErrors whose message names the engine's function, then says what is
// wrong; most of them end with a newline.
static std::string Evaluate(const std::string& text, const std::string& variable, double start, double step,
                            int steps, std::vector<std::string>& rows) {
   try {
      Function f(text);
      int undefined = 0;
      for (int i = 0; i < steps; ++i) {
         const double x = start + i * step;
         double y = 0.0;
         char row[80];
         if (f.Evaluate(valuemap{{variable, x}}, &y) == EVAL_SUCCESS) {
            std::snprintf(row, sizeof row, "%10g  %-14g", x, y);
         } else {  // EVAL_UNDEFINED: outside a function's domain
            std::snprintf(row, sizeof row, "%10g  undefined", x);
            ++undefined;
         }
         rows.push_back(row);
      }
      return std::to_string(steps) + " values, " + std::to_string(undefined) + " undefined";
   } catch (const TalvenError& error) {
      rows.clear();
      std::string message = error.message;
      if (!message.empty() && message.back() == '\n') message.pop_back();
      const size_t what = message.find(" - ");
      return what == std::string::npos ? message : message.substr(what + 3);
   }
}

// The table's picture, never shorter than its view; drawn at the screen's depth.
static BITMAP* DrawTable(const std::vector<std::string>& rows) {
   BITMAP* table = create_bitmap(kViewW, std::max<int>(kViewH, 4 + kRowH * rows.size()));
   if (!table) return nullptr;
   clear_to_color(table, makecol(255, 255, 208));
   for (size_t i = 0; i < rows.size(); ++i) {
      textout_ex(table, font, rows[i].c_str(), 4, 3 + kRowH * i, makecol(0, 0, 0), -1);
   }
   return table;
}

int main(int argc, char** argv) {
   if (!SetupAllegro(true, true, true)) return 1;
   SetLog(nullptr);  // the engine's errors are shown in the form instead
   set_color_depth(argc > 1 && std::string(argv[1]) == "8" ? 8 : 32);
   if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) return 1;
   show_mouse(screen);

   WidgetHandler gui("gui", screen, Rectangle(0, 0, SCREEN_W, SCREEN_H), DEFAULT_WIDGET_FLAGS);
   if (!gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID)) return 1;
   // Labels at x 10, level with the middle of their fields at x 100.
   TextWidget labels[] = {
      {"l1", "Expression", font, ALIGN_LEFT, ALIGN_TOP, 10, 13, DEFAULT_WIDGET_FLAGS},
      {"l2", "Variable", font, ALIGN_LEFT, ALIGN_TOP, 10, 37, DEFAULT_WIDGET_FLAGS},
      {"l3", "Start", font, ALIGN_LEFT, ALIGN_TOP, 10, 61, DEFAULT_WIDGET_FLAGS},
      {"l4", "Steps", font, ALIGN_LEFT, ALIGN_TOP, 10, 85, DEFAULT_WIDGET_FLAGS},
      {"l5", "Apply", font, ALIGN_LEFT, ALIGN_TOP, 10, 111, DEFAULT_WIDGET_FLAGS},
      {"l6", "Step size", font, ALIGN_LEFT, ALIGN_TOP, 300, 37, DEFAULT_WIDGET_FLAGS},
      {"l7", "Ctrl+E evaluates and Ctrl+L clears the table, wherever the focus is.", font, ALIGN_LEFT,
       ALIGN_TOP, 10, 450, DEFAULT_WIDGET_FLAGS}};
   for (TextWidget& label : labels) gui << label;
   // Up to 8000 characters: longer lines than the engine takes reach it and
   // are refused there, with a message.
   TextInput expression("expression", TEXT_INPUT, font, 62, 8000, 100, 10, DEFAULT_WIDGET_FLAGS);
   TextInput variable("variable", TEXT_INPUT, font, 10, 10, 100, 34, DEFAULT_WIDGET_FLAGS);
   TextInput start("start", DOUBLE_INPUT, font, 12, 12, 100, 58, DEFAULT_WIDGET_FLAGS);
   TextInput steps("steps", INTEGER_INPUT, font, 4, 4, 100, 82, DEFAULT_WIDGET_FLAGS);
   variable.SetText("x");
   start.SetDoubleRange(-1000.0, 0.0, 1000.0);
   steps.SetIntRange(1, 20, 500);
   DropDownList apply("apply", font, 6, Rectangle(100, 106, 120, 18), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS);
   apply << "as typed" << "sin" << "cos" << "sqrt" << "fabs" << "ln";
   gui << expression << variable << start << steps << apply;

   // An untitled container drawn through its mask colour: the window shows
   // through wherever its members leave it empty.
   WidgetHandler panel("panel", nullptr, Rectangle(390, 34, 140, 70), DEFAULT_WIDGET_FLAGS);
   if (!panel.SetupBitmapHandlers(BG_MASK, MEMORY, TRANSPARENT)) return 1;
   RadioButton sizes("sizes", RADIO_COLUMN, Rectangle(0, 0, 80, 56), 4, DEFAULT_WIDGET_FLAGS);
   for (const char* size : {"0.1", "1", "10"}) {
      sizes.AddItem(new RadioButtonItem(size, RECTANGLE_BTN, font, size, 12, 12, 6, Rectangle(0, 0, 80, 16),
                                        DEFAULT_WIDGET_FLAGS),
                    true);
   }
   sizes.SetActiveItem("1");
   panel << sizes;
   gui << panel;

   Button evaluate("evaluate", RECTANGLE_BTN, SPRING_BTN, font, "Evaluate", InputGroup(),
                   Rectangle(100, 134, 90, 24), DEFAULT_WIDGET_FLAGS);
   Button clear("clear", RECTANGLE_BTN, SPRING_BTN, font, "Clear", InputGroup(), Rectangle(200, 134, 90, 24),
                DEFAULT_WIDGET_FLAGS);
   TextWidget status("status", "Type an expression of x.", font, ALIGN_LEFT, ALIGN_TOP, 10, 170,
                     DEFAULT_WIDGET_FLAGS);
   // The table is a picture that the camera shows kViewH pixels of, at the
   // bar's value.
   BITMAP* table = DrawTable({});
   if (!table) return 1;
   Camera camera("table", SOLID, table, Rectangle(0, 0, kViewW, kViewH), Rectangle(10, 190, kViewW, kViewH),
                 DEFAULT_WIDGET_FLAGS);
   camera.AllowMiddleMouseButtonDrag(false);  // the view moves only with the bar
   ScrollBar bar("bar", table->h, 0, kRowH, kViewH, true, Rectangle(312, 190, 16, kViewH), DEFAULT_WIDGET_FLAGS);
   ListBox history("history", font, false, Rectangle(340, 190, 290, kViewH), DEFAULT_WIDGET_FLAGS);
   gui << evaluate << clear << status << camera << bar << history;
   gui.GiveWidgetFocus(&expression, true);

   // A new table: SetParameters neither clamps the bar's value to the new
   // range nor redraws the bar; SetScrollValue does both, and the message
   // it sends moves the camera.
   auto show_rows = [&](const std::vector<std::string>& rows) {
      BITMAP* drawn = DrawTable(rows);
      if (!drawn) return;
      camera.SetView(drawn, Rectangle(0, 0, kViewW, kViewH));
      destroy_bitmap(table);
      table = drawn;
      bar.SetParameters(table->h, bar.scroller.value, kRowH, kViewH);
      bar.SetScrollValue(bar.scroller.value);
   };
   auto run = [&]() {
      start.ParseDouble();  // what was typed without Enter, clamped
      steps.ParseInt();
      std::string text = expression.GetText();
      if (apply.SelectedIndex() > 0) text = apply.SelectedText() + "(" + text + ")";
      std::vector<std::string> rows;
      const std::string size = sizes.ActiveItemName();
      const double step = size == "0.1" ? 0.1 : size == "1" ? 1.0 : 10.0;
      const std::string said = Evaluate(text, variable.GetText(), start.DoubleValue(), step, steps.IntValue(), rows);
      status.SetText(said);
      show_rows(rows);
      if (!rows.empty()) history << text;  // a line it already has is not added again
      std::printf("%s | %s = %g by %s, %d steps | %s\n", text.c_str(), variable.GetText().c_str(),
                  start.DoubleValue(), size.c_str(), steps.IntValue(), said.c_str());
      std::fflush(stdout);
   };
   auto clear_table = [&]() {
      status.SetText("");
      show_rows({});
   };

   // Hot keys are tested here, not given to the buttons: a button fired by
   // its own input condition takes the focus, and typing after it would no
   // longer reach the field that had it.
   const Input only_ctrl(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL);
   const InputGroup ctrl_e = Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_E) && only_ctrl;
   const InputGroup ctrl_l = Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_L) && only_ctrl;
   if (StartTickerTicks(TIMER_UNITS_PER_SECOND / 60) != 0) return 1;
   SetTickerCount(0);
   ResetInputState();
   const WidgetMsg evaluate_clicked(&evaluate, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   const WidgetMsg expression_entered(&expression, TOPIC_TEXT_INPUT, TEXT_VALUE_ENTERED);
   const WidgetMsg clear_clicked(&clear, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   const WidgetMsg bar_moved(&bar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED);
   while (!close_requested) {
      if (gui.HasChangesToShow()) {
         scare_mouse();
         gui.DisplayOn(screen, 0, 0);
         unscare_mouse();
      }
      while (GetTickerCount() < 1 && !close_requested) rest(1);
      const double dt = TakeElapsedSeconds();
      UpdateInputState(dt);
      gui.Update(dt);
      if (ctrl_e) run();
      if (ctrl_l) clear_table();
      gui.CheckInputs(mouse_state_x, mouse_state_y);
      while (gui.HasMessages()) {
         const WidgetMsg msg = gui.TakeNextMessage();
         if (msg == evaluate_clicked || msg == expression_entered) run();
         if (msg == clear_clicked) clear_table();
         if (msg == bar_moved) camera.SetViewPos(0, bar.scroller.value);
      }
   }
   destroy_bitmap(table);
   return 0;
}
END_OF_MAIN()

#include "app/Plotter.h"

#include <cmath>
#include <utility>

#include <allegro.h>

#include "core/input/InputGroup.h"
#include "core/input/InputState.h"
#include "core/TalvenError.h"

FunctionBase* plot_target = nullptr;

int EvaluatePlotTarget(valuemap* values, double* result) {
   // A graph given a null expression has nothing to sample.
   if (plot_target == nullptr || values == nullptr) {
      return EVAL_ERROR;
   }
   return plot_target->Evaluate(*values, result);
}

namespace {

// Far beyond any window, yet far inside int: rows and columns this far out
// can still be offset and subtracted without overflow.
const double kPixelLimit = 4194304.0;

// Allegro's line() walks every point of a line, inside the clip or not, so
// a segment toward a far point is cut here to the rows just outside
// [top, bottom] first; where it crosses those rows is worked out in double,
// so the visible part keeps its exact course.
void DrawClippedSegment(BITMAP* bmp, int x0, int y0, int x1, int y1, int top, int bottom, int color) {
   const int above = top - 1;
   const int below = bottom + 1;
   if ((y0 < above && y1 < above) || (y0 > below && y1 > below)) {
      return;
   }
   // Only an end outside the band is cut, and then the two ends lie on
   // different rows, so the division is safe.
   const double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
   auto cut = [&](int& x, int& y) {
      const int edge = y < above ? above : (y > below ? below : y);
      if (edge != y) {
         x = static_cast<int>(std::lround(fx0 + (edge - fy0) * (fx1 - fx0) / (fy1 - fy0)));
         y = edge;
      }
   };
   cut(x0, y0);
   cut(x1, y1);
   line(bmp, x0, y0, x1, y1, color);
}

bool ViewFitsInDouble(double x0, double x1, double y0, double y1) {
   return std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1) &&
          std::isfinite(x1 - x0) && std::isfinite(y1 - y0);
}

}  // namespace

int ScreenCoordToPixel(double s) {
   if (std::isnan(s)) {
      return static_cast<int>(-kPixelLimit);
   }
   if (s < -kPixelLimit) {
      s = -kPixelLimit;
   } else if (s > kPixelLimit) {
      s = kPixelLimit;
   }
   return static_cast<int>(s);
}

Plotter::Plotter(std::string name, Rectangle area)
    : WidgetBase(name, area, DEFAULT_WIDGET_FLAGS),
      xmin(0.0),
      xmax(0.0),
      xrange(0.0),
      ymin(0.0),
      ymax(0.0),
      yrange(0.0),
      xcenter(0.0),
      ycenter(0.0),
      units_per_pixel_x(0.0),
      units_per_pixel_y(0.0),
      pixels_per_unit_x(0.0),
      pixels_per_unit_y(0.0),
      function_object(nullptr),
      use_function_object(false),
      evaluator(nullptr),
      values(),
      variable(),
      draw_axes(true),
      ready(false),
      dragging(false),
      drag_x(0),
      drag_y(0) {
   if (area.w <= 0 || area.h <= 0) {
      SetDrawDimensions(area.w > 0 ? area.w : 1, area.h > 0 ? area.h : 1);
   }
}

Plotter::~Plotter() {}

void Plotter::SetView(double new_xmin, double new_xmax, double new_ymin, double new_ymax) {
   if (new_xmin > new_xmax) {
      std::swap(new_xmin, new_xmax);
   }
   if (new_ymin > new_ymax) {
      std::swap(new_ymin, new_ymax);
   }
   if (new_xmin == new_xmax) {
      throw TalvenError("Plotter::SetView - x range is 0.0!\n");
   }
   if (new_ymin == new_ymax) {
      throw TalvenError("Plotter::SetView - y range is 0.0!\n");
   }
   xmin = new_xmin;
   xmax = new_xmax;
   ymin = new_ymin;
   ymax = new_ymax;
   xrange = xmax - xmin;
   yrange = ymax - ymin;
   xcenter = (xmin + xmax) * 0.5;
   ycenter = (ymin + ymax) * 0.5;
   RecalcScales();
   ready = IsReady();
   SetRedrawFlag();
}

void Plotter::SetEvaluator(int (*new_evaluator)(valuemap*, double*)) {
   use_function_object = false;
   evaluator = new_evaluator;
   ready = IsReady();
}

void Plotter::SetFunction(FunctionBase* f) {
   use_function_object = true;
   function_object = f;
   evaluator = EvaluatePlotTarget;
   ready = IsReady();
}

bool Plotter::IsReady() {
   // Written as positive tests so that a range that is not a number fails.
   return evaluator != nullptr && area.w > 0 && area.h > 0 && xrange > 0.0 && yrange > 0.0;
}

void Plotter::RecalcScales() {
   const double w = area.w;
   const double h = area.h;
   units_per_pixel_x = xrange / w;
   pixels_per_unit_x = w / xrange;
   units_per_pixel_y = yrange / h;
   pixels_per_unit_y = h / yrange;
}

double Plotter::WorldToScreenX(double x) const {
   return area.x + (x - xmin) * pixels_per_unit_x;
}

double Plotter::WorldToScreenY(double y) const {
   return area.y + area.h - (y - ymin) * pixels_per_unit_y;
}

double Plotter::ScreenToWorldX(double sx) const {
   return (sx - area.x) * units_per_pixel_x + xmin;
}

double Plotter::ScreenToWorldY(double sy) const {
   return (area.y + area.h - sy) * units_per_pixel_y + ymin;
}

WidgetMsg Plotter::Update(double /*dt*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

void Plotter::TryView(double new_xmin, double new_xmax, double new_ymin, double new_ymax) {
   if (!ViewFitsInDouble(new_xmin, new_xmax, new_ymin, new_ymax)) {
      return;
   }
   try {
      SetView(new_xmin, new_xmax, new_ymin, new_ymax);
   } catch (const TalvenError&) {
      // SetView has logged the refusal; the old view stays.
   }
}

WidgetMsg Plotter::CheckInputs(int msx, int msy) {
   static const Input left_press(INPUT_MOUSE, INPUT_PRESS, 0);
   static const Input left_held(INPUT_MOUSE, INPUT_HELD, 0);
   static const Input left_release(INPUT_MOUSE, INPUT_RELEASE, 0);

   if (mode_watch.Changed()) {
      DropHeldInput();
   }

   const bool inside = area.x <= msx && msx <= area.brx && area.y <= msy && msy <= area.bry;
   if (inside) {
      if (left_press) {
         dragging = true;
         // The live pointer, not the frame's snapshot: the drag follows the
         // mouse from where it is now.
         drag_x = mouse_x;
         drag_y = mouse_y;
      }
      if (mouse_delta_z != 0) {
         const double f = std::pow(1.5, -mouse_delta_z);
         const double hx = f * xrange * 0.5;
         const double hy = f * yrange * 0.5;
         TryView(xcenter - hx, xcenter + hx, ycenter - hy, ycenter + hy);
      }
   }
   if (dragging) {
      if (left_held) {
         const int px = mouse_x;
         const int py = mouse_y;
         if (px != drag_x || py != drag_y) {
            const double dx = (drag_x - px) * units_per_pixel_x;
            const double dy = (py - drag_y) * units_per_pixel_y;
            TryView(xmin + dx, xmax + dx, ymin + dy, ymax + dy);
            drag_x = px;
            drag_y = py;
         }
      }
      if (left_release) {
         dragging = false;
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

void Plotter::DisplayOn(BITMAP* bmp, int x, int y) {
   DrawGraph(bmp, x, y);
}

void Plotter::DrawGraph(BITMAP* bmp, int x, int y) {
   plot_target = function_object;
   const WidgetColorset& colors = *wcols;
   const int left = area.x + x;
   const int top = area.y + y;
   const int right = area.brx + x;
   const int bottom = area.bry + y;

   rectfill(bmp, left, top, right, bottom, colors[1].color);

   if (!ready) {
      // A graph too small for the message cuts it at its edges: its
      // container repaints nothing outside the area.
      ClipScope clip(bmp, Rectangle(left, top, area.w, area.h));
      const int cx = left + area.w / 2;
      const int th = text_height(font);
      textout_centre_ex(bmp, font, "Not Ready!", cx, top + area.h / 2 - th / 2, colors[5].color, -1);
      textprintf_centre_ex(bmp, font, cx, top + area.h / 2 + th / 2 + 4, colors[5].color, -1, "%s %s",
                           evaluator == nullptr ? "No function." : "",
                           (xrange == 0.0 || yrange == 0.0) ? "Range invalid." : "");
      ClearRedrawFlag();
      return;
   }

   {
      ClipScope clip(bmp, Rectangle(left, top, area.w, area.h));

      if (draw_axes) {
         const int ax = ScreenCoordToPixel(WorldToScreenX(0.0)) + x;
         const int ay = ScreenCoordToPixel(WorldToScreenY(0.0)) + y;
         vline(bmp, ax, top, bottom, colors[4].color);
         hline(bmp, left, ay, right, colors[4].color);
      }

      // A column's drawing depends on its own status and its left
      // neighbour's; -1 stands for "no neighbour" at the left edge.
      int previous_status = -1;
      int previous_row = 0;
      for (int c = area.x; c <= area.brx; ++c) {
         values[variable] = ScreenToWorldX(c + 0.5);
         double v = 0.0;
         int status = evaluator(&values, &v);
         int row = 0;
         if (status == EVAL_SUCCESS) {
            if (std::isnan(v)) {
               // A value that is not a number has no row; it is drawn as a
               // failed evaluation, which leaves the column empty.
               status = EVAL_ERROR;
            } else {
               const double sy = WorldToScreenY(v);
               row = ScreenCoordToPixel(sy);
               // A whole screen y is the top edge of the row below, so the
               // point belongs to the row above it.
               if (sy == std::floor(sy)) {
                  row -= 1;
               }
            }
         }
         const int dc = c + x;
         if (status == EVAL_SUCCESS) {
            if (previous_status == EVAL_SUCCESS) {
               DrawClippedSegment(bmp, dc - 1, previous_row + y, dc, row + y, top, bottom, colors[3].color);
            } else if (previous_status == EVAL_UNDEFINED || previous_status == -1) {
               putpixel(bmp, dc, row + y, colors[3].color);
            }
         } else if (status == EVAL_UNDEFINED) {
            vline(bmp, dc, top, bottom, colors[2].color);
         }
         previous_status = status;
         previous_row = row;
      }
   }
   ClearRedrawFlag();
}

void Plotter::DropHeldInput() {
   dragging = false;
}

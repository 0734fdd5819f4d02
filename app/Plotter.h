#ifndef APP_PLOTTER_H
#define APP_PLOTTER_H

#include <string>

#include "core/input/ModeChangeWatch.h"
#include "core/Rectangle.h"
#include "engine/FunctionBase.h"
#include "widgets/WidgetBase.h"
#include "widgets/WidgetMsg.h"

struct BITMAP;

// The graph of a function of one variable over a rectangular view of the
// plane: one sample per pixel column of the area, joined into a curve, with
// both axes. A left-button drag pans the view, the wheel zooms about its
// centre. Colours come from the colour set in use: 1 background, 2 columns
// where the function is undefined, 3 curve, 4 axes, 5 texts.
class Plotter : public WidgetBase {
public:
   double xmin;
   double xmax;
   double xrange;
   double ymin;
   double ymax;
   double yrange;
   double xcenter;
   double ycenter;
   double units_per_pixel_x;
   double units_per_pixel_y;
   double pixels_per_unit_x;
   double pixels_per_unit_y;
   FunctionBase* function_object;  // not owned
   bool use_function_object;
   int (*evaluator)(valuemap*, double*);
   valuemap values;
   std::string variable;
   bool draw_axes;
   bool ready;
   bool dragging;
   int drag_x;
   int drag_y;

   Plotter(std::string name, Rectangle area);
   ~Plotter() override;

   WidgetMsg Update(double dt) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void DropHeldInput() override;

   // Throws TalvenError (after logging it) when either range is zero; the
   // view is then left as it was. Ends reversed.
   void SetView(double new_xmin, double new_xmax, double new_ymin, double new_ymax);
   void SetEvaluator(int (*new_evaluator)(valuemap*, double*));
   // f stays the caller's and must outlive the widget.
   void SetFunction(FunctionBase* f);
   bool IsReady();
   void RecalcScales();

   double WorldToScreenX(double x) const;
   double WorldToScreenY(double y) const;
   double ScreenToWorldX(double sx) const;
   double ScreenToWorldY(double sy) const;

   void DrawGraph(BITMAP* bmp, int x, int y);

private:
   // A drag that spanned a mode change would move by the pointer's jump
   // to the new window's centre, so the change ends it.
   ModeChangeWatch mode_watch;
   // Pan and zoom go through here: a view that is refused, or that no
   // longer fits in a double, leaves the old one standing.
   void TryView(double new_xmin, double new_xmax, double new_ymin, double new_ymax);
};

// The expression EvaluatePlotTarget evaluates. DrawGraph points it at its own
// expression right before sampling, so one slot serves whichever graph draws.
extern FunctionBase* plot_target;

// The evaluator SetFunction installs: FunctionBase::Evaluate of plot_target.
int EvaluatePlotTarget(valuemap* values, double* result);

// A screen coordinate as an int pixel, truncated toward zero after being
// clamped to a few million pixels either way: a value far outside the view,
// or a huge zoom, must not overflow the conversion. Not a number gives the
// lower limit.
int ScreenCoordToPixel(double s);

#endif

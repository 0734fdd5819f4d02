#ifndef APP_PLOTWINDOW_H
#define APP_PLOTWINDOW_H

#include <string>

struct BITMAP;
class CustomFunction;

// The number of the next saved picture "plot%i.png"; counts up through the
// whole run, over every plot window, and is never reset.
extern int plot_save_count;

// Turns the graphics window into the interactive graph of function (a
// registered definition, still owned by the user function set) over the
// view, sampling it through variable (empty for a function without inputs).
// Returns on Escape or a close request; the screen keeps the last picture.
// Refuses, with a message on the console, when no graphics mode is set.
void RunPlotWindow(CustomFunction* function, std::string variable, double xmin, double xmax,
                   double ymin, double ymax);

// Saves bmp as filename (format by extension) so that it shows what the
// window showed: opaque, whatever the depth. Returns save_bitmap's result
// (0 on success; allegro_error holds the reason otherwise).
int SavePlotPicture(const char* filename, BITMAP* bmp);

#endif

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
// window showed: opaque, whatever the depth. The file is written whole, or an
// earlier file of that name is left as it was. Returns 0 on success, and
// otherwise -1 with the reason (the system's, such as "No space left on
// device") in allegro_error.
int SavePlotPicture(const char* filename, BITMAP* bmp);

// Saves bmp as the next "plot%i.png" in the working directory, using up its
// number whatever happens, and prints a failure on the console.
void SaveNextPlotPicture(BITMAP* bmp);

#endif

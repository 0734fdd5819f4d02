#ifndef TESTS_SUPPORT_PLOTSCREEN_H
#define TESTS_SUPPORT_PLOTSCREEN_H

#include <string>

// Saves a picture of the top-level window titled title (on $DISPLAY) as a
// PNG file. False when there is no such window or the capture failed.
bool CaptureWindow(const std::string& title, const std::string& path);

// Waits until the window titled title shows the plot window: its background
// colour (64, 64, 64), which neither a fresh window nor the console-prompt
// screen has. Keys sent before the frame loop polls would be lost, so tests
// wait for this before they drive the window (and, once after the window's
// mode was set, for WaitForPointerPlaced).
bool WaitForPlotWindow(const std::string& title, double seconds);

// Waits for the plot window, then moves the pointer to (x, y) inside it so
// that it has the keyboard focus, and lets a few frames pass.
bool EnterPlotWindow(const std::string& title, int x, int y);

// Saves the plot window's picture with Control and S and waits for it to
// appear at path (the working directory's next "plot%i.png"), then for the
// save button to spring back up.
bool SaveByControlS(const std::string& path);

#endif

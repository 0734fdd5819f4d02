#ifndef CORE_MODECHANGEWATCH_H
#define CORE_MODECHANGEWATCH_H

// Setting a graphics mode puts the mouse pointer at the new window's centre.
// A gesture that follows the pointer from where it started (a drag of a
// window, a view, a scroll handle, a graph) would take that jump for the
// user's hand and throw what it moves across the screen, so it ends at a
// mode change. Each such widget keeps one watch and asks it once a pass.
class ModeChangeWatch {
public:
   // Counts the modes set before it as seen.
   ModeChangeWatch();

   // Whether a mode was set since the last call (or since the watch was
   // made); the change is seen once.
   bool Changed();

private:
   unsigned int seen;
};

#endif

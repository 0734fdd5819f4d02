#ifndef TESTS_SUPPORT_MEMORYSCREENDRIVERS_H
#define TESTS_SUPPORT_MEMORYSCREENDRIVERS_H

#include <allegro.h>

// Two graphics drivers whose screen is a memory bitmap, one windowed and
// one full-screen, offered to the headless Allegro (HeadlessAllegro.h) for
// the object's life in place of the system's own list: set_gfx_mode, and
// with it every mode setter of the library, then sets real modes without a
// display. GFX_AUTODETECT_WINDOWED reaches the windowed one,
// GFX_AUTODETECT_FULLSCREEN the full-screen one; any size and the five
// colour depths are taken. Starts the headless Allegro if it is not up.
// The destructor leaves the text mode (no screen), the system's list and
// the colour depth of 32 the headless Allegro has.
class MemoryScreenDrivers {
public:
   enum { WINDOWED = AL_ID('M', 'E', 'M', 'W'), FULLSCREEN = AL_ID('M', 'E', 'M', 'F') };

   MemoryScreenDrivers();
   ~MemoryScreenDrivers();
   MemoryScreenDrivers(const MemoryScreenDrivers&) = delete;
   MemoryScreenDrivers& operator=(const MemoryScreenDrivers&) = delete;

   // While set, both drivers fail every mode, as a display that has none
   // of them would.
   void RefuseModes(bool refuse);

private:
   _DRIVER_INFO* (*system_list)();
};

#endif

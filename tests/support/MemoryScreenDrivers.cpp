/*
 * Replaces Allegro's graphics driver list with two drivers whose screens are plain memory bitmaps.
 * The constructor saves the system driver's list function and installs MemoryDrivers. The
 * destructor leaves the mode and restores the list. The file-wide refusing flag is read by
 * InitScreen, which both drivers share, and makes every mode fail while it is set.
 */
#include "support/MemoryScreenDrivers.h"

#include "support/HeadlessAllegro.h"

namespace {

// Reset by both the constructor and the destructor, so one object's refusal never carries over to
// the next.
bool refusing = false;

// Virtual sizes are ignored; returning null is how this driver reports that a mode failed.
BITMAP* InitScreen(int w, int h, int /*v_w*/, int /*v_h*/, int depth) {
   if (refusing) {
      return nullptr;
   }
   // Allegro destroys the screen when the mode ends.
   return create_bitmap_ex(depth, w, h);
}

// Allegro sets the palette of every new mode without asking whether the
// driver can.
void SetPalette(AL_CONST RGB* /*p*/, int /*from*/, int /*to*/, int /*retracesync*/) {}

GFX_DRIVER MakeDriver(int id, const char* name, bool windowed) {
   GFX_DRIVER driver{};
   driver.id = id;
   driver.name = name;
   driver.desc = name;
   driver.ascii_name = name;
   driver.init = InitScreen;
   driver.set_palette = SetPalette;
   driver.linear = TRUE;
   driver.windowed = windowed ? TRUE : FALSE;
   return driver;
}

GFX_DRIVER windowed_driver = MakeDriver(MemoryScreenDrivers::WINDOWED, "Memory screen (windowed)", true);
GFX_DRIVER fullscreen_driver = MakeDriver(MemoryScreenDrivers::FULLSCREEN, "Memory screen (full screen)", false);

// The zero entry ends the list; TRUE lets autodetection pick each driver.
_DRIVER_INFO memory_drivers[] = {
   {MemoryScreenDrivers::WINDOWED, &windowed_driver, TRUE},
   {MemoryScreenDrivers::FULLSCREEN, &fullscreen_driver, TRUE},
   {0, nullptr, 0},
};

_DRIVER_INFO* MemoryDrivers() {
   return memory_drivers;
}

}  // namespace

MemoryScreenDrivers::MemoryScreenDrivers() : system_list(nullptr) {
   StartHeadlessAllegro();
   // system_driver exists once StartHeadlessAllegro has run. Its list is a function pointer, kept
   // so it can be restored.
   system_list = system_driver->gfx_drivers;
   system_driver->gfx_drivers = MemoryDrivers;
   refusing = false;
}

MemoryScreenDrivers::~MemoryScreenDrivers() {
   refusing = false;
   // The mode is left while the memory drivers are still listed, so Allegro frees their screen
   // before the system list returns.
   set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
   system_driver->gfx_drivers = system_list;
   // Puts back the depth StartHeadlessAllegro set, whatever depth the modes used.
   set_color_depth(32);
}

void MemoryScreenDrivers::RefuseModes(bool refuse) {
   refusing = refuse;
}

#ifndef TESTS_SUPPORT_HEADLESSALLEGRO_H
#define TESTS_SUPPORT_HEADLESSALLEGRO_H

// Starts Allegro without any system driver (SYSTEM_NONE), once per process:
// memory bitmaps, makecol*, the built-in font and the input globals work; no
// timer, keyboard or window. Sets the colour depth to 32 so makecol does not
// go through the palette. File names pass to Allegro as their bytes, as
// the library's own set-up has them (core/FileNames.h).
void StartHeadlessAllegro();

#endif

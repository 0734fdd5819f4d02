#ifndef TESTS_SUPPORT_CONTAINERDEPTHCHANGE_H
#define TESTS_SUPPORT_CONTAINERDEPTHCHANGE_H

#include <functional>
#include <string>
#include <vector>

#include <allegro.h>

#include "widgets/WidgetHandler.h"

// A mode change at run time as the container of the program's widgets is
// told of it: the new depth, through ChangeBitmapFormat (the whole format)
// or SetColorDepth.
struct ContainerDepthChange {
   int depth;
   bool whole_format;  // ChangeBitmapFormat, else SetColorDepth
};

// From 32 bits to 16, 15, 24 and 8 through the whole format, and to 16 and
// 8 through SetColorDepth.
const std::vector<ContainerDepthChange>& ContainerDepthChanges();

// "16 bits, whole format" or "16 bits", for a trace.
std::string Describe(const ContainerDepthChange& change);

// Sets Allegro's colour depth to change's, as the program does when the
// mode changes, and tells gui, which must take the change.
void ApplyDepthChange(WidgetHandler& gui, const ContainerDepthChange& change);

// Calls draw with a 120 x 80 target of depth cleared to blue and expects
// text, in the colour white packed at depth, to show on it (more than 10
// pixels) and nothing else: no box of the clear colour, no other colour.
void ExpectWhiteTextAlone(int depth, const std::function<void(BITMAP* target)>& draw);

#endif

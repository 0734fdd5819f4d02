#ifndef DIALOGS_GFXMODELISTS_H
#define DIALOGS_GFXMODELISTS_H

#include <list>
#include <string>

#include <allegro.h>

#include "core/setup/GfxModeHandler.h"

// The values behind the graphics-mode dialog's three lists (drivers, sizes,
// colour depths) and the functions that build the complete mode list and
// take those lists out of it.

struct GfxModeSpec {
   int w;
   int h;
   int depth;
};

struct GfxMode {
   int driver;
};

struct GfxResolution {
   int w;
   int h;
};

struct GfxColorDepth {
   int depth;
};

bool operator==(const GfxModeSpec& a, const GfxModeSpec& b);
bool operator==(const GfxMode& a, const GfxMode& b);
bool operator==(const GfxResolution& a, const GfxResolution& b);
bool operator==(const GfxColorDepth& a, const GfxColorDepth& b);

// The row texts of the lists: the driver's name, "640 X 480", "32".
std::string ToString(const GfxColorDepth& depth);
std::string ToString(const GfxResolution& resolution);
std::string ToString(const GfxMode& mode);

enum { NUM_DEFAULT_MODE_SPECS = 60 };

// Twelve sizes, greatest first, each at 32, 24, 16, 15 and 8 bits: already in
// the order SortModeSpecs gives.
extern const GfxModeSpec default_mode_specs[NUM_DEFAULT_MODE_SPECS];

// Specs every built mode list takes after the table's.
extern std::list<GfxModeSpec> extra_mode_specs;

// Returns 0 to keep the mode (driver, width, height, depth), else drops it.
typedef int (*GfxModeFilter)(int driver, int w, int h, int depth);

// Asks a driver for its own modes; null when it cannot list them. The list
// is freed with destroy_gfx_mode_list.
typedef GFX_MODE_LIST* (*GfxModeListQuery)(int driver);

// The specs under GFX_AUTODETECT, GFX_AUTODETECT_FULLSCREEN,
// GFX_AUTODETECT_WINDOWED and GFX_SAFE, then every platform driver's own
// modes (or the specs, for a driver that cannot list them). Before Allegro
// is up, and under the display-less system driver, there are no platform
// drivers to ask, so only the four automatic groups come back.
std::list<GfxModeData> BuildModeList();

// BuildModeList over a given driver list (ended by an entry with a null
// driver; null for none) and mode query, so both can be supplied.
std::list<GfxModeData> BuildModeListFrom(const _DRIVER_INFO* drivers, GfxModeListQuery query);

void FilterModes(std::list<GfxModeData>& modes, GfxModeFilter filter);
void RemoveDuplicateModeSpecs(std::list<GfxModeSpec>& specs);
void SortModeSpecs(std::list<GfxModeSpec>& specs);

// Each in mode-list order; ResolutionsFor and ColorDepthsFor keep repeats.
std::list<GfxMode> DriversIn(const std::list<GfxModeData>& modes);
std::list<GfxResolution> ResolutionsFor(const std::list<GfxModeData>& modes, int driver);
std::list<GfxColorDepth> ColorDepthsFor(const std::list<GfxModeData>& modes, int driver, int w,
                                        int h);

#endif

/*
 * Builds the complete list of graphics modes the dialog offers, then pulls out its three lists.
 * BuildModeListFrom merges the table with extra_mode_specs, removes repeats and sorts greatest
 * first. It then repeats the result under each of the four automatic drivers, followed by each
 * platform driver's own modes, or by the same specs for a driver that lists none. FilterModes may
 * then drop modes. DriversIn, ResolutionsFor and ColorDepthsFor read the result in its order, and
 * the equality operators let them and the list boxes match rows.
 */
#include "dialogs/GfxModeLists.h"

#include <algorithm>
#include <iterator>

#include "core/TextFormat.h"

// Five entries per size, so the twelve sizes fill the sixty-entry table.
#define MODE_SPECS_AT_ALL_DEPTHS(w, h) \
   {w, h, 32}, {w, h, 24}, {w, h, 16}, {w, h, 15}, { w, h, 8 }

const GfxModeSpec default_mode_specs[NUM_DEFAULT_MODE_SPECS] = {
   MODE_SPECS_AT_ALL_DEPTHS(1600, 1200), MODE_SPECS_AT_ALL_DEPTHS(1280, 1024),
   MODE_SPECS_AT_ALL_DEPTHS(1280, 960),  MODE_SPECS_AT_ALL_DEPTHS(1280, 800),
   MODE_SPECS_AT_ALL_DEPTHS(1024, 768),  MODE_SPECS_AT_ALL_DEPTHS(800, 600),
   MODE_SPECS_AT_ALL_DEPTHS(640, 480),   MODE_SPECS_AT_ALL_DEPTHS(640, 400),
   MODE_SPECS_AT_ALL_DEPTHS(480, 360),   MODE_SPECS_AT_ALL_DEPTHS(480, 300),
   MODE_SPECS_AT_ALL_DEPTHS(320, 240),   MODE_SPECS_AT_ALL_DEPTHS(320, 200),
};

#undef MODE_SPECS_AT_ALL_DEPTHS

std::list<GfxModeSpec> extra_mode_specs;

bool operator==(const GfxModeSpec& a, const GfxModeSpec& b) {
   return a.w == b.w && a.h == b.h && a.depth == b.depth;
}

// Only the driver is compared, which is all a GfxMode holds, so DriversIn merges every mode of one
// driver into one row.
bool operator==(const GfxMode& a, const GfxMode& b) {
   return a.driver == b.driver;
}

bool operator==(const GfxResolution& a, const GfxResolution& b) {
   return a.w == b.w && a.h == b.h;
}

bool operator==(const GfxColorDepth& a, const GfxColorDepth& b) {
   return a.depth == b.depth;
}

std::string ToString(const GfxColorDepth& depth) {
   return FormatString("%i", depth.depth);
}

std::string ToString(const GfxResolution& resolution) {
   return FormatString("%i X %i", resolution.w, resolution.h);
}

std::string ToString(const GfxMode& mode) {
   return GfxDriverName(mode.driver);
}

namespace {

// Greater width first, then greater height, then greater depth.
bool GreaterSpec(const GfxModeSpec& a, const GfxModeSpec& b) {
   if (a.w != b.w) {
      return a.w > b.w;
   }
   if (a.h != b.h) {
      return a.h > b.h;
   }
   return a.depth > b.depth;
}

// Appends in the order of specs, so each driver's group keeps the sorted order.
void AppendSpecs(std::list<GfxModeData>& modes, int driver, const std::list<GfxModeSpec>& specs) {
   for (const GfxModeSpec& spec : specs) {
      modes.emplace_back(driver, spec.w, spec.h, spec.depth);
   }
}

// The system driver's own list when it has one, else Allegro's default.
// Without a system driver (Allegro not started) the query would crash, and
// the display-less system driver has no display to ask.
const _DRIVER_INFO* PlatformDrivers() {
   if (system_driver == nullptr || system_driver->id == SYSTEM_NONE) {
      return nullptr;
   }
   if (system_driver->gfx_drivers != nullptr) {
      return system_driver->gfx_drivers();
   }
   return _gfx_driver_list;
}

}  // namespace

// Keeps the first of each set of equal specs and erases the later ones. Only entries after it are
// erased, so it stays valid, and erase hands back the next node. Example: (640,480,8),
// (800,600,16), (640,480,8) leaves the first two.
void RemoveDuplicateModeSpecs(std::list<GfxModeSpec>& specs) {
   for (auto it = specs.begin(); it != specs.end(); ++it) {
      const GfxModeSpec kept = *it;
      for (auto later = std::next(it); later != specs.end();) {
         later = (*later == kept) ? specs.erase(later) : std::next(later);
      }
   }
}

// Selection order: the first of several greatest entries is taken first, so
// equal entries keep their relative order.
void SortModeSpecs(std::list<GfxModeSpec>& specs) {
   // A selection sort. Each pass splices the greatest remaining node onto sorted without copying
   // it. GreaterSpec is strict, so the first of equal entries wins. Example: (640,480,16),
   // (800,600,8), (640,480,32) becomes 800x600x8, 640x480x32, 640x480x16.
   std::list<GfxModeSpec> sorted;
   while (!specs.empty()) {
      auto greatest = specs.begin();
      for (auto it = std::next(specs.begin()); it != specs.end(); ++it) {
         if (GreaterSpec(*it, *greatest)) {
            greatest = it;
         }
      }
      sorted.splice(sorted.end(), specs, greatest);
   }
   specs.swap(sorted);
}

std::list<GfxModeData> BuildModeListFrom(const _DRIVER_INFO* drivers, GfxModeListQuery query) {
   std::list<GfxModeSpec> specs(std::begin(default_mode_specs), std::end(default_mode_specs));
   specs.insert(specs.end(), extra_mode_specs.begin(), extra_mode_specs.end());
   RemoveDuplicateModeSpecs(specs);
   SortModeSpecs(specs);

   std::list<GfxModeData> modes;
   // Every spec goes under each of the four automatic drivers, whatever the platform.
   for (int driver : {GFX_AUTODETECT, GFX_AUTODETECT_FULLSCREEN, GFX_AUTODETECT_WINDOWED, GFX_SAFE}) {
      AppendSpecs(modes, driver, specs);
   }
   // Stops at the entry with a null driver; a null list adds nothing.
   for (const _DRIVER_INFO* entry = drivers; entry != nullptr && entry->driver != nullptr; ++entry) {
      const int id = static_cast<const GFX_DRIVER*>(entry->driver)->id;
      // A null query is treated like a driver that cannot list its modes.
      GFX_MODE_LIST* own = query != nullptr ? query(id) : nullptr;
      if (own == nullptr) {
         AppendSpecs(modes, id, specs);
         continue;
      }
      // A driver's own modes keep the driver's order; they are not sorted or deduplicated.
      for (int i = 0; i < own->num_modes; ++i) {
         const GFX_MODE& mode = own->mode[i];
         modes.emplace_back(id, mode.width, mode.height, mode.bpp);
      }
      // Freed only after every mode has been copied out.
      destroy_gfx_mode_list(own);
   }
   return modes;
}

std::list<GfxModeData> BuildModeList() {
   return BuildModeListFrom(PlatformDrivers(), get_gfx_mode_list);
}

void FilterModes(std::list<GfxModeData>& modes, GfxModeFilter filter) {
   if (filter == nullptr) {
      return;
   }
   std::list<GfxModeData> kept;
   for (const GfxModeData& mode : modes) {
      // A filter result of 0 keeps the mode; any other value drops it.
      if (filter(mode.driver, mode.w, mode.h, mode.depth) == 0) {
         kept.push_back(mode);
      }
   }
   modes.swap(kept);
}

std::list<GfxMode> DriversIn(const std::list<GfxModeData>& modes) {
   std::list<GfxMode> drivers;
   for (const GfxModeData& mode : modes) {
      const GfxMode driver{mode.driver};
      // A linear search keeps each driver once, where it first appears.
      if (std::find(drivers.begin(), drivers.end(), driver) == drivers.end()) {
         drivers.push_back(driver);
      }
   }
   return drivers;
}

std::list<GfxResolution> ResolutionsFor(const std::list<GfxModeData>& modes, int driver) {
   std::list<GfxResolution> resolutions;
   for (const GfxModeData& mode : modes) {
      if (mode.driver == driver) {
         // Repeats stay: a driver given the specs yields each size five times before filtering,
         // once per depth.
         resolutions.push_back(GfxResolution{mode.w, mode.h});
      }
   }
   return resolutions;
}

std::list<GfxColorDepth> ColorDepthsFor(const std::list<GfxModeData>& modes, int driver, int w,
                                        int h) {
   std::list<GfxColorDepth> depths;
   for (const GfxModeData& mode : modes) {
      if (mode.driver == driver && mode.w == w && mode.h == h) {
         depths.push_back(GfxColorDepth{mode.depth});
      }
   }
   return depths;
}

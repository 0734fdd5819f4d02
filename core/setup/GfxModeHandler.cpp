/*
 * Sets Allegro graphics modes and keeps one record, gfx_mode_handler.old_mode, in step with what
 * the screen shows. change_res makes a single change: it may drop to the text mode first, refuses
 * out-of-range sizes, sets the depth and then the mode, and records each mode it sets through
 * NoteGfxModeSet. GfxModeHandler::ChangeMode builds on change_res: it skips a mode already on the
 * screen, goes back to the previous mode after a failure, then sets the display-switch mode and
 * callbacks and returns a set of failure bits. On the X11 drivers a wrapper is placed in front of
 * the driver's set_palette so 8-bit palettes are packed with Allegro's starting shifts. The
 * remaining functions turn ids and flags into names for the log.
 */
#include "core/setup/GfxModeHandler.h"

#include <cstdio>

#include "core/setup/AllegroSetup.h"
#include "core/ColorDepth.h"
#include "core/Log.h"
#include "core/TextFormat.h"
#include "core/TickTimer.h"
#include "core/WindowMemory.h"

// The one handler that NoteGfxModeSet and both switch callbacks reach.
GfxModeHandler gfx_mode_handler;

// The all-zero mode is how the text mode, meaning no graphics mode, is recorded; IsValid is false
// for it because w and h are 0.
GfxModeData::GfxModeData() : driver(0), w(0), h(0), depth(0) {}

GfxModeData::GfxModeData(int driver_, int w_, int h_, int depth_)
    : driver(driver_), w(w_), h(h_), depth(depth_) {}

bool GfxModeData::IsValid() const {
   // A non-positive side or a depth that ColorDepthIndex rejects fails before Allegro is consulted
   // at all.
   if (w <= 0 || h <= 0 || ColorDepthIndex(depth) == DEPTH_INDEX_INVALID) {
      return false;
   }
   // get_gfx_mode_type walks the system driver's list and needs Allegro up.
   if (!system_driver) {
      return false;
   }
   return get_gfx_mode_type(driver) != 0;
}

bool GfxModeData::operator==(const GfxModeData& other) const {
   return driver == other.driver && w == other.w && h == other.h && depth == other.depth;
}

bool GfxModeData::operator!=(const GfxModeData& other) const {
   return !(*this == other);
}

std::ostream& operator<<(std::ostream& os, const GfxModeData& mode) {
   // An unknown driver id is named through DriverIdString's shared buffer, which is safe here
   // because it is used within this one expression.
   os << "Graphics Mode : " << GfxDriverName(mode.driver) << " at " << mode.w << " X " << mode.h
      << " in " << mode.depth << " bit color depth.";
   return os;
}

namespace {

bool SizeAccepted(int driver, int w, int h) {
   // GFX_TEXT and GFX_NONE ignore the size, so 0 x 0 passes for them. For any other driver, 640 x
   // 480 passes, while 0 x 480 or 40000 x 300 fail.
   if (driver == GFX_TEXT || driver == GFX_NONE) {
      return true;
   }
   return w >= 1 && h >= 1 && w <= MAX_WINDOW_SIDE && h <= MAX_WINDOW_SIDE;
}

void SetAllegroError(const char* text) {
   // The "%s" format copies the text, cut to ALLEGRO_ERROR_SIZE - 1 bytes and always terminated,
   // so the failure path logs and shows it as if Allegro had reported it.
   std::snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "%s", text);
}

// Logs whether one display-switch setting took; a failure adds its flag.
void NoteSwitchStep(bool ok, const std::string& what, int failure, int& flags) {
   // flags only gains bits. If the in callback fails and the out callback succeeds,
   // SWITCH_CALLBACK_FAILURE stays set.
   if (!ok) {
      flags |= failure;
   }
   LogLine(std::string("GfxModeHandler : ") + (ok ? "Successfully set the " : "Failed to set the ") + what);
}

// The X11 window shows an 8-bit screen through a palette table that its
// driver packs with the 32-bit shifts as they stand, laid out for the shifts
// Allegro starts with (r0 g8 b16). Once a deeper mode has set the window's
// own shifts, every colour would show with red and blue traded. The shifts
// themselves must stay as they are: 32-bit pictures made under them are read
// with them when a program converts them for the new depth. So only the
// table is packed with the start values, every time a palette is set, by a
// routine put in front of the driver's own (each X11 driver once; Allegro
// keeps its drivers for the life of the process).
using SetPaletteRoutine = void (*)(AL_CONST RGB* p, int from, int to, int retracesync);

// Pairs a wrapped driver with the set_palette it had before wrapping. A slot with a null driver is
// empty.
struct WrappedDriver {
   GFX_DRIVER* driver;
   SetPaletteRoutine own;
};
// Two slots, zero-initialised, one for each of the two X11 driver ids that WrapWindowSetPalette
// accepts.
WrappedDriver wrapped_drivers[2] = {};

void SetPaletteWithStartShifts(AL_CONST RGB* p, int from, int to, int retracesync) {
   for (const WrappedDriver& wrapped : wrapped_drivers) {
      // Only the slot of the active driver is used. If no slot matches, the call does nothing.
      if (!wrapped.driver || wrapped.driver != gfx_driver) {
         continue;
      }
      // Screens other than 8-bit, or no screen at all, go straight to the driver's own routine
      // with the shifts untouched.
      if (!screen || bitmap_color_depth(screen) != 8) {
         wrapped.own(p, from, to, retracesync);
         return;
      }
      // The shifts are saved and restored around the call, so the change is seen only by the
      // packing itself. For example, after a 32-bit mode with r16 g8 b0, the table is packed with
      // r0 g8 b16 and the shifts then return to 16, 8, 0.
      const int r = _rgb_r_shift_32;
      const int g = _rgb_g_shift_32;
      const int b = _rgb_b_shift_32;
      _rgb_r_shift_32 = 0;
      _rgb_g_shift_32 = 8;
      _rgb_b_shift_32 = 16;
      wrapped.own(p, from, to, retracesync);
      _rgb_r_shift_32 = r;
      _rgb_g_shift_32 = g;
      _rgb_b_shift_32 = b;
      return;
   }
}

// Put in place at the first mode of each X11 driver, whatever its depth, so
// that an 8-bit mode a program later sets with set_gfx_mode itself is
// packed right too.
void WrapWindowSetPalette() {
   // Only the two X11 ids qualify. A driver with no set_palette, or one that is already wrapped,
   // is left alone, so repeated modes on one driver wrap it only once.
   const bool x11 = gfx_driver && (gfx_driver->id == GFX_XWINDOWS || gfx_driver->id == GFX_XWINDOWS_FULLSCREEN);
   if (!x11 || !gfx_driver->set_palette || gfx_driver->set_palette == SetPaletteWithStartShifts) {
      return;
   }
   // Takes the first empty slot. With both slots in use, a further driver stays unwrapped.
   for (WrappedDriver& wrapped : wrapped_drivers) {
      if (!wrapped.driver) {
         wrapped = {gfx_driver, gfx_driver->set_palette};
         gfx_driver->set_palette = SetPaletteWithStartShifts;
         return;
      }
   }
}

// Whether the screen is in mode: the size and depth asked, from a driver
// of the kind asked.
bool ScreenShows(const GfxModeData& mode) {
   // The size and depth must match exactly before the driver is considered at all.
   if (!screen || !gfx_driver || screen->w != mode.w || screen->h != mode.h ||
       bitmap_color_depth(screen) != mode.depth) {
      return false;
   }
   switch (mode.driver) {
      // The autodetect ids match a driver of the right kind rather than a fixed id. For example,
      // 800 x 600 x 16 asked for GFX_AUTODETECT_WINDOWED matches any windowed driver showing 800 x
      // 600 at 16 bits.
      case GFX_AUTODETECT:
      case GFX_SAFE: return true;
      case GFX_AUTODETECT_WINDOWED: return gfx_driver->windowed != 0;
      case GFX_AUTODETECT_FULLSCREEN: return gfx_driver->windowed == 0;
      default: return gfx_driver->id == mode.driver;
   }
}

// The text mode leaves no graphics mode on the screen.
bool SetTextMode() {
   // On failure nothing is recorded and the record keeps its old mode.
   if (set_gfx_mode(GFX_TEXT, 0, 0, 0, 0) != 0) {
      return false;
   }
   NoteGfxModeSet(GfxModeData());
   return true;
}

}  // namespace

void NoteGfxModeSet(const GfxModeData& mode) {
   // The record is overwritten before the change is counted.
   gfx_mode_handler.old_mode = mode;
   NoteGfxModeChange();
}

bool change_res(int driver, int w, int h, int depth, int crm_mode) {
   InstallTraceHandler();
   LogLine("");
   LogLine(FormatString("Starting change_res(%d (%s) , %d , %d , %d , mode = %s)", driver,
                        GfxDriverName(driver), w, h, depth, ChangeResModeName(crm_mode)));

   // Any mode other than CRM_DIRECT, unknown values included, passes through the text mode first.
   // If that step fails, the new mode is never tried.
   if (crm_mode != CRM_DIRECT) {
      if (!SetTextMode()) {
         LogLine("  Failed to set graphics mode GFX_TEXT");
         LogLine(std::string("    Allegro reports : ") + allegro_error);
         return false;
      }
   }
   if (crm_mode == CRM_GFX_TEXT_ALLEGRO_MESSAGE) {
      // The box is shown while no graphics mode is on the screen.
      ShowMessage(FormatString("  Changing to %d X %d X %d in %s mode", w, h, depth,
                               GfxDriverName(driver)));
   }

   bool ok = false;
   // A refused size never reaches Allegro. Setting allegro_error by hand gives the shared failure
   // path a reason to log and show.
   if (SizeAccepted(driver, w, h)) {
      // set_gfx_mode uses the colour depth set last, so the depth must be set first.
      set_color_depth(depth);
      ok = (set_gfx_mode(driver, w, h, 0, 0) == 0);
      if (ok) {
         // After success the steps run in order: record and count, make the window memory private,
         // then wrap the palette routine.
         NoteGfxModeSet(GfxModeData(driver, w, h, depth));
         MakeWindowMemoryPrivate();
         WrapWindowSetPalette();
      }
   } else {
      SetAllegroError("Window size outside what the display accepts");
   }
   if (ok && depth == 8) {
      // The mode packed its table before the routine above was in place.
      PALETTE palette;
      // Reading the palette back and setting it again sends it through the wrapper that was just
      // installed.
      get_palette(palette);
      set_palette(palette);
   }
   if (ok) {
      LogLine("    Success changing to new resolution");
      al_trace("\n");
      return true;
   }

   LogLine(FormatString("    Failed to set %d X %d X %d using %s graphics mode", w, h, depth,
                        GfxDriverName(driver)));
   LogLine(std::string("      Allegro reports this error : ") + allegro_error);
   // The error is shown only when the text mode was reached. A failed text mode also leaves the
   // record unchanged.
   if (SetTextMode()) {
      ShowMessage(allegro_error);
   }
   return false;
}

GfxModeHandler::GfxModeHandler()
    : old_mode(),
      switch_mode(SW_PAUSE),
      current_switch_mode(SWITCH_PAUSE),
      contents_lost(false),
      pause_timer(true),
      switch_in(nullptr),
      switch_out(nullptr) {}

int GfxModeHandler::ChangeMode(const GfxModeData& mode, int crm_mode) {
   // The record and the screen must agree. If the record says 640 x 480 x 32 but a program has
   // since set 800 x 600 itself, the change goes ahead.
   if (mode == old_mode && ScreenShows(mode)) {
      return FULL_SUCCESS;
   }
   // change_res keeps old_mode in step with the screen, failures included:
   // the mode to go back to is the one before.
   const GfxModeData previous = old_mode;
   int flags = FULL_SUCCESS;
   LogLine("Gfx_mode_handler attempting new mode...");
   if (!change_res(mode.driver, mode.w, mode.h, mode.depth, crm_mode)) {
      flags = NEW_MODE_FAILURE;
      LogLine("GfxModeHandler : Failed to set new mode.");
      // Both bits are returned whenever no revert happens, including when the screen was in the
      // text mode before, whose all-zero record is invalid.
      const int failed = NEW_MODE_FAILURE | REVERT_MODE_FAILURE;
      // The failed change left no graphics mode, whichever handler asked.
      old_mode = GfxModeData();
      if (!previous.IsValid()) {
         LogLine("GfxModeHandler : Old mode is invalid, cannot revert.");
         LogLine("Change Mode Flags : " + ChangeModeFlagsString(failed));
         return failed;
      }
      LogLine("GfxModeHandler : Old mode valid, attempting to revert to old mode...");
      // The revert uses the same crm_mode, so under CRM_GFX_TEXT_ALLEGRO_MESSAGE it shows a second
      // message box.
      if (!change_res(previous.driver, previous.w, previous.h, previous.depth, crm_mode)) {
         LogLine("GfxModeHandler : Failed to revert to old mode.");
         LogLine("Change Mode Flags : " + ChangeModeFlagsString(failed));
         return failed;
      }
      LogLine("GfxModeHandler : Successfully reverted to previous mode.");
      // After a successful revert, flags holds only NEW_MODE_FAILURE and execution goes on to the
      // switch setup. The early returns above skip that setup entirely.
      old_mode = previous;
   }

   // Display-switch mode, each with its fallback.
   struct SwitchChoice {
      int first;
      int fallback;
      const char* name;
   };
   // Indexed by SW_NONE through SW_BACKGROUND (0 to 2). For example, SW_PAUSE tries SWITCH_PAUSE
   // and then SWITCH_AMNESIA, while SWITCH_NONE has no fallback (-1).
   const SwitchChoice choices[] = {
      {SWITCH_NONE, -1, "SW_NONE"},
      {SWITCH_PAUSE, SWITCH_AMNESIA, "SW_PAUSE"},
      {SWITCH_BACKGROUND, SWITCH_BACKAMNESIA, "SW_BACKGROUND"},
   };
   bool switch_ok = true;
   const char* switch_name = "";
   // A switch_mode outside 0 to 2 requests nothing, leaves switch_ok true, and logs with an empty
   // name.
   if (switch_mode >= SW_NONE && switch_mode <= SW_BACKGROUND) {
      const SwitchChoice& c = choices[switch_mode];
      switch_name = c.name;
      switch_ok = (set_display_switch_mode(c.first) == 0);
      if (!switch_ok && c.fallback >= 0) {
         switch_ok = (set_display_switch_mode(c.fallback) == 0);
      }
   }
   NoteSwitchStep(switch_ok, std::string(switch_name) + " display switch mode.", SWITCH_MODE_FAILURE, flags);

   // The derived flags come from the mode actually in place, not the one requested: the amnesia
   // modes lose screen contents, and SWITCH_PAUSE and SWITCH_AMNESIA pause the ticker.
   current_switch_mode = get_display_switch_mode();
   contents_lost = (current_switch_mode == SWITCH_AMNESIA || current_switch_mode == SWITCH_BACKAMNESIA);
   pause_timer = (current_switch_mode == SWITCH_PAUSE || current_switch_mode == SWITCH_AMNESIA);
   LogLine(std::string("GfxModeHandler : Current display switch mode is ") +
           DisplaySwitchModeName(current_switch_mode));

   // A refused mode call leaves Allegro's old callbacks in place; without
   // removing them first they pile up until installing fails.
   remove_display_switch_callback(SwitchInCallback);
   remove_display_switch_callback(SwitchOutCallback);
   NoteSwitchStep(set_display_switch_callback(SWITCH_IN, SwitchInCallback) == 0, "display callback in.",
                  SWITCH_CALLBACK_FAILURE, flags);
   NoteSwitchStep(set_display_switch_callback(SWITCH_OUT, SwitchOutCallback) == 0, "display callback out.",
                  SWITCH_CALLBACK_FAILURE, flags);

   if (!(flags & NEW_MODE_FAILURE)) {
      // After a reverted failure, old_mode keeps the previous mode set above.
      old_mode = mode;
   }
   LogLine("Change Mode Flags : " + ChangeModeFlagsString(flags));
   return flags;
}

void GfxModeHandler::SetSwitchMode(int sw_mode, SwitchFunction in, SwitchFunction out) {
   // Takes effect at the next ChangeMode. The two callbacks are read again at every switch.
   switch_mode = sw_mode;
   switch_in = in;
   switch_out = out;
}

void GfxModeHandler::OnSwitchOut() {
   OnSwitch("GfxModeHandler : Program lost window focus.", switch_out);
}

void GfxModeHandler::OnSwitchIn() {
   OnSwitch("GfxModeHandler : Program regained window focus.", switch_in);
}

void GfxModeHandler::OnSwitch(const char* line, SwitchFunction callback) {
   LogLine(line);
   // TogglePauseTicker flips the ticker's state, so switches out and in must alternate for the
   // ticker to end up running again.
   if (pause_timer) {
      TogglePauseTicker();
   }
   if (callback) {
      callback();
   }
}

// Plain functions because Allegro's display-switch callbacks take a function pointer with no
// arguments; they forward to the global handler.
void SwitchOutCallback() {
   gfx_mode_handler.OnSwitchOut();
}

void SwitchInCallback() {
   gfx_mode_handler.OnSwitchIn();
}

std::string ChangeModeFlagsString(int flags) {
   if (flags == FULL_SUCCESS) {
      return "FULL_SUCCESS";
   }
   // Each set bit fills its own dash-separated field. For example, flags 5 gives
   // "-NEW_MODE_FAILURE--SWITCH_MODE_FAILURE--".
   return FormatString("-%s-%s-%s-%s-", (flags & NEW_MODE_FAILURE) ? "NEW_MODE_FAILURE" : "",
                       (flags & REVERT_MODE_FAILURE) ? "REVERT_MODE_FAILURE" : "",
                       (flags & SWITCH_MODE_FAILURE) ? "SWITCH_MODE_FAILURE" : "",
                       (flags & SWITCH_CALLBACK_FAILURE) ? "SWITCH_CALLBACK_FAILURE" : "");
}

const char* ChangeResModeName(int crm_mode) {
   switch (crm_mode) {
      case CRM_DIRECT: return "CRM_DIRECT";
      case CRM_GFX_TEXT: return "CRM_GFX_TEXT";
      case CRM_GFX_TEXT_ALLEGRO_MESSAGE: return "CRM_GFX_TEXT_ALLEGRO_MESSAGE";
      // An unknown mode gives an empty name.
      default: return "";
   }
}

const char* DisplaySwitchModeName(int mode) {
   static const char* const names[] = {"SWITCH_NONE", "SWITCH_PAUSE", "SWITCH_AMNESIA",
                                       "SWITCH_BACKGROUND", "SWITCH_BACKAMNESIA"};
   // The table follows Allegro's values 0 to 4 in order. Anything else is reported as unknown.
   if (mode < 0 || mode > 4) {
      return "SWITCH_UNKNOWN";
   }
   return names[mode];
}

const char* DriverIdString(int id) {
   // A static buffer, so each call overwrites the last result. A zero byte in the id ends the text
   // early, so an id of 0x41424344 gives "ABCD".
   static char text[5];
   unsigned u = static_cast<unsigned>(id);
   text[0] = static_cast<char>((u >> 24) & 0xFF);
   text[1] = static_cast<char>((u >> 16) & 0xFF);
   text[2] = static_cast<char>((u >> 8) & 0xFF);
   text[3] = static_cast<char>(u & 0xFF);
   text[4] = '\0';
   return text;
}

const char* GfxDriverName(int driver) {
   switch (driver) {
      case GFX_AUTODETECT: return "GFX_AUTODETECT";
      case GFX_AUTODETECT_FULLSCREEN: return "GFX_AUTODETECT_FULLSCREEN";
      case GFX_AUTODETECT_WINDOWED: return "GFX_AUTODETECT_WINDOWED";
      case GFX_NONE: return "GFX_NONE";
      case GFX_SAFE: return "GFX_SAFE";
      case GFX_TEXT: return "GFX_TEXT";
      default: break;
   }
   // Searches the system driver's list when it provides one, otherwise _gfx_driver_list, stopping
   // at the entry with id 0. Entries with no driver or no ascii_name are passed over.
   _DRIVER_INFO* list = _gfx_driver_list;
   if (system_driver && system_driver->gfx_drivers) {
      list = system_driver->gfx_drivers();
   }
   for (_DRIVER_INFO* entry = list; entry && entry->id; ++entry) {
      if (entry->id == driver && entry->driver) {
         const GFX_DRIVER* gfx = static_cast<const GFX_DRIVER*>(entry->driver);
         if (gfx->ascii_name) {
            return gfx->ascii_name;
         }
      }
   }
   return DriverIdString(driver);
}

void PrintGfxCapabilities(std::ostream& os) {
   struct Capability {
      int bit;
      const char* name;
   };
   static const Capability capabilities[] = {
      {GFX_CAN_SCROLL, "GFX_CAN_SCROLL"},
      {GFX_CAN_TRIPLE_BUFFER, "GFX_CAN_TRIPLE_BUFFER"},
      {GFX_HW_CURSOR, "GFX_HW_CURSOR"},
      {GFX_SYSTEM_CURSOR, "GFX_SYSTEM_CURSOR"},
      {GFX_HW_HLINE, "GFX_HW_HLINE"},
      {GFX_HW_HLINE_XOR, "GFX_HW_HLINE_XOR"},
      {GFX_HW_HLINE_SOLID_PATTERN, "GFX_HW_HLINE_SOLID_PATTERN"},
      {GFX_HW_HLINE_COPY_PATTERN, "GFX_HW_HLINE_COPY_PATTERN"},
      {GFX_HW_FILL, "GFX_HW_FILL"},
      {GFX_HW_FILL_XOR, "GFX_HW_FILL_XOR"},
      {GFX_HW_FILL_SOLID_PATTERN, "GFX_HW_FILL_SOLID_PATTERN"},
      {GFX_HW_FILL_COPY_PATTERN, "GFX_HW_FILL_COPY_PATTERN"},
      {GFX_HW_LINE, "GFX_HW_LINE"},
      {GFX_HW_LINE_XOR, "GFX_HW_LINE_XOR"},
      {GFX_HW_TRIANGLE, "GFX_HW_TRIANGLE"},
      {GFX_HW_TRIANGLE_XOR, "GFX_HW_TRIANGLE_XOR"},
      {GFX_HW_GLYPH, "GFX_HW_GLYPH"},
      {GFX_HW_VRAM_BLIT, "GFX_HW_VRAM_BLIT"},
      {GFX_HW_VRAM_BLIT_MASKED, "GFX_HW_VRAM_BLIT_MASKED"},
      {GFX_HW_MEM_BLIT, "GFX_HW_MEM_BLIT"},
      {GFX_HW_MEM_BLIT_MASKED, "GFX_HW_MEM_BLIT_MASKED"},
      {GFX_HW_SYS_TO_VRAM_BLIT, "GFX_HW_SYS_TO_VRAM_BLIT"},
      {GFX_HW_SYS_TO_VRAM_BLIT_MASKED, "GFX_HW_SYS_TO_VRAM_BLIT_MASKED"},
      {GFX_HW_VRAM_STRETCH_BLIT, "GFX_HW_VRAM_STRETCH_BLIT"},
      {GFX_HW_SYS_STRETCH_BLIT, "GFX_HW_SYS_STRETCH_BLIT"},
      {GFX_HW_VRAM_STRETCH_BLIT_MASKED, "GFX_HW_VRAM_STRETCH_BLIT_MASKED"},
      {GFX_HW_SYS_STRETCH_BLIT_MASKED, "GFX_HW_SYS_STRETCH_BLIT_MASKED"},
   };
   int caps = gfx_capabilities;
   // No driver is shown as GFX_NONE. In that case only the header line is printed, with no Y/N
   // rows.
   int current = gfx_driver ? gfx_driver->id : GFX_NONE;
   os << "Graphics capabilities for the current driver (" << GfxDriverName(current) << ")" << std::endl;
   if (current == GFX_NONE) {
      return;
   }
   for (const Capability& c : capabilities) {
      os << "(" << ((caps & c.bit) ? "Y" : "N") << ") " << c.name << std::endl;
   }
}

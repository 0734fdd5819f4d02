#ifndef CORE_GFXMODEHANDLER_H
#define CORE_GFXMODEHANDLER_H

#include <ostream>
#include <string>

#include <allegro.h>

#include "core/input/PointerMoves.h"

// A graphics mode: driver id, size and colour depth.
struct GfxModeData {
   int driver;
   int w;
   int h;
   int depth;

   GfxModeData();
   GfxModeData(int driver, int w, int h, int depth);

   // A known driver, a positive size and one of the five colour depths.
   bool IsValid() const;
   bool operator==(const GfxModeData& other) const;
   bool operator!=(const GfxModeData& other) const;
};

// "Graphics Mode : <driver> at <w> X <h> in <depth> bit color depth."
std::ostream& operator<<(std::ostream& os, const GfxModeData& mode);

// How change_res reaches the new mode.
enum {
   CRM_DIRECT = 1,                    // straight to the new mode
   CRM_GFX_TEXT = 2,                  // through the text mode first
   CRM_GFX_TEXT_ALLEGRO_MESSAGE = 3   // through the text mode and a message box
};

// Display-switch modes the handler asks for (each with a fallback).
enum { SW_NONE = 0, SW_PAUSE = 1, SW_BACKGROUND = 2 };

// Result flags of GfxModeHandler::ChangeMode.
enum {
   FULL_SUCCESS = 0,
   NEW_MODE_FAILURE = 1,
   REVERT_MODE_FAILURE = 2,
   SWITCH_MODE_FAILURE = 4,
   SWITCH_CALLBACK_FAILURE = 8
};

// The largest window side accepted. X window sizes are 16-bit: a side of
// 65536 or more kills the program with an X error at the first draw, and
// coordinates past 32767 wrap, so the limit is the largest signed 16-bit
// value.
enum { MAX_WINDOW_SIDE = 32767 };

// Sets a graphics mode, logging each step. On failure it logs Allegro's
// error, drops to the text mode and shows the error in a message box
// (ShowMessage). A size Allegro would mishandle (a side below 1 or above
// MAX_WINDOW_SIDE) is refused as a failed change before Allegro is asked.
bool change_res(int driver, int w, int h, int depth, int crm_mode);

// GfxModeChanges and NoteGfxModeChange (core/input/PointerMoves.h): change_res
// and SetGraphicsToDesktop count every mode they set; a program that calls
// set_gfx_mode itself calls NoteGfxModeChange after it.

// Every mode setter of the library calls it after each mode it set (the
// text mode as GfxModeData(), no graphics mode): gfx_mode_handler's record
// of the mode follows the screen, and the change is counted.
void NoteGfxModeSet(const GfxModeData& mode);

typedef void (*SwitchFunction)();

class GfxModeHandler {
public:
   // The mode on the screen, as the library last set it.
   GfxModeData old_mode;
   int switch_mode;
   int current_switch_mode;
   bool contents_lost;
   bool pause_timer;
   SwitchFunction switch_in;
   SwitchFunction switch_out;

   GfxModeHandler();

   // Sets the mode (reverting to the one set before on failure), then the
   // display-switch mode and callbacks; returns the result flags. A mode
   // that is on the screen already is left as it is, with full success;
   // the record alone is not trusted for that, since a program may have set
   // another mode with set_gfx_mode since.
   int ChangeMode(const GfxModeData& mode, int crm_mode);
   void SetSwitchMode(int sw_mode, SwitchFunction switch_in, SwitchFunction switch_out);

   // Run on Allegro's window thread.
   void OnSwitchOut();
   void OnSwitchIn();

private:
   // Either way the ticker pauses or resumes with the switch, then the
   // program's own callback runs.
   void OnSwitch(const char* line, SwitchFunction callback);
};

extern GfxModeHandler gfx_mode_handler;

void SwitchOutCallback();
void SwitchInCallback();

std::string ChangeModeFlagsString(int flags);
const char* ChangeResModeName(int crm_mode);
const char* DisplaySwitchModeName(int mode);
// Never null. The name of an id that is not a known driver comes from
// DriverIdString's shared buffer.
const char* GfxDriverName(int driver);
// The id's four bytes as letters, most significant first, in one shared
// buffer that the next call overwrites.
const char* DriverIdString(int id);
void PrintGfxCapabilities(std::ostream& os);

#endif

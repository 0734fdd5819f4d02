#ifndef CORE_GFXMODEHANDLER_H
#define CORE_GFXMODEHANDLER_H

#include <ostream>
#include <string>

#include <allegro.h>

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

// How many graphics modes have been set so far. Setting a mode puts the
// mouse pointer at the new window's centre, wherever the user left it: a
// widget that compares pointer positions from pass to pass takes a change of
// this count since its last pass for that jump, not for a move of the user.
// change_res counts every mode it sets; a program that calls set_gfx_mode
// itself calls NoteGfxModeChange after it.
unsigned int GfxModeChanges();
void NoteGfxModeChange();

typedef void (*SwitchFunction)();

class GfxModeHandler {
public:
   GfxModeData old_mode;
   int switch_mode;
   int current_switch_mode;
   bool contents_lost;
   bool pause_timer;
   SwitchFunction switch_in;
   SwitchFunction switch_out;

   GfxModeHandler();

   // Sets the mode (reverting to the last good one on failure), then the
   // display-switch mode and callbacks; returns the result flags.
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

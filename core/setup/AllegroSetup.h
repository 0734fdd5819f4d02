#ifndef CORE_ALLEGROSETUP_H
#define CORE_ALLEGROSETUP_H

#include <atomic>
#include <string>

#include <allegro.h>

// Set when the window's close button is pressed (on Allegro's window thread);
// never cleared. The application's loops poll it.
extern std::atomic<bool> close_requested;

// Brings Allegro up with the modules asked for and logs each step ("$$$ " on
// success, "### " on failure). Allegro is initialised at most once per
// process: a later call reuses it (a second allegro_init under X11 leaves
// Allegro unusable), and after a failed start it reports the failure again.
// With the keyboard or the mouse it installs the input latch (InputLatch.h),
// which keeps presses shorter than a frame.
// Starting Allegro also settles what happens when the surroundings fail: a
// signal the process was started ignoring (SIGINT and SIGQUIT of a job run
// in the background) stays ignored instead of shutting Allegro down; SIGINT,
// SIGQUIT and SIGTERM with their default disposition end the program by that
// signal even when Allegro cannot shut down first; and when the X server goes
// away the process prints Xlib's line on standard error, flushes standard
// output and ends at once with status 1, whatever thread met the broken
// connection.
bool SetupAllegro(bool keyboard, bool timer, bool mouse);

void CloseProgramCallback();
int AllegroAssertHandler(const char* message);

// Keeps Allegro's trace output (al_trace) out of the working directory, where
// Allegro would otherwise append it to allegro.log. Safe to call repeatedly.
void InstallTraceHandler();

bool CheckDesktopInfo();
bool GetDesktopInfo(int* width, int* height, int* depth);
bool DesktopInfoKnown();
bool DesktopResolutionKnown();
bool DesktopDepthKnown();
int DesktopWidth();
int DesktopHeight();
int DesktopColorDepth();

// Full screen at the desktop's size and depth, with a memory buffer of that
// size stored through buffer (the caller owns it). The mode is recorded and
// counted (NoteGfxModeSet); a mode Allegro refuses leaves none on the
// screen, which is recorded as the text mode.
bool SetGraphicsToDesktop(BITMAP** buffer);

// allegro_message under X11 starts xmessage and blocks until someone clicks.
// Every message box of the library goes through ShowMessage, whose hook
// tests (or a program without a desktop) can replace; a null hook restores
// Allegro's own message box.
typedef void (*MessageHook)(const std::string& text);
void SetMessageHook(MessageHook hook);
MessageHook GetMessageHook();
void ShowMessage(const std::string& text);

#endif

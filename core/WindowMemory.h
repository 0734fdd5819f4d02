#ifndef CORE_WINDOWMEMORY_H
#define CORE_WINDOWMEMORY_H

// Under X11 Allegro keeps the window's pixels in a System V shared memory
// segment (MIT-SHM) that it creates open to every local user (mode 0777) and
// removes only in its own shutdown: a program killed by a signal, crashed or
// ended by _exit would leave it behind until the machine restarts.

// Makes the window's segment readable and writable by this user only (0600)
// and marks it for removal, once the X server has attached it: it then goes
// away with the last process attached to it, however the program ends. Call
// it after every set_gfx_mode that succeeded (change_res and
// SetGraphicsToDesktop do). Does nothing without an X11 window drawn through
// shared memory (no mode, text mode, a headless Allegro).
void MakeWindowMemoryPrivate();

// Once a frame (UpdateInputState calls it): does the same when the window's
// segment is not the one last made private, which catches up with a mode
// that a program set with set_gfx_mode itself. Costs nothing otherwise.
void MakeNewWindowMemoryPrivate();

// The same without asking the X server first, for a connection that has
// already broken: the server has gone, and its attachment with it. Safe
// in Xlib's I/O error handler.
void MarkWindowMemoryForRemoval();

#endif

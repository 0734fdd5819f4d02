#include "core/WindowMemory.h"

#include <allegro.h>
#include <xalleg.h>

namespace {

// The segment MakeWindowMemoryPrivate saw last; Allegro makes a new one (a
// new id) with each window.
int private_segment = -1;

// _xwin belongs to Allegro's X11 system driver; under another one its
// fields are never filled in.
bool WindowDrawnThroughSharedMemory() {
   return system_driver && system_driver->id == SYSTEM_XWINDOWS && _xwin.use_shm && _xwin.ximage;
}

}  // namespace

void MarkWindowMemoryForRemoval() {
   if (!WindowDrawnThroughSharedMemory()) {
      return;
   }
   const int id = _xwin.shminfo.shmid;
   struct shmid_ds state;
   if (shmctl(id, IPC_STAT, &state) == 0) {
      state.shm_perm.mode = 0600;
      shmctl(id, IPC_SET, &state);
   }
   // Linux lets the processes attached go on using a segment marked for
   // removal and destroys it when the last of them detaches or dies.
   shmctl(id, IPC_RMID, nullptr);
}

void MakeWindowMemoryPrivate() {
   if (!WindowDrawnThroughSharedMemory()) {
      return;
   }
   // Allegro's XShmAttach is only queued. Only Linux lets a segment marked
   // for removal be attached, and the server checks the client's rights to
   // the segment as it attaches: both are settled once the server has handled
   // the request. Allegro's input thread talks to the display too, hence its
   // lock.
   XLOCK();
   XSync(_xwin.display, False);
   XUNLOCK();
   MarkWindowMemoryForRemoval();
   private_segment = _xwin.shminfo.shmid;
}

void MakeNewWindowMemoryPrivate() {
   if (WindowDrawnThroughSharedMemory() && _xwin.shminfo.shmid != private_segment) {
      MakeWindowMemoryPrivate();
   }
}

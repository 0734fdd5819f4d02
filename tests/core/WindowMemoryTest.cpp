// The window's shared memory after each way the library sets a graphics
// mode: private to the user and marked for removal, so that no segment
// outlives the program, however it ends.
#include "core/WindowMemory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>
#include <xalleg.h>

#include "core/setup/AllegroSetup.h"
#include "core/setup/GfxModeHandler.h"
#include "core/input/InputState.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/OtherUserXvfb.h"
#include "support/SharedXvfb.h"

namespace {

// How one case sets the window's mode; false when that failed.
struct ModeCase {
   const char* name;
   std::function<bool()> set_mode;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
   *out << c.name;
}

std::string ModeCaseName(const ::testing::TestParamInfo<ModeCase>& info) {
   return info.param.name;
}

bool Succeeded(int flags) {
   return !(flags & (NEW_MODE_FAILURE | REVERT_MODE_FAILURE));
}

const ModeCase kModeCases[] = {
   {"FirstModeThroughChangeRes",
    [] { return change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 32, CRM_DIRECT); }},
   {"SecondModeThroughTextMode",
    [] {
       return change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 32, CRM_DIRECT) &&
              change_res(GFX_AUTODETECT_WINDOWED, 640, 480, 32, CRM_GFX_TEXT);
    }},
   {"EightBitMode", [] { return change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 8, CRM_DIRECT); }},
   {"ChangeMode",
    [] {
       return Succeeded(gfx_mode_handler.ChangeMode(GfxModeData(GFX_AUTODETECT_WINDOWED, 320, 200, 32), CRM_DIRECT)) &&
              Succeeded(gfx_mode_handler.ChangeMode(GfxModeData(GFX_AUTODETECT_WINDOWED, 400, 300, 32), CRM_DIRECT));
    }},
   // The failed change drops to text mode; the revert makes a new window.
   {"RevertAfterAFailedChange",
    [] {
       if (!Succeeded(gfx_mode_handler.ChangeMode(GfxModeData(GFX_AUTODETECT_WINDOWED, 320, 200, 32), CRM_DIRECT))) {
          return false;
       }
       const int flags = gfx_mode_handler.ChangeMode(GfxModeData(AL_ID('A', 'B', 'C', 'D'), 640, 480, 32), CRM_DIRECT);
       return (flags & NEW_MODE_FAILURE) && !(flags & REVERT_MODE_FAILURE) && screen;
    }},
   // A program that sets its mode itself is caught up with at its next frame.
   {"OwnSetGfxModeThenAFrame",
    [] {
       set_color_depth(32);
       if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0) != 0) {
          return false;
       }
       UpdateInputState(1.0 / 60);
       return true;
    }},
   {"DesktopFullScreen",
    [] {
       BITMAP* buffer = nullptr;
       const bool ok = SetGraphicsToDesktop(&buffer);
       destroy_bitmap(buffer);
       return ok;
    }},
};

void IgnoreMessage(const std::string&) {}

class WindowMemoryXvfb : public ::testing::TestWithParam<ModeCase> {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         GTEST_SKIP();
      }
      ASSERT_TRUE(StartSharedXvfb());
      SetMessageHook(IgnoreMessage);
      ASSERT_TRUE(SetupAllegro(true, true, true));
   }
   void TearDown() override { SetMessageHook(nullptr); }
};

TEST_P(WindowMemoryXvfb, TheWindowsSegmentIsPrivateAndMarkedForRemoval) {
   ASSERT_TRUE(GetParam().set_mode()) << allegro_error;
   ASSERT_TRUE(_xwin.use_shm) << "the X server offers no shared memory";
   ASSERT_NE(_xwin.ximage, nullptr);
   struct shmid_ds state;
   ASSERT_EQ(shmctl(_xwin.shminfo.shmid, IPC_STAT, &state), 0) << "segment " << _xwin.shminfo.shmid;
   EXPECT_EQ(state.shm_perm.mode & 0777, 0600u) << std::oct << state.shm_perm.mode;
   EXPECT_TRUE(state.shm_perm.mode & SHM_DEST) << "not marked for removal";
   // The server attached it before it was marked: the window still shows.
   EXPECT_EQ(state.shm_nattch, 2u);
   clear_to_color(screen, makecol(255, 0, 0));
   EXPECT_EQ(getpixel(screen, 1, 1), makecol(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowMemoryXvfb, ::testing::ValuesIn(kModeCases), ModeCaseName);

// The X server's errors, recorded instead of ending the program as Xlib's
// own handler does.
std::vector<std::string> x_errors;

int RecordXError(Display* display, XErrorEvent* event) {
   char text[256] = "";
   XGetErrorText(display, event->error_code, text, sizeof text);
   x_errors.push_back(std::string(text) + " (request " + std::to_string(event->request_code) + "." +
                      std::to_string(event->minor_code) + ")");
   return 0;
}

// Settles every request sent to the window's display so far.
void SyncWithTheServer() {
   XLOCK();
   XSync(_xwin.display, False);
   XUNLOCK();
}

// A segment made as Allegro makes the window's (open to every user) and
// attached by this process, whose attach to the X server is only queued.
// Removed however the test ends.
class QueuedSegment {
public:
   QueuedSegment() {
      info.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0777);
      if (info.shmid < 0) return;
      void* address = shmat(info.shmid, nullptr, 0);
      if (address == reinterpret_cast<void*>(-1)) return;
      info.shmaddr = static_cast<char*>(address);
      info.readOnly = False;
      XLOCK();
      server_asked = XShmAttach(_xwin.display, &info);
      XUNLOCK();
   }
   ~QueuedSegment() {
      if (server_asked) {
         XLOCK();
         XShmDetach(_xwin.display, &info);
         XSync(_xwin.display, False);
         XUNLOCK();
      }
      if (info.shmaddr) shmdt(info.shmaddr);
      if (info.shmid >= 0) shmctl(info.shmid, IPC_RMID, nullptr);
   }
   QueuedSegment(const QueuedSegment&) = delete;
   QueuedSegment& operator=(const QueuedSegment&) = delete;

   bool Queued() const { return server_asked; }
   int Id() const { return info.shmid; }

private:
   XShmSegmentInfo info{0, -1, nullptr, False};
   bool server_asked = false;
};

// An X server of another user than the program's attaches a segment with its
// own rights: once the segment is private to the program's user it no longer
// can, and the window shows nothing (the server answers each picture with an
// error). So the server must have handled the attach before the rights
// change, even one that is still queued when the window's memory is made
// private. Allegro's mode call happens to wait for its own attach before it
// returns; a segment of the test's own, attached but not waited for, stands
// in for one that does not. A server of the program's own user (as in the
// other tests) attaches a private segment all the same.
class WindowMemoryOtherUserXvfb : public ::testing::Test {
protected:
   XErrorHandler previous_handler = nullptr;

   void SetUp() override {
      if (HandedToOwnProcess()) {
         GTEST_SKIP();
      }
      const std::string why_not = StartOtherUserXvfb();
      if (!why_not.empty()) {
         GTEST_SKIP() << why_not;
      }
      SetMessageHook(IgnoreMessage);
      ASSERT_TRUE(SetupAllegro(true, true, true));
      x_errors.clear();
      previous_handler = XSetErrorHandler(RecordXError);
   }
   void TearDown() override {
      if (previous_handler) XSetErrorHandler(previous_handler);
      SetMessageHook(nullptr);
   }
};

TEST_F(WindowMemoryOtherUserXvfb, TheServerAttachesTheSegmentBeforeItBecomesPrivate) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 32, CRM_DIRECT)) << allegro_error;
   ASSERT_TRUE(_xwin.use_shm) << "the X server offers no shared memory";
   ASSERT_NE(_xwin.ximage, nullptr);
   const int window_segment = _xwin.shminfo.shmid;
   {
      SCOPED_TRACE("the window's segment");
      clear_to_color(screen, makecol(255, 0, 0));
      SyncWithTheServer();
      struct shmid_ds state;
      ASSERT_EQ(shmctl(window_segment, IPC_STAT, &state), 0) << "segment " << window_segment;
      EXPECT_EQ(state.shm_perm.mode & 0777, 0600u) << std::oct << state.shm_perm.mode;
      EXPECT_EQ(state.shm_nattch, 2u) << "the server has not attached the segment";
      EXPECT_TRUE(x_errors.empty()) << ::testing::PrintToString(x_errors);
   }
   {
      SCOPED_TRACE("a segment whose attach is still queued");
      QueuedSegment queued;
      ASSERT_TRUE(queued.Queued());
      // Only the id is the other segment's: the window goes on showing its
      // own through the segment the server knows it by.
      _xwin.shminfo.shmid = queued.Id();
      MakeWindowMemoryPrivate();
      _xwin.shminfo.shmid = window_segment;
      SyncWithTheServer();
      struct shmid_ds state;
      ASSERT_EQ(shmctl(queued.Id(), IPC_STAT, &state), 0) << "segment " << queued.Id();
      EXPECT_EQ(state.shm_perm.mode & 0777, 0600u) << std::oct << state.shm_perm.mode;
      EXPECT_TRUE(state.shm_perm.mode & SHM_DEST) << "not marked for removal";
      EXPECT_EQ(state.shm_nattch, 2u) << "the server has not attached the segment";
      EXPECT_TRUE(x_errors.empty()) << ::testing::PrintToString(x_errors);
   }
   // The window's segment is the one last made private again, as the next
   // frame expects.
   MakeWindowMemoryPrivate();
}

// Without an X11 window (a headless Allegro, text mode) there is no segment
// to mark and nothing may be touched.
TEST(WindowMemory, DoesNothingWithoutAnX11Window) {
   ExpectInFreshProcess([] {
      StartHeadlessAllegro();
      MakeWindowMemoryPrivate();
      MarkWindowMemoryForRemoval();
      SUCCEED();
   });
}

}  // namespace

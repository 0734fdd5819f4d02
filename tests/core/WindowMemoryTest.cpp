// The window's shared memory after each way the library sets a graphics
// mode: private to the user and marked for removal, so that no segment
// outlives the program, however it ends.
#include "core/WindowMemory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <functional>
#include <ostream>
#include <string>

#include <allegro.h>
#include <gtest/gtest.h>
#include <xalleg.h>

#include "core/AllegroSetup.h"
#include "core/GfxModeHandler.h"
#include "core/InputState.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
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

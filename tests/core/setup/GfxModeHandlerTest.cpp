#include "core/setup/GfxModeHandler.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "core/TickTimer.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/MemoryScreenDrivers.h"
#include "support/SharedXvfb.h"
#include "support/TempFolder.h"
#include "support/WindowPicture.h"

namespace {

std::vector<std::string> messages;

void CaptureMessage(const std::string& text) {
   messages.push_back(text);
}

TEST(GfxModeNames, ChangeModeFlagsString) {
   struct Case {
      int flags;
      const char* text;
   };
   const Case cases[] = {
      {0, "FULL_SUCCESS"},
      {1, "-NEW_MODE_FAILURE----"},
      {3, "-NEW_MODE_FAILURE-REVERT_MODE_FAILURE---"},
      {4, "---SWITCH_MODE_FAILURE--"},
      {5, "-NEW_MODE_FAILURE--SWITCH_MODE_FAILURE--"},
      {12, "---SWITCH_MODE_FAILURE-SWITCH_CALLBACK_FAILURE-"},
      {15, "-NEW_MODE_FAILURE-REVERT_MODE_FAILURE-SWITCH_MODE_FAILURE-SWITCH_CALLBACK_FAILURE-"},
      {16, "-----"},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(ChangeModeFlagsString(c.flags), c.text) << c.flags;
   }
}

TEST(GfxModeNames, ModeAndSwitchNames) {
   EXPECT_STREQ(ChangeResModeName(1), "CRM_DIRECT");
   EXPECT_STREQ(ChangeResModeName(2), "CRM_GFX_TEXT");
   EXPECT_STREQ(ChangeResModeName(3), "CRM_GFX_TEXT_ALLEGRO_MESSAGE");
   EXPECT_STREQ(ChangeResModeName(0), "");
   EXPECT_STREQ(ChangeResModeName(4), "");
   const char* switch_names[] = {"SWITCH_NONE", "SWITCH_PAUSE", "SWITCH_AMNESIA",
                                 "SWITCH_BACKGROUND", "SWITCH_BACKAMNESIA"};
   for (int i = 0; i < 5; ++i) {
      EXPECT_STREQ(DisplaySwitchModeName(i), switch_names[i]);
   }
   EXPECT_STREQ(DisplaySwitchModeName(5), "SWITCH_UNKNOWN");
   EXPECT_STREQ(DisplaySwitchModeName(-1), "SWITCH_UNKNOWN");
}

TEST(GfxModeNames, DriverNames) {
   StartHeadlessAllegro();
   EXPECT_STREQ(GfxDriverName(GFX_AUTODETECT), "GFX_AUTODETECT");
   EXPECT_STREQ(GfxDriverName(GFX_AUTODETECT_FULLSCREEN), "GFX_AUTODETECT_FULLSCREEN");
   EXPECT_STREQ(GfxDriverName(GFX_AUTODETECT_WINDOWED), "GFX_AUTODETECT_WINDOWED");
   EXPECT_STREQ(GfxDriverName(GFX_NONE), "GFX_NONE");
   EXPECT_STREQ(GfxDriverName(GFX_SAFE), "GFX_SAFE");
   EXPECT_STREQ(GfxDriverName(GFX_TEXT), "GFX_TEXT");
}

TEST(GfxModeNames, UnknownDriverIdsShareOneBuffer) {
   StartHeadlessAllegro();
   const char* first = GfxDriverName(AL_ID('D', 'X', 'A', 'C'));
   EXPECT_STREQ(first, "DXAC");
   const char* second = GfxDriverName(AL_ID('A', 'B', 'C', 'D'));
   EXPECT_EQ(first, second);
   EXPECT_STREQ(first, "ABCD");
   EXPECT_STREQ(DriverIdString(AL_ID('W', 'X', 'Y', 'Z')), "WXYZ");
}

TEST(GfxModeData, ValidityNeedsDriverSizeAndDepth) {
   StartHeadlessAllegro();
   EXPECT_TRUE(GfxModeData(GFX_AUTODETECT_WINDOWED, 800, 600, 32).IsValid());
   EXPECT_TRUE(GfxModeData(GFX_AUTODETECT, 640, 480, 8).IsValid());
   EXPECT_FALSE(GfxModeData(GFX_AUTODETECT_WINDOWED, 800, 600, 12).IsValid());
   EXPECT_FALSE(GfxModeData(GFX_AUTODETECT_WINDOWED, 0, 600, 32).IsValid());
   EXPECT_FALSE(GfxModeData(GFX_AUTODETECT_WINDOWED, 800, -1, 32).IsValid());
   EXPECT_FALSE(GfxModeData(AL_ID('A', 'B', 'C', 'D'), 800, 600, 32).IsValid());
   EXPECT_FALSE(GfxModeData().IsValid());
}

TEST(GfxModeData, PrintedForm) {
   std::ostringstream os;
   os << GfxModeData(GFX_AUTODETECT_WINDOWED, 800, 600, 32);
   EXPECT_EQ(os.str(), "Graphics Mode : GFX_AUTODETECT_WINDOWED at 800 X 600 in 32 bit color depth.");
}

// The switch callbacks act on the program's one handler and the ticker's
// pause: each test starts them afresh and puts back what it found.
class GfxModeHandlerSwitch : public ::testing::Test {
protected:
   void SetUp() override {
      saved_handler = gfx_mode_handler;
      saved_pause = ticker_paused.load();
      outs = 0;
      ins = 0;
   }
   void TearDown() override {
      gfx_mode_handler = saved_handler;
      ticker_paused.store(saved_pause);
   }

   static int outs;
   static int ins;

private:
   GfxModeHandler saved_handler;
   bool saved_pause = false;
};

int GfxModeHandlerSwitch::outs = 0;
int GfxModeHandlerSwitch::ins = 0;

TEST_F(GfxModeHandlerSwitch, SwitchCallbacksToggleThePauseAndCallTheApplication) {
   GfxModeHandler& handler = gfx_mode_handler;
   handler.SetSwitchMode(SW_PAUSE, [] { ++ins; }, [] { ++outs; });
   handler.pause_timer = true;
   ticker_paused.store(false);
   LogCapture log;
   SwitchOutCallback();
   EXPECT_TRUE(TickerPaused());
   EXPECT_EQ(outs, 1);
   SwitchInCallback();
   EXPECT_FALSE(TickerPaused());
   EXPECT_EQ(ins, 1);
   const std::vector<std::string> expect = {"GfxModeHandler : Program lost window focus.",
                                            "GfxModeHandler : Program regained window focus."};
   EXPECT_EQ(log.Lines(), expect);
   handler.pause_timer = false;
   SwitchOutCallback();
   EXPECT_FALSE(TickerPaused());
   handler.SetSwitchMode(SW_PAUSE, nullptr, nullptr);
   SwitchOutCallback();
   EXPECT_EQ(outs, 2);
}

TEST(GfxModeCapabilities, NoDriverGivesOnlyTheHeading) {
   StartHeadlessAllegro();
   std::ostringstream os;
   PrintGfxCapabilities(os);
   EXPECT_EQ(os.str(), "Graphics capabilities for the current driver (GFX_NONE)\n");
}

// Every mode setter of the library keeps gfx_mode_handler's record of the
// mode in step with the screen and counts each mode it sets, the text mode
// a failure leaves included. Played on screens held in memory, so that
// modes are set, refused and reverted without a display; the handler, the
// message hook and the screen are put back after each case.
class GfxModeRecord : public ::testing::Test {
protected:
   void SetUp() override {
      saved_handler = gfx_mode_handler;
      gfx_mode_handler = GfxModeHandler();
      messages.clear();
      saved_hook = GetMessageHook();
      SetMessageHook(CaptureMessage);
   }
   void TearDown() override {
      SetMessageHook(saved_hook);
      gfx_mode_handler = saved_handler;
   }

   // The screen Allegro holds, as the record would have it.
   static GfxModeData OnTheScreen(const GfxModeData& recorded) {
      if (!screen) {
         return GfxModeData();
      }
      return GfxModeData(recorded.driver, screen->w, screen->h, bitmap_color_depth(screen));
   }

   MemoryScreenDrivers drivers;
   LogCapture log;

private:
   GfxModeHandler saved_handler;
   MessageHook saved_hook = nullptr;
};

TEST_F(GfxModeRecord, NoteGfxModeSetRecordsTheModeAndCountsIt) {
   const GfxModeData modes[] = {GfxModeData(GFX_AUTODETECT_WINDOWED, 640, 480, 16), GfxModeData(),
                                GfxModeData(MemoryScreenDrivers::FULLSCREEN, 800, 600, 32)};
   for (const GfxModeData& mode : modes) {
      const unsigned int changes = GfxModeChanges();
      NoteGfxModeSet(mode);
      EXPECT_EQ(gfx_mode_handler.old_mode, mode);
      EXPECT_EQ(GfxModeChanges(), changes + 1);
   }
}

TEST_F(GfxModeRecord, EachSetterRecordsTheModeItLeavesOnTheScreenAndCountsEachModeItSets) {
   const int W = MemoryScreenDrivers::WINDOWED;
   const GfxModeData window(GFX_AUTODETECT_WINDOWED, 320, 200, 32);
   const GfxModeData other(W, 400, 300, 16);
   const GfxModeData unknown(AL_ID('A', 'B', 'C', 'D'), 640, 480, 32);
   const GfxModeData none;
   BITMAP* buffer = nullptr;
   struct Case {
      const char* what;
      GfxModeData first;  // set with change_res before, unless none
      bool refused;       // every mode refused from then on
      std::function<bool()> set;
      bool result;
      GfxModeData recorded;
      unsigned int counted;
   };
   auto change_res_to = [](const GfxModeData& m, int crm_mode) {
      return [m, crm_mode] { return change_res(m.driver, m.w, m.h, m.depth, crm_mode); };
   };
   auto change_mode_to = [](const GfxModeData& m) {
      return [m] { return (gfx_mode_handler.ChangeMode(m, CRM_DIRECT) & NEW_MODE_FAILURE) == 0; };
   };
   const std::vector<Case> cases = {
      {"change_res", none, false, change_res_to(window, CRM_DIRECT), true, window, 1},
      {"change_res over another mode", other, false, change_res_to(window, CRM_DIRECT), true, window, 1},
      {"change_res of a driver by name", window, false, change_res_to(other, CRM_DIRECT), true, other, 1},
      {"change_res at 8 bits", window, false, change_res_to(GfxModeData(W, 64, 48, 8), CRM_DIRECT), true,
       GfxModeData(W, 64, 48, 8), 1},
      {"change_res through the text mode", other, false, change_res_to(window, CRM_GFX_TEXT), true, window, 2},
      {"change_res through the text mode and a message", other, false,
       change_res_to(window, CRM_GFX_TEXT_ALLEGRO_MESSAGE), true, window, 2},
      {"change_res of an unknown driver", window, false, change_res_to(unknown, CRM_DIRECT), false, none, 1},
      {"change_res of an unknown driver through the text mode", window, false,
       change_res_to(unknown, CRM_GFX_TEXT), false, none, 2},
      {"change_res of a mode the display refuses", window, true, change_res_to(other, CRM_DIRECT), false, none, 1},
      {"change_res of a size refused before Allegro is asked", window, false,
       change_res_to(GfxModeData(W, MAX_WINDOW_SIDE + 1, 100, 32), CRM_DIRECT), false, none, 1},
      {"ChangeMode", none, false, change_mode_to(window), true, window, 1},
      {"ChangeMode over another mode", other, false, change_mode_to(window), true, window, 1},
      {"ChangeMode to the mode on the screen", window, false, change_mode_to(window), true, window, 0},
      {"ChangeMode going back after a failure", window, false, change_mode_to(unknown), false, window, 2},
      {"ChangeMode failing with nothing to go back to", none, false, change_mode_to(unknown), false, none, 1},
      {"ChangeMode failing to go back", window, true, change_mode_to(other), false, none, 2},
      {"SetGraphicsToDesktop", window, false, [&buffer] { return SetGraphicsToDesktop(&buffer); }, true,
       GfxModeData(GFX_AUTODETECT_FULLSCREEN, 800, 600, 32), 1},
      {"SetGraphicsToDesktop without a buffer to fill", window, false, [] { return SetGraphicsToDesktop(nullptr); },
       false, GfxModeData(GFX_AUTODETECT_FULLSCREEN, 800, 600, 32), 1},
      {"SetGraphicsToDesktop refused", window, true, [&buffer] { return SetGraphicsToDesktop(&buffer); }, false,
       none, 1},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.first != none) {
         ASSERT_TRUE(change_res(c.first.driver, c.first.w, c.first.h, c.first.depth, CRM_DIRECT));
      }
      ASSERT_EQ(gfx_mode_handler.old_mode, c.first);
      drivers.RefuseModes(c.refused);
      const unsigned int changes = GfxModeChanges();
      EXPECT_EQ(c.set(), c.result);
      EXPECT_EQ(gfx_mode_handler.old_mode, c.recorded);
      EXPECT_EQ(OnTheScreen(gfx_mode_handler.old_mode), gfx_mode_handler.old_mode);
      EXPECT_EQ(GfxModeChanges(), changes + c.counted);
      drivers.RefuseModes(false);
      if (buffer) {
         destroy_bitmap(buffer);
         buffer = nullptr;
      }
      set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
      gfx_mode_handler.old_mode = GfxModeData();
   }
}

// A program that set another mode with set_gfx_mode itself and told nobody
// leaves the record behind the screen: ChangeMode asks the screen, and sets
// the mode the record already names.
TEST_F(GfxModeRecord, ChangeModeSetsTheRecordedModeAgainWhenTheScreenShowsAnother) {
   const GfxModeData window(GFX_AUTODETECT_WINDOWED, 320, 200, 32);
   ASSERT_EQ(gfx_mode_handler.ChangeMode(window, CRM_DIRECT) & NEW_MODE_FAILURE, 0);
   set_color_depth(16);
   ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 400, 300, 0, 0), 0) << allegro_error;
   EXPECT_EQ(gfx_mode_handler.old_mode, window);
   const unsigned int changes = GfxModeChanges();
   EXPECT_EQ(gfx_mode_handler.ChangeMode(window, CRM_DIRECT) & NEW_MODE_FAILURE, 0);
   EXPECT_EQ(gfx_mode_handler.old_mode, window);
   EXPECT_EQ(OnTheScreen(window), window);
   EXPECT_EQ(GfxModeChanges(), changes + 1);
}

class GfxModeXvfb : public ::testing::Test {
protected:
   void SetUp() override {
      if (HandedToOwnProcess()) {
         return;
      }
      ASSERT_TRUE(StartSharedXvfb());
      messages.clear();
      SetMessageHook(CaptureMessage);
      ASSERT_TRUE(SetupAllegro(true, true, true));
   }
   void TearDown() override { SetMessageHook(nullptr); }
};

TEST_F(GfxModeXvfb, StartModeIsSetDirectlyAndLogged) {
   LogCapture log;
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 800, 600, DesktopColorDepth(), CRM_DIRECT));
   const std::vector<std::string> expect = {
      "",
      "Starting change_res(2 (GFX_AUTODETECT_WINDOWED) , 800 , 600 , 32 , mode = CRM_DIRECT)",
      "    Success changing to new resolution",
   };
   EXPECT_EQ(log.Lines(), expect);
   ASSERT_NE(screen, nullptr);
   EXPECT_EQ(SCREEN_W, 800);
   EXPECT_EQ(SCREEN_H, 600);
   EXPECT_EQ(bitmap_color_depth(screen), 32);
   EXPECT_STREQ(GfxDriverName(gfx_driver->id), "X11 window");
   EXPECT_TRUE(messages.empty());
}

TEST_F(GfxModeXvfb, UnknownModeNameStillPassesThroughTextMode) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 640, 480, 32, CRM_DIRECT));
   LogCapture log;
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 320, 240, 32, 0));
   EXPECT_TRUE(log.HasLine(
      "Starting change_res(2 (GFX_AUTODETECT_WINDOWED) , 320 , 240 , 32 , mode = )"));
   EXPECT_EQ(SCREEN_W, 320);
}

TEST_F(GfxModeXvfb, MessageModeShowsTheChangeFirst) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 640, 480, 32, CRM_GFX_TEXT_ALLEGRO_MESSAGE));
   ASSERT_EQ(messages.size(), 1u);
   EXPECT_EQ(messages[0], "  Changing to 640 X 480 X 32 in GFX_AUTODETECT_WINDOWED mode");
}

TEST_F(GfxModeXvfb, FailedChangeLogsDropsToTextModeAndShowsTheError) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 640, 480, 32, CRM_DIRECT));
   LogCapture log;
   EXPECT_FALSE(change_res(AL_ID('A', 'B', 'C', 'D'), 640, 480, 32, CRM_DIRECT));
   std::vector<std::string> lines = log.Lines();
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[1], "Starting change_res(1094861636 (ABCD) , 640 , 480 , 32 , mode = CRM_DIRECT)");
   EXPECT_EQ(lines[2], "    Failed to set 640 X 480 X 32 using ABCD graphics mode");
   EXPECT_EQ(lines[3].rfind("      Allegro reports this error : ", 0), 0u);
   EXPECT_EQ(screen, nullptr);
   ASSERT_EQ(messages.size(), 1u);
   EXPECT_EQ(lines[3], "      Allegro reports this error : " + messages[0]);
}

TEST_F(GfxModeXvfb, WindowSizesX11CannotTakeAreRefusedBeforeAllegroIsAsked) {
   struct Case {
      int w, h;
   };
   const Case cases[] = {{70000, 600}, {800, 65536}, {0, 0}, {-5, -5}, {32768, 100}};
   for (const Case& c : cases) {
      messages.clear();
      ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 32, CRM_DIRECT));
      LogCapture log;
      EXPECT_FALSE(change_res(GFX_AUTODETECT_WINDOWED, c.w, c.h, 32, CRM_DIRECT)) << c.w << "x" << c.h;
      std::ostringstream failed;
      failed << "    Failed to set " << c.w << " X " << c.h << " X 32 using GFX_AUTODETECT_WINDOWED graphics mode";
      EXPECT_TRUE(log.HasLine(failed.str())) << log.Text();
      EXPECT_EQ(screen, nullptr);
      EXPECT_EQ(messages.size(), 1u);
   }
   // The largest side accepted still works.
   EXPECT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 32767, 16, 32, CRM_DIRECT));
}

TEST_F(GfxModeXvfb, HandlerFallsBackToTheLastGoodMode) {
   GfxModeHandler& handler = gfx_mode_handler;
   const GfxModeData good(GFX_AUTODETECT_WINDOWED, 640, 480, 32);
   const GfxModeData bad(AL_ID('A', 'B', 'C', 'D'), 800, 600, 32);

   // Nothing set yet: a failure cannot revert.
   LogCapture log;
   EXPECT_EQ(handler.ChangeMode(bad, CRM_DIRECT), 3);
   EXPECT_EQ(log.Lines().back(), "Change Mode Flags : -NEW_MODE_FAILURE-REVERT_MODE_FAILURE---");
   EXPECT_TRUE(log.HasLine("GfxModeHandler : Old mode is invalid, cannot revert."));
   EXPECT_EQ(handler.old_mode, GfxModeData());

   log.Clear();
   int flags = handler.ChangeMode(good, CRM_DIRECT);
   // The X11 window refuses SWITCH_PAUSE and SWITCH_AMNESIA.
   EXPECT_EQ(flags, SWITCH_MODE_FAILURE) << log.Text();
   EXPECT_EQ(log.Lines().front(), "Gfx_mode_handler attempting new mode...");
   EXPECT_TRUE(log.HasLine("GfxModeHandler : Failed to set the SW_PAUSE display switch mode."));
   EXPECT_TRUE(log.HasLine("GfxModeHandler : Successfully set the display callback in."));
   EXPECT_TRUE(log.HasLine("GfxModeHandler : Successfully set the display callback out."));
   EXPECT_EQ(handler.old_mode, good);
   EXPECT_EQ(SCREEN_W, 640);

   log.Clear();
   EXPECT_EQ(handler.ChangeMode(good, CRM_DIRECT), 0);
   EXPECT_EQ(log.Text(), "");

   log.Clear();
   flags = handler.ChangeMode(bad, CRM_DIRECT);
   EXPECT_EQ(flags, NEW_MODE_FAILURE | SWITCH_MODE_FAILURE);
   EXPECT_TRUE(log.HasLine("GfxModeHandler : Old mode valid, attempting to revert to old mode..."));
   EXPECT_TRUE(log.HasLine("GfxModeHandler : Successfully reverted to previous mode."));
   EXPECT_EQ(handler.old_mode, good);
   ASSERT_NE(screen, nullptr);
   EXPECT_EQ(SCREEN_W, 640);
}

// Whichever mode setter ran last, the handler's record is the mode on the
// screen and the change is counted: ChangeMode then sets the mode it is
// asked for, or says it did not, instead of taking a stale record for the
// screen.
TEST_F(GfxModeXvfb, ChangeModeSetsItsModeWhateverSetTheOneBefore) {
   GfxModeHandler& handler = gfx_mode_handler;
   const GfxModeData window(GFX_AUTODETECT_WINDOWED, 640, 480, 32);
   struct Case {
      const char* what;
      // Sets another mode; false when it could not.
      std::function<bool()> set_another;
      GfxModeData recorded;
      unsigned int counted;
   };
   BITMAP* buffer = nullptr;
   const std::vector<Case> cases = {
      {"the desktop mode", [&buffer] { return SetGraphicsToDesktop(&buffer); },
       GfxModeData(GFX_AUTODETECT_FULLSCREEN, 1024, 768, 32), 1},
      {"change_res", [] { return change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 32, CRM_DIRECT); },
       GfxModeData(GFX_AUTODETECT_WINDOWED, 320, 200, 32), 1},
      {"change_res through the text mode",
       [] { return change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 16, CRM_GFX_TEXT); },
       GfxModeData(GFX_AUTODETECT_WINDOWED, 320, 200, 16), 2},
      {"a failed change_res", [] { return !change_res(AL_ID('A', 'B', 'C', 'D'), 640, 480, 32, CRM_DIRECT); },
       GfxModeData(), 1},
      // Neither recorded nor counted by the library: only the screen tells.
      {"the program's own set_gfx_mode",
       [] {
          set_color_depth(32);
          return set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) == 0;
       },
       window, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(handler.ChangeMode(window, CRM_DIRECT) & NEW_MODE_FAILURE, 0);
      ASSERT_EQ(SCREEN_W, 640);
      const unsigned int changes = GfxModeChanges();
      ASSERT_TRUE(c.set_another());
      EXPECT_EQ(handler.old_mode, c.recorded);
      EXPECT_EQ(GfxModeChanges(), changes + c.counted);
      const int flags = handler.ChangeMode(window, CRM_DIRECT);
      EXPECT_EQ(flags & NEW_MODE_FAILURE, 0) << ChangeModeFlagsString(flags);
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(SCREEN_W, 640);
      EXPECT_EQ(SCREEN_H, 480);
      EXPECT_EQ(bitmap_color_depth(screen), 32);
      EXPECT_TRUE(gfx_driver->windowed);
      EXPECT_EQ(handler.old_mode, window);
      if (buffer) {
         destroy_bitmap(buffer);
         buffer = nullptr;
      }
   }
}

TEST_F(GfxModeXvfb, BackgroundSwitchModeAndRepeatedChangesKeepCallbacksInstallable) {
   GfxModeHandler& handler = gfx_mode_handler;
   handler.SetSwitchMode(SW_BACKGROUND, nullptr, nullptr);
   EXPECT_EQ(handler.ChangeMode(GfxModeData(GFX_AUTODETECT_WINDOWED, 320, 240, 32), CRM_DIRECT), 0);
   EXPECT_EQ(handler.current_switch_mode, SWITCH_BACKGROUND);
   EXPECT_FALSE(handler.pause_timer);
   EXPECT_FALSE(handler.contents_lost);
   handler.SetSwitchMode(SW_PAUSE, nullptr, nullptr);
   for (int i = 0; i < 12; ++i) {
      GfxModeData mode(GFX_AUTODETECT_WINDOWED, 300 + 10 * i, 200, 32);
      int flags = handler.ChangeMode(mode, CRM_DIRECT);
      EXPECT_EQ(flags & SWITCH_CALLBACK_FAILURE, 0) << "change " << i;
   }
}

// Draws with draw until the window, read back, shows something other than
// black at (x, y): the X11 driver brings a drawing to the window on its own
// thread. False when it never does.
bool DrawUntilShown(const std::function<void()>& draw, int x, int y, PngPicture& picture) {
   TempFolder folder;
   for (int i = 0; i < 100; ++i) {
      draw();
      if (WaitForWindowPicture("core_tests", folder.File("window.png"),
                               [x, y](const PngPicture& p) { return p.At(x, y) != Rgb(0, 0, 0); }, 0.1, picture)) {
         return true;
      }
   }
   return false;
}

// In a 64 x 48 window at 8 bits: sets the default palette, fills the screen
// with its orange-red and expects the window to show it as it is, not with
// red and blue swapped.
void ExpectThePalettesColoursInTheWindow() {
   set_palette(default_palette);
   // Orange-red, (63, 16, 0) in the palette's 6-bit channels.
   const int index = makecol(255, 64, 0);
   ASSERT_GT(default_palette[index].r, default_palette[index].b);
   PngPicture picture;
   ASSERT_TRUE(DrawUntilShown([&] { clear_to_color(screen, index); }, 32, 24, picture));
   const Rgb seen = picture.At(32, 24);
   EXPECT_GT(seen.r, 200) << seen;
   EXPECT_LT(seen.b, 50) << seen;
}

// After a 32-bit window, an 8-bit one shows its palette's colours as they
// are.
TEST_F(GfxModeXvfb, AnEightBitModeAfterADeeperOneShowsThePalettesColours) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 32, CRM_DIRECT));
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 8, CRM_DIRECT));
   ExpectThePalettesColoursInTheWindow();
}

// The 8-bit window's palette table is packed without changing the 32-bit
// shifts: pictures made in a deeper mode are read with the shifts they were
// made with when the program converts them at 8 bits, and red stays red
// there, in the window and after going back. Setting the start shifts for
// the table made every such picture's red blue.
TEST_F(GfxModeXvfb, PicturesOfADeeperModeKeepTheirColoursThroughAnEightBitMode) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 32, CRM_DIRECT));
   const int r_shift_32 = _rgb_r_shift_32;
   const int b_shift_32 = _rgb_b_shift_32;
   BITMAP* red = create_bitmap_ex(32, 4, 4);
   ASSERT_NE(red, nullptr);
   clear_to_color(red, makecol32(255, 0, 0));
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 8, CRM_DIRECT));
   EXPECT_EQ(_rgb_r_shift_32, r_shift_32);
   EXPECT_EQ(_rgb_b_shift_32, b_shift_32);
   // The program's own palette, set after the mode, is packed the same way.
   set_palette(default_palette);
   BITMAP* at8 = create_bitmap_ex(8, 4, 4);
   ASSERT_NE(at8, nullptr);
   blit(red, at8, 0, 0, 0, 0, 4, 4);
   const int index = getpixel(at8, 0, 0);
   EXPECT_GT(default_palette[index].r, 50) << index;
   EXPECT_LT(default_palette[index].b, 10) << index;
   PngPicture picture;
   ASSERT_TRUE(DrawUntilShown([&] { blit(at8, screen, 0, 0, 30, 20, 4, 4); }, 31, 21, picture));
   const Rgb seen = picture.At(31, 21);
   EXPECT_GT(seen.r, 200) << seen;
   EXPECT_LT(seen.b, 50) << seen;
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 32, CRM_DIRECT));
   EXPECT_EQ(getr32(getpixel(red, 0, 0)), 255);
   EXPECT_EQ(getb32(getpixel(red, 0, 0)), 0);
   destroy_bitmap(at8);
   destroy_bitmap(red);
}

// Once the library has set a mode, an 8-bit mode that the program then sets
// with set_gfx_mode itself shows its palette's colours too.
TEST_F(GfxModeXvfb, AnEightBitModeSetByTheProgramAfterTheLibrarysShowsThePalettesColours) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 32, CRM_DIRECT));
   set_color_depth(8);
   ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 64, 48, 0, 0), 0) << allegro_error;
   ExpectThePalettesColoursInTheWindow();
}

// A deeper window that the program set with set_gfx_mode itself leaves the
// 32-bit shifts of X11 behind, and the library's first 8-bit mode packs its
// palette table with them before it can step in. The window shows the
// palette's colours at once, before the program sets any palette of its own.
TEST_F(GfxModeXvfb, TheLibrarysEightBitModeAfterTheProgramsOwnDeeperOneShowsThePalettesColoursAtOnce) {
   set_color_depth(32);
   ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 64, 48, 0, 0), 0) << allegro_error;
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 8, CRM_DIRECT));
   // The palette the mode left in place, orange-red in it: red well above
   // blue.
   PALETTE palette;
   get_palette(palette);
   const int index = bestfit_color(palette, 63, 16, 0);
   ASSERT_GT(palette[index].r, palette[index].b + 40) << index;
   PngPicture picture;
   ASSERT_TRUE(DrawUntilShown([&] { clear_to_color(screen, index); }, 32, 24, picture));
   const Rgb seen = picture.At(32, 24);
   EXPECT_GT(seen.r, 200) << seen;
   EXPECT_LT(seen.b, 50) << seen;
}

TEST_F(GfxModeXvfb, CapabilitiesListEveryFlag) {
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 32, CRM_DIRECT));
   std::ostringstream os;
   PrintGfxCapabilities(os);
   std::istringstream in(os.str());
   std::vector<std::string> lines;
   std::string line;
   while (std::getline(in, line)) {
      lines.push_back(line);
   }
   ASSERT_EQ(lines.size(), 28u);
   EXPECT_EQ(lines[0], "Graphics capabilities for the current driver (X11 window)");
   EXPECT_EQ(lines[1], "(N) GFX_CAN_SCROLL");
   EXPECT_EQ(lines[27], "(N) GFX_HW_SYS_STRETCH_BLIT_MASKED");
}


// After an 8-bit window, a deeper one packs and shows colours with its own
// depth's shifts: red stays red and blue stays blue. The 8-bit change sets
// the 32-bit shifts for its palette table; they must not outlive it.
class GfxModeXvfbAfterEightBits : public GfxModeXvfb, public ::testing::WithParamInterface<int> {};

TEST_P(GfxModeXvfbAfterEightBits, ADeeperModeShowsRedAndBlueInTheirPlaces) {
   const int depth = GetParam();
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 32, CRM_DIRECT));
   const int r_shift_32 = _rgb_r_shift_32;
   const int b_shift_32 = _rgb_b_shift_32;
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, 8, CRM_DIRECT));
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 64, 48, depth, CRM_DIRECT));
   ASSERT_EQ(bitmap_color_depth(screen), depth);
   if (depth == 32) {
      EXPECT_EQ(_rgb_r_shift_32, r_shift_32);
      EXPECT_EQ(_rgb_b_shift_32, b_shift_32);
   }
   PngPicture picture;
   auto red_and_blue = [] {
      rectfill(screen, 0, 0, 31, 47, makecol(255, 0, 0));
      rectfill(screen, 32, 0, 63, 47, makecol(0, 0, 255));
   };
   ASSERT_TRUE(DrawUntilShown(red_and_blue, 16, 24, picture));
   const Rgb left = picture.At(16, 24);
   const Rgb right = picture.At(48, 24);
   EXPECT_GT(left.r, 200) << left;
   EXPECT_LT(left.b, 50) << left;
   EXPECT_GT(right.b, 200) << right;
   EXPECT_LT(right.r, 50) << right;
}

INSTANTIATE_TEST_SUITE_P(, GfxModeXvfbAfterEightBits, ::testing::Values(15, 16, 24, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                            return "Depth" + std::to_string(info.param);
                         });

}  // namespace

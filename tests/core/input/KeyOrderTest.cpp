// Keys and clicks made faster than the frames come (type-ahead while the
// program is busy, a program that sends keys, a remote desktop) take effect
// in the order they were made: each press is reported in a frame after the
// presses made before it, with the modifiers that were down when it was
// made, and no edge of any key is lost on the way.
#include <algorithm>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/input/InputLatch.h"
#include "core/input/InputState.h"
#include "support/SyntheticInput.h"

namespace {

class KeyOrderTest : public ::testing::Test {
protected:
   void SetUp() override {
      synthetic::ResetInput();
      // key_since_press starts at 0: a second of frames first, so that no
      // press here is a double click.
      synthetic::Step(1.0);
      ClearKeyQueues();
   }
   void TearDown() override { synthetic::ResetInput(); }
};

// The left mouse button among the key codes.
const int CLICK = 1000;

// A key or the button going down or up, as Allegro's thread tells of it:
// the level first, then the latch's callback.
struct Change {
   int code;
   bool down;
};

void Make(const Change& change) {
   if (change.code == CLICK) {
      synthetic::MouseButtonEvent(0, change.down);
   } else {
      synthetic::KeyEvent(change.code, change.down);
   }
}

bool IsModifier(int code) {
   return code >= KEY_LSHIFT && code <= KEY_ALTGR;
}

// The modifiers a press reads, as the widgets read them.
enum Held { NONE, SHIFT, CTRL, OTHER };

const char* HeldName(Held held) {
   switch (held) {
   case NONE: return "none";
   case SHIFT: return "Shift";
   case CTRL: return "Control";
   default: return "other";
   }
}

Held ReportedHeld() {
   if (key_states[KEY_NO_MOD] & HELD_FLAG) {
      return NONE;
   }
   if (key_states[KEY_ONLY_SHIFT] & HELD_FLAG) {
      return SHIFT;
   }
   if (key_states[KEY_ONLY_CTRL] & HELD_FLAG) {
      return CTRL;
   }
   return OTHER;
}

// One press of a key other than a modifier, or of the button, with the
// modifiers it was made under or read with, and the frame that reported it.
struct Press {
   int code;
   Held held;
   int frame = -1;
};

std::string CodeName(int code) {
   return code == CLICK ? "click" : KeyName(code);
}

// The presses the changes make, in order, with the modifiers down at each.
std::vector<Press> PressesMade(const std::vector<Change>& changes) {
   std::vector<Press> presses;
   bool shift = false;
   bool ctrl = false;
   for (const Change& c : changes) {
      if (c.code == KEY_LSHIFT) {
         shift = c.down;
      } else if (c.code == KEY_LCONTROL) {
         ctrl = c.down;
      } else if (c.down) {
         presses.push_back({c.code, shift ? (ctrl ? OTHER : SHIFT) : (ctrl ? CTRL : NONE)});
      }
   }
   return presses;
}

std::vector<Change> Taps(const std::vector<int>& codes) {
   std::vector<Change> changes;
   for (int code : codes) {
      changes.push_back({code, true});
      changes.push_back({code, false});
   }
   return changes;
}

std::vector<Change> Joined(std::vector<std::vector<Change>> parts) {
   std::vector<Change> changes;
   for (const std::vector<Change>& part : parts) {
      changes.insert(changes.end(), part.begin(), part.end());
   }
   return changes;
}

// What the frames reported of one burst of changes.
struct Reported {
   std::vector<Press> presses;
   int presses_of[KEY_MAX + 1] = {};
   int releases_of[KEY_MAX + 1] = {};
};

int Slot(int code) {
   return code == CLICK ? KEY_MAX : code;
}

// Makes the changes per_frame at a time before each update (all before the
// first one for 0), then steps until everything owed has been reported.
Reported Play(const std::vector<Change>& changes, int per_frame, const std::vector<int>& codes) {
   Reported reported;
   const std::size_t batch = per_frame > 0 ? static_cast<std::size_t>(per_frame) : changes.size();
   std::size_t next = 0;
   // Every frame reports at least the oldest edge owed.
   const int frames = static_cast<int>(changes.size()) + 4;
   for (int frame = 0; frame < frames; ++frame) {
      for (std::size_t n = 0; n < batch && next < changes.size(); ++n) {
         Make(changes[next++]);
      }
      synthetic::Step();
      for (int code : codes) {
         const bool press = code == CLICK ? (mouse_press_bits & 1) != 0 : (key_states[code] & PRESS_FLAG) != 0;
         const bool release = code == CLICK ? (mouse_release_bits & 1) != 0 : (key_states[code] & RELEASE_FLAG) != 0;
         reported.presses_of[Slot(code)] += press;
         reported.releases_of[Slot(code)] += release;
         if (press && !IsModifier(code)) {
            reported.presses.push_back({code, ReportedHeld(), frame});
         }
      }
   }
   return reported;
}

// Each press made, with the frame and modifiers of the press of its key
// reported in its place (the second press of Down made with the second
// reported); a press never reported has frame -1.
std::vector<Press> Matched(const std::vector<Press>& made, const std::vector<Press>& reported) {
   std::vector<Press> matched;
   int seen[KEY_MAX + 1] = {};
   for (const Press& m : made) {
      int nth = seen[Slot(m.code)]++;
      Press found{m.code, OTHER, -1};
      for (const Press& r : reported) {
         if (r.code == m.code && nth-- == 0) {
            found = r;
            break;
         }
      }
      matched.push_back(found);
   }
   return matched;
}

struct OrderCase {
   const char* name;
   std::vector<Change> changes;
};

TEST_F(KeyOrderTest, PressesComeInTheOrderMadeWithTheirModifiersHoweverManyFallIntoAFrame) {
   const int D = KEY_DOWN;
   const std::vector<OrderCase> cases = {
      {"six Downs, then Enter", Taps({D, D, D, D, D, D, KEY_ENTER})},
      {"Down, Up, Down, Home, then Enter", Taps({D, KEY_UP, D, KEY_HOME, KEY_ENTER})},
      {"Enter pressed before Down is let go", {{D, true}, {KEY_ENTER, true}, {D, false}, {KEY_ENTER, false}}},
      {"Down, then Enter pressed before the next Down is let go",
       Joined({Taps({D}), {{D, true}, {KEY_ENTER, true}, {D, false}, {KEY_ENTER, false}}})},
      {"two Downs, a click, then Enter", Taps({D, D, CLICK, KEY_ENTER})},
      {"a click, then three Downs", Taps({CLICK, D, D, D})},
      {"two clicks, then Enter", Taps({CLICK, CLICK, KEY_ENTER})},
      // The order `xdotool key shift+a` sends a chord in.
      {"Shift and A", {{KEY_LSHIFT, true}, {KEY_A, true}, {KEY_LSHIFT, false}, {KEY_A, false}}},
      {"two Downs, Shift and Down, then Enter",
       Joined({Taps({D, D}), {{KEY_LSHIFT, true}, {D, true}, {KEY_LSHIFT, false}, {D, false}}, Taps({KEY_ENTER})})},
      {"Shift held over two Downs, then a plain Down",
       Joined({{{KEY_LSHIFT, true}}, Taps({D, D}), {{KEY_LSHIFT, false}}, Taps({D})})},
      {"three Downs, Control and S, then Down",
       Joined({Taps({D, D, D}), {{KEY_LCONTROL, true}, {KEY_S, true}, {KEY_LCONTROL, false}, {KEY_S, false}},
               Taps({D})})},
      {"a click with Control down among Downs",
       Joined({Taps({D}), {{KEY_LCONTROL, true}, {CLICK, true}, {CLICK, false}, {KEY_LCONTROL, false}},
               Taps({D})})},
   };
   // Changes made between two frames: one (12 ms apart at 30 frames a
   // second), two and three (12 ms apart at 60), and the whole burst (1 ms
   // apart).
   const int spacings[] = {1, 2, 3, 0};
   for (const OrderCase& c : cases) {
      std::vector<int> codes;
      for (const Change& change : c.changes) {
         if (std::find(codes.begin(), codes.end(), change.code) == codes.end()) {
            codes.push_back(change.code);
         }
      }
      const std::vector<Press> made = PressesMade(c.changes);
      for (int per_frame : spacings) {
         SCOPED_TRACE(std::string(c.name) + ", " +
                      (per_frame > 0 ? std::to_string(per_frame) + " changes a frame" : "all in one frame"));
         SetUp();
         const Reported reported = Play(c.changes, per_frame, codes);
         const std::vector<Press> matched = Matched(made, reported.presses);
         for (std::size_t i = 0; i < made.size(); ++i) {
            const std::string what = "press " + std::to_string(i) + ", " + CodeName(made[i].code);
            ASSERT_GE(matched[i].frame, 0) << what << " never reported";
            EXPECT_EQ(HeldName(matched[i].held), std::string(HeldName(made[i].held))) << what;
            // A key comes in a frame after every key pressed before it, and
            // a click after the clicks; a key and a click may share one, but
            // neither comes before the other one made ahead of it.
            for (std::size_t j = 0; j < i; ++j) {
               const bool same_kind = (made[i].code == CLICK) == (made[j].code == CLICK);
               if (same_kind) {
                  EXPECT_GT(matched[i].frame, matched[j].frame) << what << " after press " << j;
               } else {
                  EXPECT_GE(matched[i].frame, matched[j].frame) << what << " after press " << j;
               }
            }
         }
         // A frame holds at most one edge of each key: two would cancel out
         // and the count fall short.
         for (int code : codes) {
            int presses = 0;
            for (const Change& change : c.changes) {
               presses += change.code == code && change.down;
            }
            EXPECT_EQ(reported.presses_of[Slot(code)], presses) << CodeName(code);
            EXPECT_EQ(reported.releases_of[Slot(code)], presses) << CodeName(code);
         }
         // The key queue, which a program reads one press after another,
         // holds them in the order made too.
         std::vector<int> queued;
         while (KeyPressCount() > 0) {
            queued.push_back(ReadKeyPress());
         }
         std::vector<int> keys_made;
         for (const Change& change : c.changes) {
            if (change.down && change.code != CLICK) {
               keys_made.push_back(change.code);
            }
         }
         EXPECT_EQ(queued, keys_made);
      }
   }
}

}  // namespace

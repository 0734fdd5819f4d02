/*
 * Tests a tick counter that an Allegro timer drives. Its period can be set in ticks of a 1193181
 * Hz clock, as a rate in Hz, or in milliseconds, and the rate, milliseconds a tick and seconds a
 * tick are derived from it. A callback adds one to a shared count unless the ticker is paused, and
 * the take calls read that count and zero it. The fixture sets the period back to 19886 with a
 * zero count and no pause before each test, and stops any ticker a test left running.
 */
#include "core/TickTimer.h"

#include <chrono>
#include <thread>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "support/FreshProcess.h"
#include "support/SharedXvfb.h"

namespace {

class TickTimerTest : public ::testing::Test {
protected:
   void SetUp() override {
      ticker_paused.store(false);
      ResetTickerCount();
      SetTickerTicks(19886);
   }
   void TearDown() override {
      // The ticker is stopped only when it is running, so tests that never start the real timer do
      // not call StopTicker.
      if (TickerRunning()) {
         StopTicker();
      }
      ticker_paused.store(false);
      ResetTickerCount();
   }
};

// A plain TEST without the fixture, so no SetUp has changed the values it checks.
TEST(TickTimerStart, StartsAtExactlySixtyPerSecond) {
   // What the timer holds before anything set it.
   if (HandedToOwnProcess()) {
      return;
   }
   // The starting values are an exact 60 Hz with 1000/60 ms a tick. The same 19886 ticks set
   // through SetTickerTicks give 1193181/19886, about 60.001 Hz, instead.
   EXPECT_EQ(GetTickerTicks(), 19886);
   EXPECT_DOUBLE_EQ(TickerRateHz(), 60.0);
   EXPECT_DOUBLE_EQ(SecondsPerTick(), 1.0 / 60.0);
   EXPECT_DOUBLE_EQ(ticker_ms_per_tick, 1000.0 / 60.0);
   EXPECT_FALSE(TickerRunning());
   EXPECT_FALSE(TickerPaused());
   EXPECT_EQ(GetTickerCount(), 0);
}

struct PeriodCase {
   const char* name;
   int (*setter)(int);
   int argument;
   int period;
   double ms_per_tick;
   double rate;
   double seconds_per_tick;
};

TEST_F(TickTimerTest, SettersDeriveRateAndTimes) {
   // Worked rows: rate 7 gives the period 1193181/7 = 170454 by integer division, and ms 10 gives
   // 10 × 1193 = 11930. In every row the milliseconds a tick are period/1193. The rate is the one
   // asked for when SetTickerRate sets it, and 1193181/period otherwise.
   const PeriodCase cases[] = {
      {"ticks 19886", SetTickerTicks, 19886, 19886, 19886 / 1193.0, 1193181.0 / 19886,
       19886 / 1193181.0},
      {"rate 60", SetTickerRate, 60, 19886, 19886 / 1193.0, 60.0, 1.0 / 60.0},
      {"rate 7", SetTickerRate, 7, 1193181 / 7, (1193181 / 7) / 1193.0, 7.0, 1.0 / 7.0},
      {"ms 10", SetTickerMs, 10, 11930, 10.0, 1193181.0 / 11930, 11930 / 1193181.0},
   };
   for (const PeriodCase& c : cases) {
      EXPECT_EQ(c.setter(c.argument), c.period) << c.name;
      EXPECT_EQ(GetTickerTicks(), c.period) << c.name;
      EXPECT_DOUBLE_EQ(ticker_ms_per_tick, c.ms_per_tick) << c.name;
      EXPECT_DOUBLE_EQ(TickerRateHz(), c.rate) << c.name;
      // A tolerance rather than an exact match, since 1/rate and period/1193181 can differ in
      // their last bits.
      EXPECT_NEAR(SecondsPerTick(), c.seconds_per_tick, 1e-15) << c.name;
   }
}

TEST_F(TickTimerTest, ArgumentsGivingNoPositivePeriodChangeNothing) {
   SetTickerRate(60);
   // 2000000 Hz gives a period of 1193181/2000000 = 0. 2000000 ms would be 2386000000 ticks, past
   // the largest int. Both are refused, as zero and negative arguments are.
   EXPECT_EQ(SetTickerRate(0), -1);
   EXPECT_EQ(SetTickerRate(-5), -1);
   EXPECT_EQ(SetTickerRate(2000000), -1);
   EXPECT_EQ(SetTickerTicks(0), -1);
   EXPECT_EQ(SetTickerTicks(-19886), -1);
   EXPECT_EQ(SetTickerMs(0), -1);
   EXPECT_EQ(SetTickerMs(2000000), -1);
   EXPECT_EQ(StartTickerTicks(0), -1);
   EXPECT_EQ(GetTickerTicks(), 19886);
   EXPECT_DOUBLE_EQ(TickerRateHz(), 60.0);
   EXPECT_FALSE(TickerRunning());
}

TEST_F(TickTimerTest, ChangingThePeriodOfAStoppedTickerDoesNotStartIt) {
   // The new period, 1193181/30 = 39772, is returned. A running ticker instead returns Allegro's
   // result, 0, as the real-timer test shows.
   EXPECT_EQ(SetTickerRate(30), 1193181 / 30);
   EXPECT_FALSE(TickerRunning());
}

TEST_F(TickTimerTest, TakeElapsedSecondsReadsAndZeroes) {
   EXPECT_DOUBLE_EQ(TakeElapsedSeconds(), 0.0);
   // The callbacks are made by hand, so the count holds exactly three with no timer running.
   TickerCallback();
   TickerCallback();
   TickerCallback();
   EXPECT_EQ(GetTickerCount(), 3);
   // Three ticks of 19886/1193181 s each, about 0.05 s, and the take zeroes the count.
   EXPECT_DOUBLE_EQ(TakeElapsedSeconds(), 3 * (19886 / 1193181.0));
   EXPECT_EQ(GetTickerCount(), 0);
   SetTickerCount(5);
   EXPECT_EQ(TakeTickerCount(), 5);
   EXPECT_EQ(GetTickerCount(), 0);
}

TEST_F(TickTimerTest, PausedTickerDoesNotCount) {
   // The toggle returns the new paused state: true on the first call, false on the second.
   EXPECT_TRUE(TogglePauseTicker());
   EXPECT_TRUE(TickerPaused());
   TickerCallback();
   EXPECT_EQ(GetTickerCount(), 0);
   EXPECT_FALSE(TogglePauseTicker());
   TickerCallback();
   EXPECT_EQ(GetTickerCount(), 1);
}

TEST_F(TickTimerTest, NoTickIsLostOrCountedTwiceBetweenTakes) {
   const int total = 200000;
   // The callback runs on its own thread while this one keeps taking. The takes plus what is left
   // add up to the total only if no take loses or repeats a tick that lands between its read and
   // its zero.
   std::thread timer([] {
      for (int i = 0; i < total; ++i) {
         TickerCallback();
      }
   });
   long taken = 0;
   while (taken < total) {
      taken += TakeTickerCount();
   }
   timer.join();
   EXPECT_EQ(taken + GetTickerCount(), total);
}

// Ticks counted over a real wait, against the ticks due in the time that
// actually passed (a loaded machine may sleep longer than asked, and the
// timer thread may deliver a few late ticks just after the reset).
struct Measured {
   int counted;
   double due;
};

// Example: at 60 Hz a 500 ms rest makes about 30 ticks due. The measured elapsed time, not the 500
// ms asked for, sets that figure.
Measured CountOver(int ms, double rate) {
   ResetTickerCount();
   auto start = std::chrono::steady_clock::now();
   rest(ms);
   int counted = GetTickerCount();
   std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
   return {counted, elapsed.count() * rate};
}

TEST_F(TickTimerTest, RealTimerCountsAtItsRate) {
   if (HandedToOwnProcess()) {
      return;
   }
   ASSERT_TRUE(StartSharedXvfb());
   ASSERT_TRUE(SetupAllegro(false, true, false));
   ASSERT_EQ(StartTickerTicks(19886), 0);
   EXPECT_TRUE(TickerRunning());
   Measured m = CountOver(500, TickerRateHz());
   // Loose bounds for a loaded machine: with 30 ticks due, between 13 and 41 must be counted.
   EXPECT_GE(m.counted, m.due * 0.5 - 2) << m.due;
   EXPECT_LE(m.counted, m.due * 1.2 + 5) << m.due;

   // A running ticker takes a new period at once and reports Allegro's result.
   EXPECT_EQ(SetTickerRate(200), 0);
   m = CountOver(500, 200.0);
   EXPECT_GE(m.counted, m.due * 0.5 - 2) << m.due;
   EXPECT_LE(m.counted, m.due * 1.2 + 5) << m.due;

   StopTicker();
   EXPECT_FALSE(TickerRunning());
   // The first wait lets late ticks land before the reset; after the reset, 200 ms must add none.
   rest(50);
   ResetTickerCount();
   rest(200);
   EXPECT_EQ(GetTickerCount(), 0);
}

}  // namespace

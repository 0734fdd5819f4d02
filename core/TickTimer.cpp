/*
 * Keeps the tick timer's state in globals shared by the main thread and Allegro's timer thread.
 * Each setter derives the period in timer units, milliseconds, rate and seconds a tick from one
 * argument and re-installs the callback if it is running. TickerCallback adds one to the count
 * each period unless paused, and the Take functions read the count and clear it together.
 */
#include "core/TickTimer.h"

#include <climits>

#include <allegro.h>

std::atomic<int> ticker_count(0);
std::atomic<bool> ticker_paused(false);
bool ticker_running = false;
bool ticker_initialised = false;
int ticker_ticks = 19886;
double ticker_ms_per_tick = 1000.0 / 60.0;
double ticker_seconds_per_tick = 1.0 / 60.0;
double ticker_rate_hz = 60.0;

namespace {

// Runs on the main thread after a period change: Allegro changes the speed
// of an installed callback when it is installed again.
int AfterPeriodChange() {
   if (ticker_running) {
      return install_int_ex(TickerCallback, ticker_ticks);
   }
   return ticker_ticks;
}

}  // namespace

void TickerCallback() {
   if (!ticker_paused.load()) {
      ticker_count.fetch_add(1);
   }
}

void InitTicker() {
   ticker_initialised = true;
}

int SetTickerTicks(int ticks) {
   if (ticks <= 0) {
      return -1;
   }
   ticker_ticks = ticks;
   // Milliseconds divide by the whole units a millisecond and the rate by the exact units a
   // second: 19886 gives about 16.67 ms and 60.0 Hz.
   ticker_ms_per_tick = static_cast<double>(ticks) / 1193.0;
   ticker_rate_hz = 1193181.0 / static_cast<double>(ticks);
   ticker_seconds_per_tick = 1.0 / ticker_rate_hz;
   return AfterPeriodChange();
}

int SetTickerRate(int per_second) {
   // A rate above one tick per timer unit would give a period of 0.
   if (per_second <= 0 || per_second > TIMER_UNITS_PER_SECOND) {
      return -1;
   }
   // Integer division drops the remainder: 60 gives 19886 units, while the rate keeps the exact 60
   // asked for.
   ticker_ticks = TIMER_UNITS_PER_SECOND / per_second;
   ticker_ms_per_tick = static_cast<double>(ticker_ticks) / 1193.0;
   ticker_rate_hz = static_cast<double>(per_second);
   ticker_seconds_per_tick = 1.0 / static_cast<double>(per_second);
   return AfterPeriodChange();
}

int SetTickerMs(int ms) {
   // Keeps ms * 1193 within an int.
   if (ms <= 0 || ms > INT_MAX / TIMER_UNITS_PER_MS) {
      return -1;
   }
   ticker_ticks = ms * TIMER_UNITS_PER_MS;
   ticker_ms_per_tick = static_cast<double>(ms);
   ticker_rate_hz = 1193181.0 / static_cast<double>(ticker_ticks);
   ticker_seconds_per_tick = 1.0 / ticker_rate_hz;
   return AfterPeriodChange();
}

int StartTicker() {
   if (!ticker_initialised) {
      InitTicker();
   }
   int result = install_int_ex(TickerCallback, ticker_ticks);
   // Only a 0 from Allegro counts as running, so after a failed install the setters do not
   // re-install.
   ticker_running = (result == 0);
   return result;
}

int StartTickerTicks(int ticks) {
   InitTicker();
   int set = SetTickerTicks(ticks);
   if (set < 0) {
      return set;
   }
   return StartTicker();
}

void StopTicker() {
   remove_int(TickerCallback);
   ticker_running = false;
}

bool TogglePauseTicker() {
   // XOR in one step: the display-switch callbacks toggle from Allegro's
   // window thread while the timer thread reads the flag.
   bool old = ticker_paused.load();
   // On failure compare_exchange_weak loads the current flag into old, so the loop retries until
   // it flips the value it read; !old is the state it wrote.
   while (!ticker_paused.compare_exchange_weak(old, !old)) {
   }
   return !old;
}

bool TickerPaused() { return ticker_paused.load(); }
bool TickerRunning() { return ticker_running; }
int GetTickerTicks() { return ticker_ticks; }
double SecondsPerTick() { return ticker_seconds_per_tick; }
double TickerRateHz() { return ticker_rate_hz; }
int GetTickerCount() { return ticker_count.load(); }
void SetTickerCount(int count) { ticker_count.store(count); }
void ResetTickerCount() { ticker_count.store(0); }
int TakeTickerCount() { return ticker_count.exchange(0); }

double TakeElapsedSeconds() {
   // One exchange hands over the count and clears it, so no tick falls between a read and a reset.
   unsigned ticks = static_cast<unsigned>(ticker_count.exchange(0));
   return static_cast<double>(ticks) * ticker_seconds_per_tick;
}

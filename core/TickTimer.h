#ifndef CORE_TICKTIMER_H
#define CORE_TICKTIMER_H

#include <atomic>

// The program-wide tick timer. Its callback runs on Allegro's timer thread
// and only increments the atomic count; the main thread takes the count as
// elapsed seconds once per frame. The period is in Allegro's timer units of
// 1/1193181 s (19886 gives 60 ticks per second).

enum { TIMER_UNITS_PER_SECOND = 1193181, TIMER_UNITS_PER_MS = 1193 };

extern std::atomic<int> ticker_count;
extern std::atomic<bool> ticker_paused;
extern bool ticker_running;
extern bool ticker_initialised;
extern int ticker_ticks;
extern double ticker_ms_per_tick;
extern double ticker_seconds_per_tick;
extern double ticker_rate_hz;

void TickerCallback();
void InitTicker();

// Each setter returns the new period, or Allegro's result (0 for success)
// when the running callback had to be re-installed. An argument that gives
// no positive period (0, negative, too large) changes nothing and returns -1.
int SetTickerTicks(int ticks);
int SetTickerRate(int per_second);
int SetTickerMs(int ms);

int StartTicker();               // Allegro's result, 0 for success
int StartTickerTicks(int ticks);
void StopTicker();

bool TogglePauseTicker();        // the new paused state
bool TickerPaused();
bool TickerRunning();

int GetTickerTicks();
double SecondsPerTick();
double TickerRateHz();

int GetTickerCount();
void SetTickerCount(int count);
void ResetTickerCount();
int TakeTickerCount();
double TakeElapsedSeconds();

#endif

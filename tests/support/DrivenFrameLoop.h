#ifndef TESTS_SUPPORT_DRIVENFRAMELOOP_H
#define TESTS_SUPPORT_DRIVENFRAMELOOP_H

#include <atomic>
#include <functional>

#include "widgets/WidgetHandler.h"

// The program's frame loop over gui on the real screen, for a test that
// drives the window from another thread; the ticker must run. Input that
// came before counts for nothing (ResetInputState, as the program does at
// start). Each frame shows what changed (the screen keeps the picture until
// something in it changes), counts itself in frames, sleeps until the timer
// thread has counted a tick, and updates the input state and gui, which
// then checks the input; every message gui sends goes to on_message, and
// after_frame, when given, runs last. looping holds while the loop runs,
// which ends when finished() holds or a close is requested.
void RunDrivenFrameLoop(WidgetHandler& gui, std::atomic<int>& frames, std::atomic<bool>& looping,
                        const std::function<bool()>& finished,
                        const std::function<void(const WidgetMsg&)>& on_message,
                        const std::function<void()>& after_frame = nullptr);

#endif

#ifndef TESTS_SUPPORT_FRESHPROCESS_H
#define TESTS_SUPPORT_FRESHPROCESS_H

#include <functional>

// Runs body in a fresh copy of the test program that runs only the current
// test, so that nothing other tests of the program started is up there;
// Allegro above all stays installed once a test starts it. The test fails
// when an assertion in body fails (its message is printed by the copy) or
// the copy dies. When body skips the test (GTEST_SKIP), the test is skipped
// here too, with the same reason.
void ExpectInFreshProcess(const std::function<void()>& body);

// Runs body in a child forked from this process, inside ExpectInFreshProcess
// (where no other thread runs), and waits for it. Its failures are printed
// and fail the test here; it must not skip. For the part of a test that
// changes what the rest must not see, its user above all: the files it
// leaves are then removed with this process's rights.
void ExpectInForkedChild(const std::function<void()>& body);

// For tests that start Allegro's real drivers (an X11 window, the timer, the
// keyboard and mouse threads): Allegro keeps what they set up for the rest of
// the process, and the program's own start-up runs only once, so such a test
// must be the only one its process runs. Call it first in the test's SetUp
// (or body) as
//    if (HandedToOwnProcess()) return;
// When this process runs only the current test (as CTest runs them) it
// returns false and the test goes on here. When it runs others too (the
// whole program run by hand), the test runs in a copy of the program that
// runs only it, and here it ends at once: skipped when the copy passed,
// failed when the copy failed (the copy's output stands above). Either way
// a body whose SetUp returned here is not run.
bool HandedToOwnProcess();

#endif

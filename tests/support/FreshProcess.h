#ifndef TESTS_SUPPORT_FRESHPROCESS_H
#define TESTS_SUPPORT_FRESHPROCESS_H

#include <functional>

// Runs body in a fresh copy of the test program that runs only the current
// test, so that nothing other tests of the program started is up there;
// Allegro above all stays installed once a test starts it. The test fails
// when an assertion in body fails (its message is printed by the copy) or
// the copy dies.
void ExpectInFreshProcess(const std::function<void()>& body);

#endif

#ifndef TESTS_SUPPORT_OTHERUSERXVFB_H
#define TESTS_SUPPORT_OTHERUSERXVFB_H

#include <string>

// One private Xvfb (1024x768x24) per test process, as SharedXvfb's, but run
// as another user than the test's: the user "nobody", as an X server of
// another user than its clients is run. It is started on first use, sets
// DISPLAY in this process, and is stopped at exit after Allegro has shut down
// (it is built before Allegro registers its own exit handler). Only root can
// start a program as another user.
// Returns an empty string when the server runs; otherwise why it does not
// (not root, no such user, the server did not come up), which a test skips
// with.
std::string StartOtherUserXvfb();

#endif

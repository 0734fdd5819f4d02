#ifndef TESTS_SUPPORT_SHAREDXVFB_H
#define TESTS_SUPPORT_SHAREDXVFB_H

// One private Xvfb (1024x768x24) per test process, started on first use and
// stopped at exit after Allegro has shut down (it is built before Allegro
// registers its own exit handler). Returns false when it did not come up.
bool StartSharedXvfb();

#endif

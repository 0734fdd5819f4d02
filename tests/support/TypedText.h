#ifndef TESTS_SUPPORT_TYPEDTEXT_H
#define TESTS_SUPPORT_TYPEDTEXT_H

#include <string>

// Keys for the window under the pointer on $DISPLAY, sent with xdotool run
// directly, never through a shell.

// Types text into the window under the pointer on $DISPLAY, one key tap per
// character, delay_ms apart ("xdotool type"). The text is passed to xdotool
// as one argument, never through a shell, so any character is typed as it
// is. False when xdotool could not be run or failed.
bool TypeText(const std::string& text, int delay_ms = 12);

// Taps key (an X key name such as "BackSpace") times times, delay_ms apart,
// in one run of xdotool: many taps cost one process, not one each.
bool TapKey(const std::string& key, int times, int delay_ms = 1);

#endif

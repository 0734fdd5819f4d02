#ifndef APP_CONSOLEINPUT_H
#define APP_CONSOLEINPUT_H

#include <cstddef>
#include <istream>
#include <string>

#include "app/ConsoleState.h"

// The longest name an assignment or the plot command accepts. Longer names
// are refused rather than cut short, so a name is never silently changed
// into another one.
constexpr std::size_t kMaxNameLength = 1023;

// Reads one line of any length from in, without its newline and without one
// '\r' before it (a script written on Windows). A last line without a
// newline still counts. False at the end of input or on a read error.
bool ReadConsoleLine(std::istream& in, std::string& line);

// The length of the name that starts at text[start]: an underscore or an
// ASCII letter, then any run of underscores, ASCII letters and digits.
// 0 when text[start] cannot begin a name (or start is past the end).
std::size_t ScanName(const std::string& text, std::size_t start);

// Reads the name that starts at text[start] into name (the console's name
// buffer). When no name starts there, prints missing; when the name is longer
// than kMaxNameLength, prints too_long. False in both cases, name untouched.
bool ReadNameOrReport(const std::string& text, std::size_t start, const ConsoleState& state,
                      const char* missing, const char* too_long, std::string* name);

// Reads "width,height" as two C integers (decimal, octal after a leading 0,
// hexadecimal after 0x; blanks and a sign before each), the ',' right after
// the first. Anything after the height is ignored. False when either number
// is missing or does not fit an int.
bool ParseResolution(const std::string& text, int* width, int* height);

// Reads four numbers: the first at the start of text, each further one after
// the blanks and then the unbroken run of ',' that follow its predecessor.
// Anything after the fourth is ignored. False when one of them is missing or
// is not a finite number (infinities and NaN would break every range check
// that relies on ordering).
bool ParseRange(const std::string& text, double values[4]);

#endif

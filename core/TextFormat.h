#ifndef CORE_TEXTFORMAT_H
#define CORE_TEXTFORMAT_H

#include <string>

// printf-style formatting into a string. The whole result is returned,
// however long (names typed by the user end up in these texts).
std::string FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

#endif

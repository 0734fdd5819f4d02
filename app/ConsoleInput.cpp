/*
 * Reads console lines and parses names and the numeric arguments of change_res and set range. The
 * number readers move a shared const char* cursor forward only on success. The public parsers
 * write their outputs only after every part has been read, so a failed parse leaves the caller's
 * values as they were.
 */
#include "app/ConsoleInput.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The name character sets, ASCII only whatever the locale.
bool IsNameStart(char c) {
   return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameChar(char c) {
   return IsNameStart(c) || (c >= '0' && c <= '9');
}

// <int> = blanks [sign] (decimal | 0 octal | 0x hex), within int's range.
bool ReadInt(const char*& p, int* value) {
   char* end = nullptr;
   // strtol sets errno only on overflow, so a stale ERANGE from earlier would otherwise refuse a
   // good number.
   errno = 0;
   long v = std::strtol(p, &end, 0);
   if (end == p) {
      return false;
   }
   // Where long is wider than int, 3000000000 fits a long but is refused here.
   if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
      return false;
   }
   *value = static_cast<int>(v);
   p = end;
   return true;
}

// <number> = blanks [sign] digits ['.' digits] [exponent], finite.
bool ReadFiniteNumber(const char*& p, double* value) {
   char* end = nullptr;
   double v = std::strtod(p, &end);
   // strtod also reads "inf" and "nan", and turns an overflow like "1e999" into infinity; all of
   // these are refused.
   if (end == p || !std::isfinite(v)) {
      return false;
   }
   *value = v;
   p = end;
   return true;
}

}  // namespace

bool ReadConsoleLine(std::istream& in, std::string& line) {
   if (!std::getline(in, line)) {
      return false;
   }
   if (!line.empty() && line.back() == '\r') {
      line.pop_back();
   }
   return true;
}

std::size_t ScanName(const std::string& text, std::size_t start) {
   if (start >= text.size() || !IsNameStart(text[start])) {
      return 0;
   }
   std::size_t end = start + 1;
   while (end < text.size() && IsNameChar(text[end])) {
      ++end;
   }
   return end - start;
}

bool ReadNameOrReport(const std::string& text, std::size_t start, const ConsoleState& state,
                      const char* missing, const char* too_long, std::string* name) {
   std::size_t length = ScanName(text, start);
   if (length == 0) {
      state.Print(missing);
      return false;
   }
   if (length > kMaxNameLength) {
      state.Print(too_long);
      return false;
   }
   *name = text.substr(start, length);
   return true;
}

bool ParseResolution(const std::string& text, int* width, int* height) {
   const char* p = text.c_str();
   int w = 0, h = 0;
   // The comma must follow the width directly. "640 ,480" fails, while "640, 480" works because
   // strtol skips the blank before the height.
   if (!ReadInt(p, &w) || *p != ',') {
      return false;
   }
   ++p;
   if (!ReadInt(p, &h)) {
      return false;
   }
   *width = w;
   *height = h;
   return true;
}

bool ParseRange(const std::string& text, double values[4]) {
   const char* p = text.c_str();
   double v[4];
   for (int i = 0; i < 4; ++i) {
      if (i > 0) {
         // Blanks, then commas: a blank between two commas is not skipped.
         while (*p && std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
         }
         // Any number of commas, or none: "1,,2,3,4" and "1 2 3 4" both read four numbers.
         while (*p == ',') {
            ++p;
         }
      }
      if (!ReadFiniteNumber(p, &v[i])) {
         return false;
      }
   }
   for (int i = 0; i < 4; ++i) {
      values[i] = v[i];
   }
   return true;
}

#include "core/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int FindClosingParenthesis(const char* s) {
   int depth = 0;
   for (int i = 0; s[i] != '\0'; ++i) {
      if (s[i] == '(') {
         ++depth;
      } else if (s[i] == ')') {
         --depth;
         if (depth == 0) {
            return i;
         }
      }
   }
   return -1;
}

int ReverseFindOffset(const char* s, int pos, char c) {
   if (pos < 0) {
      return 1;
   }
   // A position past the end searches from the last character: nothing
   // lies after the text, as nothing lies before it for the forward
   // searches. strnlen reads no further than pos, so a long text costs no
   // more than the search itself.
   const int length = static_cast<int>(strnlen(s, static_cast<size_t>(pos) + 1));
   for (int i = std::min(pos, length - 1); i >= 0; --i) {
      if (s[i] == c) {
         return i - pos;
      }
   }
   return 1;
}

int FindCharOffset(const char* s, int start, char c) {
   // Nothing lies before the text, as for ReverseFindOffset; reading there
   // would run ahead of the string.
   if (start < 0) {
      return -1;
   }
   int length = static_cast<int>(strlen(s));
   for (int i = start; i < length; ++i) {
      if (s[i] == c) {
         return i - start;
      }
   }
   return -1;
}

int FindStringOffset(const char* s, int start, const char* t) {
   if (start < 0) {
      return -1;
   }
   int length = static_cast<int>(strlen(s));
   size_t t_length = strlen(t);
   for (int i = start; i < length; ++i) {
      // strncmp stops at the end of s, so a match never reads past it.
      if (strncmp(s + i, t, t_length) == 0) {
         return i - start;
      }
   }
   return -1;
}

std::string FileNameFromPath(const std::string& path) {
   size_t separator = path.find_last_of('\\');
   if (separator == std::string::npos) {
      return path;
   }
   return path.substr(separator + 1);
}

std::string FixSlashes(const std::string& path) {
   // Allegro's own fix_filename_slashes turns backslashes into '/' on this
   // platform, the reverse of what the file model expects, so do it here.
   std::string fixed = path;
   for (char& c : fixed) {
      if (c == '/') {
         c = '\\';
      }
   }
   return fixed;
}

std::string FileExtension(const std::string& path) {
   size_t dot = path.find_last_of('.');
   if (dot == std::string::npos || dot + 1 == path.size()) {
      return std::string();
   }
   return path.substr(dot + 1);
}

std::string StripTrailingSeparator(std::string& path) {
   if (!path.empty() && (path.back() == '\\' || path.back() == '/')) {
      path.pop_back();
   }
   return path;
}

std::list<std::string> SplitString(const std::string& s, char separator) {
   std::list<std::string> pieces;
   std::string piece;
   for (size_t i = 0; i < s.size() && s[i] != '\0'; ++i) {
      if (s[i] == separator) {
         pieces.push_back(piece);
         piece.clear();
      } else {
         piece += s[i];
      }
   }
   pieces.push_back(piece);
   return pieces;
}

std::string FormatString(const char* fmt, ...) {
   char buffer[1024];
   va_list args;
   va_start(args, fmt);
   va_list retry;
   va_copy(retry, args);
   int needed = vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   std::string result;
   if (needed < 0) {
      result.clear();
   } else if (static_cast<size_t>(needed) < sizeof(buffer)) {
      result.assign(buffer, static_cast<size_t>(needed));
   } else {
      std::vector<char> big(static_cast<size_t>(needed) + 1);
      vsnprintf(big.data(), big.size(), fmt, retry);
      result.assign(big.data(), static_cast<size_t>(needed));
   }
   va_end(retry);
   return result;
}

std::string FormatNumber(double x) {
   // The digit normalisation keeps only digits, the point and the exponent;
   // the letters of "inf" and "nan" would be lost and leave a bogus "1".
   if (std::isnan(x)) {
      return "nan";
   }
   if (std::isinf(x)) {
      return x < 0 ? "-inf" : "inf";
   }
   // glibc writes exact digits at any precision ("%.30lg" of 0.1 gives 30 of
   // them); the normalisation wants the value rounded to 17 significant
   // digits, which is what "%.17lg" gives here.
   return NormalizeNumberText(FormatString("%.17lg", x));
}

namespace {

// Reads the exponent after 'e' as printf's text carries it: one '-' is noted,
// one '+' and then every leading '0' are skipped, and the rest is read the way
// scanf's "%i" reads an int (blanks, a sign, a base prefix). The value is
// clamped far beyond anything a double shows instead of overflowing.
int ReadExponent(const std::string& text, size_t pos) {
   bool negative = false;
   if (pos < text.size() && text[pos] == '-') {
      negative = true;
      ++pos;
   }
   if (pos < text.size() && text[pos] == '+') {
      ++pos;
   }
   while (pos < text.size() && text[pos] == '0') {
      ++pos;
   }
   const long limit = 999999999L;
   long value = pos < text.size() ? strtol(text.c_str() + pos, nullptr, 0) : 0;
   value = value > limit ? limit : (value < -limit ? -limit : value);
   return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::string NormalizeNumberText(const std::string& text) {
   std::string digits;
   int point = -1;
   int exponent = 0;
   bool negative = false;
   for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c >= '0' && c <= '9') {
         digits += c;
      } else if (c == '.') {
         point = static_cast<int>(digits.size());
      } else if (c == '-' && digits.empty()) {
         negative = true;
      } else if (c == 'e' || c == 'E') {
         exponent = ReadExponent(text, i + 1);
         break;
      }
   }
   if (point < 0) {
      point = static_cast<int>(digits.size());
   }
   // Trailing zeros go; those before the point move into the exponent.
   while (!digits.empty() && digits.back() == '0') {
      int index = static_cast<int>(digits.size()) - 1;
      if (index < point) {
         ++exponent;
         --point;
      }
      digits.pop_back();
   }
   size_t leading = 0;
   while (leading < digits.size() && digits[leading] == '0') {
      ++leading;
   }
   digits.erase(0, leading);
   exponent -= static_cast<int>(leading);
   if (point > 1) {
      exponent += point - 1;
      point = 1;
   }
   if (exponent == 1 || exponent == 2) {
      point += exponent;
      exponent = 0;
      if (static_cast<int>(digits.size()) < point) {
         digits.append(static_cast<size_t>(point) - digits.size(), '0');
      }
   } else if (exponent == -1 || exponent == -2) {
      digits.insert(0, static_cast<size_t>(-exponent), '0');
      exponent = 0;
   }
   std::string result = AssembleNumberText(digits, point, exponent);
   return negative ? "-" + result : result;
}

std::string AssembleNumberText(const std::string& digits, int point, int exponent) {
   int length = static_cast<int>(digits.size());
   std::string result;
   int lead = point < 0 ? 0 : (point < length ? point : length);
   result.append(digits, 0, static_cast<size_t>(lead));
   if (point < length) {
      result += '.';
      result.append(digits, static_cast<size_t>(lead), std::string::npos);
   }
   if (exponent != 0) {
      result += FormatString("e%i", exponent);
   }
   return result;
}

namespace {

// The length of the valid UTF-8 sequence at text[i]; 0 when none starts
// there (a stray continuation byte, an overlong form, a surrogate, a value
// past U+10FFFF or a cut sequence).
size_t Utf8SequenceLength(const std::string& text, size_t i) {
   const unsigned char lead = static_cast<unsigned char>(text[i]);
   size_t length = 0;
   unsigned int value = 0;
   unsigned int smallest = 0;
   if (lead < 0x80) {
      return 1;
   } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
      smallest = 0x80;
   } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
      smallest = 0x800;
   } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
      smallest = 0x10000;
   } else {
      return 0;
   }
   if (i + length > text.size()) {
      return 0;
   }
   for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
         return 0;
      }
      value = (value << 6) | (next & 0x3F);
   }
   if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return 0;
   }
   return length;
}

}  // namespace

std::string DisplayText(const std::string& text) {
   std::string shown;
   shown.reserve(text.size());
   for (size_t i = 0; i < text.size();) {
      const size_t length = Utf8SequenceLength(text, i);
      if (length > 0) {
         shown.append(text, i, length);
         i += length;
      } else {
         // A byte from 0x80 up: its Latin-1 character in two UTF-8 bytes.
         const unsigned char byte = static_cast<unsigned char>(text[i]);
         shown += static_cast<char>(0xC0 | (byte >> 6));
         shown += static_cast<char>(0x80 | (byte & 0x3F));
         ++i;
      }
   }
   return shown;
}

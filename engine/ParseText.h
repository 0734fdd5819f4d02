#ifndef ENGINE_PARSETEXT_H
#define ENGINE_PARSETEXT_H

#include <cstddef>
#include <string>

#include "core/TalvenError.h"

// Character classes, name reading and the raising of errors, shared by the
// expression parser and the definition parser. The classes are ASCII only:
// the C library's would follow the locale and let other letters into names.
namespace parse_text {

// Raises a parse error; making the error writes its one log line.
[[noreturn]] inline void Fail(const std::string& message) {
   throw TalvenError(message);
}

inline bool IsLetter(char c) {
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool IsDigit(char c) {
   return c >= '0' && c <= '9';
}

inline bool IsNameStart(char c) {
   return IsLetter(c) || c == '_';
}

inline bool IsNameChar(char c) {
   return IsNameStart(c) || IsDigit(c);
}

inline bool IsSpace(char c) {
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Character at i, or NUL past the end (as the C text would read).
inline char At(const std::string& s, size_t i) {
   return i < s.size() ? s[i] : '\0';
}

// A name is read in two parts: the letters and '_' of its start, then the
// letters, digits and '_' that follow. Names are read whole, however long.
inline size_t ReadNameStart(const std::string& s, size_t pos) {
   size_t end = pos;
   while (end < s.size() && IsNameStart(s[end])) {
      ++end;
   }
   return end - pos;
}

inline size_t ReadNameRest(const std::string& s, size_t pos) {
   size_t end = pos;
   while (end < s.size() && IsNameChar(s[end])) {
      ++end;
   }
   return end - pos;
}

// Length of the whole name at pos; 0 when pos starts none.
inline size_t ReadName(const std::string& s, size_t pos) {
   size_t start = ReadNameStart(s, pos);
   return start == 0 ? 0 : start + ReadNameRest(s, pos + start);
}

}  // namespace parse_text

#endif

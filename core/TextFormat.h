#ifndef CORE_TEXTFORMAT_H
#define CORE_TEXTFORMAT_H

#include <list>
#include <string>

// Small text jobs of the whole program: searches used by the expression parser
// and the console, path and list splitting, and the text form of numbers.
// Positions are byte indexes; a search that finds nothing gives -1 unless said
// otherwise.

// Index of the ')' that brings the count of open parentheses back to 0, -1 if
// none. An unmatched ')' before any '(' is never taken.
int FindClosingParenthesis(const char* s);

// 0 when s[pos] is c; -k when the nearest c before pos is k characters back;
// 1 when no c lies at or before pos (also when pos < 0). Only the text's own
// characters are searched: a pos at or past its end searches back from its
// last character, and the terminating '\0' is never found, as in the
// forward searches.
int ReverseFindOffset(const char* s, int pos, char c);

// Offset from start of the first c at or after start; -1 when none (also
// when start < 0).
int FindCharOffset(const char* s, int start, char c);

// Offset from start of the first place at or after start where t begins; -1
// when none (also when start < 0).
int FindStringOffset(const char* s, int start, const char* t);

// Paths carry backslashes as separators, on every platform.
std::string FileNameFromPath(const std::string& path);
std::string FixSlashes(const std::string& path);
std::string FileExtension(const std::string& path);

// Removes one trailing backslash or '/' from path itself and returns a copy.
std::string StripTrailingSeparator(std::string& path);

// Empty pieces stay: there is always one more piece than separators.
std::list<std::string> SplitString(const std::string& s, char separator);

// printf-style formatting into a string. The whole result is returned,
// however long (names typed by the user end up in these texts).
std::string FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The text form of every number the console prints: one digit before the
// point and the decimal exponent after 'e', except that exponents 1 and 2 are
// folded into the digits and -1 and -2 into leading zeros. Infinities and NaN
// read "inf", "-inf" and "nan".
std::string FormatNumber(double x);

// The text form of the number that text shows in printf's %g notation.
std::string NormalizeNumberText(const std::string& text);

// digits with a '.' after the first point digits, then 'e' and the exponent
// when it is not 0.
std::string AssembleNumberText(const std::string& digits, int point, int exponent);

// The text as the drawing routines (UTF-8) can show it: valid UTF-8 stays as
// it is, and each byte that does not begin a valid sequence stands for the
// Latin-1 character of its value. Names from the disk are bytes in any
// encoding; drawn as they are, some read as other characters and some make
// the routines read past the end of the text.
std::string DisplayText(const std::string& text);

#endif

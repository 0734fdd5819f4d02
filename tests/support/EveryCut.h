#ifndef TESTS_SUPPORT_EVERYCUT_H
#define TESTS_SUPPORT_EVERYCUT_H

#include <cstddef>
#include <functional>
#include <string>

// A file cut short, as a copy that stopped or a download that broke leaves
// it: a reader must refuse it, whatever the length, and say why. These walk
// the cuts of any file held as bytes (a picture, a datafile, one object of
// one) and hand each to the test's own check or reader.

// Calls check with bytes cut to every length from `from` up to, but not
// including, `to` (at most the whole), each under a trace that names the
// length.
void ForEveryCut(const std::string& bytes, std::size_t from, std::size_t to,
                 const std::function<void(const std::string& cut)>& check);

// Reads bytes as the code under test does: true when it reads them, else
// false with its reason.
using BytesReader = std::function<bool(const std::string& bytes, std::string& reason)>;

// read refuses bytes cut to every length from `from` up to the whole (not
// included), each time with a reason.
void ExpectEveryCutRefused(const std::string& bytes, const BytesReader& read, std::size_t from = 0);

#endif

/*
 * Feeds every prefix of a byte string to a check, or to a reader that must refuse each one.
 */
#include "support/EveryCut.h"

#include <gtest/gtest.h>

void ForEveryCut(const std::string& bytes, std::size_t from, std::size_t to,
                 const std::function<void(const std::string& cut)>& check) {
   // Capped at the whole: with 10 bytes, from 8 and to 20, the lengths are 8, 9 and 10.
   for (std::size_t length = from; length < to && length <= bytes.size(); ++length) {
      SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(bytes.size()) + " bytes");
      check(bytes.substr(0, length));
   }
}

void ExpectEveryCutRefused(const std::string& bytes, const BytesReader& read, std::size_t from) {
   // to is bytes.size(), so the whole file, which read may accept, is never passed.
   ForEveryCut(bytes, from, bytes.size(), [&read](const std::string& cut) {
      std::string reason;
      EXPECT_FALSE(read(cut, reason));
      EXPECT_FALSE(reason.empty()) << "refused without a reason";
   });
}

/*
 * Tests a cursor over a fixed byte buffer that reads little- and big-endian fields, moves with
 * Seek and Skip, and keeps a failure flag once a read passes the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/pictures/ByteReader.h"

namespace {

const unsigned char kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

TEST(ByteReaderTest, ReadsFieldsInBothByteOrders) {
   ByteReader reader(kBytes, sizeof kBytes);
   // Le16 reads 01 02 low byte first, giving 0x0201; Be32 then reads 03 04 05 06 high byte first,
   // using the last byte.
   EXPECT_EQ(reader.Le16(), 0x0201u);
   EXPECT_EQ(reader.Be32(), 0x03040506u);
   EXPECT_FALSE(reader.Failed());
   EXPECT_EQ(reader.Remaining(), 0u);
   reader.Seek(1);
   EXPECT_EQ(reader.Le32(), 0x05040302u);
   // After Seek(1) and Le32 the position is 5, so only one byte is left and the two-byte Be16
   // fails, yielding 0.
   EXPECT_EQ(reader.Be16(), 0u);
   EXPECT_TRUE(reader.Failed()) << "a field that passes the end fails";
}

TEST(ByteReaderTest, AFailedReadStaysFailedAndYieldsNothing) {
   ByteReader reader(kBytes, sizeof kBytes);
   // Seven bytes is one more than the buffer holds, so Take returns null.
   EXPECT_EQ(reader.Take(7), nullptr);
   EXPECT_TRUE(reader.Failed());
   EXPECT_EQ(reader.U8(), 0u) << "nothing is read after a failure";
   EXPECT_FALSE(reader.Seek(0));
}

TEST(ByteReaderTest, OffsetsAndCountsPastTheEndFailWithoutWrapping) {
   // Each count, added to a position of 0 or 1, lands past the six bytes, including those near the
   // 64-bit maximum that would wrap around.
   const std::uint64_t huge[] = {7, std::numeric_limits<std::uint32_t>::max(),
                                 std::numeric_limits<std::uint64_t>::max(),
                                 std::numeric_limits<std::uint64_t>::max() - 2};
   for (std::uint64_t count : huge) {
      ByteReader skipped(kBytes, sizeof kBytes);
      skipped.U8();
      EXPECT_FALSE(skipped.Skip(count)) << count;
      ByteReader sought(kBytes, sizeof kBytes);
      EXPECT_FALSE(sought.Seek(count)) << count;
   }
   ByteReader at_end(kBytes, sizeof kBytes);
   EXPECT_TRUE(at_end.Seek(sizeof kBytes)) << "the end itself is a place";
   EXPECT_TRUE(at_end.Skip(0));
   EXPECT_FALSE(at_end.Failed());
}

// A reader that walks coded bytes itself starts at Rest and may go as far
// as Remaining says, then moves past what it used.
TEST(ByteReaderTest, RestIsWhatRemainsWithoutMoving) {
   ByteReader reader(kBytes, sizeof kBytes);
   reader.Skip(2);
   EXPECT_EQ(reader.Rest(), kBytes + 2);
   EXPECT_EQ(reader.Position(), 2u);
   EXPECT_TRUE(reader.Skip(reader.Remaining()));
   EXPECT_EQ(reader.Rest(), kBytes + sizeof kBytes);
   EXPECT_EQ(reader.Remaining(), 0u);
   EXPECT_FALSE(reader.Failed());
}

}  // namespace

/*
 * Checks that BinaryReader takes back what BinaryWriter wrote, and that it fails cleanly on input
 * that is too short or carries a false count. One sample record with a field of each kind serves
 * both the layout test and the truncation test, which cuts it at successive lengths. The rule
 * under test is that a failed read leaves its output alone and makes the reader fail from then on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/binary_reader.h"
#include "platform/storage/binary_writer.h"

namespace QV {
namespace {

using Bytes = std::vector<uint8_t>;

// One value of every kind, as a stored record would write them.
BinaryWriter SampleRecord() {
  BinaryWriter w;
  w.Write(int32_t{3});
  w.Write(int32_t{-2});
  w.Write(int64_t{0x0102030405060708});
  w.Write(true);
  w.Write(false);
  w.Write(uint8_t{0xAB});
  w.WriteString("hi");
  w.WriteBytes(Bytes{0xDE, 0xAD});
  return w;
}

// The defaults differ from what SampleRecord writes, so a field that was not read can be told from
// one that was. That is why e starts as true: the record holds false there.
struct Sample {
  int32_t a = 0, b = 0;
  int64_t c = 0;
  bool d = false, e = true;
  uint8_t f = 0;
  std::string g = "untouched";
  Bytes h;
};

// Reads the sample record field by field; returns how many fields were read.
int ReadSample(BinaryReader& r, Sample& s) {
  // Reading goes on after a failure instead of returning early. The count then equals the number
  // of complete fields only if the reader keeps failing, even when a later, smaller field would
  // fit.
  int n = 0;
  if (r.Read(s.a)) ++n;
  if (r.Read(s.b)) ++n;
  if (r.Read(s.c)) ++n;
  if (r.Read(s.d)) ++n;
  if (r.Read(s.e)) ++n;
  if (r.Read(s.f)) ++n;
  if (r.ReadString(s.g)) ++n;
  if (r.ReadBytes(2, s.h)) ++n;
  return n;
}

TEST(BinaryReaderTest, RoundTripHasTheLittleEndianLayout) {
  const Bytes expected = {
      0x03, 0x00, 0x00, 0x00,                          // 3
      0xFE, 0xFF, 0xFF, 0xFF,                          // -2
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // 64-bit
      0x01, 0x00,                                      // true, false
      0xAB,                                            // byte
      0x02, 0x00, 0x00, 0x00, 'h', 'i',                // string: count, bytes
      0xDE, 0xAD,                                      // raw
  };
  BinaryWriter w = SampleRecord();
  ASSERT_EQ(w.bytes(), expected);

  BinaryReader r(w.bytes());
  Sample s;
  EXPECT_EQ(ReadSample(r, s), 8);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(s.a, 3);
  EXPECT_EQ(s.b, -2);
  EXPECT_EQ(s.c, 0x0102030405060708);
  EXPECT_TRUE(s.d);
  EXPECT_FALSE(s.e);
  EXPECT_EQ(s.f, 0xAB);
  EXPECT_EQ(s.g, "hi");
  EXPECT_EQ(s.h, (Bytes{0xDE, 0xAD}));
}

TEST(BinaryReaderTest, ExtremeValuesAndAnyNonZeroBooleanByte) {
  BinaryWriter w;
  w.Write(int32_t{INT32_MIN});
  w.Write(int32_t{INT32_MAX});
  w.Write(int64_t{INT64_MIN});
  // Written as raw bytes because Write(bool) gives just 0 or 1. b3 starts as true below, so its
  // false must come from the zero byte.
  w.WriteBytes(Bytes{0x02, 0xFF, 0x00});
  BinaryReader r(w.bytes());
  int32_t lo = 0, hi = 0;
  int64_t lo64 = 0;
  bool b1 = false, b2 = false, b3 = true;
  ASSERT_TRUE(r.Read(lo) && r.Read(hi) && r.Read(lo64) && r.Read(b1) && r.Read(b2) && r.Read(b3));
  EXPECT_EQ(lo, INT32_MIN);
  EXPECT_EQ(hi, INT32_MAX);
  EXPECT_EQ(lo64, INT64_MIN);
  EXPECT_TRUE(b1);
  EXPECT_TRUE(b2);
  EXPECT_FALSE(b3);
}

TEST(BinaryReaderTest, TruncatedInputFailsAtEveryCut) {
  const Bytes full = SampleRecord().bytes();
  // The offset at which each field of the sample ends.
  const std::vector<size_t> fieldEnds = {4, 8, 16, 17, 18, 19, 25, 27};
  // Ties the table to the real record: a field added to SampleRecord without a new offset stops
  // the test here.
  ASSERT_EQ(fieldEnds.back(), full.size());
  // The full length is left out, so the last offset, 27, exceeds len and ends the inner search
  // within the table. At len 20 the offsets up to 19 fit, which gives 6 complete fields, and the
  // cut falls inside the string's count.
  for (size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE("length " + std::to_string(len));
    BinaryReader r(Bytes(full.begin(), full.begin() + static_cast<long>(len)));
    Sample s;
    int complete = 0;
    while (fieldEnds[static_cast<size_t>(complete)] <= len) ++complete;
    EXPECT_EQ(ReadSample(r, s), complete);
    EXPECT_FALSE(r.ok());
    // Failure also gives up the bytes that were left: at len 2 both remain unread, yet remaining()
    // must be 0.
    EXPECT_EQ(r.remaining(), 0u);
    // Fields after the cut keep what they held: nothing half-read leaks out.
    if (complete <= 6) {
      EXPECT_EQ(s.g, "untouched");
    }
    if (complete < 8) {
      EXPECT_TRUE(s.h.empty());
    }
    // Failure sticks, even for data that would fit.
    uint8_t byte = 0;
    EXPECT_FALSE(r.Read(byte));
  }
}

TEST(BinaryReaderTest, DamagedStringCountFails) {
  const std::vector<int32_t> counts = {-1, INT32_MIN, 3, INT32_MAX};  // 3 is one more than remains
  for (int32_t count : counts) {
    SCOPED_TRACE(count);
    BinaryWriter w;
    // The count is written by hand, since WriteString would write a correct one. Two bytes follow,
    // so negative, slightly large and huge counts must all be refused, without the largest one
    // overflowing the bounds check.
    w.Write(count);
    w.WriteBytes(Bytes{'a', 'b'});
    BinaryReader r(w.bytes());
    std::string out = "keep";
    EXPECT_FALSE(r.ReadString(out));
    EXPECT_EQ(out, "keep");
    EXPECT_FALSE(r.ok());
  }
}

}  // namespace
}  // namespace QV

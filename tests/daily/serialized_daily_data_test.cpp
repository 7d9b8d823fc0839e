// "daily.dat" read back from hand-made files of every layout, and written as version 3.
#include <gtest/gtest.h>

#include <chrono>

#include "daily/daily_record_files.h"
#include "daily/serialized_daily_data.h"
#include "platform/storage/binary_reader.h"
#include "platform/storage/binary_writer.h"
#include "support/fixture.h"

namespace QV::Challenges::Daily {
namespace {

using Testing::DailyFile;
using std::chrono::seconds;

// Feeds byte arrays to the record's DeserializeSelf and compares what its getters then return, and
// checks the bytes SerializeSelf puts out. The arrays are built in memory, so no storage or
// container takes part. A version 3 file is version, index, pool count and date as four
// little-endian 32-bit integers, then one byte for participation, one for the streak, and the pool
// entries last. Older layouts lack some of the fields between count and pool, and those must come
// back as defaults.
constexpr int32_t kNoon = 1798200000;  // 2026-12-25 12:00:00 UTC

// One row holds the bytes, whether the read must succeed, and what the getters return afterwards.
// After a failed read the defaults are expected even for fields whose bytes were present: the row
// with a short pool stores kNoon, yet expects kSmallestDate.
struct Layout {
  const char* name;
  std::vector<uint8_t> file;
  bool reads;
  int32_t index;
  UtcTime endDate;
  bool participated;
  int32_t streak;
  std::vector<int32_t> pool;
};

TEST(DailyRecord, ReadsEveryLayoutKeepingWhatALayoutLacks) {
  const UtcTime smallest = SerializedDailyData::kSmallestDate;
  const UtcTime noon{seconds(kNoon)};
  const Layout layouts[] = {
      {"version 0: no date, no flags", DailyFile(0, 2, 3, {}, {}, {}, {5, 8, 11}), true, 2, smallest, false, 0, {5, 8, 11}},
      {"version 1: the date", DailyFile(1, 1, 2, kNoon, {}, {}, {4, 8}), true, 1, noon, false, 0, {4, 8}},
      {"version 2: the participated byte", DailyFile(2, 1, 2, kNoon, 7, {}, {4, 8}), true, 1, noon, true, 0, {4, 8}},
      {"version 3: the streak", DailyFile(3, 1, 2, kNoon, 1, 4, {4, 8}), true, 1, noon, true, 4, {4, 8}},
      {"version 4 reads as 3", DailyFile(4, 0, 1, kNoon, 0, 2, {16}), true, 0, noon, false, 2, {16}},
      {"a negative count is an empty pool", DailyFile(3, 0, -5, kNoon, 0, 3, {}), true, 0, noon, false, 3, {}},
      {"trailing bytes are ignored", DailyFile(3, 0, 1, kNoon, 0, 1, {2, 77}), true, 0, noon, false, 1, {2}},
      {"a pool entry short", DailyFile(3, 0, 3, kNoon, 0, 0, {1, 2}), false, 0, smallest, false, 0, {}},
      {"a huge count", DailyFile(3, 0, 0x7fffffff, kNoon, 0, 0, {1}), false, 0, smallest, false, 0, {}},
      {"cut inside the date", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, false, 0, smallest, false, 0, {}},
      {"empty", {}, false, 0, smallest, false, 0, {}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    SerializedDailyData record;
    BinaryReader reader(l.file);
    EXPECT_EQ(record.DeserializeSelf(reader), l.reads);
    EXPECT_EQ(record.Index(), l.index);
    EXPECT_EQ(record.EndDate(), l.endDate);
    EXPECT_EQ(record.Participated(), l.participated);
    EXPECT_EQ(record.Streak(), l.streak);
    EXPECT_EQ(record.Pool(), l.pool);
  }
}

TEST(DailyRecord, AnOldFileIsWrittenBackAsVersion3ByteForByte) {
  SerializedDailyData record;
  BinaryReader reader(DailyFile(1, 1, 2, kNoon, {}, {}, {4, 8}));
  ASSERT_TRUE(record.DeserializeSelf(reader));
  BinaryWriter w;
  record.SerializeSelf(w);
  // The date is stored lowest byte first: 0x6B2E5AC0 is 1798200000. The two zero bytes after it
  // are the participation and streak that version 1 lacks.
  const std::vector<uint8_t> expected = {3, 0, 0, 0,  1, 0, 0, 0,  2, 0, 0, 0,  0xC0, 0x5A, 0x2E, 0x6B,
                                         0, 0,        4, 0, 0, 0,  8, 0, 0, 0};
  EXPECT_EQ(w.bytes(), expected);
}

TEST(DailyRecord, TheDateKeepsWholeSecondsAndTheStreakItsLowByte) {
  SerializedDailyData record;
  record.SetEndDate(UtcTime(seconds(kNoon)) + std::chrono::milliseconds(700));
  // 259 is 0x103, so the byte that reaches the file is 3.
  record.SetStreak(256 + 3);
  BinaryWriter w;
  record.SerializeSelf(w);
  // Four 32-bit integers and two single bytes, 16 + 2, with an empty pool.
  ASSERT_EQ(w.size(), 18u);
  SerializedDailyData back;
  BinaryReader reader(w.bytes());
  ASSERT_TRUE(back.DeserializeSelf(reader));
  EXPECT_EQ(back.EndDate(), UtcTime(seconds(kNoon)));
  EXPECT_EQ(back.Streak(), 3);

  // The smallest date does not fit 32 bits: it keeps to the earliest moment that does.
  EXPECT_EQ(SerializedDailyData::EpochSeconds(SerializedDailyData::kSmallestDate), INT32_MIN);
  // The input is -90.5 seconds; rounding down would give -91.
  EXPECT_EQ(SerializedDailyData::EpochSeconds(UtcTime(seconds(-90)) - std::chrono::milliseconds(500)), -90)
      << "toward zero";
}

TEST(DailyRecord, TheEndDateLogLine) {
  // The capture has to exist before the read, because reading is what logs the line.
  Testing::LogCapture log;
  SerializedDailyData record;
  BinaryReader reader(DailyFile(3, 0, 0, kNoon, 0, 0, {}));
  ASSERT_TRUE(record.DeserializeSelf(reader));
  EXPECT_TRUE(log.Contains("END DATE :: 2026-12-25 12:00:00"));
}

}  // namespace
}  // namespace QV::Challenges::Daily

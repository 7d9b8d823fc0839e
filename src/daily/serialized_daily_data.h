#pragma once
// "daily.dat": the daily challenge's state as one little-endian record, always written as
// version 3:
//
//   offset size  field
//   0      4     version (3)
//   4      4     Index
//   8      4     N, the number of Pool entries
//   12     4     EndDate, whole seconds since 1970-01-01 UTC (truncated toward zero)
//   16     1     Participated (1 or 0)
//   17     1     Streak, its low 8 bits
//   18     4·N   Pool entries
//
// Older files lack fields: version 0 (or below) has none after N, 1 adds the date, 2 the
// participated byte, 3 the streak; a version above 3 reads as 3. A missing field keeps the
// value it had. A negative N reads as an empty pool. Bytes after the pool are ignored.
#include <string>
#include <vector>

#include "daily/i_daily_data.h"
#include "data/i_serializable_data.h"
#include "platform/di/injectable.h"

namespace QV::Challenges::Daily {

class SerializedDailyData final : public IDailyData, public Data::ISerializableData {
  PZ_INJECTABLE(SerializedDailyData, Ctor<>(), Interfaces<IDailyData, Data::ISerializableData>())

 public:
  static constexpr int32_t Version = 3;
  // Year 1, 00:00:00 UTC: what a record holds before it is read.
  static constexpr UtcTime kSmallestDate{std::chrono::seconds(-62135596800LL)};

  int32_t Index() const override { return index_; }
  void SetIndex(int32_t _value) override { index_ = _value; }
  bool Participated() const override { return participated_; }
  void SetParticipated(bool _value) override { participated_ = _value; }
  int32_t Streak() const override { return streak_; }
  void SetStreak(int32_t _value) override { streak_ = _value; }
  UtcTime EndDate() const override { return endDate_; }
  void SetEndDate(UtcTime _value) override { endDate_ = _value; }
  const std::vector<int32_t>& Pool() const override { return pool_; }
  void SetPool(std::vector<int32_t> _value) override { pool_ = std::move(_value); }

  std::string SerializationName() const override { return "daily.dat"; }
  // Version 3, index 0, no pool, the current UTC time, not participated, streak 0.
  void InitialDataSerializationRequired(BinaryWriter& _writer) const override;
  void SerializeSelf(BinaryWriter& _writer) const override;
  // Logs "END DATE :: {0}" when the file holds a date.
  bool DeserializeSelf(BinaryReader& _reader) override;

  // The date as the file holds it: whole seconds since the epoch, kept within 32 bits.
  static int32_t EpochSeconds(UtcTime _date);
  // "2026-12-24 11:07:58", the form of the log line.
  static std::string DateText(UtcTime _date);

 private:
  int32_t index_ = 0;
  int32_t streak_ = 0;
  bool participated_ = false;
  UtcTime endDate_ = kSmallestDate;
  std::vector<int32_t> pool_;
};

}  // namespace QV::Challenges::Daily

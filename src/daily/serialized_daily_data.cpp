/*
 * Turns the daily state into one flat binary record and back. A new file and a later save go
 * through the same layout function, so the field order is set in one place and DeserializeSelf
 * must follow it step for step. Dates are held in microseconds but stored as whole 32-bit seconds,
 * so a save and load drops the fraction.
 */
#include "daily/serialized_daily_data.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/core/log.h"
#include "platform/engine/time.h"
#include "platform/storage/binary_reader.h"
#include "platform/storage/binary_writer.h"

namespace QV::Challenges::Daily {

namespace {
void WriteLayout(BinaryWriter& w, int32_t index, int32_t endSeconds, bool participated, int32_t streak,
                 const std::vector<int32_t>& pool) {
  w.Write(SerializedDailyData::Version);
  w.Write(index);
  w.Write(int32_t(pool.size()));
  w.Write(endSeconds);
  w.Write(participated);
  // Only the low byte survives: 4 is stored as 4, but 260 would also come back as 4.
  w.Write(uint8_t(streak & 0xFF));
  for (int32_t level : pool) w.Write(level);
}
}  // namespace

int32_t SerializedDailyData::EpochSeconds(UtcTime _date) {
  double seconds = std::trunc(std::chrono::duration<double>(_date.time_since_epoch()).count());
  // Dates beyond what 32 bits hold (the smallest date among them) keep to the nearest end,
  // which still reads as a past or a far moment.
  if (seconds < double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (seconds > double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  // The range is tested on the double first, because converting one that int32_t cannot hold is
  // undefined.
  return int32_t(seconds);
}

std::string SerializedDailyData::DateText(UtcTime _date) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the time of day from going negative before 1970: one
  // second before the epoch gives 1969-12-31 23:59:59.
  const auto day = floor<days>(_date);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{floor<seconds>(_date - day)};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()), int(time.hours().count()), int(time.minutes().count()),
                int(time.seconds().count()));
  return text;
}

void SerializedDailyData::InitialDataSerializationRequired(BinaryWriter& _writer) const {
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(Time::UtcNow());
  WriteLayout(_writer, 0, EpochSeconds(now), false, 0, {});
}

void SerializedDailyData::SerializeSelf(BinaryWriter& _writer) const {
  WriteLayout(_writer, index_, EpochSeconds(endDate_), participated_, streak_, pool_);
}

bool SerializedDailyData::DeserializeSelf(BinaryReader& _reader) {
  // Read into copies and keep them only once the whole record has read.
  int32_t version = 0, index = 0, count = 0;
  // The fields an older version can lack start from the present members, the others from zero.
  UtcTime endDate = endDate_;
  bool participated = participated_;
  int32_t streak = streak_;
  _reader.Read(version);
  _reader.Read(index);
  _reader.Read(count);
  // The version tests add up: a version 2 file takes the date and the flag but no streak byte,
  // which leaves the reader at the first pool entry.
  if (version >= 1) {
    int32_t seconds = 0;
    if (_reader.Read(seconds)) endDate = UtcTime(std::chrono::seconds(seconds));
  }
  if (version >= 2) _reader.Read(participated);
  if (version >= 3) {
    uint8_t b = 0;
    if (_reader.Read(b)) streak = b;
  }
  std::vector<int32_t> pool;
  if (count > 0) {
    // A damaged count must not become a huge allocation: the entries must all be there.
    if (size_t(count) > _reader.remaining() / 4) {
      // With 10 bytes left only 2 entries fit, so a count of 3 comes here and asks for 12.
      std::vector<uint8_t> rest;
      _reader.ReadBytes(size_t(count) * 4, rest);  // fails the reader
    } else {
      pool.resize(size_t(count));
      for (int32_t& level : pool) _reader.Read(level);
    }
  }
  // One test covers the unchecked reads above; until it passes no member has changed.
  if (!_reader.ok()) return false;
  if (version >= 1) Debug::Log(Format("END DATE :: {0}", DateText(endDate)));
  index_ = index;
  endDate_ = endDate;
  participated_ = participated;
  streak_ = streak;
  pool_ = std::move(pool);
  return true;
}

}  // namespace QV::Challenges::Daily

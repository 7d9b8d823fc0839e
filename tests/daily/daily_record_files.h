#pragma once
// Hand-made "daily.dat" contents for the daily tests.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/storage/binary_writer.h"

namespace QV::Testing {

// A file of the given version with the fields it names: the date, participated and streak
// bytes are written only when given, then the pool entries.
inline std::vector<uint8_t> DailyFile(int32_t version, int32_t index, int32_t count, std::optional<int32_t> seconds,
                                      std::optional<uint8_t> participated, std::optional<uint8_t> streak,
                                      std::vector<int32_t> pool) {
  BinaryWriter w;
  w.Write(version);
  w.Write(index);
  w.Write(count);
  if (seconds) w.Write(*seconds);
  if (participated) w.Write(*participated);
  if (streak) w.Write(*streak);
  for (int32_t level : pool) w.Write(level);
  return w.bytes();
}

// A version-3 file.
inline std::vector<uint8_t> DailyFile3(int32_t index, int32_t seconds, bool participated, uint8_t streak,
                                       std::vector<int32_t> pool) {
  return DailyFile(3, index, int32_t(pool.size()), seconds, uint8_t(participated), streak, pool);
}

}  // namespace QV::Testing

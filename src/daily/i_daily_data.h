#pragma once
// The daily challenge's stored state: where the player stands in the shuffled pool, whether
// this period's challenge is done, when the period ends and the reward streak.
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/core/event.h"

namespace QV::Challenges::Daily {

// A UTC moment with room for the smallest date (year 1), which a new record holds.
using UtcTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

class IDailyData {
 public:
  virtual ~IDailyData() = default;
  // Position in Pool of the current daily level.
  virtual int32_t Index() const = 0;
  virtual void SetIndex(int32_t _value) = 0;
  // This period's challenge is completed; it is available while false.
  virtual bool Participated() const = 0;
  virtual void SetParticipated(bool _value) = 0;
  // Rewards claimed, 0 to 4 and round again; stored as one byte.
  virtual int32_t Streak() const = 0;
  virtual void SetStreak(int32_t _value) = 0;
  // When the current period ends.
  virtual UtcTime EndDate() const = 0;
  virtual void SetEndDate(UtcTime _value) = 0;
  // Level numbers in play order; may be empty.
  virtual const std::vector<int32_t>& Pool() const = 0;
  virtual void SetPool(std::vector<int32_t> _value) = 0;
};

// Writes the daily record to its file now, so a change survives a crash.
PZ_DELEGATE(StoreDailyData, void());

}  // namespace QV::Challenges::Daily

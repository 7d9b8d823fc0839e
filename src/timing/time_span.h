#pragma once
// A signed span of time in 100 ns ticks.
#include <compare>
#include <cstdint>

namespace QV {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;

  constexpr TimeSpan() = default;
  static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
  static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan(ms * TicksPerMillisecond); }
  // Rounded to the nearest whole millisecond, an exact half to the even one, so frame
  // steps taken from float seconds are whole milliseconds. A float argument widens to
  // double before the scaling. Not finite or out of range: asserts; clamps in release.
  static TimeSpan FromSeconds(double seconds);
  static constexpr TimeSpan Zero() { return TimeSpan(); }

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr double TotalSeconds() const { return double(ticks_) / double(TicksPerSecond); }
  constexpr double TotalMilliseconds() const { return double(ticks_) / double(TicksPerMillisecond); }
  // The parts a clock shows, each truncated toward zero, so a negative span has negative
  // parts: hours of the day (whole days dropped), minutes, seconds.
  constexpr int Hours() const { return int(ticks_ / (TicksPerSecond * 3600) % 24); }
  constexpr int Minutes() const { return int(ticks_ / (TicksPerSecond * 60) % 60); }
  constexpr int Seconds() const { return int(ticks_ / TicksPerSecond % 60); }

  constexpr auto operator<=>(const TimeSpan&) const = default;
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr TimeSpan& operator+=(TimeSpan o) { ticks_ += o.ticks_; return *this; }
  constexpr TimeSpan& operator-=(TimeSpan o) { ticks_ -= o.ticks_; return *this; }

 private:
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  int64_t ticks_ = 0;
};

}  // namespace QV

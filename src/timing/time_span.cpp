#include "timing/time_span.h"

#include <cassert>
#include <cmath>

namespace QV {

// Half to even, written out so it holds whatever the floating-point rounding mode is.
static double RoundHalfToEven(double x) {
  double lower = std::floor(x);
  double diff = x - lower;
  if (diff > 0.5) return lower + 1;
  if (diff < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

TimeSpan TimeSpan::FromSeconds(double seconds) {
  constexpr double kMaxMs = double(INT64_MAX / TicksPerMillisecond);
  double ms = seconds * 1000.0;
  if (std::isnan(ms)) {
    assert(!"TimeSpan::FromSeconds: not a number");
    return TimeSpan();
  }
  if (ms >= kMaxMs || ms <= -kMaxMs) {
    assert(!"TimeSpan::FromSeconds: out of range");
    return FromMilliseconds(ms > 0 ? int64_t(kMaxMs) - 1 : -int64_t(kMaxMs) + 1);
  }
  return FromMilliseconds(int64_t(RoundHalfToEven(ms)));
}

}  // namespace QV

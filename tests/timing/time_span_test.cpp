#include "timing/time_span.h"

#include <gtest/gtest.h>

namespace QV {
namespace {

TEST(TimeSpanTest, FromSecondsRoundsToWholeMillisecondsHalvesToEven) {
  struct Case { double seconds; int64_t ms; };
  const Case cases[] = {
      {0.0, 0},
      {1.0f / 60.0f, 17},  // a 60 fps frame step
      {0.0625, 62},        // exact halves go to the even millisecond
      {0.1875, 188},
      {-0.0625, -62},
      {-0.1875, -188},
      {10.0f, 10000},
      // Floats widen before scaling: in float arithmetic these would land on a half.
      {0.0065f, 7},
      {0.0055f, 5},
  };
  for (const auto& c : cases) {
    TimeSpan ts = TimeSpan::FromSeconds(c.seconds);
    EXPECT_EQ(ts.Ticks(), c.ms * TimeSpan::TicksPerMillisecond) << c.seconds;
    EXPECT_DOUBLE_EQ(ts.TotalSeconds(), double(c.ms) / 1000.0) << c.seconds;
  }
}

TEST(TimeSpanTest, ArithmeticAndOrder) {
  TimeSpan a = TimeSpan::FromMilliseconds(50), b = TimeSpan::FromMilliseconds(17);
  EXPECT_EQ((a - b - b - b).Ticks(), -10'000);
  EXPECT_LT(b, a);
  EXPECT_EQ(a + -a, TimeSpan::Zero());
}

}  // namespace
}  // namespace QV

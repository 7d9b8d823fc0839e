#include <gtest/gtest.h>

#include "platform/animation/animation_curve.h"

namespace QV {
namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
  // Flat tangents give an ease-in-out; tangents are slopes per second, so a segment of
  // 2 s with out = 1 bends twice as far as one of 1 s would.
  AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
  AnimationCurve steep({{0, 0, 0, 1}, {2, 0, 0, 0}});
  AnimationCurve unsorted({{1, 10, 0, 0}, {0, 0, 0, 0}});
  struct Case { const char* what; const AnimationCurve& c; float t, want; };
  const Case cases[] = {
      {"ease start", ease, 0, 0},
      {"ease quarter", ease, 0.25f, 0.15625f},
      {"ease middle", ease, 0.5f, 0.5f},
      {"before first key", ease, -3, 0},
      {"after last key", ease, 7, 1},
      {"out tangent scales with span", steep, 1, 0.25f},
      {"keys are sorted by time", unsorted, 1, 10},
  };
  for (auto& c : cases) EXPECT_NEAR(c.c.Evaluate(c.t), c.want, 1e-5f) << c.what;
}

TEST(AnimationCurve, LinearConstantAndEmpty) {
  AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 12.5f);
  EXPECT_FLOAT_EQ(line.Evaluate(2.9f), 19.5f);
  EXPECT_FLOAT_EQ(line.Evaluate(0), 10);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(4).Evaluate(100), 4);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
  EXPECT_FLOAT_EQ(AnimationCurve::Linear(1, 10, 1, 20).Evaluate(1), 20) << "zero span is a step, not a division by zero";
}

}  // namespace
}  // namespace QV

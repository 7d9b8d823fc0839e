/*
 * Evaluates keyframe curves by cubic Hermite interpolation between the two keys around a time. The
 * constructor sorts the keys by time, and both the end clamps and the binary search in Evaluate
 * rely on that order.
 */
#include "platform/animation/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace QV {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The first key strictly after t. The returns above leave t between the first and last key, so
  // hi is never end() and always has a key before it.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *hi;
  const Keyframe& a = *(hi - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Cubic Hermite: tangents are slopes per second, so they scale with the segment's span.
  float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Avoids dividing by zero; the later value wins.
  if (t1 == t0) return Constant(v1);
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

}  // namespace QV

#pragma once
// A float curve of keyframes with Hermite tangents (as designers author them).
#include <vector>

namespace QV {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // Clamped outside the first and last key; 0 for an empty curve.
  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float v) { return AnimationCurve({{0, v, 0, 0}}); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace QV

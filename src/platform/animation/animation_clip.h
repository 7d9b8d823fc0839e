#pragma once
// A keyframed clip, a data asset: curves on local position x/y, z rotation, scale x/y
// and the colour alpha of the object's sprite or text, looping or once.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/animation/animation_curve.h"
#include "platform/core/math.h"

namespace QV {

class GameObject;

enum class ClipProperty { PositionX, PositionY, RotationZ, ScaleX, ScaleY, Alpha };

class AnimationClip {
 public:
  std::string name;
  float length = 1;   // seconds
  bool loop = false;
  std::map<ClipProperty, AnimationCurve> curves;

  // Writes the clip's values at time t (wrapped when looping, clamped otherwise).
  void SampleInto(GameObject& go, float t) const;
  // The transform values of SampleInto without an object: the curves the clip has replace
  // the values passed in, the others stay. Returns which it drives (ClipDrives bits).
  enum ClipDrives : unsigned { kDrivesPosition = 1, kDrivesRotation = 2, kDrivesScale = 4 };
  unsigned SampleTransform(float t, Vector3& localPosition, float& localRotationZ, Vector3& localScale) const;
  // The time within the clip that t seconds of play reach: wrapped or clamped to its length.
  float TimeAt(float t) const;

  // Loads a clip asset ("Patterns/Pattern_01"); cached; absent when missing or malformed (logged).
  static std::shared_ptr<const AnimationClip> Load(std::string_view path);
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace QV

#pragma once
// The orthographic world camera: `orthographicSize` is half the visible height in world
// units; the visible width follows the 9:16 design aspect.
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.12f, 0.1f, 0.1f, 1};
  // Design aspect (width / height) of the view.
  static constexpr float kAspect = 9.0f / 16.0f;

  // Screen points are in the 1080 x 1920 design canvas, origin at the top left, y down.
  Vector3 ScreenToWorldPoint(Vector2 canvas) const;
  Vector2 WorldToScreenPoint(Vector3 world) const;
  // A shake offset (vibration stand-in), decays by itself.
  void Shake(float seconds, float amplitude);
  Vector2 shakeOffset() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static Camera* main();

 private:
  float shakeLeft_ = 0, shakeAmp_ = 0;
  Vector2 shake_{};
};

}  // namespace QV

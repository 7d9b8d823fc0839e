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
  // The design canvas that screen points refer to.
  static constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;

  // Screen points are in the 1080 x 1920 design canvas, origin at the top left, y down.
  // The mapping ignores the shake, so a press lands where the steady picture is.
  Vector3 ScreenToWorldPoint(Vector2 canvas) const;
  Vector2 WorldToScreenPoint(Vector3 world) const;
  // The same mappings for a camera at `center` (used when a scene has no camera).
  static Vector3 ScreenToWorld(Vector2 canvas, Vector2 center, float orthographicSize);
  static Vector2 WorldToScreen(Vector3 world, Vector2 center, float orthographicSize);
  // Screen point to world through the main camera, or a default camera at the origin.
  static Vector3 MainScreenToWorld(Vector2 canvas);
  static Vector2 MainWorldToScreen(Vector3 world);

  // A shake offset (vibration stand-in), decays by itself.
  void Shake(float seconds, float amplitude);
  Vector2 shakeOffset() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // The most recently enabled active camera, or null.
  static Camera* main();

 private:
  float shakeLeft_ = 0, shakeTotal_ = 0, shakeAmp_ = 0;
  unsigned shakeSeed_ = 1;
  Vector2 shake_{};
};

}  // namespace QV

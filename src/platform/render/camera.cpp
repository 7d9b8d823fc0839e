/*
 * Converts points between the design canvas and the world, tracks enabled cameras and runs a
 * fading shake. The two static mappings do the arithmetic; the other versions only supply a centre
 * and size. Shake starts a countdown that Update turns into a new offset each frame.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace QV {

namespace {
// Not owned: OnDisable must remove a camera before it dies, or main() would follow a dangling
// pointer.
std::vector<Camera*> g_cameras;  // enabled cameras, oldest first
}

// With size 5 at the origin the view is 5.625 by 10, so canvas (1080, 0) gives (2.8125, 5).
Vector3 Camera::ScreenToWorld(Vector2 canvas, Vector2 center, float size) {
  float h = 2 * size, w = h * kAspect;
  return {center.x + (canvas.x / kCanvasWidth - 0.5f) * w, center.y + (0.5f - canvas.y / kCanvasHeight) * h, 0};
}

Vector2 Camera::WorldToScreen(Vector3 world, Vector2 center, float size) {
  float h = 2 * size, w = h * kAspect;
  // A view without height would divide by zero.
  if (h <= 0) return {};
  return {((world.x - center.x) / w + 0.5f) * kCanvasWidth, (0.5f - (world.y - center.y) / h) * kCanvasHeight};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 canvas) const {
  return ScreenToWorld(canvas, transform().position().xy(), orthographicSize);
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
  return WorldToScreen(world, transform().position().xy(), orthographicSize);
}

Vector3 Camera::MainScreenToWorld(Vector2 canvas) {
  if (Camera* c = main()) return c->ScreenToWorldPoint(canvas);
  return ScreenToWorld(canvas, {}, 5);
}

Vector2 Camera::MainWorldToScreen(Vector3 world) {
  if (Camera* c = main()) return c->WorldToScreenPoint(world);
  return WorldToScreen(world, {}, 5);
}

void Camera::Shake(float seconds, float amplitude) {
  if (seconds <= 0 || amplitude <= 0) return;
  // Replaces a running shake, even a stronger one. The total stays above zero as Update's divisor.
  shakeLeft_ = shakeTotal_ = seconds;
  shakeAmp_ = amplitude;
}

Vector2 Camera::shakeOffset() const { return shake_; }

void Camera::OnEnable() { g_cameras.push_back(this); }

void Camera::OnDisable() {
  std::erase(g_cameras, this);
  shake_ = {};
  shakeLeft_ = 0;
}

void Camera::Update() {
  if (shakeLeft_ <= 0) {
    shake_ = {};
    return;
  }
  shakeLeft_ -= Time::deltaTime();
  // Fades linearly: 0.1 s left of 0.4 at amplitude 8 gives 2. The max covers a frame that
  // overshoots the end.
  float k = std::max(0.0f, shakeLeft_ / shakeTotal_) * shakeAmp_;
  // A small deterministic jitter keeps screenshots reproducible.
  auto next = [&] {
    shakeSeed_ = shakeSeed_ * 1103515245u + 12345u;
    // Maps 0..65535 onto -1..1, skipping the low bits, which repeat quickly in such a generator.
    return float((shakeSeed_ >> 8) & 0xFFFF) / 32767.5f - 1.0f;
  };
  float x = next(), y = next();
  shake_ = {x * k, y * k};
  if (shakeLeft_ <= 0) shake_ = {};
}

Camera* Camera::main() {
  // Newest first; a listed camera that is not active now is passed over.
  for (auto it = g_cameras.rbegin(); it != g_cameras.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return *it;
  return nullptr;
}

}  // namespace QV

/*
 * Forwards each pointer query to the current InputSystem, falling back to "not held" and the point
 * 540, 960 when there is none.
 */
#include "platform/input/input.h"

#include "platform/input/input_system.h"
#include "platform/render/camera.h"

namespace QV::Input {

bool GetPrimaryPointerHeld() {
  InputSystem* s = InputSystem::Current();
  return s && s->primaryHeld();
}

Vector2 pointerScreenPosition() {
  InputSystem* s = InputSystem::Current();
  return s ? s->pointerScreen() : Vector2{540, 960};
}

Vector3 pointerWorldPosition() { return Camera::MainScreenToWorld(pointerScreenPosition()); }

}  // namespace QV::Input

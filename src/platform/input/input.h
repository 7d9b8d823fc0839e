#pragma once
// Pointer queries for game code, answered by the running InputSystem (nothing is held
// without one).
#include "platform/core/math.h"

namespace QV::Input {
// The primary pointer (first touch or left mouse button) is down, anywhere on the screen.
bool GetPrimaryPointerHeld();
// The primary pointer's last position, as a screen point (design canvas, top left, y down).
Vector2 pointerScreenPosition();
// The same through the main camera, in world units.
Vector3 pointerWorldPosition();
}  // namespace QV::Input

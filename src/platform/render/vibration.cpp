/*
 * Logs first, so a call without a main camera still leaves a trace.
 */
#include "platform/render/vibration.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace QV::Device {

void Vibrate() {
  Debug::Log("Device :: vibrate");
  if (Camera* cam = Camera::main()) cam->Shake(0.25f, 0.08f);
}

}  // namespace QV::Device

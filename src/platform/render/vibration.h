#pragma once
// Device vibration. On the desktop: a short shake of the main camera and a log line.
namespace QV::Device {
void Vibrate();
}

#pragma once
// The frame's clock. Headless runs and tests advance it by 1 / target frame rate.
#include <chrono>
#include <cstdint>

namespace QV::Time {
// Seconds of the current frame.
float deltaTime();
// Seconds of game time since the engine started, as of the current frame.
double time();
// Frames run so far, counting the current one.
int64_t frameCount();
// Fixed physics step, seconds.
constexpr float fixedDeltaTime = 1.0f / 60.0f;

// The UTC wall clock; tests may replace it.
std::chrono::system_clock::time_point UtcNow();
void SetUtcClock(std::chrono::system_clock::time_point (*clock)());
}  // namespace QV::Time

/*
 * Reads the frame clock from the current engine, giving zeros when none runs, and UTC time through
 * a replaceable function pointer; setting a null clock brings the system clock back.
 */
#include "platform/engine/time.h"

#include "platform/engine/engine.h"

namespace QV::Time {

float deltaTime() { auto* e = Engine::Current(); return e ? e->deltaTime() : 0.0f; }
double time() { auto* e = Engine::Current(); return e ? e->time() : 0.0; }
int64_t frameCount() { auto* e = Engine::Current(); return e ? e->frameCount() : 0; }

static std::chrono::system_clock::time_point SystemNow() { return std::chrono::system_clock::now(); }
static std::chrono::system_clock::time_point (*g_clock)() = &SystemNow;

std::chrono::system_clock::time_point UtcNow() { return g_clock(); }
void SetUtcClock(std::chrono::system_clock::time_point (*clock)()) { g_clock = clock ? clock : &SystemNow; }

}  // namespace QV::Time

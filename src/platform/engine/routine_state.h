#pragma once
// Internal: the scheduler's record of one started routine.
#include "platform/engine/coroutine.h"
#include <functional>
#include <memory>

#include "platform/core/handle.h"
#include "platform/engine/routine.h"

namespace QV {

struct RoutineState {
  Component* owner = nullptr;
  std::weak_ptr<LifeToken> ownerLife;
  Routine::Handle root;             // owned; destroyed when the routine ends or stops
  co::coroutine_handle<> current;  // innermost suspended routine
  WaitKind wait = WaitKind::None;
  int64_t waitFrame = 0;            // frame at which the wait began
  double waitUntil = 0;             // game time for Seconds
  std::function<bool()> condition;  // for Until
  bool done = false, stopped = false, running = false;

  void DestroyFrame() {
    if (root) {
      auto r = root;
      root = {};
      r.destroy();
    }
  }
  ~RoutineState() { DestroyFrame(); }
};

}  // namespace QV

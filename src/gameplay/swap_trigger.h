#pragma once
// Runs the stage transition again: one touch per solved table, once the table has left.
#include "platform/di/injectable.h"

namespace QV {

class DiContainer;
class TurntableSwapSystem;

struct SwapTrigger {
  PZ_INJECTABLE(SwapTrigger, Field(&SwapTrigger::container), Field(&SwapTrigger::system))

 public:
  DiContainer* container = nullptr;
  TurntableSwapSystem* system = nullptr;

  // Injects the transition system again, which re-runs its steps in order.
  void Touch();
};

}  // namespace QV

/*
 * Repeats the system's injection methods; with either pointer null, nothing happens.
 */
#include "gameplay/swap_trigger.h"

#include "gameplay/turntable_swap_system.h"
#include "platform/di/di_container.h"

namespace QV {

void SwapTrigger::Touch() {
  if (container && system) container->Inject(system);
}

}  // namespace QV

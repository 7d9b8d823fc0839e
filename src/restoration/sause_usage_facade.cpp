/*
 * Raises each outcome before emptying its list, so handlers must subscribe anew for each.
 */
#include "restoration/sause_usage_facade.h"

namespace QV {

void SauseUsageFacade::CallSuccess() {
  success_.Raise(this);
  success_.Clear();
}

void SauseUsageFacade::CallCancel() {
  cancel_.Raise();
  cancel_.Clear();
}

void SauseUsageFacade::Clear() {
  success_.Clear();
  cancel_.Clear();
}

}  // namespace QV

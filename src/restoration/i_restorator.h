#pragma once
// The two ways to pay for a continue after a failed table. The pack game's progress
// installer and the daily level owner implement it.
#include "platform/core/event.h"

namespace QV {

class IRestorator {
 public:
  virtual ~IRestorator() = default;
  virtual void UseSause() = 0;
  virtual void UseAds() = 0;
};

// The continue has been paid: resume the level.
PZ_DELEGATE(OnFailRestored, void());
// Pay for the continue now (UseSause or UseAds of the scene's restorator).
PZ_DELEGATE(ProceedRestorationDelegate, void());

}  // namespace QV

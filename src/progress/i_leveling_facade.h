#pragma once
// The promotion check and its presentation. A facade holds a snapshot of the rank
// progress taken when it was made; the check reads the player record live.
#include "platform/core/event.h"

namespace QV::States::Ranking {

class ILevelingFacade {
 public:
  virtual ~ILevelingFacade() = default;
  // Raised when the level-up screen opened by Present is dismissed.
  virtual Event<>& OnDone() = 0;
  // The experience score has reached the current rank's bound.
  virtual bool AreRequirementsMet() const = 0;
  // Applies a pending promotion and opens the level-up screen; false when none is due.
  virtual bool Present() = 0;
  // Applies a pending promotion; false when none is due.
  virtual bool Apply() = 0;
};

}  // namespace QV::States::Ranking

#pragma once
// The daily scene's installer: the daily level owner and the daily variants of the level
// delegates, the level timer with the daily time limit, the sauce spender and the
// highlight refresh a continue needs.
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV {
class DiContainer;
}

namespace QV::Challenges::Daily {

// Re-marks the hot spots for the current ingredient: resolves the scene's highlight and
// injects it again.
class TriggerHighlightSystem {
 public:
  explicit TriggerHighlightSystem(DiContainer* _container) : container_(_container) {}
  void operator()() const;

 private:
  DiContainer* container_;  // the scene container; outlives every holder of this callback
};

class DailyChallengeMonitoringInstaller : public Component, public Installer {
 public:
  static constexpr const char* kHighlightId = "highlight";
  static constexpr const char* kTimerObject = "[Level Timer]";

  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV::Challenges::Daily

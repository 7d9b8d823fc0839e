#pragma once
// App-wide: the daily challenge's bindings: the stored record, the controller and its
// redraw notifier (DailyControllerInstaller), then the rest. The frame timer is made at install time; the
// period stopwatch, the skip delegate and the controller's integer values (by
// DAILY_LEVEL_PROPERTIES) are read from the controller at each request, so every
// injection sees the level of that moment.
#include "platform/di/installer.h"

namespace QV::Challenges::Daily {

class DailyChallengeMasterInstaller final : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV::Challenges::Daily

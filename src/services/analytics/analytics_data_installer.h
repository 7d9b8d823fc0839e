#pragma once
// App-wide analytics: the event logger (made at install time, on "[Event logger]" beside
// the installer's object) and the "fresh_install" flag of the first run after install.
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV::Services::Analytics::Events {

class AnalyticsDataInstaller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
  // True only on the first run after installation (or after the store was cleared): the
  // first check stores "fresh_install" and saves at once.
  static bool CheckFreshInstall();
};

}  // namespace QV::Services::Analytics::Events

#pragma once
// App-wide analytics: the event logger (made at install time, on "[Event logger]" beside
// the installer's object), the "fresh_install" flag of the first run after install, and
// the analytics event records, each made anew for every request.
//
// It also provides the two start-up steps the requirements installer calls on the
// remote-configuration fetch's worker thread: they are made on the main thread when
// looked up (the logger and the fresh-install check are resolved then) and read the ads
// parameters from the activated remote values when called, without the container.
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

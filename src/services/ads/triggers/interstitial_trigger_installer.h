#pragma once
// App-wide: the two daily challenge triggers, each created on first request and kept for
// the run, each with the remote entry of its own id ("on_daily_start", "on_daily_close").
//
// A trigger's configuration comes from a sub-container made for that request
// (TriggerConfigInstaller), which looks at the id the trigger itself was asked by.
#include "platform/di/installer.h"

namespace QV::Services::Ads::Triggers {

class InterstitialTriggerInstaller : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

// Binds, in the sub-container, the configuration of each trigger id, and the configuration
// without id that answers with the one of the trigger being made.
class TriggerConfigInstaller : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV::Services::Ads::Triggers

#pragma once
// App-wide: the two continue facades, one of each for the whole run, shared by every
// scene (IUsageFacade by RESTORATION_FACADE_ID::ADS and ::SAUSE). Install it before the
// ads services, whose providers take the ADS facade when they are made.
#include "platform/di/installer.h"

namespace QV {

class RestoreFacadeInstaller : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV

#pragma once
// App-wide: the daily record (IDailyData, gathered into the data storage), the controller
// (IDailyController, made when first asked for, after the storage has read the record), the
// redraw notifier (IDailyLevelContent). The frame timer it needs is the master installer's.
#include "daily/daily_content.h"
#include "platform/di/installer.h"

namespace QV::Challenges::Daily {

class DailyControllerInstaller final : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;

 private:
  DailyContent content_;
};

}  // namespace QV::Challenges::Daily

#pragma once
// App-wide: the daily record (IDailyData, gathered into the data storage), the controller
// (IDailyController, made when first asked for, after the storage has read the record), the
// redraw notifier (IDailyLevelContent) and the frame timer the controller's stopwatch runs
// on, unless another installer bound it first.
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

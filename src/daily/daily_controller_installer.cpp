#include "daily/daily_controller_installer.h"

#include "daily/daily_challenge_controller.h"
#include "daily/serialized_daily_data.h"
#include "data/serialization_storage.h"
#include "platform/di/di_container.h"

namespace QV::Challenges::Daily {

void DailyControllerInstaller::InstallBindings(DiContainer& c) {
  c.Bind<IDailyData>().FromResolve<SerializedDailyData>();
  c.Bind<SerializedDailyData>().AsSingle();
  // Each change the controller makes goes to the file at once; without a storage (a test's
  // container) it stays in memory.
  c.Bind<StoreDailyData>()
      .FromMethod([](const InjectContext& ctx) {
        auto* storage = ctx.container->TryResolve<Data::SerializationStorage>();
        auto* record = ctx.container->Resolve<SerializedDailyData>();
        return StoreDailyData([storage, record] {
          if (storage) storage->Write(*record);
        });
      })
      .AsSingle();
  c.Bind<IDailyController>().FromResolve<DailyChallengeController>();
  c.Bind<DailyChallengeController>().AsSingle();
  content_ = DailyContent(&c);
  c.Bind<IDailyLevelContent, DailyContent>().FromInstance(&content_).AsSingle();
}

}  // namespace QV::Challenges::Daily

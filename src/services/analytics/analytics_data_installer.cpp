#include "services/analytics/analytics_data_installer.h"

#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "services/analytics/global_event_logger.h"

namespace QV::Services::Analytics::Events {

void AnalyticsDataInstaller::InstallBindings(DiContainer& c) {
  c.BindInterfacesAndSelfTo<GlobalEventLogger>()
      .FromNewComponentOnNewObject("[Event logger]", gameObject()->transform().parent())
      .AsSingle()
      .NonLazy();
  c.Bind<bool>().WithId("fresh_install").FromMethod([] { return CheckFreshInstall(); }).AsSingle();
}

bool AnalyticsDataInstaller::CheckFreshInstall() {
  static constexpr const char* kKey = "fresh_install";
  if (PlayerPrefs::HasKey(kKey)) return false;
  PlayerPrefs::SetInt(kKey, 1);
  PlayerPrefs::Save();
  return true;
}

}  // namespace QV::Services::Analytics::Events

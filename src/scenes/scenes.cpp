#include "scenes/scenes.h"

#include <utility>

#include "audio/audio_components_installer.h"
#include "navigation/scene_type.h"
#include "platform/di/project_context.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "progress/player_stored_progress_installer.h"
#include "scenes/interim_pack_flow.h"
#include "scenes/table_scene.h"
#include "services/ads/ads_services_installer.h"
#include "services/analytics/analytics_data_installer.h"
#include "services/remote_config/project_requirements_installer.h"

namespace QV::Scenes {

void RegisterAll(Engine& engine) {
  ProjectContext::Create([](ProjectContext& project) {
    project.AddInstaller(project.gameObject()->AddComponent<ProjectRequirementsInstaller>());
    project.AddInstaller(project.gameObject()->AddComponent<Audio::AudioComponentsInstaller>());
    project.AddInstaller(project.gameObject()->AddComponent<PlayerStoredProgressInstaller>());
    project.AddInstaller(project.gameObject()->AddComponent<Services::Analytics::Events::AnalyticsDataInstaller>());
    project.AddInstaller(project.gameObject()->AddComponent<Services::Ads::AdsServicesInstaller>());
  });
  engine.RegisterScene(int(SCENE_TYPE::GAME_SCENE), EnumName(SCENE_TYPE::GAME_SCENE), &BuildGameScene);
}

// Until the loading scene and the menu exist, the run starts at the tables.
int FirstScene() { return int(SCENE_TYPE::GAME_SCENE); }

namespace {
int g_startLevel = 0;
}

void SetStartLevel(int n) { g_startLevel = n > 0 ? n : 0; }
int TakeStartLevel() { return std::exchange(g_startLevel, 0); }

}  // namespace QV::Scenes

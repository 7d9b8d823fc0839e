#include "scenes/scenes.h"

#include <utility>

#include "audio/audio_components_installer.h"
#include "level_design/ingredient_resource_installer.h"
#include "navigation/scene_navigation.h"
#include "navigation/scene_type.h"
#include "platform/di/project_context.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "progress/player_stored_progress_installer.h"
#include "restoration/restore_facade_installer.h"
#include "scenes/daily_scene.h"
#include "scenes/loading_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/table_scene.h"
#include "services/ads/ads_services_installer.h"
#include "services/analytics/analytics_data_installer.h"
#include "services/remote_config/project_requirements_installer.h"

namespace QV::Scenes {

void BuildAppWide() {
  ProjectContext::Create([](ProjectContext& project) {
    project.AddInstaller<NavigationInstaller>();
    project.AddInstaller(project.gameObject()->AddComponent<ProjectRequirementsInstaller>());
    project.AddInstaller(project.gameObject()->AddComponent<Audio::AudioComponentsInstaller>());
    project.AddInstaller(project.gameObject()->AddComponent<PlayerStoredProgressInstaller>());
    project.AddInstaller(project.gameObject()->AddComponent<Services::Analytics::Events::AnalyticsDataInstaller>());
    // Before the ads services: their providers take the rewarded continue facade.
    project.AddInstaller<RestoreFacadeInstaller>();
    project.AddInstaller(project.gameObject()->AddComponent<Services::Ads::AdsServicesInstaller>());
    // App-wide too, for the daily receipt the daily challenge's records carry.
    if (auto resources = IngredientResourceInstaller::Load("IngredientResources"))
      project.AddInstaller<IngredientResourceInstaller>(*resources);
  });
}

namespace {
// Each scene makes the app-wide container first if no scene has yet: in a run that is the
// loading scene; a test or a benchmark may start at any scene.
int g_previousScene = -1, g_lastScene = -1;
void Register(Engine& engine, SCENE_TYPE type, void (*build)(Scene&)) {
  engine.RegisterScene(int(type), EnumName(type), [build, type](Scene& s) {
    g_previousScene = std::exchange(g_lastScene, int(type));
    BuildAppWide();
    build(s);
  });
}
}  // namespace

int PreviousScene() { return g_previousScene; }

void RegisterAll(Engine& engine) {
  Register(engine, SCENE_TYPE::INIT, &BuildLoadingScene);
  Register(engine, SCENE_TYPE::MAIN_SCENE, &BuildMenuScene);
  Register(engine, SCENE_TYPE::GAME_SCENE, &BuildGameScene);
  Register(engine, SCENE_TYPE::DAILY_SCENE, &BuildDailyScene);
}

int FirstScene() { return int(SCENE_TYPE::INIT); }

namespace {
int g_startLevel = 0;
}

void SetStartLevel(int n) { g_startLevel = n > 0 ? n : 0; }
int TakeStartLevel() { return std::exchange(g_startLevel, 0); }
bool HasStartLevel() { return g_startLevel > 0; }

namespace {
bool g_openDailyEntry = false;
}

void SetOpenDailyEntry(bool on) { g_openDailyEntry = on; }
bool TakeOpenDailyEntry() { return std::exchange(g_openDailyEntry, false); }

}  // namespace QV::Scenes

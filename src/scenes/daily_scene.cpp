#include "scenes/daily_scene.h"

#include "daily/daily_challenge_monitoring_installer.h"
#include "daily/i_daily_controller.h"
#include "gameplay/game_installers.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/level_timer.h"
#include "level_design/ingredient_resource_installer.h"
#include "platform/core/log.h"
#include "platform/di/project_context.h"
#include "platform/di/scene_context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "progress/ranking_up_installer.h"
#include "progress/score_system_installer.h"
#include "restoration/sause_count_display.h"
#include "scenes/daily_screens.h"
#include "platform/ui/image.h"
#include "scenes/loading_scene.h"
#include "scenes/restoration_screens.h"
#include "scenes/shell_screens.h"
#include "scenes/table_scene.h"
#include "scenes/table_settings.h"
#include "ui/animation_config_installer.h"

namespace QV::Scenes {

namespace {

constexpr int kHudOrder = 50;

struct DailyHud {
  Text* timer = nullptr;
  SauseCountDisplay* sauces = nullptr;
};

// Under the ad banner's strip: the clock, a dark pill with the time left, and the sauces
// beside it, which a continue spends.
DailyHud AddDailyHud(Scene& s) {
  GameObject* hud = s.CreateObject("DailyHUD");
  hud->AddComponent<Canvas>()->sortingOrder = kHudOrder;
  GameObject* saucePill = UiElement(*hud, "Sauces", {0.5f, 1}, {-300, -205}, {190, 96});
  UiImage(saucePill, "sprites/queue/badge")->preserveAspect = false;
  UiImage(UiElement(*saucePill, "Icon", {0.5f, 0.5f}, {-50, 4}, {60, 80}), "sprites/ui/sauce")->raycastTarget = false;
  Text* count = UiLabel(*saucePill, "Count", "0", {30, 4}, {100, 80}, 52, kCreamColor);
  count->bold = true;
  auto* sauces = saucePill->AddComponent<SauseCountDisplay>();
  sauces->label = HandleOf(count);
  // Wide enough for "Time's UP!" once the time has run out, clear of the pill's round end.
  GameObject* pill = UiElement(*hud, "Timer", {0.5f, 1}, {80, -205}, {470, 110});
  UiImage(pill, "sprites/queue/badge")->preserveAspect = false;
  UiImage(UiElement(*pill, "Clock", {0.5f, 0.5f}, {-172, 4}, {86, 86}), "sprites/daily/clock")->raycastTarget = false;
  Text* label = UiLabel(*pill, "Time", "", {36, 4}, {330, 90}, 46, kCreamColor);
  label->bold = true;
  label->wrap = false;
  return {label, sauces};
}

// The app-wide controller's level, when there is one to play.
bool HasDailyLevel() {
  ProjectContext* app = ProjectContext::Instance();
  auto* controller = app ? app->container().TryResolve<Challenges::Daily::IDailyController>() : nullptr;
  if (controller && controller->DailyLevel()) return true;
  Debug::LogError("Daily :: no daily level to play :: back to the menu");
  if (controller) controller->Close(false);
  return false;
}

}  // namespace

void BuildDailyScene(Scene& s) {
  if (!HasDailyLevel()) return;
  const TableSettings& cfg = TableSettings::Load();
  auto resources = IngredientResourceInstaller::Load("IngredientResources");
  const TableParts table = BuildTable(s, cfg, resources.get());
  SceneContext* context = table.context;

  // The daily level: its owner and delegates, the level read from it, the score counted.
  GameObject* dailyObject = s.CreateObject("[Daily Challenge]");
  auto* monitoring = dailyObject->AddComponent<Challenges::Daily::DailyChallengeMonitoringInstaller>();
  auto* levelCore = dailyObject->AddComponent<LevelCoreObjectInstaller>();
  auto* score = dailyObject->AddComponent<States::ScoreSystemInstaller>();
  auto* templates = dailyObject->AddComponent<GameTemplatesInstaller>();
  templates->hotSpotTemplate = HotSpotTemplate(cfg);
  auto* beauty = AddScorePopups(s, cfg);
  const DailyHud hud = AddDailyHud(s);

  context->AddInstaller(monitoring);
  context->AddInstaller(levelCore);
  // Before the templates' listener: a scored spot counts before the highlight moves on.
  context->AddInstaller(score);
  context->AddInstaller(beauty);
  // The restoration screen's return-home button and paid continue ask the promotion facade.
  context->AddInstaller<States::Ranking::RankingUpInstaller>();
  if (resources) context->AddInstaller<IngredientResourceInstaller>(*resources);
  context->AddBindings([queue = table.queue, hud](DiContainer& c) {
    c.Bind<IngredientQueue>().FromInstance(queue).AsSingle();
    c.Bind<Text>().WithId(LevelTimer::kLabelId).FromInstance(hud.timer).AsSingle();
    c.Bind<IObserver<IReadPlayerAccess>>().FromInstance(hud.sauces).AsSingle();
  });
  AddTableInstallers(table);
  context->AddInstaller(templates);
  AddShellScreens(s, *context, {DailyRewardTemplate(), DailyRetryTemplate()});
  // The continue offers and the screen after a failure, as in the pack scene.
  AddRestorationScreen(s, *context);
}

}  // namespace QV::Scenes

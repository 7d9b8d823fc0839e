#include "navigation/loading_installer.h"

#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/ui/slider.h"
#include "services/remote_config/is_requirement_loaded.h"

namespace QV {

void LoadingInstaller::InstallBindings(DiContainer& c) { container_ = &c; }

void LoadingInstaller::Awake() { StartRoutine(StartUp()); }

void LoadingInstaller::Show(float value) {
  if (Slider* s = slider.get()) s->SetValue(value);
}

Routine LoadingInstaller::StartUp() {
  if (container_) ready_ = container_->Get<IsRequirementLoaded>(Injection::Optional{});
  if (!ready_) {
    Debug::Log("Loading :: no requirement check is bound :: counted as ready");
    ready_ = IsRequirementLoaded([] { return true; });
  }
  Show(kWaitingValue);
  // The check stays with this component: the engine may keep a stopped wait past it.
  co_await Until([this] { return ready_(); });
  Show(kLoadedValue);
  co_await Seconds(kHoldSeconds);
  // Straight into a level plays it at the level's rate; the menu keeps the default.
  if (next == SCENE_TYPE::GAME_SCENE || next == SCENE_TYPE::DAILY_SCENE) Application::SetTargetFrameRate(60);
  Engine::Current()->LoadScene(int(next));
}

}  // namespace QV

#include "navigation/main_screen_controller.h"

#include "navigation/scene_type.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "services/analytics/i_event_logger.h"

namespace QV {

void MainScreenController::LogLevelStart() const {
  using namespace Services::Analytics;
  logger->Log(LogKeyFormatter("game", "level", "start"),
              EventValues{{"saver", EventValue(Sauses)}, {"xp_lvl", EventValue(ExpierenceLevel)}, {"score", EventValue(Score)}});
}

void MainScreenController::LoadGameScene() {
  LogLevelStart();
  Application::SetTargetFrameRate(60);
  Engine::Current()->LoadScene(int(SCENE_TYPE::GAME_SCENE));
}

}  // namespace QV

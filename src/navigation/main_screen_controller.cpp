/*
 * Starts the pack game from the main screen: it logs the level start with three player fields,
 * sets the frame rate to 60, then asks for the game scene.
 */
#include "navigation/main_screen_controller.h"

#include "navigation/scene_type.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"

namespace QV {

void MainScreenController::LogLevelStart() const {
  using P = PLAYER_PROPERTIES;
  player.LogFields(Services::Analytics::LogKeyFormatter("game", "level", "start"), {P::SAUSES, P::RANK_LVL, P::RANK_SCORE});
}

void MainScreenController::LoadGameScene() {
  LogLevelStart();
  Application::SetTargetFrameRate(60);
  Engine::Current()->LoadScene(int(SCENE_TYPE::GAME_SCENE));
}

}  // namespace QV

#pragma once
// The menu's play action: records the level start, then loads the pack game at 60 frames
// a second.
#include <cstdint>

#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "progress/player_properties.h"

namespace QV::Services::Analytics {
class IEventLogger;
}

namespace QV {

class MainScreenController : public Component {
  PZ_INJECTABLE(MainScreenController, Field(&MainScreenController::logger),
                Field(&MainScreenController::Sauses, PLAYER_PROPERTIES::SAUSES),
                Field(&MainScreenController::ExpierenceLevel, PLAYER_PROPERTIES::RANK_LVL),
                Field(&MainScreenController::Score, PLAYER_PROPERTIES::RANK_SCORE))

 public:
  // Injected when the menu is built: the player's values of that moment.
  Services::Analytics::IEventLogger* logger = nullptr;
  int32_t Sauses = 0, ExpierenceLevel = 0, Score = 0;

  // Wired to the play button.
  void LoadGameScene();

 private:
  // "GAME_LEVEL_START" with "saver", "xp_lvl" and "score", in this order.
  void LogLevelStart() const;
};

}  // namespace QV

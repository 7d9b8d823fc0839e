#pragma once
// The menu's play action: records the level start, then loads the pack game at 60 frames
// a second.
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "services/analytics/events/level_state_analytics_event.h"

namespace QV {

class MainScreenController : public Component {
  PZ_INJECTABLE(MainScreenController, Field(&MainScreenController::player))

 public:
  // Injected when the menu is built: the player's values of that moment.
  Services::Analytics::Events::LevelStateAnalyticsEvent player;

  // Wired to the play button.
  void LoadGameScene();

 private:
  // "GAME_LEVEL_START" with "saver", "xp_lvl" and "score", in this order.
  void LogLevelStart() const;
};

}  // namespace QV

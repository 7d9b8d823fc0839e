#pragma once
// The points of a level scene, counted for the scene's whole life and for the current
// level run. Each gain is passed on to whoever keeps the player's experience and shown
// as a pop-up at the spot.
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/di/injectable.h"

namespace QV {
class IPopupTextDrawer;
}

namespace QV::States {

// The player gained _reward points.
PZ_DELEGATE(AddPlayerScoreReward, void(int _reward));

class ScoreContainer {
  PZ_INJECTABLE(ScoreContainer, Field(&ScoreContainer::popupTextDrawer_, Optional{}),
                Field(&ScoreContainer::addReward, Optional{}))

 public:
  // Points since the scene was built; never reset.
  int SessionScore() const { return sessionScore_; }
  // Points since the scene was built or the last Reset.
  int LevelScore() const { return levelScore_; }

  // A spot at _scorePoint was matched and is worth _reward.
  void OnScoreGained(Vector3 _scorePoint, int _reward);
  void Reset() { levelScore_ = 0; }

  IPopupTextDrawer* popupTextDrawer() const { return popupTextDrawer_; }

 private:
  int sessionScore_ = 0;
  int levelScore_ = 0;
  IPopupTextDrawer* popupTextDrawer_ = nullptr;  // may be null: no pop-ups then
  AddPlayerScoreReward addReward;                 // may be empty: the gains stay here
};

}  // namespace QV::States

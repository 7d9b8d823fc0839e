#pragma once
// What the screens that end a level receive from the score system: the level's score at
// that moment, and the bonus values of the score screen's offer.
#include "platform/core/enum_name.h"
#include "platform/di/injectable.h"
#include "progress/player_properties.h"
#include "progress/score_container.h"

namespace QV::States {

// Ids of the score bonus values.
PZ_ENUM(STATE_FIELDS, SCORE_BONUS_MULTIPLIER = 0, SCORE_BONUS_TIMER = 1)

// Made anew for each request: GainedScore is the level score when it was made.
struct FinalLevelScoreEvent {
  PZ_INJECTABLE(FinalLevelScoreEvent, Field(&FinalLevelScoreEvent::GainedScore, PLAYER_PROPERTIES::LEVEL_SCORE),
                Field(&FinalLevelScoreEvent::container))

 public:
  int GainedScore = 0;
  ScoreContainer* container = nullptr;
  // Sets the live level score back to 0; GainedScore keeps what it captured.
  void Clear() {
    if (container) container->Reset();
  }
};

struct ScoreBonus {
  PZ_INJECTABLE(ScoreBonus, Field(&ScoreBonus::Multiplier, STATE_FIELDS::SCORE_BONUS_MULTIPLIER))

 public:
  float Multiplier = 1;
};

}  // namespace QV::States

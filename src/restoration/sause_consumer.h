#pragma once
// Spends one sauce for a continue where the level owner has no restorator of its own (the
// daily scene): takes the sauce, refreshes the player widgets, reports success to the
// sauce facade, then plays the sauce sound.
#include <vector>

#include "audio/audio_player.h"
#include "platform/di/injectable.h"
#include "progress/i_read_player_access.h"
#include "restoration/i_usage_facade.h"

namespace QV {

class SauseConsumer {
  PZ_INJECTABLE(SauseConsumer, Field(&SauseConsumer::audioPlayer), Field(&SauseConsumer::clip, SOUND_TYPE::SAUSE_USED),
                Field(&SauseConsumer::restorationFacade, RESTORATION_FACADE_ID::SAUSE),
                Field(&SauseConsumer::observable), Field(&SauseConsumer::observers), Field(&SauseConsumer::container))

 public:
  void Consume();

  AudioPlayer* audioPlayer = nullptr;
  AudioClipRef clip;
  IUsageFacade* restorationFacade = nullptr;
  IReadWritePlayerAccess* observable = nullptr;
  std::vector<IObserver<IReadPlayerAccess>*> observers;
  DiContainer* container = nullptr;  // the scene container
};

}  // namespace QV

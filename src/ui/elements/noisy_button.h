#pragma once
// A push button that plays the tap sound after each click, once its listeners have run.
#include "audio/audio_player.h"
#include "platform/di/injectable.h"
#include "platform/ui/button.h"

namespace QV::UI::Elements {

class NoisyButton : public Button {
  PZ_INJECTABLE(NoisyButton, Field(&NoisyButton::playback), Field(&NoisyButton::clip))

 public:
  AudioPlayer* playback = nullptr;  // injected
  AudioClipRef clip;                // injected: the tap sound every NoisyButton gets

  void OnPointerClick() override;
};

}  // namespace QV::UI::Elements

#pragma once
// A switch that plays the toggle sound after each click, once it has flipped and its
// listeners have run (so switching sound off is silent and switching it on clicks).
#include "audio/audio_player.h"
#include "platform/di/injectable.h"
#include "platform/ui/toggle.h"

namespace QV::UI::Elements {

class NoisyToggle : public Toggle {
  PZ_INJECTABLE(NoisyToggle, Field(&NoisyToggle::playback), Field(&NoisyToggle::clip))

 public:
  AudioPlayer* playback = nullptr;  // injected
  AudioClipRef clip;                // injected: the toggle sound every NoisyToggle gets

  void OnPointerClick() override;
};

}  // namespace QV::UI::Elements

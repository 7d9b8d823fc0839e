#pragma once
// App-wide audio: the player, its two sources and the sound bank. Starts the background
// music when its object starts.
#include <span>

#include "audio/audio_player.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV::Audio {

// One clip of the sound bank: bound by its id to the clip at its resource path.
struct SoundBankClip {
  SOUND_TYPE id;
  const char* path;
};
// The bank in binding order. BUTTON_TAP and TOGGLE_TAP have no clip here: the tap sounds
// are bound only for the controls that play them.
std::span<const SoundBankClip> SoundBank();

class AudioComponentsInstaller : public Component, public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
  void Start() override;

 private:
  DiContainer* container_ = nullptr;
};

}  // namespace QV::Audio

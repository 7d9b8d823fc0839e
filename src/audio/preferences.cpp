#include "audio/preferences.h"

#include "platform/storage/player_prefs.h"

namespace QV::States {

Preferences::Preferences() {
  OnAudioStateChanged.Subscribe([](bool) {});
  load();
}

void Preferences::load() {
  IsAudioEnabled = PlayerPrefs::GetInt(EnumName(PREFERENCE_TAG::AUDIO), 1) > 0;
  OnAudioStateChanged.Raise(IsAudioEnabled);
  IsVibrationEnabled = PlayerPrefs::GetInt(EnumName(PREFERENCE_TAG::VIBRATION), 1) > 0;
}

void Preferences::SetPreference(PREFERENCE_TAG _tag, bool _state) {
  // On disk by the end of this frame: the store commits every frame's changes itself.
  PlayerPrefs::SetInt(EnumName(_tag), _state ? 1 : 0);
  load();
}

}  // namespace QV::States

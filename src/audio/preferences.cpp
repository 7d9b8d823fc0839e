/*
 * Reads both flags from PlayerPrefs, where a value above zero means on.
 */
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
  PlayerPrefs::SetInt(EnumName(_tag), _state ? 1 : 0);
  PlayerPrefs::Save();
  // Reloads both flags, so changing vibration also raises the audio event, with an unchanged
  // state.
  load();
}

}  // namespace QV::States

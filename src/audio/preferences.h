#pragma once
// The player's sound and vibration preferences, kept in the key-value store
// ("AUDIO", "VIBRATION"; absent counts as on).
#include "platform/core/enum_name.h"
#include "platform/core/event.h"

namespace QV::States {

PZ_ENUM(PREFERENCE_TAG, AUDIO = 0, VIBRATION = 1)

class Preferences {
 public:
  Preferences();
  bool IsAudioEnabled = true;
  bool IsVibrationEnabled = true;
  // Raised with the sound state at every load; never empty.
  Event<bool> OnAudioStateChanged;

  void load();
  // Stores the state, saves at once, then loads again.
  void SetPreference(PREFERENCE_TAG _tag, bool _state);
};

}  // namespace QV::States

#pragma once
// The app-wide player: a looping background source and a one-shot source for effects,
// both following the sound preference.
#include <functional>

#include "platform/audio/audio_clip.h"
#include "platform/core/enum_name.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/di/lifecycle.h"

namespace QV {
class AudioSource;
namespace States {
class Preferences;
}
}  // namespace QV

namespace QV {

PZ_ENUM(SOUND_TYPE, BACKGROUND = 0, MATCH = 1, SAUSE_USED = 2, START_UP = 3, LEVEL_UP = 4, BUTTON_TAP = 5,
        TOGGLE_TAP = 6, TICKING = 7, MISSED = 8, WELL_DONE_VOICE = 9, BOSS_LEVEL_OPEN = 10, LEVEL_CLOSE = 11)

namespace Audio {

PZ_ENUM(AUDIO_SOURCE_TYPE, BACKGROUND_LOOP = 0, ONE_SHOT = 1)

// Brings back the background music that played before an overlap.
PZ_DELEGATE(RestoreOverlappedPlayback, void());

class AudioPlayer : public IDisposable {
  PZ_INJECTABLE(AudioPlayer, Method(&AudioPlayer::HandleSource, Injection::Id{}, AUDIO_SOURCE_TYPE::BACKGROUND_LOOP,
                                    AUDIO_SOURCE_TYPE::ONE_SHOT))

 public:
  // Leaves the preferences' event; the container calls it before it destroys anything.
  void Dispose() override;
  // Injection method.
  void HandleSource(States::Preferences* _prefs, AudioSource* _loopSource, AudioSource* _shotSource);
  void PlayBackground(const AudioClipRef& _clip, float _volume);
  void PlaySingle(const AudioClipRef& _clip, float _volume);
  void OverlapBackground(const AudioClipRef& _clip, RestoreOverlappedPlayback& _restoreHandler, float _volume);
  void Mute();
  void Unmute();

  AudioSource* backgroundLoopSource() const { return background_.get(); }
  AudioSource* oneShotSource() const { return oneShot_.get(); }

 private:
  bool AudioEnabled() const;
  Handle<AudioSource> background_, oneShot_;
  States::Preferences* preferences_ = nullptr;
};

}  // namespace Audio
using Audio::AudioPlayer;
}  // namespace QV

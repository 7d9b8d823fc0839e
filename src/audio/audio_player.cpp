/*
 * Drives two audio sources, one looping and one for effects, and keeps their mute state in step
 * with the sound preference. HandleSource must run first: it stores the sources and subscribes to
 * the preference. The play methods do nothing while sound is off or their source is gone, and an
 * overlap hands its caller a function that puts the former music back.
 */
#include "audio/audio_player.h"

#include "audio/preferences.h"
#include "platform/audio/audio_source.h"

namespace QV::Audio {

void AudioPlayer::Dispose() {
  if (preferences_) preferences_->OnAudioStateChanged.UnsubscribeAll(this);
  preferences_ = nullptr;
}

void AudioPlayer::HandleSource(States::Preferences* _prefs, AudioSource* _loopSource, AudioSource* _shotSource) {
  background_ = HandleOf(_loopSource);
  oneShot_ = HandleOf(_shotSource);
  if (_loopSource) _loopSource->loop = true;
  if (_shotSource) _shotSource->loop = false;
  // A repeated injection would otherwise leave the handlers subscribed twice, or on a former
  // preferences object.
  if (preferences_) preferences_->OnAudioStateChanged.UnsubscribeAll(this);
  preferences_ = _prefs;
  // Must follow the assignment of preferences_, which AudioEnabled reads.
  bool enabled = AudioEnabled();
  if (_loopSource) _loopSource->SetMute(!enabled);
  if (_shotSource) _shotSource->SetMute(!enabled);
  if (!_prefs) return;
  _prefs->OnAudioStateChanged.Subscribe(this, [this](bool on) {
    if (auto* s = background_.get()) s->SetMute(!on);
  });
  _prefs->OnAudioStateChanged.Subscribe(this, [this](bool on) {
    if (auto* s = oneShot_.get()) s->SetMute(!on);
  });
}

// Without preferences, sound counts as on.
bool AudioPlayer::AudioEnabled() const { return !preferences_ || preferences_->IsAudioEnabled; }

void AudioPlayer::PlayBackground(const AudioClipRef& _clip, float _volume) {
  AudioSource* s = background_.get();
  if (!s || !AudioEnabled()) return;
  s->loop = true;
  s->clip = _clip;
  s->SetVolume(_volume);
  s->Stop();
  s->Play();
}

void AudioPlayer::PlaySingle(const AudioClipRef& _clip, float _volume) {
  AudioSource* s = oneShot_.get();
  if (!s || !AudioEnabled()) return;
  s->clip = _clip;
  s->SetVolume(_volume);
  s->PlayOneShot(_clip, _volume);
}

void AudioPlayer::OverlapBackground(const AudioClipRef& _clip, RestoreOverlappedPlayback& _restoreHandler, float _volume) {
  // An empty action, so the caller can invoke the handler even when no overlap took place.
  static const RestoreOverlappedPlayback kNothing([] {});
  AudioSource* s = background_.get();
  if (!AudioEnabled() || !s) {
    _restoreHandler = kNothing;
    return;
  }
  // Clip and volume are saved before they are overwritten below; the handler holds its own copies.
  AudioClipRef previous = s->clip;
  float previousVolume = s->volume();
  // Restoring goes through PlayBackground, so the music stays silent if sound was turned off
  // meanwhile.
  _restoreHandler = RestoreOverlappedPlayback([this, previous, previousVolume] { PlayBackground(previous, previousVolume); });
  s->Stop();
  s->clip = _clip;
  s->SetVolume(_volume);
  s->Play();
}

void AudioPlayer::Mute() {
  if (auto* s = background_.get()) s->SetMute(true);
  if (auto* s = oneShot_.get()) s->SetMute(true);
}

void AudioPlayer::Unmute() {
  // Lifts only the mute set by Mute; with the preference off both sources stay muted.
  bool enabled = AudioEnabled();
  if (auto* s = background_.get()) s->SetMute(!enabled);
  if (auto* s = oneShot_.get()) s->SetMute(!enabled);
}

}  // namespace QV::Audio

/*
 * Starts voices for a source and tells whether they still sound. A voice sits either on the mixer
 * or, when it could not start there, on the game clock alone, and Playing picks the test to match.
 * Play holds one replaceable voice while one-shots gather in a list; Stop, disabling and
 * destroying end both kinds.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace QV {

AudioVoice AudioSource::StartVoice(const AudioClipRef& c, float factor, bool loop) const {
  if (auto* sys = AudioSystem::Current()) {
    AudioVoice v = sys->Start(c, factor, loop, mute_);
    if (v.onMixer()) return v;
  }
  // Not on the mixer: tracked by game time only.
  AudioVoice v;
  v.loop = loop;
  // A 2 s clip started at game time 5 ends at 7; a looping voice ignores this.
  v.end = Time::time() + c->length;
  return v;
}

bool AudioSource::Playing(const AudioVoice& v) const {
  if (v.onMixer()) {
    auto* sys = AudioSystem::Current();
    return sys && sys->IsPlaying(v);
  }
  // The tolerance keeps rounding in that sum from stretching a voice by a frame.
  return v.loop || Time::time() + 1e-9 < v.end;  // the frame clock sums 1/60 steps
}

void AudioSource::SetMute(bool m) {
  if (m == mute_) return;
  mute_ = m;
  auto* sys = AudioSystem::Current();
  if (!sys) return;
  // The voice keeps its unmuted volume, so unmuting can restore it. Ended voices are ignored by
  // the system, even if their channel was reused.
  if (hasVoice_) sys->SetVolume(voice_, m ? 0 : voice_.volume);
  for (auto& v : oneShots_) sys->SetVolume(v, m ? 0 : v.volume);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (!hasVoice_) return;
  // Stored even while muted, for unmuting to apply: 0.5 becomes 64.
  voice_.volume = AudioSystem::FactorSteps(volume_);
  if (auto* sys = AudioSystem::Current(); sys && !mute_) sys->SetVolume(voice_, voice_.volume);
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(Format("AudioSource :: {0} :: cannot play while disabled", gameObject() ? gameObject()->name : ""));
    return;
  }
  voice_ = StartVoice(clip, volume_, loop);
  hasVoice_ = true;
}

void AudioSource::Stop() {
  auto* sys = AudioSystem::Current();
  if (sys && hasVoice_) sys->Halt(voice_);
  if (sys)
    for (auto& v : oneShots_) sys->Halt(v);
  hasVoice_ = false;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const { return hasVoice_ && Playing(voice_); }

void AudioSource::PlayOneShot(const AudioClipRef& c, float gain) {
  if (!c) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(Format("AudioSource :: {0} :: cannot play while disabled", gameObject() ? gameObject()->name : ""));
    return;
  }
  // Ended one-shots are dropped only here and in Stop, so counting must test each entry.
  std::erase_if(oneShots_, [this](const AudioVoice& v) { return !Playing(v); });
  oneShots_.push_back(StartVoice(c, volume_ * std::max(0.0f, gain), /*loop=*/false));
}

int AudioSource::oneShotsPlaying() const {
  return int(std::count_if(oneShots_.begin(), oneShots_.end(), [this](const AudioVoice& v) { return Playing(v); }));
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace QV

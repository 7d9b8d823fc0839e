#pragma once
// Plays clips: a looping or single voice, plus one-shots with a gain that may exceed 1
// (samples scaled and clipped). Works the same on the dummy driver headless.
//
// Without an open AudioSystem nothing is heard, but the state is kept: a voice that does
// not loop counts as playing until its clip's length of game time has passed.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/component.h"

namespace QV {

class AudioSource : public Component {
 public:
  AudioClipRef clip;  // may be empty
  bool loop = false;  // read by Play
  bool mute() const { return mute_; }
  // Silences (or restores) the voice and the one-shots still sounding; they keep playing.
  void SetMute(bool m);
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1; changes the playing voice, not one-shots

  // Starts clip from its beginning (loop as set), replacing the voice. Nothing without a
  // clip, or while the source is disabled or its object inactive (logged).
  void Play();
  // Stops the voice and every one-shot of this source.
  void Stop();
  // The voice started by Play is still sounding (one-shots do not count).
  bool isPlaying() const;
  // Plays clip once at gain * volume, alongside whatever plays. Nothing for an empty clip.
  void PlayOneShot(const AudioClipRef& c, float gain = 1);
  // One-shots of this source still sounding.
  int oneShotsPlaying() const;

  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool Playing(const AudioVoice& v) const;
  AudioVoice StartVoice(const AudioClipRef& c, float factor, bool loop) const;

  AudioVoice voice_;
  bool hasVoice_ = false;
  std::vector<AudioVoice> oneShots_;  // pruned as they end
  float volume_ = 1;
  bool mute_ = false;
};

}  // namespace QV

#pragma once
// Plays clips: a looping or single voice, plus one-shots with a gain that may exceed 1
// (samples scaled and clipped). Works the same on the dummy driver headless.
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

namespace QV {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool loop = false;
  bool mute() const { return mute_; }
  void SetMute(bool m);
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1

  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays clip once at gain * volume, alongside whatever plays.
  void PlayOneShot(const AudioClipRef& c, float gain = 1);

  void OnDisable() override;
  void OnDestroy() override;

 private:
  int channel_ = -1;
  float volume_ = 1;
  bool mute_ = false;
};

}  // namespace QV

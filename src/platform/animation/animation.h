#pragma once
// Plays animation clips on its object, by name, with a speed per clip.
#include <map>
#include <string>

#include "platform/animation/animation_clip.h"
#include "platform/engine/component.h"

namespace QV {

class Animation : public Component {
 public:
  void AddClip(AnimationClipRef clip, const std::string& name);
  void RemoveClip(const std::string& name);
  int GetClipCount() const { return int(clips_.size()); }
  bool HasClip(const std::string& name) const { return clips_.count(name) > 0; }
  // The default clip, played by Play() and on start when playAutomatically.
  AnimationClipRef clip;
  bool playAutomatically = true;

  // Starts the named clip from its beginning; false when there is no such clip.
  bool Play(const std::string& name);
  bool Play();
  void Stop();
  bool isPlaying() const { return !current_.empty(); }
  const std::string& currentClip() const { return current_; }
  // Playback speed of a clip (1 = as authored; negative plays backwards).
  void SetSpeed(const std::string& name, float speed);
  float GetSpeed(const std::string& name) const;
  float time() const { return time_; }

  void Start() override;
  void Update() override;

 private:
  struct State { AnimationClipRef clip; float speed = 1; };
  std::map<std::string, State> clips_;
  std::string current_;
  float time_ = 0;
};

}  // namespace QV

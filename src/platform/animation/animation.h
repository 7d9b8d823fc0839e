#pragma once
// Plays animation clips on its object, by name, with a speed per clip.
//
// Time runs from the frame after Play: the clip is sampled at its start at once, then
// each update advances by the frame time x the clip's speed. A clip that does not loop
// stops at its end (sampled there); a looping one wraps. A negative speed starts at the
// end and runs back to the start.
#include <cstdint>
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
  // The clip added under name; empty when there is none.
  AnimationClipRef GetClip(const std::string& name) const;
  // The default clip, played by Play() and on start when playAutomatically.
  AnimationClipRef clip;
  bool playAutomatically = true;

  // Starts the named clip from its beginning; false when there is no such clip.
  bool Play(const std::string& name);
  // Plays `clip`, adding it under its own name first if it is not in the list.
  bool Play();
  // Stops where it is; the object keeps the last sampled values.
  void Stop();
  bool isPlaying() const { return !current_.empty(); }
  const std::string& currentClip() const { return current_; }
  // Playback speed of a clip (1 = as authored; negative plays backwards). Ignored for a
  // name that was not added; 1 for an unknown name.
  void SetSpeed(const std::string& name, float speed);
  float GetSpeed(const std::string& name) const;
  // Seconds into the current (or last played) clip, within 0..length.
  float time() const { return time_; }

  void Start() override;
  void Update() override;

 private:
  struct State { AnimationClipRef clip; float speed = 1; };
  std::map<std::string, State> clips_;
  void Sample();
  std::string current_;
  float time_ = 0;
  int64_t startFrame_ = -1;  // the frame Play ran in: time advances from the next one
};

}  // namespace QV

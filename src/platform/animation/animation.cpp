/*
 * Keeps clips by name and moves a playhead over the current one. Play picks the clip, places the
 * playhead and samples at once; Update then advances and samples on later frames until a clip that
 * does not loop ends. An empty current_ means nothing plays. A set one must name an entry of
 * clips_, because Update looks it up with at(), so RemoveClip stops the clip before erasing it.
 */
#include "platform/animation/animation.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace QV {

void Animation::AddClip(AnimationClipRef c, const std::string& name) {
  assert(c && "AddClip needs a clip");
  if (!c) return;
  clips_[name].clip = std::move(c);  // a replaced clip keeps its speed
}

void Animation::RemoveClip(const std::string& name) {
  if (current_ == name) Stop();
  clips_.erase(name);
}

AnimationClipRef Animation::GetClip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.clip;
}

bool Animation::Play(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) return false;
  current_ = name;
  time_ = it->second.speed < 0 ? it->second.clip->length : 0;
  startFrame_ = Time::frameCount();
  Sample();
  return true;
}

bool Animation::Play() {
  if (!clip) return false;
  // Matched by clip, not by name, so a clip added under another name plays with the speed set for
  // that entry.
  for (auto& [name, state] : clips_)
    if (state.clip == clip) return Play(name);
  AddClip(clip, clip->name);
  return Play(clip->name);
}

void Animation::Stop() { current_.clear(); }

void Animation::SetSpeed(const std::string& name, float speed) {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Debug::LogWarning(Format("Animation :: {0} :: no clip {1} to set a speed on", gameObject() ? gameObject()->name : "", name));
    return;
  }
  it->second.speed = speed;
}

float Animation::GetSpeed(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 1.0f : it->second.speed;
}

void Animation::Start() {
  if (playAutomatically && current_.empty()) Play();
}

void Animation::Update() {
  if (current_.empty() || Time::frameCount() == startFrame_) return;
  const State& state = clips_.at(current_);
  float length = state.clip->length;
  time_ += Time::deltaTime() * state.speed;
  if (state.clip->loop) {
    if (length > 0) {
      time_ = std::fmod(time_, length);
      if (time_ < 0) time_ += length;
    }
    Sample();
    return;
  }
  // Judged before the clamp: at length 1 and speed 1, 0.99 + 0.02 gives 1.01, so the clip ends, is
  // sampled at exactly 1 and then stops. At speed 0 it never ends.
  bool ended = (state.speed > 0 && time_ >= length) || (state.speed < 0 && time_ <= 0);
  time_ = std::clamp(time_, 0.0f, length);
  Sample();
  if (ended) Stop();
}

void Animation::Sample() {
  auto it = clips_.find(current_);
  if (it != clips_.end() && gameObject()) it->second.clip->SampleInto(*gameObject(), time_);
}

}  // namespace QV

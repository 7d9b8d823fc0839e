#pragma once
// The solved boss level's closing: a fresh copy of the boss-done animation (absent
// outside boss levels), the cloth switched back and the well-done voice. Made anew for
// each request.
#include "audio/audio_player.h"
#include "gameplay/animated_screen.h"
#include "level_design/level_enums.h"
#include "platform/audio/audio_clip.h"
#include "platform/di/injectable.h"

namespace QV {

class Animation;
class Animator;
class FrameBasedTimer;
namespace Input {
class IInputLocker;
}

struct BossDoneAnimationStruct {
  PZ_INJECTABLE(BossDoneAnimationStruct,
                Field(&BossDoneAnimationStruct::bossDoneAnimation, Optional{ANIMATED_SCREEN::BOSS_LEVEL_DONE}),
                Field(&BossDoneAnimationStruct::tableclothAnimator, "tablecloth_switch"),
                Field(&BossDoneAnimationStruct::semantic), Field(&BossDoneAnimationStruct::player),
                Field(&BossDoneAnimationStruct::timer), Field(&BossDoneAnimationStruct::locker),
                Field(&BossDoneAnimationStruct::audioClip, SOUND_TYPE::WELL_DONE_VOICE))

 public:
  static constexpr float kLinger = 0.5f;

  Animation* bossDoneAnimation = nullptr;  // may be null: the level was no boss
  Animator* tableclothAnimator = nullptr;
  LEVEL_SEMANTIC semantic = LEVEL_SEMANTIC::GENERIC;
  AudioPlayer* player = nullptr;
  FrameBasedTimer* timer = nullptr;
  Input::IInputLocker* locker = nullptr;
  AudioClipRef audioClip;

  // Seconds the closing holds input: its clip's length + kLinger; 0 when absent.
  float AnimationDuration() const;
  bool IsReady() const { return bossDoneAnimation != nullptr; }
  // False (nothing done) outside boss levels.
  bool Play();
};

}  // namespace QV

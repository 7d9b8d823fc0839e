#pragma once
// The boss level's opening: a fresh copy of the opening animation (absent outside boss
// levels), the table cloth's switch and the opening sound. Made anew for each request,
// so it sees the level current at that moment.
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

struct BossBeginAnimationStruct {
  PZ_INJECTABLE(BossBeginAnimationStruct,
                Field(&BossBeginAnimationStruct::bossBeginAnimation, Optional{ANIMATED_SCREEN::BOSS_LEVEL_BEGIN}),
                Field(&BossBeginAnimationStruct::tableclothAnimator, "tablecloth_switch"),
                Field(&BossBeginAnimationStruct::semantic), Field(&BossBeginAnimationStruct::timer),
                Field(&BossBeginAnimationStruct::locker), Field(&BossBeginAnimationStruct::player),
                Field(&BossBeginAnimationStruct::audioClip, SOUND_TYPE::BOSS_LEVEL_OPEN))

 public:
  static constexpr float kSoundDelay = 0.1f;
  static constexpr float kLinger = 0.5f;  // the copy outlives its clip by this much

  Animation* bossBeginAnimation = nullptr;  // may be null: not a boss level
  Animator* tableclothAnimator = nullptr;
  LEVEL_SEMANTIC semantic = LEVEL_SEMANTIC::GENERIC;
  FrameBasedTimer* timer = nullptr;
  Input::IInputLocker* locker = nullptr;
  AudioPlayer* player = nullptr;
  AudioClipRef audioClip;

  bool IsReady() const { return bossBeginAnimation != nullptr; }
  // Keeps the opening hidden until Play.
  void Hold();
  // Shows the opening, locks input for its clip + kLinger, switches the cloth; false
  // (nothing done) outside boss levels.
  bool Play();
  void playSoundInternal();
};

}  // namespace QV

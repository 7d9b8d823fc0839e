/*
 * Runs a boss level's opening as one timed sequence: Play shows the animation copy, locks input
 * and switches the cloth, then leaves the sound and the unlocking to two timer callbacks. Hold can
 * come first to keep the copy out of sight.
 */
#include "gameplay/boss_begin_animation_struct.h"

#include "gameplay/input_lock_system.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "timing/frame_based_timer.h"

namespace QV {

void BossBeginAnimationStruct::Hold() {
  if (bossBeginAnimation) bossBeginAnimation->gameObject()->SetActive(false);
}

bool BossBeginAnimationStruct::Play() {
  if (!bossBeginAnimation) return false;
  GameObject* go = bossBeginAnimation->gameObject();
  go->SetActive(true);
  bossBeginAnimation->Play();
  locker->RequestLock();
  if (tableclothAnimator) tableclothAnimator->SetInteger("level_semantic_switch", int(semantic));
  // A copy without a clip counts as length 0 and still stays for kLinger; a 2 s clip gives d = 2.5
  // s.
  const float clipLength = bossBeginAnimation->clip ? bossBeginAnimation->clip->length : 0.0f;
  const float d = clipLength + kLinger;
  Destroy(go, d);
  // The timer is app-wide: the scene (and its lock) may be gone when these fire. The
  // cloth lives exactly as long as the scene.
  Handle<Animator> scene = HandleOf(tableclothAnimator);
  Input::IInputLocker* lock = locker;
  // The callback owns a copy, so the sound does not depend on this record lasting kSoundDelay.
  BossBeginAnimationStruct sound = *this;
  timer->Schedule(kSoundDelay, [scene, sound]() mutable {
    if (scene) sound.playSoundInternal();
  });
  timer->Schedule(d, [scene, lock] {
    if (scene) lock->RequestUnlock();
  });
  return true;
}

void BossBeginAnimationStruct::playSoundInternal() {
  if (player) player->PlaySingle(audioClip, 1.0f);
}

}  // namespace QV

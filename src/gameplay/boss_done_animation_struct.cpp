/*
 * Runs a solved boss level's closing: the animation, the cloth and the voice start at once, while
 * the copy's destruction and the unlocking wait for the same AnimationDuration.
 */
#include "gameplay/boss_done_animation_struct.h"

#include "gameplay/input_lock_system.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "timing/frame_based_timer.h"

namespace QV {

float BossDoneAnimationStruct::AnimationDuration() const {
  if (!bossDoneAnimation) return 0;
  return (bossDoneAnimation->clip ? bossDoneAnimation->clip->length : 0.0f) + kLinger;
}

bool BossDoneAnimationStruct::Play() {
  if (!bossDoneAnimation) return false;
  bossDoneAnimation->gameObject()->SetActive(true);
  bossDoneAnimation->Play();
  locker->RequestLock();
  // The cloth is set to 0 whatever semantic holds, unlike the opening, which passes semantic on.
  if (tableclothAnimator) tableclothAnimator->SetInteger("level_semantic_switch", 0);
  const float d = AnimationDuration();
  Destroy(bossDoneAnimation->gameObject(), d);
  if (player) player->PlaySingle(audioClip, 1.0f);
  Handle<Animator> scene = HandleOf(tableclothAnimator);  // the timer outlives the scene
  Input::IInputLocker* lock = locker;
  timer->Schedule(d, [scene, lock] {
    // Pairs with the RequestLock in Play, so each closing gives back just its own request.
    if (scene) lock->RequestUnlock();
  });
  return true;
}

}  // namespace QV

/*
 * Carries the change of tables as a chain of delayed steps: Run may wait for the score screen,
 * pauseThenLeave for the timer, and runInternal for the turntable's exit, after which
 * DissolveCallback sets up the next table. Each step hands a copy of the record to the next, so
 * the chain does not need the original to stay alive.
 */
#include "gameplay/from_screen.h"

#include "gameplay/hot_spot_placer.h"
#include "gameplay/i_pizza_solver.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/swap_trigger.h"
#include "platform/di/di_container.h"
#include "timing/frame_based_timer.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {

void FromScreen::Run() {
  if (!timer || !solver) return;
  // A missing binding and a null screen both fall through to the plain pause.
  if (semantic == LEVEL_SEMANTIC::BOSS && container && container->HasBinding<UI::Screens::UIScreenBase>(kScoreScreenId)) {
    if (auto* screen = container->Resolve<UI::Screens::UIScreenBase>(kScoreScreenId)) {
      FromScreen self = *this;
      screen->OnWillDismissed().Subscribe([self]() mutable { self.pauseThenLeave(); });
      return;
    }
  }
  pauseThenLeave();
}

void FromScreen::pauseThenLeave() {
  // The timer is app-wide; the queue is a scene object, so it tells whether the scene
  // is still there when the pause ends.
  Handle<IngredientQueue> scene = HandleOf(queue);
  FromScreen self = *this;
  timer->Schedule(kPause, [scene, self]() mutable {
    if (scene) self.runInternal();
  });
}

void FromScreen::runInternal() {
  if (player) player->PlaySingle(audioClip, 1.0f);
  const Vector3 direction = semantic == LEVEL_SEMANTIC::GENERIC ? Vector3{1, 0, 0} : Vector3{-1, 0, 0};
  FromScreen self = *this;
  solver->AnimatedDissolve(direction, [self]() mutable { self.DissolveCallback(); });
}

void FromScreen::DissolveCallback() {
  // This must come before the injections: the level bindings are read at each request, so
  // injecting first would bring back the table just solved.
  swapTrigger.Touch();
  container->Inject(placementSystem);
  container->Inject(queue);
  container->Inject(highlightSystem);
  container->Inject(solver);
}

}  // namespace QV

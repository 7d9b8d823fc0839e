/*
 * Ends a screen at most once and places its object at the scene root when enabled.
 */
#include "ui/screens/ui_screen_base.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"

namespace QV::UI::Screens {

void UIScreenBase::DismissWindow() {
  if (dismissed_) return;
  // Set before Raise, so a subscriber that calls DismissWindow again returns at once instead of
  // recursing.
  dismissed_ = true;
  onWillDismissed_.Raise();
  Destroy(gameObject());
}

void UIScreenBase::OnEnable() {
  GameObject* go = gameObject();
  if (go->transform().parent()) go->transform().SetParent(nullptr);
  if (Engine* e = Engine::Current()) MoveToScene(go, e->activeScene());
}

}  // namespace QV::UI::Screens

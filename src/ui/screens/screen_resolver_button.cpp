/*
 * Connects a button's click to the injected delegate: Awake subscribes, and OpenScreen passes on
 * the ScreenId.
 */
#include "ui/screens/screen_resolver_button.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"

namespace QV::UI::Screens {

void ScreenResolverButton::Awake() {
  auto* button = gameObject()->GetComponent<Button>();
  assert(button && "a screen-opening button needs a Button on its object");
  // With asserts compiled out, a missing button is logged and nothing is subscribed.
  if (!button) {
    Debug::LogError("ScreenResolverButton :: " + gameObject()->name + " :: no button on the object");
    return;
  }
  button->onClick().Subscribe(this, [this] { OpenScreen(); });
}

void ScreenResolverButton::OpenScreen() {
  // An empty delegate makes the click do nothing.
  if (openScreen) openScreen(ScreenId);
}

}  // namespace QV::UI::Screens

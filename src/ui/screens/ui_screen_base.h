#pragma once
// Base of every panel opened on demand (settings, shop, level-up, restoration, ...): a
// component on the root of an object built from a template, created when the screen is
// opened and destroyed when it is dismissed. One screen per object.
//
// Lifetime: from the moment its id is resolved until DismissWindow destroys it, or until
// the scene it lives in unloads (then it goes without raising OnWillDismissed).
#include <string>

#include "platform/core/event.h"
#include "platform/engine/component.h"

namespace QV::UI::Screens {

class UIScreenBase : public Component {
 public:
  // The fixed id of the screen kind (every kind declares `static constexpr kScreenId`).
  virtual std::string ScreenId() const = 0;
  // Raised once by DismissWindow, before the object is destroyed; subscribers run in the
  // order they subscribed. Empty when the screen is created.
  Event<>& OnWillDismissed() { return onWillDismissed_; }
  // Raises OnWillDismissed, then destroys the screen's object with its children. A second
  // call does nothing.
  void DismissWindow();
  bool dismissed() const { return dismissed_; }

  // Detaches the screen's object from its parent and moves it to the root of the active
  // scene, so a screen opened from any object sits above the scene it belongs to.
  void OnEnable() override;

 private:
  Event<> onWillDismissed_;
  bool dismissed_ = false;
};

}  // namespace QV::UI::Screens

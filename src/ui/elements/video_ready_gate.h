#pragma once
// For a button that starts a rewarded video: it takes presses only while a video is
// loaded. An empty readiness check (no ads services) leaves the button as it is.
#include "platform/ui/button.h"
#include "services/ads/ad_delegates.h"

namespace QV::UI::Elements {

// A press may ask for the video now.
inline bool VideoReady(const IsRewardedReady& _ready) { return !_ready || _ready(); }

// Call each frame while the offer stands.
inline void GateOnVideo(Button* _button, const IsRewardedReady& _ready) {
  if (!_button || !_ready) return;
  const bool on = _ready();
  if (_button->interactable() != on) _button->SetInteractable(on);
}

}  // namespace QV::UI::Elements

#pragma once
// The ticker's accept button, captioned with the remote offer text.
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/ui/text.h"
#include "services/remote_config/offer_descripion.h"
#include "ui/elements/noisy_button.h"

namespace QV::UI::Elements {

class OfferAcceptButton : public NoisyButton {
  PZ_INJECTABLE(OfferAcceptButton, Inherit<NoisyButton>(), Method(&OfferAcceptButton::OnRuntimeCreation))

 public:
  // Scene data: the caption's label.
  Handle<Text> text;

  // Injection method.
  void OnRuntimeCreation(OfferDescripion _description);
  // Editing help, not called by the game: takes the first label among the children as
  // `text`, or makes one on a new child "button label".
  void OnReset();
};

}  // namespace QV::UI::Elements

/*
 * Puts the remote offer's text on the button's label; without a label the text is dropped.
 */
#include "restoration/offer_accept_button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace QV::UI::Elements {

void OfferAcceptButton::OnRuntimeCreation(OfferDescripion _description) {
  if (Text* t = text.get()) t->SetText(_description.ProceedButtonText);
}

void OfferAcceptButton::OnReset() {
  // Children are tried in order and the first whose subtree holds a Text wins, so no label is
  // created beside it.
  for (int i = 0; i < transform().childCount(); ++i)
    if (Text* t = transform().GetChild(i)->gameObject()->GetComponentInChildren<Text>(true)) {
      text = HandleOf(t);
      return;
    }
  GameObject* label = gameObject()->scene()->CreateObject("button label", &transform());
  text = HandleOf(label->AddComponent<Text>());
}

}  // namespace QV::UI::Elements

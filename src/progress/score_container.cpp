#include "progress/score_container.h"

#include "platform/core/format.h"
#include "progress/i_popup_text_drawer.h"

namespace QV::States {

void ScoreContainer::OnScoreGained(Vector3 _scorePoint, int _reward) {
  sessionScore_ += _reward;
  levelScore_ += _reward;
  // Experience, the save and the widgets' refresh come before the pop-up.
  if (addReward) addReward(_reward);
  if (popupTextDrawer_) popupTextDrawer_->Draw(_scorePoint, Format("+{0}", _reward));
}

}  // namespace QV::States

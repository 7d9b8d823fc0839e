#pragma once
// The experience bar: glides to the rank progress and cross-fades its rank labels when the
// rank changes. Refreshed by injection and, after a promotion, by the player record.
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "progress/i_read_player_access.h"
#include "progress/rank.h"

namespace QV {
class Text;
class Slider;
}  // namespace QV

namespace QV::UI::Elements {

class PlayerProgressBar : public Component, public IObserver<IReadPlayerAccess> {
  PZ_INJECTABLE(PlayerProgressBar, Method(&PlayerProgressBar::Refresh, Injection::Id{}, "duration"),
                Interfaces<IObserver<IReadPlayerAccess>>())

 public:
  // Scene data.
  Handle<Text> currentLevelLabel, currentRankLabel;
  Handle<Slider> progressBar;  // normalised value 0..1

  // Injection method. A refresh that starts while another runs goes alongside it: both
  // steer the bar toward their targets.
  void Refresh(ExperiencingData _data, float _duration);
  void ObservableChanged(const IReadPlayerAccess& _observable) override;

 private:
  Routine SwapLabels(float _duration, std::string _level, std::string _title);
};

}  // namespace QV::UI::Elements

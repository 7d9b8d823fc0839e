#pragma once
// Shows the player's sauces in a label, refreshed at each injection (the observer refresh
// after a gain or a sauce spent) and after a promotion.
#include <string>

#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "platform/ui/text.h"
#include "progress/i_read_player_access.h"
#include "progress/player_properties.h"

namespace QV {

class SauseCountDisplay : public Component, public IObserver<IReadPlayerAccess> {
  PZ_INJECTABLE(SauseCountDisplay, Method(&SauseCountDisplay::PropertyValue, PLAYER_PROPERTIES::SAUSES),
                Interfaces<IObserver<IReadPlayerAccess>>())

 public:
  // Scene data.
  Handle<Text> label;
  std::string format = "{0}";  // "{0}" stands for the count

  // Injection method.
  void PropertyValue(int _property);
  void ObservableChanged(const IReadPlayerAccess& _observable) override { PropertyValue(_observable.Sauses()); }
};

}  // namespace QV

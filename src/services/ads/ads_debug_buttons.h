#pragma once
// In a development build, two debug buttons that ask for an interstitial and a rewarded
// video through the ad delegates, so every ad path can be reached by hand or by an input
// script. They sit at the left edge, halfway down the screen.
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {
class DiContainer;
}

namespace QV::Services::Ads {

class AdsDebugButtons : public Component {
 public:
  // Screen rectangles (design canvas, top left, y down).
  static constexpr Rect kInterstitialButton{20, 760, 300, 80};
  static constexpr Rect kRewardedButton{20, 860, 300, 80};

  void SetContainer(DiContainer* c) { container_ = c; }
  void Update() override;

 private:
  DiContainer* container_ = nullptr;
};

}  // namespace QV::Services::Ads

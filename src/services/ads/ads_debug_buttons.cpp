/*
 * Draws the debug buttons each frame and runs the matching ad delegate when one is pressed.
 */
#include "services/ads/ads_debug_buttons.h"

#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/ui/debug_buttons.h"
#include "services/ads/ad_delegates.h"

namespace QV::Services::Ads {

void AdsDebugButtons::Update() {
  // Nothing is drawn until SetContainer has supplied the container the delegates are looked up in.
  if (!Application::isDebugBuild() || !container_) return;
  if (DebugButtons::Button("Ad: interstitial", kInterstitialButton))
    if (auto show = container_->Get<ShowInterstitialAdImmediate>()) show();
  if (DebugButtons::Button("Ad: rewarded video", kRewardedButton))
    if (auto show = container_->Get<ShowRewardedVideo>()) show();
}

}  // namespace QV::Services::Ads

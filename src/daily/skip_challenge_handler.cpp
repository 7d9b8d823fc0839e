#include "daily/skip_challenge_handler.h"

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "ui/elements/video_ready_gate.h"

namespace QV::Challenges::Daily {

void SkipChallengeHandler::Awake() { gameObject()->SetActive(false); }

void SkipChallengeHandler::OnEnable() {
  // Right as the panel opens, so no frame shows a confirm that would ask for nothing.
  UI::Elements::GateOnVideo(confirmButton.get(), rewardedReady);
  if (!facade || listening_) return;
  facade->Success().Subscribe(this, [this](IUsageFacade* f) { SkipSuccessful(f); });
  facade->Cancel().Subscribe(this, [this] { SkipCanceled(); });
  listening_ = true;
}

void SkipChallengeHandler::OnDisable() {
  if (!facade || !listening_) return;
  facade->Success().Unsubscribe(this);
  facade->Cancel().Unsubscribe(this);
  listening_ = false;
}

void SkipChallengeHandler::Update() { UI::Elements::GateOnVideo(confirmButton.get(), rewardedReady); }

void SkipChallengeHandler::Confirmed() {
  if (!UI::Elements::VideoReady(rewardedReady)) return;  // nothing to play
  if (showRewarded) showRewarded();
}

void SkipChallengeHandler::SkipSuccessful(IUsageFacade*) {
  if (skip) skip();
  Close();
}

void SkipChallengeHandler::SkipCanceled() { Close(); }

void SkipChallengeHandler::Close() {
  // Closing goes through the button, so the listeners of a player's own press do the work.
  if (Button* cancel = cancelButton.get()) cancel->Click();
}

}  // namespace QV::Challenges::Daily

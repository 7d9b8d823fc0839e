#include "restoration/ticker_view.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace QV::UI::Elements {

// The screen's own injection walks the ticker again once it has been moved into the screen:
// a second injection keeps one payer and one overlap (a second overlap would keep the
// ticking as the music to come back).
void TickerView::DelegateCallback(ProceedRestorationDelegate _proceedCallback, IsInterstitialVisible _adsPresented) {
  OnProceed_.UnsubscribeAll(this);
  if (_proceedCallback) OnProceed_.Subscribe(this, [cb = std::move(_proceedCallback)] { cb(); });
  adsPresented = std::move(_adsPresented);
}

void TickerView::TickingAudio(const AudioClipRef& _clip, AudioPlayer* _player) {
  if (_player && !restoreDefaultBackground) _player->OverlapBackground(_clip, restoreDefaultBackground, kTickingVolume);
}

void TickerView::SetFill(float f) {
  if (Image* bar = loadBar.get()) bar->SetFillAmount(f);
}

void TickerView::Superview(Transform* _superview) {
  if (Image* bar = loadBar.get()) bar->type = Image::Type::Filled;
  SetFill(1);
  transform().SetParent(_superview, false);
  transform().SetLocalScale({1, 1, 1});
  transform().SetLocalPosition({0, kOffsetY, 0});
}

void TickerView::Tick() { routine = StartRoutine(Countdown()); }

Routine TickerView::Countdown() {
  timer_ = kDuration;
  timer_ -= Time::deltaTime();
  SetFill(timer_ / kDuration);
  co_await NextFrame{};
  while (true) {
    if (adsPresented && adsPresented()) {
      // Paused: an interstitial covers the screen.
    } else if (timer_ <= 0) {
      SetFill(0);
      OnTimeIsUp_.Raise();
      Destroy(gameObject(), 0.1f);
      co_return;
    } else {
      timer_ -= Time::deltaTime();
      SetFill(timer_ / kDuration);
    }
    co_await NextFrame{};
  }
}

void TickerView::Proceed() {
  SetEnabled(false);
  gameObject()->SetActive(false);  // stops the countdown
  SetFill(0);
  OnTimeIsUp_.Clear();
  OnProceed_.Raise();
}

void TickerView::Close() {
  routine.Stop();
  gameObject()->SetActive(false);
  OnTimeIsUp_.Clear();
}

void TickerView::OnDisable() { routine.Stop(); }

void TickerView::OnDestroy() {
  if (restoreDefaultBackground) restoreDefaultBackground();
  OnProceed_.Clear();
  OnTimeIsUp_.Clear();
}

}  // namespace QV::UI::Elements

#pragma once
// The continue offer's panel: a ten-second countdown drawn as a filled bar, paused while an
// interstitial is on screen, and an accept button wired to Proceed. The ticking sound
// replaces the music from the ticker's creation until its destruction.
#include "audio/audio_player.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/ui/image.h"
#include "restoration/i_restorator.h"
#include "restoration/i_subview_model.h"
#include "services/ads/ad_delegates.h"

namespace QV::UI::Elements {

class TickerView : public Component, public ISubviewModel<TickerView> {
  PZ_INJECTABLE(TickerView, Method(&TickerView::DelegateCallback), Method(&TickerView::TickingAudio, SOUND_TYPE::TICKING),
                Interfaces<ISubviewModel<TickerView>>())

 public:
  static constexpr float kDuration = 10;  // seconds
  static constexpr float kTickingVolume = 2.0f;
  static constexpr float kOffsetY = 115;  // above the screen's origin, whatever the template says

  // Scene data: the bar, drawn filled.
  Handle<Image> loadBar;

  // Injection methods, in this order.
  void DelegateCallback(ProceedRestorationDelegate _proceedCallback, IsInterstitialVisible _adsPresented);
  void TickingAudio(const AudioClipRef& _clip, AudioPlayer* _player);

  Event<>& OnTimeIsUp() override { return OnTimeIsUp_; }
  Event<>& OnProceed() { return OnProceed_; }
  void Superview(Transform* _superview) override;
  void Tick() override;
  void Close() override;
  // The accept button: pays for the continue.
  void Proceed();

  // Seconds left, as the countdown last set them.
  float timeLeft() const { return timer_; }

  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine Countdown();
  void SetFill(float f);

  Event<> OnProceed_;
  Event<> OnTimeIsUp_;
  RoutineHandle routine;
  IsInterstitialVisible adsPresented;
  Audio::RestoreOverlappedPlayback restoreDefaultBackground;
  float timer_ = kDuration;
};

}  // namespace QV::UI::Elements

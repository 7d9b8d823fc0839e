#pragma once
// The restoration screen's restart control: invisible and unusable when it appears, it
// fades in over 0.25 s after delayTime + 1.5 s, or at once through Show (a rewarded video
// was cancelled).
#include "platform/di/injectable.h"
#include "platform/engine/routine.h"
#include "services/remote_config/feature_option_type.h"
#include "ui/elements/noisy_button.h"

namespace QV::UI::Elements {

class RestartButton : public NoisyButton {
  PZ_INJECTABLE(RestartButton, Inherit<NoisyButton>(), Field(&RestartButton::delayTime, FEATURE_OPTION_TYPE::RESTART_DELAY))

 public:
  static constexpr float kFixedWait = 1.5f;  // seconds, after delayTime
  static constexpr float kFadeTime = 0.25f;

  float delayTime = 0;  // injected: the remote delay, 0 when no continue is possible

  // Stops the fade-in and makes the button visible and usable now.
  void Show();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Appear();
  // Sets the multiplier of _colors to smoothstep(_colors', _to) at t and applies it.
  void appear(float t, float _to, ColorBlock _colors);
  void activate();
  void StopAppearing();

  RoutineHandle appearRoutine;
  RoutineHandle fadeRoutine_;  // the interpolation the appear routine starts
};

}  // namespace QV::UI::Elements

/*
 * Hides and disables the button whenever it is enabled, then waits and fades it in; Show cuts this
 * short. Two routines take turns, the wait and the fade it starts, so both must be stopped
 * together.
 */
#include "restoration/restart_button.h"

#include "platform/core/math.h"
#include "timing/common_routine_runner.h"

namespace QV::UI::Elements {

void RestartButton::OnEnable() {
  NoisyButton::OnEnable();
  SetInteractable(false);
  ColorBlock hidden = colors();
  hidden.colorMultiplier = 0;
  SetColors(hidden);
  appearRoutine = StartRoutine(Appear());
}

Routine RestartButton::Appear() {
  co_await Seconds(delayTime + kFixedWait);
  fadeRoutine_ = CommonRoutineRunner::InterpolateValueForComponentUsingSelector<float, ColorBlock>(
      this, 1.0f, colors(), kFadeTime, [this](float t, float to, ColorBlock set) { appear(t, to, set); },
      [this] { activate(); });
}

void RestartButton::appear(float t, float _to, ColorBlock _colors) {
  const float from = _colors.colorMultiplier;
  _colors.colorMultiplier = from + (_to - from) * Mathf::SmoothStep01(t);
  SetColors(_colors);
}

void RestartButton::activate() {
  // At t = 1 the result is the target whatever the start: from a multiplier of 0.4, 0.4 + 0.6 x 1
  // = 1.
  appear(1, 1, colors());
  SetInteractable(true);
}

void RestartButton::StopAppearing() {
  appearRoutine.Stop();
  fadeRoutine_.Stop();
}

void RestartButton::Show() {
  StopAppearing();
  activate();
}

void RestartButton::OnDisable() {
  StopAppearing();
  NoisyButton::OnDisable();
}

}  // namespace QV::UI::Elements

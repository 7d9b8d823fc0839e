/*
 * Animates a slider and two rank labels from progress data. Refresh starts the slider's glide and,
 * when the rank title differs from the one shown, runs SwapLabels beside it. That routine fades
 * both labels out, changes their text and fades them in again. Handles are resolved anew at each
 * step, so a widget that no longer resolves is skipped.
 */
#include "ui/elements/player_progress_bar.h"

#include <algorithm>
#include <string>

#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "timing/common_routine_runner.h"

namespace QV::UI::Elements {

namespace {

void SetAlpha(Text* label, float alpha) {
  if (!label) return;
  Color c = label->color();
  c.a = alpha;
  label->SetColor(c);
}

// Fades a label's alpha from where it is to `to` over `duration`.
void Fade(Component* owner, Text* label, float to, float duration) {
  if (!label) return;
  // Captured once, so each step is computed from the starting alpha: 1 to 0 at t 0.25 gives 0.75.
  float from = label->color().a;
  CommonRoutineRunner::InterpolateValueForComponentUsingSelector<float, Handle<Text>>(
      owner, to, HandleOf(label), duration,
      [from](float t, float target, Handle<Text> l) { SetAlpha(l.get(), from + (target - from) * std::clamp(t, 0.0f, 1.0f)); },
      [l = HandleOf(label), to] { SetAlpha(l.get(), to); });
}

}  // namespace

void PlayerProgressBar::Refresh(ExperiencingData _data, float _duration) {
  if (progressBar.get())
    CommonRoutineRunner::InterpolateValueForComponentUsingSelector<float, Handle<Slider>>(
        this, _data.Progess, progressBar, _duration, [](float t, float target, Handle<Slider> s) {
          Slider* slider = s.get();
          if (!slider) return;
          t = std::clamp(t, 0.0f, 1.0f);
          float current = slider->normalizedValue();
          // The blend starts from the bar's present value, so steps compound: at t 0.5 the factor
          // is 0.75 - 0.25 = 0.5, half of the distance still left. At t 1 it is 1, which lands on
          // the target.
          slider->SetNormalizedValue(current + (target - current) * (3 * t * t - 2 * t * t * t));
        });
  Text* rank = currentRankLabel.get();
  if (rank && rank->text() != _data.CurrentRank.Title)
    StartRoutine(SwapLabels(_duration, std::to_string(_data.CurrentRank.Level), _data.CurrentRank.Title));
}

void PlayerProgressBar::ObservableChanged(const IReadPlayerAccess& _observable) {
  Refresh(_observable.GetRankProgress(), 0.5f);
}

Routine PlayerProgressBar::SwapLabels(float _duration, std::string _level, std::string _title) {
  // Each fade gets half the time: 0.5 s gives 0.25 s out and 0.25 s in.
  float half = _duration * 0.5f;
  Fade(this, currentLevelLabel.get(), 0, half);
  Fade(this, currentRankLabel.get(), 0, half);
  co_await Seconds(half);
  if (Text* level = currentLevelLabel.get()) level->SetText(_level);
  if (Text* rank = currentRankLabel.get()) rank->SetText(_title);
  co_await NextFrame{};
  Fade(this, currentLevelLabel.get(), 1, half);
  Fade(this, currentRankLabel.get(), 1, half);
}

}  // namespace QV::UI::Elements

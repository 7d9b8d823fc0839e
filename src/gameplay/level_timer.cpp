#include "gameplay/level_timer.h"

#include "gameplay/i_pizza_solver.h"
#include "platform/core/format.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"

namespace QV {

std::string LevelTimer::FormatRemaining(TimeSpan _remaining) {
  return Format("{0}:{1}", TwoDigits(_remaining.Minutes()), TwoDigits(_remaining.Seconds()));
}

void LevelTimer::Start() { StartRoutine(Countdown(this)); }

bool LevelTimer::Show() {
  if (isPaused_ || (isInterstitialVisible && isInterstitialVisible())) return false;
  if (timerLabel) timerLabel->SetText(FormatRemaining(remaining_));
  return true;
}

// The routine ends with the timer's object, so the raw pointer stays valid while it runs.
Routine LevelTimer::Countdown(LevelTimer* self) {
  self->remaining_ = TimeSpan::FromSeconds(self->duration);
  bool ran = self->Show();
  while (true) {
    co_await NextFrame{};
    // A frame counts only when the one before it was running: the first frame after a
    // pause subtracts nothing.
    if (ran) self->remaining_ -= TimeSpan::FromSeconds(Time::deltaTime());
    if (self->remaining_ <= TimeSpan::Zero()) break;
    ran = self->Show();
  }
  self->expired_ = true;
  if (self->timerLabel) self->timerLabel->SetText(kTimeUpText);
  if (self->pizzaSolver) self->pizzaSolver->StopProcess();
  if (self->openScreen) self->openScreen(kRetryScreenId);
  self->onExpired_.Raise();
}

}  // namespace QV

#pragma once
// The daily level's countdown. It shows the time left as "mm:ss", stands still while the
// level is paused or an interstitial is on screen, and when the time is up it stops the
// table, opens the retry screen and raises OnExpired. It does not restart: a retry reloads
// the scene.
//
// What the scene's container must provide: a Text by id kLabelId (the label it writes),
// the table's IPizzaSolver, the limit in seconds by id kDurationId, OpenScreenDelegate and
// IsInterstitialVisible.
#include <string>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "services/ads/ad_delegates.h"
#include "timing/time_span.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV {

class IPizzaSolver;
class Text;

class LevelTimer : public Component {
  PZ_INJECTABLE(LevelTimer, Field(&LevelTimer::timerLabel, kLabelId), Field(&LevelTimer::pizzaSolver),
                Field(&LevelTimer::duration, kDurationId), Field(&LevelTimer::openScreen),
                Field(&LevelTimer::isInterstitialVisible))

 public:
  static constexpr const char* kLabelId = "timer_label";
  static constexpr const char* kDurationId = "timer_duration";
  static constexpr const char* kRetryScreenId = "daily_retry";
  static constexpr const char* kTimeUpText = "Time's UP!";

  Text* timerLabel = nullptr;
  IPizzaSolver* pizzaSolver = nullptr;
  int duration = 0;  // seconds
  UI::Screens::OpenScreenDelegate openScreen;
  IsInterstitialVisible isInterstitialVisible;

  // While true the countdown stands still; the daily level sets it on success and failure
  // and clears it after a paid continue.
  bool IsPaused() const { return isPaused_; }
  void SetIsPaused(bool paused) { isPaused_ = paused; }

  // Raised once, after the retry screen has been opened. Subscribers of the scene only.
  Event<>& OnExpired() { return onExpired_; }
  bool expired() const { return expired_; }
  // The time left; the limit until the countdown has started.
  TimeSpan remaining() const { return remaining_; }

  // "{0:00}:{1:00}": minutes (0-59) and whole seconds (0-59) of _remaining.
  static std::string FormatRemaining(TimeSpan _remaining);

  // Starts the countdown before the first frame; its first step writes the full limit.
  void Start() override;

 private:
  static Routine Countdown(LevelTimer* self);
  // Writes the label unless paused; returns whether this frame ran.
  bool Show();

  bool isPaused_ = false;
  bool expired_ = false;
  TimeSpan remaining_;
  Event<> onExpired_;
};

}  // namespace QV

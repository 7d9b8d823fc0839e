#pragma once
// The failure and continue events: the level state, then the continue offered or paid.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/di/injectable.h"
#include "services/analytics/events/level_state_analytics_event.h"

namespace QV::Services::Analytics::Events {

class FailRestoredAnalyticsEvent {
  PZ_INJECTABLE(FailRestoredAnalyticsEvent, Field(&FailRestoredAnalyticsEvent::levelState),
                Field(&FailRestoredAnalyticsEvent::logger))

 public:
  LevelStateAnalyticsEvent levelState;
  IEventLogger* logger = nullptr;

  // "continue" = the facade's Key ("rewarded", "saver"), or "none" without one.
  template <class Facade>
  void Log(const LogKeyFormatter& _keyFormatter, const Facade* _restorationFacade) const {
    if (!_restorationFacade) return LogContinue(_keyFormatter, "none");
    LogContinue(_keyFormatter, std::string(_restorationFacade->Key()));
  }
  void Log(const LogKeyFormatter& _keyFormatter, std::nullptr_t) const { LogContinue(_keyFormatter, "none"); }
  // The same by the continue's key.
  void LogContinue(const LogKeyFormatter& _keyFormatter, std::string_view _continue) const;
};

}  // namespace QV::Services::Analytics::Events

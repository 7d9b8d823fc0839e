#pragma once
// The failure and continue events: the level state, then the continue offered or paid.
#include "platform/di/injectable.h"
#include "restoration/i_usage_facade.h"
#include "services/analytics/events/level_state_analytics_event.h"

namespace QV::Services::Analytics::Events {

class FailRestoredAnalyticsEvent {
  PZ_INJECTABLE(FailRestoredAnalyticsEvent, Field(&FailRestoredAnalyticsEvent::levelState),
                Field(&FailRestoredAnalyticsEvent::logger))

 public:
  LevelStateAnalyticsEvent levelState;
  IEventLogger* logger = nullptr;

  // "continue" = the facade's Key ("rewarded", "saver"), or "none" when it is null.
  void Log(const LogKeyFormatter& _keyFormatter, const IUsageFacade* _restorationFacade) const;
};

}  // namespace QV::Services::Analytics::Events

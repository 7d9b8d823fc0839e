#pragma once
// The app-wide event logger: every analytics event of the game goes through it. It writes
// "Analytics Event :: {0} = {1}" (the key, the values as JSON or null) and hands the event
// to the analytics services.
#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "services/analytics/i_event_logger.h"

namespace QV::Services::Analytics {

class GlobalEventLogger : public Component, public IEventLogger {
  PZ_INJECTABLE(GlobalEventLogger, Interfaces<IEventLogger>())

 public:
  void Log(const LogKeyFormatter& _keyFormatter, const std::optional<EventValues>& _value) override;
};

}  // namespace QV::Services::Analytics

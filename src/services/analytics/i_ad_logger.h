#pragma once
// The event logger as the ad events use it: an attribution event by token, besides the
// ordinary events.
#include <string_view>

#include "services/analytics/i_event_logger.h"

namespace QV::Services::Analytics {

class IAdLogger : public IEventLogger {
 public:
  using IEventLogger::Log;
  // Sends one attribution event with event token `_token` and callback id
  // `_keyFormatter.Key`; nothing else is sent and nothing is written to the log.
  virtual void Log(std::string_view _token, const LogKeyFormatter& _keyFormatter) = 0;
};

}  // namespace QV::Services::Analytics

#pragma once
// An analytics record that logs itself under a key built from three parts.
#include <string_view>

namespace QV::Services::Analytics::Events {

template <class T>
class IAnalyticsEvent {
 public:
  virtual ~IAnalyticsEvent() = default;
  // Logs the record's values under the key of ("_category", "_element", "_action").
  virtual void Log(std::string_view _category, std::string_view _element, std::string_view _action) = 0;
};

}  // namespace QV::Services::Analytics::Events

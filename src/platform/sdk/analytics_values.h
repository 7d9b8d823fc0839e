#pragma once
// The named values an analytics service stand-in accepts with an event: 32-bit integers,
// booleans or strings, in the order they were added.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace QV::Sdk {

using AnalyticsValue = std::variant<std::int32_t, bool, std::string>;
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

}  // namespace QV::Sdk

#pragma once
// JSON for the analytics stand-ins' records (private to platform/sdk: .cpp files only).
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/sdk/analytics_values.h"

namespace QV::Sdk {

using Json = nlohmann::ordered_json;

// The values as an object in their order; absent values are null.
Json ToJson(const std::optional<AnalyticsValues>& values);
// A record of `kind`, stamped with the time: {"time": ..., "kind": kind}.
Json NewRecord(std::string_view kind);
// The record's line; text that is not valid UTF-8 is replaced, never thrown on.
std::string Line(const Json& record);

}  // namespace QV::Sdk

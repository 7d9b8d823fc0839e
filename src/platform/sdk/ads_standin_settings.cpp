#include "platform/sdk/ads_standin_settings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <type_traits>

#include "platform/core/log.h"

namespace QV::Sdk {

namespace {

using nlohmann::json;

// The value as a T, when it is one: a number must fit the type whole (nlohmann's get
// would cut 4294967697 to 401 and 12.5 to 12, and cannot convert 1e300 at all).
template <class T>
std::optional<T> As(const json& v) {
  if constexpr (std::is_same_v<T, bool> || !std::is_arithmetic_v<T>) {
    try {
      return v.get<T>();
    } catch (const json::exception&) {
      return std::nullopt;
    }
  } else {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < double(std::numeric_limits<T>::lowest()) || d > double(std::numeric_limits<T>::max()))
      return std::nullopt;
    if constexpr (std::is_integral_v<T>) {
      // Whole numbers exactly (a double near the type's ends is not), written as 3 or 3.0.
      if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<T>::max())) return std::nullopt;
        return T(u);
      }
      if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < int64_t(std::numeric_limits<T>::lowest()) || i > int64_t(std::numeric_limits<T>::max())) return std::nullopt;
        return T(i);
      }
      if (std::floor(d) != d) return std::nullopt;
    }
    return T(d);
  }
}

// Reads member `name` into out when present and of the right kind; logs it otherwise.
template <class T, class Check>
void Read(const json& section, const char* name, T& out, Check ok, const std::string& where) {
  auto it = section.find(name);
  if (it == section.end()) return;
  if (std::optional<T> value = As<T>(*it); value && ok(*value)) {
    out = *value;
    return;
  }
  Debug::LogWarning(Format("AdsStandIn :: {0} :: \"{1}\" is not valid ({2}); its default stays", where, name, it->dump()));
}

void ReadNetwork(const json& root, const char* name, AdNetworkBehaviour& b, const std::string& file) {
  auto it = root.find(name);
  if (it == root.end()) return;
  const std::string where = file + " :: " + name;
  if (!it->is_object()) {
    Debug::LogWarning(Format("AdsStandIn :: {0} :: not an object; the defaults stay", where));
    return;
  }
  const json& s = *it;
  auto any = [](const auto&) { return true; };
  auto nonNegative = [](const auto& v) { return v >= 0; };
  Read(s, "fill_rate", b.fillRate, [](double v) { return v >= 0 && v <= 1; }, where);
  Read(s, "load_delay_ms", b.loadDelayMs, nonNegative, where);
  Read(s, "init_delay_ms", b.initDelayMs, nonNegative, where);
  Read(s, "fail_load", b.failLoad, any, where);
  Read(s, "failure_message", b.failureMessage, any, where);
  Read(s, "video_seconds", b.videoSeconds, [](float v) { return v > 0; }, where);
  Read(s, "interstitial_seconds", b.interstitialSeconds, nonNegative, where);
  Read(s, "skip_after_seconds", b.skipAfterSeconds, any, where);
  std::string result;
  bool hasResult = false;
  Read(s, "rewarded_result", result, [&](const std::string& v) {
    hasResult = v.empty() || v == "skipped" || v == "failed" || v == "leave";
    return hasResult;
  }, where);
  if (hasResult)
    b.rewardedResult = result == "skipped"  ? ForcedResult::Skipped
                       : result == "failed" ? ForcedResult::Failed
                       : result == "leave"  ? ForcedResult::Leave
                                            : ForcedResult::None;
}

}  // namespace

AdsStandInSettings LoadAdsStandInSettings(const std::string& dataDir) {
  AdsStandInSettings settings;
  if (dataDir.empty()) return settings;
  const std::string file = (std::filesystem::path(dataDir) / kAdsStandInFile).string();
  std::ifstream in(file, std::ios::binary);
  if (!in) return settings;  // no file: the defaults
  std::stringstream text;
  text << in.rdbuf();
  json root = json::parse(text.str(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Debug::LogWarning(Format("AdsStandIn :: {0} :: not a JSON object; the defaults are in use", file));
    return settings;
  }
  ReadNetwork(root, "korvid", settings.unitId, file);
  ReadNetwork(root, "selvan", settings.placement, file);
  Read(root, "seed", settings.seed, [](unsigned) { return true; }, file);
  Debug::Log(Format("AdsStandIn :: settings read from {0}", file));
  return settings;
}

}  // namespace QV::Sdk

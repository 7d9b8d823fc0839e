/*
 * Turns the JSON settings file into an AdsStandInSettings that starts out as the built-in
 * defaults. LoadAdsStandInSettings reads and parses the text, then passes each network's section
 * to ReadNetwork, which picks out members through Read and ReadNumber. Those helpers write to
 * their target only once a value has been accepted, so a bad member costs just its own setting and
 * the rest of the file still counts. Problems end up in the log, not with the caller.
 */
#include "platform/sdk/ads_standin_settings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace QV::Sdk {

namespace {

using nlohmann::json;

// Reads member `name` into out when present and of the right kind; logs it otherwise.
template <class T, class Check>
void Read(const json& section, const char* name, T& out, Check ok, const std::string& where) {
  auto it = section.find(name);
  if (it == section.end()) return;
  try {
    // A value of the wrong kind, such as text for a bool, makes get throw; the empty catch below
    // then falls through to the same warning as a value that ok refuses.
    T value = it->template get<T>();
    if (ok(value)) {
      out = value;
      return;
    }
  } catch (const json::exception&) {
  }
  Debug::LogWarning(Format("AdsStandIn :: {0} :: \"{1}\" is not valid ({2}); its default stays", where, name, it->dump()));
}

// Reads number member `name` into out when at least `min` (above it when `minOpen`); one
// above `max` is clamped to it, with a line, so that a slip of the keyboard (1e9 seconds)
// cannot stall the stand-in for a lifetime. Logged and left at its default otherwise.
template <class T>
void ReadNumber(const json& section, const char* name, T& out, double min, bool minOpen, double max, const std::string& where) {
  auto it = section.find(name);
  if (it == section.end()) return;
  const double v = it->is_number() ? it->get<double>() : 0;
  if (!it->is_number() || v < min || (minOpen && v == min)) {
    Debug::LogWarning(Format("AdsStandIn :: {0} :: \"{1}\" is not valid ({2}); its default stays", where, name, it->dump()));
    return;
  }
  // Clamping comes before the conversion because a double too large for an int has no defined
  // result there: a delay of 1e12 becomes 60000.
  if (v > max) {
    Debug::LogWarning(Format("AdsStandIn :: {0} :: \"{1}\" {2} is above {3}; clamped to {3}", where, name, it->dump(), max));
    out = T(max);
    return;
  }
  // For an int target the fraction is cut off, so 400.9 ms is stored as 400.
  out = T(v);
}

// The largest values taken; beyond them a stand-in only stalls the run.
constexpr double kMaxDelayMs = 60000;
constexpr double kMaxSeconds = 300;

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
  Read(s, "fill_rate", b.fillRate, [](double v) { return v >= 0 && v <= 1; }, where);
  ReadNumber(s, "load_delay_ms", b.loadDelayMs, 0, false, kMaxDelayMs, where);
  ReadNumber(s, "init_delay_ms", b.initDelayMs, 0, false, kMaxDelayMs, where);
  Read(s, "fail_load", b.failLoad, any, where);
  Read(s, "failure_message", b.failureMessage, any, where);
  // The open minimum refuses 0, which leaves the default of 5 seconds; the interstitial below
  // accepts 0.
  ReadNumber(s, "video_seconds", b.videoSeconds, 0, true, kMaxSeconds, where);
  ReadNumber(s, "interstitial_seconds", b.interstitialSeconds, 0, false, kMaxSeconds, where);
  // Negative values carry a meaning here (no early close button), so the minimum is the lowest
  // double instead of 0.
  ReadNumber(s, "skip_after_seconds", b.skipAfterSeconds, std::numeric_limits<double>::lowest(), false, kMaxSeconds, where);
  std::string result;
  bool hasResult = false;
  // Read does not tell its caller whether it accepted the value, so the check records that in
  // hasResult. An absent, non-text or unknown value leaves it false and b.rewardedResult
  // untouched, while an accepted empty string selects None.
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
  JsonText::FileRead text = JsonText::ReadFile(file);
  if (text.status == JsonText::FileRead::Status::Missing) return settings;  // no file: the defaults
  if (text.status != JsonText::FileRead::Status::Ok) {
    Debug::LogWarning(Format("AdsStandIn :: {0} :: {1}; the defaults are in use", file, text.why));
    return settings;
  }
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // catches together with valid JSON of another kind, such as an array.
  json root = json::parse(text.text, nullptr, false);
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

// The parse operations of the remote records. Bad remote data never stops the game: each
// problem is logged with the key and why, and what cannot be read is zero.
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "services/remote_config/ads_config.h"
#include "services/remote_config/daily_challenge_values.h"
#include "services/remote_config/features_configuration.h"
#include "services/remote_config/interstitial_trigger_config.h"
#include "services/remote_config/offer_descripion.h"
#include "services/remote_config/test_device_ids.h"

namespace QV {

namespace {

using nlohmann::json;

// Holds one parsed payload and hands out its members by type. Each getter writes to its out
// argument only when the value passes its check, so the caller's initial value is what an absent
// or bad member leaves behind. An unusable payload leaves doc_ null: it is logged once here, and
// the getters then find nothing and stay silent.
class Payload {
 public:
  Payload(std::string_view text, std::string_view key) : key_(key) {
    if (text.empty()) {
      Debug::LogWarning(Format("RemoteConfig :: {0} :: no value :: zero values in use", key_));
      return;
    }
    if (std::string why = JsonText::Refusal(text); !why.empty()) {
      Debug::LogError(Format("RemoteConfig :: {0} :: malformed value :: {1} :: zero values in use", key_, why));
      return;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check turns into a log line.
    doc_ = json::parse(text, nullptr, false);
    if (doc_.is_discarded() || !doc_.is_object()) {
      Debug::LogError(Format("RemoteConfig :: {0} :: malformed value :: {1} :: zero values in use", key_,
                             doc_.is_discarded() ? "not JSON" : "not a JSON object"));
      doc_ = json();
    }
  }
  // The member, or nullptr when absent (or the payload unusable).
  const json* Member(std::string_view name) const {
    // The returned pointer points into doc_, so it must not outlive this Payload.
    if (!doc_.is_object()) return nullptr;
    auto it = doc_.find(name);
    return it == doc_.end() ? nullptr : &*it;
  }
  void Bool(std::string_view name, bool& out) const {
    if (const json* m = Member(name)) {
      if (m->is_boolean()) out = m->get<bool>();
      else Wrong(name, "true or false");
    }
  }
  void Int(std::string_view name, std::int32_t& out) const {
    const json* m = Member(name);
    if (!m) return;
    // Whole numbers written as 3.0 count; fractions and numbers out of range do not.
    if (m->is_number()) {
      double d = m->get<double>();
      // A double holds every 32-bit integer exactly, so the bounds are exact: 2147483647 passes,
      // 2147483648 and 2.5 do not. The check must come before the narrowing below.
      if (std::floor(d) == d && d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()) {
        out = std::int32_t(m->is_number_integer() ? m->get<std::int64_t>() : std::int64_t(d));
        return;
      }
    }
    Wrong(name, "a whole 32-bit number");
  }
  void Float(std::string_view name, float& out) const {
    const json* m = Member(name);
    if (!m) return;
    // The range is checked as a double because narrowing comes after: 1e39 is finite there but
    // beyond the largest float, so it is reported.
    if (m->is_number() && std::isfinite(m->get<double>()) && std::fabs(m->get<double>()) <= std::numeric_limits<float>::max())
      out = m->get<float>();
    else Wrong(name, "a number");
  }
  void Text(std::string_view name, std::string& out) const {
    // A string is taken directly because dump would put quotes around it. No type is refused: 5
    // gives "5" and null gives "null".
    if (const json* m = Member(name)) out = m->is_string() ? m->get<std::string>() : m->dump();
  }
  // Only logs. The message holds because callers pass fields that start at zero.
  void Wrong(std::string_view name, std::string_view what) const {
    Debug::LogError(Format("RemoteConfig :: {0} :: \"{1}\" is not {2} :: it reads as zero", key_, name, what));
  }

 private:
  // An owned copy, since a caller may pass a temporary, as the trigger parser does with its joined
  // key.
  std::string key_;
  json doc_;
};

}  // namespace

AdsConfig ParseAdsConfig(std::string_view text, std::string_view key) {
  AdsConfig c;
  Payload p(text, key);
  p.Bool("active", c.Active);
  p.Int("rewarded_video_count", c.RewardedAtEach);
  p.Int("interstitial_timer", c.InterstitialTimer);
  p.Int("interstitial_restart_count", c.InterstitialCount);
  p.Float("score_bonus_timer", c.ScoreBonusTimer);
  // Not read through Text, which would turn a number such as 5 into the service name "5".
  if (const json* m = p.Member("service")) {
    if (m->is_string()) c.Service = m->get<std::string>();
    else p.Wrong("service", "a text");
  }
  p.Int("interstitial_on_saver_count", c.InterstitialOnSaverUse);
  return c;
}

FeaturesConfiguration ParseFeaturesConfiguration(std::string_view text, std::string_view key) {
  FeaturesConfiguration c;
  Payload p(text, key);
  p.Bool("ingredient_highlight", c.EnableHighlights);
  p.Float("restart_show_delay", c.RestartDelayTime);
  return c;
}

DailyChallengeValues ParseDailyChallengeValues(std::string_view text, std::string_view key) {
  DailyChallengeValues c;
  Payload(text, key).Int("challenge_reset_time", c.ChallengeResetTime);
  return c;
}

OfferDescripion ParseOfferDescripion(std::string_view text, std::string_view key) {
  OfferDescripion c;
  Payload(text, key).Text("ad_to_continue_rich_title", c.ProceedButtonText);
  return c;
}

TestDeviceIds ParseTestDeviceIds(std::string_view text, std::string_view key) {
  TestDeviceIds c;
  Payload p(text, key);
  const json* ids = p.Member("ids");
  if (!ids) return c;
  if (!ids->is_array()) {
    p.Wrong("ids", "a list of texts");
    return c;
  }
  // A bad entry costs only itself: ["a", 5, "b"] gives "a" and "b" in that order, with one log
  // line.
  for (const json& id : *ids) {
    if (id.is_string()) c.ids.push_back(id.get<std::string>());
    else p.Wrong("ids", "a list of texts (an entry is left out)");
  }
  return c;
}

namespace Services::Ads::Triggers {

InterstitialTriggerConfig ParseInterstitialTriggerConfig(std::string_view text, std::string_view key,
                                                         const std::string& _name) {
  bool isActive = false;
  std::int32_t triggerOn = 0;
  Payload p(text, key);
  if (const json* entry = p.Member(_name)) {
    // The entry is parsed again as its own payload so that problems are logged under a joined key,
    // such as "interstitial_triggers.on_daily_start". An entry that is not an object, such as
    // true, is refused there and leaves the trigger inactive.
    Payload e(entry->dump(), std::string(key) + "." + _name);
    e.Bool("is_active", isActive);
    e.Int("trigger_on", triggerOn);
  }
  return InterstitialTriggerConfig(isActive, triggerOn, _name);
}

}  // namespace Services::Ads::Triggers
}  // namespace QV

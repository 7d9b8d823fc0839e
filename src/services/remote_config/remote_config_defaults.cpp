/*
 * Builds the fallback table from remote key to JSON text that the installer hands to the remote
 * config before any record is read. Apart from "test_device_ids", every key comes in a plain and a
 * "_dev" form, matching the two names that the installer's Key can produce.
 */
#include "services/remote_config/remote_config_defaults.h"

namespace QV {

// The same values as the shipped document (resources/remote_config.json): a start that
// could never fetch plays like one that did.
Sdk::Values RemoteConfigDefaults() {
  // Each text goes through the same parsers as remote data, so member names and types must match
  // them: a count written as 2.5 would be logged and read as zero. Adjacent literals join into one
  // text, so the comma ending a first half is needed.
  return {
      {"ads_params",
       R"js({"active": true, "rewarded_video_count": 2, "interstitial_timer": 60, "interstitial_restart_count": 2, )js"
       R"js("score_bonus_timer": 5.0, "service": "korvid", "interstitial_on_saver_count": 3})js"},
      {"ads_params_dev",
       R"js({"active": true, "rewarded_video_count": 1, "interstitial_timer": 30, "interstitial_restart_count": 1, )js"
       R"js("score_bonus_timer": 8.0, "service": "selvan", "interstitial_on_saver_count": 2})js"},
      {"usage_params", R"js({"ingredient_highlight": true, "restart_show_delay": 1.5})js"},
      {"usage_params_dev", R"js({"ingredient_highlight": true, "restart_show_delay": 0.5})js"},
      {"special_strings", R"js({"ad_to_continue_rich_title": "<b>WATCH</b> to continue"})js"},
      {"special_strings_dev", R"js({"ad_to_continue_rich_title": "<b>WATCH</b> to continue (dev)"})js"},
      {"daily_challenge_params", R"js({"challenge_reset_time": 86400})js"},
      {"daily_challenge_params_dev", R"js({"challenge_reset_time": 300})js"},
      {"interstitial_triggers",
       R"js({"on_daily_start": {"is_active": true, "trigger_on": 2}, "on_daily_close": {"is_active": true, "trigger_on": 3}})js"},
      {"interstitial_triggers_dev",
       R"js({"on_daily_start": {"is_active": true, "trigger_on": 1}, "on_daily_close": {"is_active": true, "trigger_on": 1}})js"},
      {"test_device_ids", R"js({"ids": []})js"},
  };
}

}  // namespace QV

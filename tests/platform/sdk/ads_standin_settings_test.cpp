// The ad network stand-ins' settings file: what a player or a test writes, what is read.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdk/ads_standin_settings.h"
#include "support/fixture.h"

namespace QV::Sdk {
namespace {

using Testing::LogCapture;
using Testing::TempDir;

TEST(AdsStandInSettings, AMissingFileGivesTheDefaults) {
  TempDir dir;
  LogCapture log;
  AdsStandInSettings s = LoadAdsStandInSettings(dir.path());
  EXPECT_EQ(s.unitId.fillRate, 1.0);
  EXPECT_FALSE(s.unitId.failLoad);
  EXPECT_EQ(s.placement.rewardedResult, ForcedResult::None);
  EXPECT_TRUE(log.lines().empty());
}

TEST(AdsStandInSettings, ReadsEachNetworksSection) {
  TempDir dir;
  std::ofstream(dir.File(kAdsStandInFile)) << R"({
    "seed": 7,
    "korvid": {"fill_rate": 0.25, "load_delay_ms": 50, "fail_load": true, "failure_message": "Down",
               "video_seconds": 8, "interstitial_seconds": 2, "skip_after_seconds": 1, "rewarded_result": "leave"},
    "selvan": {"init_delay_ms": 10, "rewarded_result": "failed"}
  })";
  AdsStandInSettings s = LoadAdsStandInSettings(dir.path());
  EXPECT_EQ(s.seed, 7u);
  EXPECT_EQ(s.unitId.fillRate, 0.25);
  EXPECT_EQ(s.unitId.loadDelayMs, 50);
  EXPECT_TRUE(s.unitId.failLoad);
  EXPECT_EQ(s.unitId.failureMessage, "Down");
  EXPECT_EQ(s.unitId.videoSeconds, 8);
  EXPECT_EQ(s.unitId.interstitialSeconds, 2);
  EXPECT_EQ(s.unitId.skipAfterSeconds, 1);
  EXPECT_EQ(s.unitId.rewardedResult, ForcedResult::Leave);
  EXPECT_EQ(s.placement.initDelayMs, 10);
  EXPECT_EQ(s.placement.rewardedResult, ForcedResult::Failed);
  EXPECT_EQ(s.placement.fillRate, 1.0) << "what a section leaves out keeps its default";
}

TEST(AdsStandInSettings, BadDataIsLoggedAndKeepsTheDefaults) {
  struct Case {
    const char* text;
    const char* logged;  // a part of the warning
  };
  const Case cases[] = {
      {"{ not json", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"korvid": 3})", "korvid :: not an object"},
      {R"({"korvid": {"fill_rate": 1.5}})", "\"fill_rate\" is not valid (1.5)"},
      {R"({"korvid": {"load_delay_ms": "soon"}})", "\"load_delay_ms\" is not valid (\"soon\")"},
      {R"({"korvid": {"rewarded_result": "paid"}})", "\"rewarded_result\" is not valid (\"paid\")"},
      // Numbers the member's type cannot hold are not cut down to one it can.
      {R"({"korvid": {"load_delay_ms": 4294967697}})", "\"load_delay_ms\" is not valid (4294967697)"},
      {R"({"korvid": {"load_delay_ms": 2.5e20}})", "\"load_delay_ms\" is not valid (2.5e+20)"},
      {R"({"korvid": {"load_delay_ms": 12.5}})", "\"load_delay_ms\" is not valid (12.5)"},
      {R"({"korvid": {"video_seconds": 1e300}})", "\"video_seconds\" is not valid (1e+300)"},
      {R"({"seed": -1})", "\"seed\" is not valid (-1)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::ofstream(dir.File(kAdsStandInFile)) << c.text;
    LogCapture log;
    AdsStandInSettings s = LoadAdsStandInSettings(dir.path());
    EXPECT_EQ(s.unitId.fillRate, 1.0) << c.text;
    EXPECT_EQ(s.unitId.loadDelayMs, 400) << c.text;
    EXPECT_EQ(s.unitId.rewardedResult, ForcedResult::None) << c.text;
    EXPECT_EQ(s.unitId.videoSeconds, 5) << c.text;
    EXPECT_EQ(s.seed, 1u) << c.text;
    bool found = false;
    for (const std::string& line : log.lines())
      found = found || (line.find(c.logged) != std::string::npos && line.find(kAdsStandInFile) != std::string::npos);
    EXPECT_TRUE(found) << c.text;
  }
}

}  // namespace
}  // namespace QV::Sdk

// The ad network stand-ins' settings file: what a player or a test writes, what is read.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdk/ads_standin_settings.h"
#include "support/fixture.h"

namespace QV::Sdk {
namespace {

using Testing::LogCapture;
using Testing::TempDir;

// An absent settings file is a normal state: the loader hands back the defaults and logs nothing,
// so a warning added for that case would fail here. LogCapture is created before the load, so it
// holds whatever the load writes.
TEST(AdsStandInSettings, AMissingFileGivesTheDefaults) {
  TempDir dir;
  LogCapture log;
  AdsStandInSettings s = LoadAdsStandInSettings(dir.path());
  EXPECT_EQ(s.unitId.fillRate, 1.0);
  EXPECT_FALSE(s.unitId.failLoad);
  EXPECT_EQ(s.placement.rewardedResult, ForcedResult::None);
  EXPECT_TRUE(log.lines().empty());
}

// The "korvid" section fills s.unitId and "selvan" fills s.placement; "seed" stands outside both
// sections and belongs to the whole file.
TEST(AdsStandInSettings, ReadsEachNetworksSection) {
  TempDir dir;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it. A named stream would need closing first.
  std::ofstream(dir.File(kAdsStandInFile)) << R"({
    "seed": 7,
    "korvid": {"fill_rate": 0.25, "load_delay_ms": 50, "fail_load": true, "failure_message": "Down",
               "video_seconds": 8, "interstitial_seconds": 2, "skip_after_seconds": 1, "rewarded_result": "leave"},
    "selvan": {"init_delay_ms": 10, "rewarded_result": "failed"}
  })";
  AdsStandInSettings s = LoadAdsStandInSettings(dir.path());
  EXPECT_EQ(s.seed, 7u);
  // 0.25 and 1.0 are exact in binary floating point, so plain equality holds without a tolerance.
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

// Values far beyond any use would stall a stand-in for the rest of the run (a 1e9-second
// video): clamped, and the line names the file, the member and the value.
TEST(AdsStandInSettings, ValuesBeyondTheirRangeAreClampedAndLogged) {
  TempDir dir;
  // The limits are 300 for the seconds and 60000 for the milliseconds: 301 is just over, while 300
  // and 60000 under "selvan" sit on them. 1e30 and 1e40 fit no integer type, so the comparison
  // with the limit has to come before any conversion to one.
  std::ofstream(dir.File(kAdsStandInFile)) << R"({"korvid": {"video_seconds": 1e9, "load_delay_ms": 1e8,
      "interstitial_seconds": 301, "skip_after_seconds": 1e30},
      "selvan": {"init_delay_ms": 1e40, "load_delay_ms": 60000, "video_seconds": 300}})";
  LogCapture log;
  AdsStandInSettings s = LoadAdsStandInSettings(dir.path());
  EXPECT_EQ(s.unitId.videoSeconds, 300);
  EXPECT_EQ(s.unitId.loadDelayMs, 60000);
  EXPECT_EQ(s.unitId.interstitialSeconds, 300);
  EXPECT_EQ(s.unitId.skipAfterSeconds, 300);
  EXPECT_EQ(s.placement.initDelayMs, 60000);
  EXPECT_EQ(s.placement.loadDelayMs, 60000) << "the limits themselves are taken as they are";
  EXPECT_EQ(s.placement.videoSeconds, 300);
  const std::string file = dir.File(kAdsStandInFile);
  // Values are logged as JSON text: 1e9 was parsed as a floating-point number and prints as
  // 1000000000.0, while 301 stays an integer and prints without a fraction.
  for (const char* line : {"korvid :: \"video_seconds\" 1000000000.0 is above 300; clamped to 300",
                           "korvid :: \"load_delay_ms\" 100000000.0 is above 60000; clamped to 60000",
                           "korvid :: \"interstitial_seconds\" 301 is above 300; clamped to 300",
                           "korvid :: \"skip_after_seconds\" 1e+30 is above 300; clamped to 300",
                           "selvan :: \"init_delay_ms\" 1e+40 is above 60000; clamped to 60000"}) {
    EXPECT_TRUE(log.Contains("AdsStandIn :: " + file + " :: " + line)) << line;
  }
  EXPECT_EQ(log.lines().size(), 6u) << "five clamped, and the line that the file was read";
}

TEST(AdsStandInSettings, BadDataIsLoggedAndKeepsTheDefaults) {
  struct Case {
    std::string text;
    const char* logged;  // a part of the warning
  };
  // The cases go from the whole document (the first two), through a section of the wrong type, to
  // single members with a bad range, type or word. The last one opens 100000 arrays, far over the
  // 64 levels allowed.
  const Case cases[] = {
      {"{ not json", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"korvid": 3})", "korvid :: not an object"},
      {R"({"korvid": {"fill_rate": 1.5}})", "\"fill_rate\" is not valid (1.5)"},
      {R"({"korvid": {"load_delay_ms": "soon"}})", "\"load_delay_ms\" is not valid (\"soon\")"},
      {R"({"korvid": {"rewarded_result": "paid"}})", "\"rewarded_result\" is not valid (\"paid\")"},
      {R"({"korvid": {"video_seconds": )" + std::string(100000, '[') + std::string(100000, ']') + "}}",
       "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    // A new folder and a new capture for each case, so a warning from an earlier case cannot
    // satisfy a later one.
    TempDir dir;
    std::ofstream(dir.File(kAdsStandInFile)) << c.text;
    LogCapture log;
    AdsStandInSettings s = LoadAdsStandInSettings(dir.path());
    // Cut to 60 characters, since the text of the last case runs to over 200000.
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(s.unitId.fillRate, 1.0);
    EXPECT_EQ(s.unitId.loadDelayMs, 400);
    EXPECT_EQ(s.unitId.rewardedResult, ForcedResult::None);
    bool found = false;
    // The fragment and the file name must stand in the same line, so that a warning tells which
    // file to mend.
    for (const std::string& line : log.lines())
      found = found || (line.find(c.logged) != std::string::npos && line.find(kAdsStandInFile) != std::string::npos);
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace QV::Sdk

/*
 * Checks how command lines become Options and how a run's figures become its summary. Argument
 * lists go through Parse, which builds an argv for ParseOptions, and the tests then look at the
 * filled-in fields or at the error text. Paths are judged in a second step, CheckPaths, which
 * takes the Options that parsing returned. The RunStats tests fill in the statistics by hand and
 * search the JSON text, and the histogram is held against a sorted list of the same times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_stats.h"
#include "app/version.h"
#include "support/fixture.h"

namespace QV::App {
namespace {

// Takes the list by value because ParseOptions gets writable pointers into these very strings,
// which are valid only until this function returns.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
  // The program name has to go in before any pointer is taken: inserting moves the strings and
  // would leave earlier pointers dangling.
  args.insert(args.begin(), "pizzasling");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(int(argv.size()), argv.data(), error);
}

TEST(Options, EveryOptionOfTheLauncher) {
  std::string error;
  auto o = Parse({"--headless", "--frames", "90", "--autoplay", "--bot-miss-rate", "0.3", "--seed", "7", "--data-dir", "d",
                  "--resources", "r", "--log", "l.log", "--screenshot", "a.png@10", "--screenshot", "b@c.png@20",
                  "--input-script", "s.txt", "--dev-build", "--summary", "--level", "12", "--daily", "--renderer", "gl"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless && o->autoplay && o->devBuild && o->summary && o->daily);
  EXPECT_EQ(o->frames, 90);
  EXPECT_DOUBLE_EQ(o->botMissRate, 0.3);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->dataDir, "d");
  EXPECT_EQ(o->resources, "r");
  EXPECT_EQ(o->logFile, "l.log");
  ASSERT_EQ(o->screenshots.size(), 2u);
  EXPECT_EQ(o->screenshots[1].file, "b@c.png") << "the frame follows the last @";
  EXPECT_EQ(o->screenshots[1].frame, 20);
  EXPECT_EQ(o->inputScript, "s.txt");
  EXPECT_EQ(o->level, 12);
  EXPECT_EQ(o->renderer, "gl");

  auto headless = Parse({"--headless"}, error);
  ASSERT_TRUE(headless);
  EXPECT_EQ(headless->frames, 600) << "headless runs end by themselves";
  EXPECT_EQ(Parse({}, error)->frames, -1) << "a window runs until closed";
}

TEST(Options, BadOptionsAreRefusedWithAReason) {
  // Seeds 4294967296 and 99999999999999999999 are too big for 32 and 64 bits, and level 3000000000
  // does not fit a signed 32-bit number, so a value that wraps would show here. A nan is neither
  // below 0 nor above 1, so a check for those two cases alone would accept it.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--fly"},
      {"--bot-miss-rate", "1.5"}, {"--bot-miss-rate", "-0.1"}, {"--bot-miss-rate", "nan"}, {"--bot-miss-rate", "inf"},
      {"--seed", "x"}, {"--seed", "-1"}, {"--seed", "4294967296"}, {"--seed", "99999999999999999999"},
      {"--screenshot", "shot.png"}, {"--screenshot", "@5"}, {"--screenshot", "shot.png@0"},
      {"--screenshot", "shot.png@-2"}, {"--headless", "--screenshot", "shot.png@601"},  // headless ends at 600
      {"--frames", "10", "--screenshot", "shot.png@11"},
      {"--level", "0"}, {"--level", "-3"}, {"--level", "two"}, {"--level", "3000000000"},
      {"--renderer", "vulkan"}, {"--renderer", ""},
      // An empty path is not the default.
      {"--data-dir", ""}, {"--resources", ""}, {"--log", ""}, {"--input-script", ""}, {"--remote-config", ""}};
  for (auto& args : bad) {
    // A fresh string for each case, so a reason left by the case before cannot pass for this one.
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args.front() << " " << args.back();
    EXPECT_FALSE(error.empty()) << args.front() << " " << args.back();
  }
  // The edges of each range are fine.
  const std::vector<std::vector<std::string>> good = {
      {"--seed", "0"}, {"--seed", "4294967295"}, {"--bot-miss-rate", "0"}, {"--bot-miss-rate", "1"},
      {"--headless", "--screenshot", "shot.png@600"}, {"--screenshot", "shot.png@100000"},  // a window has no last frame
      {"--level", "1"}};
  for (auto& args : good) {
    std::string error;
    EXPECT_TRUE(Parse(args, error)) << args.back() << ": " << error;
  }
}

TEST(Options, ScreenshotsGoIntoFoldersThatExist) {
  Testing::TempDir dir;
  struct Case { std::string file; bool ok; };
  const Case cases[] = {{"shot.png", true},  // the working directory
                        {dir.File("shot.png"), true},
                        {dir.File("missing/shot.png"), false},
                        {dir.path(), false}};  // a folder is no file
  for (const Case& c : cases) {
    std::string error;
    // Parsing has to accept all four files, even the one in a missing folder; refusing them is
    // left to CheckPaths.
    auto o = Parse({"--headless", "--screenshot", c.file + "@5"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(CheckPaths(*o, error), c.ok) << c.file;
    if (!c.ok) {
      EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
  }
}

TEST(RunStats, SummaryKeysInTheirOrder) {
  RunStats s;
  s.frames = 3;
  s.level = 7;
  for (double ms : {1.0, 3.0, 2.0}) s.frameMs.Add(ms);
  std::string json = s.SummaryJson();
  size_t at = 0;
  for (const char* key : {"frames", "tables_solved", "tables_failed", "throws", "score", "frame_ms_median", "frame_ms_p99",
                          "frame_ms_max", "rss_mb", "level", "menu_ms", "scene_load_ms_max", "continues_sauce",
                          "continues_video", "restarts", "rank_ups", "boss_levels", "cheese_boards"}) {
    // The search starts at the key found before, so a key written too early is missed, while other
    // keys may stand in between. The opening quote keeps "level" from matching inside
    // "boss_levels".
    size_t found = json.find(std::string("\"") + key + "\": ", at);
    ASSERT_NE(found, std::string::npos) << key << " in order in " << json;
    at = found;
  }
  EXPECT_NE(json.find("\"frame_ms_median\": 2.0000"), std::string::npos) << json;
  EXPECT_NE(json.find("\"frame_ms_max\": 3.0000"), std::string::npos) << json;
  // The comma belongs to the check: without it a level of 70 would match too.
  EXPECT_NE(json.find("\"level\": 7, "), std::string::npos) << json;
  EXPECT_NE(json.find("\"menu_ms\": null, "), std::string::npos) << "no menu shown: " << json;
  s.menuMs = 12.5;
  s.sceneLoadMsMax = 3.25;
  json = s.SummaryJson();
  EXPECT_NE(json.find("\"menu_ms\": 12.500, \"scene_load_ms_max\": 3.250, "), std::string::npos) << json;
  EXPECT_TRUE(json.ends_with(std::string(", \"version\": \"") + VersionText() + "\"}")) << "the build's version, last: " << json;
}

TEST(RunStats, FrameTimePercentilesStayCloseToTheExactOnes) {
  // Times as a run has them: mostly tens of microseconds, a long tail, a few stalls.
  std::mt19937 rng(5);
  // The median of this distribution is exp(log(0.03)), so 0.03 ms.
  std::lognormal_distribution<double> typical(std::log(0.03), 0.4);
  std::vector<double> all;
  FrameTimeHistogram h;
  for (int i = 0; i < 200000; ++i) {
    // Every 5000th frame is a stall, 40 in all; the integer division makes them 40, 41 and so on
    // up to 79 ms.
    double ms = i % 5000 == 0 ? 40.0 + i / 5000 : typical(rng);
    all.push_back(ms);
    h.Add(ms);
  }
  std::sort(all.begin(), all.end());
  for (double p : {0.0, 0.5, 0.9, 0.99, 0.999, 1.0}) {
    // The nearest rank in the sorted list: for p = 0.5 it is 0.5 * 199999 + 0.5, index 100000.
    double exact = all[size_t(p * double(all.size() - 1) + 0.5)];
    EXPECT_NEAR(h.Quantile(p), exact, exact * 0.01) << p;
  }
  EXPECT_EQ(h.max(), all.back()) << "the maximum is exact";
  EXPECT_EQ(h.count(), 200000);

  FrameTimeHistogram edges;
  EXPECT_EQ(edges.Quantile(0.5), 0) << "no frames";
  for (double ms : {0.0, 1e-9, 5e6}) edges.Add(ms);  // below the first bin, past the last
  // The middle one of the three times is 1e-9, which the histogram need only report as tiny, not
  // exactly.
  EXPECT_LT(edges.Quantile(0.5), 1e-4);
  EXPECT_EQ(edges.max(), 5e6);
  EXPECT_EQ(edges.Quantile(1), 5e6);
}

}  // namespace
}  // namespace QV::App

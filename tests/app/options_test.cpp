#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_stats.h"

namespace QV::App {
namespace {

std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "pizzasling");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(int(argv.size()), argv.data(), error);
}

TEST(Options, EveryOptionOfTheLauncher) {
  std::string error;
  auto o = Parse({"--headless", "--frames", "90", "--autoplay", "--bot-miss-rate", "0.3", "--seed", "7", "--data-dir", "d",
                  "--resources", "r", "--log", "l.log", "--screenshot", "a.png@10", "--screenshot", "b@c.png@20",
                  "--input-script", "s.txt", "--dev-build", "--summary"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless && o->autoplay && o->devBuild && o->summary);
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

  auto headless = Parse({"--headless"}, error);
  ASSERT_TRUE(headless);
  EXPECT_EQ(headless->frames, 600) << "headless runs end by themselves";
  EXPECT_EQ(Parse({}, error)->frames, -1) << "a window runs until closed";
}

TEST(Options, BadOptionsAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--bot-miss-rate", "1.5"}, {"--screenshot", "shot.png"},
      {"--screenshot", "@5"}, {"--seed", "x"}, {"--fly"}};
  for (auto& args : bad) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(RunStats, SummaryKeysAndPercentiles) {
  RunStats s;
  s.frames = 3;
  s.frameMs = {1, 3, 2};
  std::string json = s.SummaryJson();
  for (const char* key : {"frames", "tables_solved", "tables_failed", "throws", "score", "frame_ms_median", "frame_ms_p99",
                          "frame_ms_max", "rss_mb"})
    EXPECT_NE(json.find(std::string("\"") + key + "\": "), std::string::npos) << key;
  EXPECT_NE(json.find("\"frame_ms_median\": 2.0000"), std::string::npos) << json;
  EXPECT_NE(json.find("\"frame_ms_max\": 3.0000"), std::string::npos) << json;
}

}  // namespace
}  // namespace QV::App

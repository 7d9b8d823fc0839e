/*
 * Runs a GlobalEventLogger on a scene object and checks what each analytics service wrote, by
 * reading back the JSON-lines files under analytics/ in the data directory. A test calls Make,
 * logs events, calls Settle so the social SDK is up and the files are flushed, then compares the
 * lines of one kind through Records. Captured log lines are checked beside the files, both for
 * text that must appear and for ids that must not. Make has to come first, because Settle and the
 * tests use the pointer it stores.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/analytics_social.h"
#include "services/analytics/global_event_logger.h"
#include "support/fixture.h"

namespace QV::Services::Analytics {
namespace {

using json = nlohmann::ordered_json;  // keeps the order of the values
using namespace std::chrono_literals;

// The logger on a scene object, as the installer makes it, and what each service wrote.
struct EventLoggerServicesTest : Testing::EngineTest {
  // The debug flag is static and outlives the fixture. Resetting it here also covers a test that
  // leaves early through a fatal assertion.
  ~EventLoggerServicesTest() override { Application::SetDebugBuild(false); }

  // The game object owns the component, so the stored pointer is valid until that object is
  // destroyed. A second call replaces the pointer but leaves the first logger in the scene.
  GlobalEventLogger* Make() {
    logger = NewObject("[Event logger]")->AddComponent<GlobalEventLogger>();
    return logger;
  }
  // Lets the social SDK finish starting, then writes every service's file.
  void Settle() {
    // The deadline turns a start that never completes into a failed assertion instead of a hanging
    // test run.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!logger->social()->IsInitialized() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    // A fatal assertion returns from Settle only; the calling test goes on, with nothing flushed.
    ASSERT_TRUE(logger->social()->IsInitialized()) << "the social SDK never finished starting";
    RunFrames(1);  // its completion comes through the main thread's work queue
    // Flushing after the frame means that records made by the completion handler reach the files
    // too.
    logger->Flush();
  }
  // Reads the file afresh on each call, so a test can compare before and after a step. A file that
  // does not exist yields no lines and thus an empty result, which the tests use to show that a
  // service got nothing.
  std::vector<json> Records(const std::string& service, const std::string& kind = "event") const {
    std::vector<json> out;
    std::ifstream in(dataDir.File("analytics/" + service + ".jsonl"));
    for (std::string line; std::getline(in, line);)
      if (json r = json::parse(line); r["kind"] == kind) out.push_back(r);
    return out;
  }

  GlobalEventLogger* logger = nullptr;
};

TEST_F(EventLoggerServicesTest, EachServiceGetsTheEventInItsOwnForm) {
  Make();
  logger->Log(LogKeyFormatter("game", "settings", "open"), std::nullopt);
  // One value each of bool, negative integer and text, since the services differ in how they write
  // them.
  logger->Log(LogKeyFormatter("game", "settings", "audio"), EventValues{{"state", true}, {"n", -3}, {"type", std::string("x")}});
  logger->Log(LogKeyFormatter("game", "settings", "vibration"), EventValues{{"state", false}});
  Settle();

  EXPECT_TRUE(log.Contains("Analytics Event :: GAME_SETTINGS_OPEN = null"));
  EXPECT_TRUE(log.Contains(R"(Analytics Event :: GAME_SETTINGS_AUDIO = {"state":true,"n":-3,"type":"x"})"));

  auto platform = Records("app_platform");
  ASSERT_EQ(platform.size(), 3u);
  EXPECT_EQ(platform[0]["event"], "GAME_SETTINGS_OPEN");
  EXPECT_FALSE(platform[0].contains("params")) << "an event without values is a bare event";
  // This service gets every value as text: true becomes "True" and -3 becomes "-3". Comparing the
  // dump also fixes the order of the keys, which ordered_json keeps.
  EXPECT_EQ(platform[1]["params"].dump(), R"({"state":"True","n":"-3","type":"x"})");
  EXPECT_EQ(platform[2]["params"].dump(), R"({"state":"False"})");

  auto social = Records("social");
  ASSERT_EQ(social.size(), 3u);
  // Indexing a non-const json adds a null for a key it lacks, so this holds for an absent key as
  // well as for a written null.
  EXPECT_TRUE(social[0]["params"].is_null());
  EXPECT_TRUE(social[1]["value_to_sum"].is_null());
  // Unlike the platform service, this one keeps the JSON types: true and -3 stay unquoted.
  EXPECT_EQ(social[1]["params"].dump(), R"({"state":true,"n":-3,"type":"x"})");
  EXPECT_EQ(social[2]["params"].dump(), R"({"state":false})");

  auto product = Records("product_analytics");
  ASSERT_EQ(product.size(), 3u);
  EXPECT_EQ(product[0]["event_type"], "GAME_SETTINGS_OPEN");
  EXPECT_TRUE(product[0]["event_properties"].is_null());
  EXPECT_EQ(product[1]["event_properties"].dump(), R"({"state":true,"n":-3,"type":"x"})");

  EXPECT_TRUE(Records("attribution").empty()) << "ordinary events do not reach attribution";
}

TEST_F(EventLoggerServicesTest, AnAttributionEventGoesToAttributionAloneAndWritesNoLogLine) {
  Make();
  // The overload with a leading token selects attribution; the formatted key travels along as the
  // callback id.
  logger->Log("k3v8qd", LogKeyFormatter("ad", "rewarded", "view"));
  Settle();
  auto attribution = Records("attribution");
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["event_token"], "k3v8qd");
  EXPECT_EQ(attribution[0]["callback_id"], "AD_REWARDED_VIEW");
  EXPECT_TRUE(Records("app_platform").empty());
  EXPECT_TRUE(Records("social").empty());
  EXPECT_TRUE(Records("product_analytics").empty());
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("AD_REWARDED_VIEW"), std::string::npos) << line;
}

TEST_F(EventLoggerServicesTest, StartsTheServicesAsTheGameIsBuiltAndKeepsItsIdsOutOfTheLog) {
  for (bool devBuild : {false, true}) {
    SCOPED_TRACE(devBuild ? "development build" : "release build");
    // Each pass has its own directory, so the counts of one start record are not raised by the
    // pass before.
    Testing::TempDir dir;
    Application::SetPersistentDataPath(dir.path());
    // Set before Make, because the attribution environment expected below depends on the flag at
    // start.
    Application::SetDebugBuild(devBuild);
    log.Clear();
    Make();
    Settle();
    // The fixture's Records reads from dataDir, while this pass writes to its own directory.
    auto records = [&](const std::string& service, const std::string& kind) {
      std::vector<json> out;
      std::ifstream in(dir.File("analytics/" + service + ".jsonl"));
      for (std::string line; std::getline(in, line);)
        if (json r = json::parse(line); r["kind"] == kind) out.push_back(r);
      return out;
    };
    auto start = records("attribution", "start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["environment"], devBuild ? "sandbox" : "production");
    EXPECT_EQ(records("product_analytics", "session_start").size(), 1u);
    auto init = records("social", "init");
    ASSERT_EQ(init.size(), 1u);
    // Compares from "cookie" to the end of the record, leaving the fields in front of it out of
    // the comparison.
    EXPECT_EQ(init[0].dump().substr(init[0].dump().find("\"cookie\"")),
              R"("cookie":true,"logging":true,"status":true,"xfbml":false,"frictionless_requests":true,"locale":"en_US"})");
    EXPECT_EQ(records("social", "activate_app").size(), 1u) << "activated once the initialisation is complete";
    EXPECT_TRUE(log.Contains("GlobalEventLogger :: social SDK initialisation complete"));
    EXPECT_TRUE(log.Contains("ProductAnalytics :: started :: session tracking on"));
    for (const std::string& line : log.lines()) {
      EXPECT_EQ(line.find(GlobalEventLogger::kSocialAppId), std::string::npos) << line;
      EXPECT_EQ(line.find(GlobalEventLogger::kProductAnalyticsApiKey), std::string::npos) << line;
      EXPECT_EQ(line.find(GlobalEventLogger::kAttributionAppToken), std::string::npos) << line;
      EXPECT_EQ(line.rfind("Attribution", 0), std::string::npos) << "its log level is suppressed: " << line;
    }
    // The logger goes before the pass ends and its directory object is destroyed, and before the
    // next pass makes another logger.
    engine->DestroyNow(logger->gameObject());
  }
  // The path is static and still names the last pass's directory, so it is pointed back at the
  // fixture's own.
  Application::SetPersistentDataPath(dataDir.path());
}

TEST_F(EventLoggerServicesTest, TheGameComingBackIntoViewIsAnActivationAndGoingOutIsNot) {
  Make();
  Settle();
  Application::OnPause().Raise(true);
  logger->Flush();
  // The one activation comes from the start itself; going out of view, Raise(true), added none.
  EXPECT_EQ(Records("social", "activate_app").size(), 1u);
  Application::OnPause().Raise(false);
  logger->Flush();
  EXPECT_EQ(Records("social", "activate_app").size(), 2u);
}

// The start-up events come from the remote configuration's worker thread while the main
// thread logs its own: every service gets every event.
TEST_F(EventLoggerServicesTest, EveryServiceGetsEveryEventLoggedFromWorkerThreads) {
  Make();
  constexpr int kThreads = 3, kEach = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) {
        // The type carries the thread number and i the position in that thread, so the order can
        // be checked per thread below.
        logger->Log(LogKeyFormatter("game", "ads"), EventValues{{"type", std::to_string(t)}, {"i", i}});
        logger->Log("m9x2rw", LogKeyFormatter("ad", "rewarded", "view"));
      }
    });
  for (int i = 0; i < kEach; ++i) logger->Log(LogKeyFormatter("first", "open"), EventValues{{"ad", true}});
  for (auto& t : threads) t.join();
  // The workers are joined first, so the flush in Settle comes after the last event.
  Settle();
  // Three workers and the main thread log 150 ordinary events each: (3 + 1) * 150 = 600.
  // Attribution gets the workers' events only, 3 * 150 = 450.
  const size_t all = (kThreads + 1) * kEach;
  EXPECT_EQ(Records("app_platform").size(), all);
  EXPECT_EQ(Records("social").size(), all);
  EXPECT_EQ(Records("product_analytics").size(), all);
  EXPECT_EQ(Records("attribution").size(), size_t(kThreads * kEach));
  // Each thread's events keep their order.
  std::vector<int> next(kThreads, 0);
  // Events of different threads may interleave freely. For each thread, next holds the i expected
  // next: the first record of type "1" must have i 0, which raises next[1] to 1 for the following
  // one.
  for (const json& r : Records("product_analytics"))
    if (r["event_type"] == "GAME_ADS") {
      EXPECT_EQ(r["event_properties"]["i"], next[std::stoul(r["event_properties"]["type"].get<std::string>())]++);
    }
}

}  // namespace
}  // namespace QV::Services::Analytics

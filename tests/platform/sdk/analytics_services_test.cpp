/*
 * Drives the analytics services and compares the JSON-lines files they leave under the analytics
 * folder, along with what they log when they refuse something. Tests that check a finished file
 * keep the service in an inner block: its destructor writes what is still held, and only then does
 * Records parse the file. Parsing uses the order-keeping JSON type, so dumped parameters are
 * compared in the order they were given. The social SDK also needs frames to run, because its
 * completion callback is delivered on the main thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/sdk/analytics_app_channel.h"
#include "platform/sdk/analytics_attribution.h"
#include "platform/sdk/analytics_product.h"
#include "platform/sdk/analytics_recorder.h"
#include "platform/sdk/analytics_social.h"
#include "support/fixture.h"

namespace QV::Sdk {
namespace {

using json = nlohmann::ordered_json;  // keeps the order of the values
using namespace std::chrono_literals;

// Every record of a service's file, in order.
std::vector<json> Records(const std::string& path) {
  // A file that does not exist yet gives an empty list, which lets a test poll for it. A line that
  // is not JSON makes json::parse throw, and the test fails.
  std::vector<json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

std::vector<json> OfKind(const std::vector<json>& records, const std::string& kind) {
  std::vector<json> out;
  // Each record must have a "kind": operator[] on a const json requires the key to exist.
  for (const json& r : records)
    if (r["kind"] == kind) out.push_back(r);
  return out;
}

// Calls the predicate again and again, 2 ms apart, until it is true or the limit passes. The
// predicate may do work of its own, such as running a frame.
template <class F>
bool WaitFor(F done, std::chrono::milliseconds limit = 5000ms) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  // One last look after the deadline, so a condition that came true during the final sleep still
  // counts.
  return done();
}

struct AnalyticsServicesTest : Testing::EngineTest {
  // Initialised from a member of the base class, which is fully constructed before this one.
  std::string dir = dataDir.path();
};

TEST_F(AnalyticsServicesTest, RecorderAppendsAcrossRunsAndFlushesOnItsWorkerAndAtTheEnd) {
  const std::string path = dir + "/analytics/svc.jsonl";
  {
    // With a 5 ms interval the worker gets many chances to write within the 5 s that WaitFor
    // allows, though Flush is never called.
    AnalyticsRecorder first(dir, "svc", 5ms);
    first.Record(R"({"n":1})");
    EXPECT_TRUE(WaitFor([&] { return Records(path).size() == 1; })) << "the worker writes without being asked";
    first.Record(R"({"n":2})");
  }  // the end writes what is left
  {
    // An interval of one hour rules the worker's timer out, so the third record can reach the file
    // only through the destructor.
    AnalyticsRecorder second(dir, "svc", 1h);
    second.Record(R"({"n":3})");
  }
  auto records = Records(path);
  ASSERT_EQ(records.size(), 3u);
  // Reading 1, 2, 3 shows that the second recorder appended to the file of the first and did not
  // truncate it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(records[size_t(i)]["n"], i + 1);
}

TEST_F(AnalyticsServicesTest, RecorderKeepsEveryLineFromManyThreadsInEachThreadsOrder) {
  const std::string path = dir + "/analytics/svc.jsonl";
  {
    AnalyticsRecorder recorder(dir, "svc", 1ms);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&recorder, t] {
        for (int i = 0; i < 250; ++i) {
          recorder.Record(json{{"t", t}, {"i", i}}.dump());
          // Flushes at i = 0, 50, 100, 150 and 200 in each thread, so explicit flushes compete
          // with each other and with the worker's 1 ms timer.
          if (i % 50 == 0) recorder.Flush();
        }
      });
    // The threads hold a reference to the recorder, so they must end before the block destroys it.
    for (auto& t : threads) t.join();
  }
  // next[t] is the i expected next from thread t. Lines of different threads may interleave
  // freely, but a lost, doubled or swapped line within one thread breaks its count; 4 threads of
  // 250 lines give the 1000 records.
  std::vector<int> next(4, 0);
  auto records = Records(path);
  ASSERT_EQ(records.size(), 1000u);
  for (const json& r : records) EXPECT_EQ(r["i"].get<int>(), next[r["t"].get<size_t>()]++);
}

TEST_F(AnalyticsServicesTest, RecorderThatCannotWriteSaysSoOnceAndCarriesOn) {
  // A plain file under the folder's name makes creating the folder fail for any user, even root,
  // whom permission bits would not stop.
  std::ofstream(dir + "/analytics") << "a file where the folder should be";
  {
    AnalyticsRecorder recorder(dir, "svc", 1h);
    recorder.Record("{}");
    recorder.Flush();
    // The second round meets the same failure again, and the count below must still be one.
    recorder.Record("{}");
    recorder.Flush();
  }
  int warnings = 0;
  // rfind with position 0 tests for a prefix, so whatever reason follows the path is left open.
  // The comparison adds 1 for a matching line and 0 otherwise.
  for (const std::string& line : log.lines()) warnings += line.rfind("Analytics :: svc :: cannot write " + dir + "/analytics/svc.jsonl", 0) == 0;
  EXPECT_EQ(warnings, 1);
}

TEST_F(AnalyticsServicesTest, AppPlatformChannelRecordsTextParametersInOrderAndDropsBadNames) {
  {
    PlatformAnalytics channel(dir);
    channel.LogEvent("GAME_SETTINGS_OPEN");
    channel.LogEvent("GAME_LEVEL_NEXT", {{"lvl", "3"}, {"saver", "0"}, {"xp_lvl", "2"}});
    channel.LogEvent("", {{"a", "1"}});
    // One bad parameter name drops the whole event, not just that parameter: of the five events
    // logged here, three are recorded.
    channel.LogEvent("GAME_X", {{"bad name", "1"}});
    channel.LogEvent("GAME_LONG", {{"text", std::string(150, 'x')}});
  }
  auto events = OfKind(Records(dir + "/analytics/app_platform.jsonl"), "event");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["event"], "GAME_SETTINGS_OPEN");
  EXPECT_FALSE(events[0].contains("params")) << "a bare event has no parameters";
  EXPECT_EQ(events[1]["params"].dump(), R"({"lvl":"3","saver":"0","xp_lvl":"2"})");
  // The event with the 150-character text is kept, and the value is recorded at exactly
  // kMaxValueLength.
  EXPECT_EQ(events[2]["params"]["text"].get<std::string>().size(), PlatformAnalytics::kMaxValueLength);
  EXPECT_TRUE(log.Contains("AppPlatform :: analytics :: event name \"\" is not valid :: dropped"));
  EXPECT_TRUE(log.Contains("AppPlatform :: analytics :: GAME_X :: parameter name \"bad name\" is not valid :: dropped"));
}

TEST_F(AnalyticsServicesTest, ProductAnalyticsHoldsEventsUntilItStartsAndFramesTheSession) {
  const std::string key(32, 'a');
  {
    ProductAnalytics product(dir);
    // Held through the refused Init that follows, then written after "session_start" once a start
    // succeeds.
    product.LogEvent("EARLY", AnalyticsValues{{"flag", true}});
    // A malformed key leaves the object usable: the later Init with a good key still succeeds.
    EXPECT_FALSE(product.Init("not-a-key"));
    EXPECT_FALSE(product.initialized());
    product.SetLogging(true);
    // Set before Init, so the session is framed from its first record to the "session_end" written
    // when the object goes.
    product.TrackSessionEvents(true);
    EXPECT_TRUE(product.Init(key));
    EXPECT_FALSE(product.Init(key)) << "a second start is refused";
    product.LogEvent("LATE", std::nullopt);
  }
  auto records = Records(dir + "/analytics/product_analytics.jsonl");
  std::vector<std::string> types;
  for (const json& r : records) types.push_back(r["event_type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"session_start", "EARLY", "LATE", "session_end"}));
  EXPECT_EQ(records[1]["event_properties"].dump(), R"({"flag":true})");
  EXPECT_TRUE(records[2]["event_properties"].is_null());
  for (const json& r : records) EXPECT_EQ(r["session_id"], records[0]["session_id"]);
  EXPECT_TRUE(log.Contains("ProductAnalytics :: the API key is malformed :: not started"));
  EXPECT_TRUE(log.Contains("ProductAnalytics :: started :: session tracking on"));
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find(key), std::string::npos) << "the key is never logged";
}

TEST_F(AnalyticsServicesTest, AttributionTracksTokensInItsEnvironmentAndKeepsQuietWhenSuppressed) {
  {
    Attribution attribution(dir);
    attribution.TrackEvent({"abc123", "AD_REWARDED_VIEW"});  // before the start: held
    AttributionConfig config("abcdefghijk1", AttributionEnvironment::Sandbox, /*allowSuppressLogLevel=*/true);
    config.SetLogLevel(AttributionLogLevel::Suppress);
    EXPECT_TRUE(attribution.Start(config));
    EXPECT_EQ(attribution.logLevel(), AttributionLogLevel::Suppress);
    // A malformed token is dropped, and at this level without a word. Three records remain: the
    // start, the held "abc123" and "zz99zz", whose empty callback id is left out of its record.
    attribution.TrackEvent({"BAD", "AD_X"});
    attribution.TrackEvent({"zz99zz", ""});
  }
  auto records = Records(dir + "/analytics/attribution.jsonl");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["kind"], "start");
  EXPECT_EQ(records[0]["environment"], "sandbox");
  EXPECT_EQ(records[1]["event_token"], "abc123");
  EXPECT_EQ(records[1]["callback_id"], "AD_REWARDED_VIEW");
  EXPECT_EQ(records[2]["event_token"], "zz99zz");
  EXPECT_FALSE(records[2].contains("callback_id"));
  for (const std::string& line : log.lines()) EXPECT_EQ(line.rfind("Attribution", 0), std::string::npos) << line;
}

TEST_F(AnalyticsServicesTest, AttributionRefusesAMalformedAppTokenAndSuppressesOnlyWhenAllowed) {
  Attribution refused(dir);
  // Allowing suppression silences nothing by itself: the level was never set to Suppress, so the
  // refusal is logged.
  EXPECT_FALSE(refused.Start(AttributionConfig("SHORT", AttributionEnvironment::Production, true)));
  EXPECT_FALSE(refused.started());
  EXPECT_TRUE(log.Contains("Attribution :: the app token is malformed :: not started"));

  AttributionConfig config("abcdefghijk1", AttributionEnvironment::Production, /*allowSuppressLogLevel=*/false);
  config.SetLogLevel(AttributionLogLevel::Suppress);
  // Without permission, a request for Suppress takes effect as Assert.
  EXPECT_EQ(config.effectiveLogLevel(), AttributionLogLevel::Assert);
}

TEST_F(AnalyticsServicesTest, SocialSdkCallsBackOnTheMainThreadSendsWhatWasHeldAndReportsVisibility) {
  // Declared outside the block because the callbacks write to them by reference and the checks
  // after the block still read them.
  bool completed = false;
  bool onMainThread = false;
  std::vector<bool> shown;
  const auto main = std::this_thread::get_id();
  {
    SocialSdk social(dir, 20ms);
    SocialInitOptions options;
    options.appId = "123456789012345";
    social.LogAppEvent("BEFORE", std::nullopt, std::nullopt);  // held with the init
    ASSERT_TRUE(social.Init(
        options,
        [&] {
          onMainThread = std::this_thread::get_id() == main;
          social.ActivateApp();  // the callback may call back in
          completed = true;
        },
        [&](bool isGameShown) { shown.push_back(isGameShown); }));
    EXPECT_FALSE(social.Init(options, {}, {})) << "a second Init is refused";
    // No frame has run since Init, so the completion cannot have been delivered yet, however slow
    // the machine; this event is held behind "BEFORE".
    social.LogAppEvent("DURING", std::nullopt, AnalyticsValues{{"state", false}, {"n", 7}});
    Application::OnPause().Raise(true);  // not initialised yet: no visibility report
    ASSERT_TRUE(WaitFor([&] {
      RunFrames(1);  // the work queue is drained in the frame
      return completed;
    }));
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(social.IsInitialized());
    // A pause reports the game as hidden and a resume as shown, hence {false, true}. A third entry
    // would mean that the pause raised before the initialisation was reported too.
    Application::OnPause().Raise(true);
    Application::OnPause().Raise(false);
    social.LogAppEvent("AFTER", 1.5f, std::nullopt);
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  auto records = Records(dir + "/analytics/social.jsonl");
  std::vector<std::string> seen;
  for (const json& r : records) seen.push_back(r["kind"] == "event" ? r["event"].get<std::string>() : r["kind"].get<std::string>());
  // "activate_app" is logged from inside the callback yet follows "DURING", so the held events are
  // written before the callback runs.
  EXPECT_EQ(seen, (std::vector<std::string>{"init", "BEFORE", "DURING", "activate_app", "AFTER"}));
  // The test sets only the app id; the locale and xfbml values are the defaults of
  // SocialInitOptions.
  EXPECT_EQ(records[0]["locale"], "en_US");
  EXPECT_EQ(records[0]["xfbml"], false);
  EXPECT_FALSE(records[0].contains("app_id")) << "the app id stays out of the records";
  EXPECT_EQ(records[2]["params"].dump(), R"({"state":false,"n":7})");
  EXPECT_EQ(records[4]["value_to_sum"], 1.5);
  EXPECT_TRUE(Application::OnPause().empty()) << "the SDK leaves the pause event when it goes";
}

TEST_F(AnalyticsServicesTest, SocialSdkThatGoesBeforeItsInitialisationEndsStillWritesWhatItHeldButCallsNoMore) {
  bool completed = false;
  {
    // With an hour's delay the initialisation cannot finish, and the destructor must not wait for
    // it.
    SocialSdk social(dir, 1h);
    SocialInitOptions options;
    options.appId = "123456789012345";
    ASSERT_TRUE(social.Init(options, [&] { completed = true; }, {}));
    social.LogAppEvent("EARLY", std::nullopt, std::nullopt);
  }
  // Frames run after the SDK is gone would deliver a completion left in the work queue; none may
  // arrive.
  RunFrames(2);
  EXPECT_FALSE(completed);
  auto records = Records(dir + "/analytics/social.jsonl");
  // The "init" record and the held event: both are written although the initialisation never
  // completed.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]["event"], "EARLY");

  SocialSdk refused(dir);
  SocialInitOptions bad;
  bad.appId = "12345";
  EXPECT_FALSE(refused.Init(bad, {}, {}));
  EXPECT_TRUE(log.Contains("SocialSdk :: the app id is malformed :: not initialised"));
}

}  // namespace
}  // namespace QV::Sdk

/*
 * Resolves analytics records from a container filled with fixed numbers and compares the lines
 * they log, character for character, with the expected JSON. The fixture opens the preferences
 * store, binds the player and daily values and then installs the analytics installer, so a record
 * taken from the container carries those values. Log lines are read back from the captured log,
 * while attribution records are read from their file after a flush. The last two tests are about
 * timing: when a record takes its values, and when the fresh-install marker reaches the disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "daily/daily_level_properties.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/analytics_attribution.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/player_prefs.h"
#include "services/analytics/analytics_data_installer.h"
#include "services/analytics/events/ad_result_analytics_event.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"
#include "services/analytics/events/fail_restored_analytics_event.h"
#include "services/analytics/events/level_state_analytics_event.h"
#include "services/analytics/events/rank_up_data.h"
#include "services/analytics/events/startup_analytics_event.h"
#include "services/analytics/global_event_logger.h"
#include "support/fixture.h"

namespace QV::Services::Analytics::Events {
namespace {

using P = PLAYER_PROPERTIES;
using D = DAILY_LEVEL_PROPERTIES;

// A continue's payment channel; only its name matters here.
struct Facade : IUsageFacade {
  explicit Facade(std::string k) : key(std::move(k)) {}
  const std::string& Key() const override { return key; }
  Event<IUsageFacade*>& Success() override { return success; }
  Event<>& Cancel() override { return cancel; }
  void CallCancel() override {}
  void CallSuccess() override {}
  void Clear() override {}
  std::string key;
  // The interface hands out references to its events, so both must exist as members although
  // nothing here raises them.
  Event<IUsageFacade*> success;
  Event<> cancel;
};

// The analytics installer in an app-wide container whose player and daily values are
// fixed numbers (the level 7 with 2 sauces, experience level 5 and score 340; the daily
// level 12 with reward 30 and 90 s), so every record's values can be told apart.
struct AnalyticsEventsTest : Testing::EngineTest {
  AnalyticsEventsTest() {
    // The store has to be open before the container is used, because the fresh-install check keeps
    // its marker there.
    PlayerPrefs::Open(dataDir.path());
    installer = NewObject("[Analytics]")->AddComponent<AnalyticsDataInstaller>();
    // Bound to a method and transient, so each resolve reads the member again. The other numbers
    // are fixed instances, which lets a test change the level alone and see which records notice.
    c.Bind<int>().WithId(P::CURRENT_LVL).FromMethod([this] { return level; }).AsTransient();
    c.Bind<int>().WithId(P::SAUSES).FromInstance(2);
    c.Bind<int>().WithId(P::RANK_LVL).FromInstance(5);
    c.Bind<int>().WithId(P::RANK_SCORE).FromInstance(340);
    c.Bind<int>().WithId(D::ACTIVE_LEVEL).FromInstance(12);
    c.Bind<int>().WithId(D::EXP_REWARD).FromInstance(30);
    c.Bind<int>().WithId(D::TIME_LIMIT).FromInstance(90);
    c.Bind<Challenges::Daily::DailyLevelReceipt>().FromInstance(Challenges::Daily::DailyLevelReceipt{});
    AdsConfig ads;
    ads.Active = true;
    // This name comes back as the "type" value of the GAME_ADS event.
    ads.Service = "korvid";
    c.Bind<AdsConfig>().FromInstance(ads);
    c.Install(*installer);
    c.Start();
  }
  // Undoes the constructor in reverse, so the container is disposed of while the preferences are
  // still open.
  ~AnalyticsEventsTest() override {
    c.Dispose();
    PlayerPrefs::Close();
  }
  // The "Analytics Event" lines, without their prefix.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    const std::string prefix = "Analytics Event :: ";
    // rfind with position 0 can match at the start of the line only, so a line that merely
    // mentions the prefix is passed over. "Analytics Event :: FIRST_OPEN = null" would come out as
    // "FIRST_OPEN = null".
    for (const std::string& line : log.lines())
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  // Flushes the services first, since a record still waiting to be written would be missing from
  // the file. Lines of another kind, such as the service's own start record, are dropped. A file
  // that does not exist gives an empty list, because the first getline fails.
  std::vector<nlohmann::json> Attribution() {
    c.Resolve<GlobalEventLogger>()->Flush();
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir.File("analytics/attribution.jsonl"));
    for (std::string line; std::getline(in, line);)
      if (auto r = nlohmann::json::parse(line); r["kind"] == "event") out.push_back(r);
    return out;
  }

  int level = 7;
  // Belongs to its game object, not to the fixture, so it is not deleted here.
  AnalyticsDataInstaller* installer = nullptr;
  DiContainer c;
};

// The expected text is compared as a string and not as parsed JSON, so a changed order of values
// fails as surely as a changed value. The order differs between records: a level state has the
// sauces second, a failure has them after the score.
TEST_F(AnalyticsEventsTest, EachRecordSendsItsKeyAndValuesInOrder) {
  struct Case {
    const char* what;
    // Takes the container and not a record, so that the record is resolved while its own case
    // runs.
    std::function<void(DiContainer&)> send;
    std::string event;
  };
  // Some lambdas below hold this key and the two facades by reference, so they must stay alive
  // until the loop at the end has run.
  const LogKeyFormatter start("game", "level", "start");
  const Facade rewarded("rewarded"), saver("saver");
  // The bound numbers can be followed into the text: 2 sauces give "saver":2, rank level 5 gives
  // "xp_lvl":5 and the rank score gives "score":340. The rank-up record also sends "xp_cur_lvl":4,
  // one below the bound rank level.
  const std::vector<Case> cases = {
      {"start-up", [](DiContainer& c) { c.Get<StartupAnalyticsEvent>().Log(LogKeyFormatter("game", "ads")); },
       R"(GAME_ADS = {"type":"korvid"})"},
      {"first launch, whatever key it is given",
       [](DiContainer& c) { c.Get<FirstLaunchAnalyticsEvent>().Log(LogKeyFormatter("any", "key")); },
       R"(FIRST_OPEN = {"ad":true})"},
      {"level start from the menu's fields",
       [&](DiContainer& c) { c.Get<LevelStateAnalyticsEvent>().LogFields(start, {P::SAUSES, P::RANK_LVL, P::RANK_SCORE}); },
       R"(GAME_LEVEL_START = {"saver":2,"xp_lvl":5,"score":340})"},
      {"fields in the list's order",
       [&](DiContainer& c) { c.Get<LevelStateAnalyticsEvent>().LogFields(start, {P::CURRENT_LVL, P::RANK_SCORE, P::SAUSES, P::RANK_LVL}); },
       R"(GAME_LEVEL_START = {"lvl":7,"score":340,"saver":2,"xp_lvl":5})"},
      {"fields that are not sent",
       [&](DiContainer& c) {
         // None of these six properties has a value to send. The event still goes out, with an
         // empty object and not with null.
         c.Get<LevelStateAnalyticsEvent>().LogFields(
             start, {P::RANK_NAME, P::RANK_OBJECT, P::MAX_LVL, P::CURRENT_SUB_LVL, P::SESSION_SCORE, P::LEVEL_SCORE});
       },
       R"(GAME_LEVEL_START = {})"},
      {"level next", [](DiContainer& c) { c.Get<LevelStateAnalyticsEvent>().Log(LogKeyFormatter("game", "level", "next")); },
       R"(GAME_LEVEL_NEXT = {"lvl":7,"saver":2,"xp_lvl":5,"score":340})"},
      {"level restart", [](DiContainer& c) { c.Get<FailRestoredAnalyticsEvent>().levelState.Log(LogKeyFormatter("game", "level", "restart")); },
       R"(GAME_LEVEL_RESTART = {"lvl":7,"saver":2,"xp_lvl":5,"score":340})"},
      {"failure without a continue",
       [](DiContainer& c) { c.Get<FailRestoredAnalyticsEvent>().Log(LogKeyFormatter("game", "level", "fail"), nullptr); },
       R"(GAME_LEVEL_FAIL = {"lvl":7,"xp_lvl":5,"score":340,"saver":2,"continue":"none"})"},
      {"failure with the sauce offered",
       [&](DiContainer& c) { c.Get<FailRestoredAnalyticsEvent>().Log(LogKeyFormatter("game", "level", "fail"), &saver); },
       R"(GAME_LEVEL_FAIL = {"lvl":7,"xp_lvl":5,"score":340,"saver":2,"continue":"saver"})"},
      {"continue paid with a video",
       [&](DiContainer& c) { c.Get<FailRestoredAnalyticsEvent>().Log(LogKeyFormatter("game", "level", "continue"), &rewarded); },
       R"(GAME_LEVEL_CONTINUE = {"lvl":7,"xp_lvl":5,"score":340,"saver":2,"continue":"rewarded"})"},
      {"rank-up through its interface",
       [](DiContainer& c) { c.Get<std::unique_ptr<IAnalyticsEvent<RankUpData>>>()->Log("game", "xp", "up"); },
       R"(GAME_XP_UP = {"lvl":7,"saver":2,"xp_cur_lvl":4,"xp_lvl":5,"score":340})"},
      {"daily challenge opened",
       [](DiContainer& c) { c.Get<std::unique_ptr<IAnalyticsEvent<ActiveDailyChallengeAnalyticsData>>>()->Log("game", "challenge", "open"); },
       R"(GAME_CHALLENGE_OPEN = {"pizza_lvl":12,"reward":30,"timer":90})"},
      {"daily challenge started",
       [](DiContainer& c) { c.Get<ActiveDailyChallengeAnalyticsData>().Log("game", "challenge", "start"); },
       R"(GAME_CHALLENGE_START = {"pizza_lvl":12,"reward":30,"timer":90})"},
      {"daily challenge complete",
       [](DiContainer& c) { c.Get<std::unique_ptr<IAnalyticsEvent<DailyChallengeDoneAnalyticsData>>>()->Log("game", "challenge", "complete"); },
       R"(GAME_CHALLENGE_COMPLETE = {"pizza_lvl":12,"reward":30,"timer":90})"},
      {"interstitial viewed",
       [](DiContainer& c) {
         // The token does not show in the log line. Logging with a token writes no such line by
         // itself, so the line expected here comes from an ordinary event that the record sends as
         // well.
         c.Get<AdResultAnalyticsEvent>().Log(AdResultAnalyticsEvent::kInterstitialViewToken, LogKeyFormatter("ad", "interstitial", "view"));
       },
       R"(AD_INTERSTITIAL_VIEW = {"lvl":7,"xp_lvl":5,"score":340})"},
      {"rewarded video viewed",
       [](DiContainer& c) { c.Get<AdResultAnalyticsEvent>().Log(AdResultAnalyticsEvent::kRewardedViewToken, LogKeyFormatter("ad", "rewarded", "view")); },
       R"(AD_REWARDED_VIEW = {"lvl":7,"xp_lvl":5,"score":340})"},
      {"rewarded video cancelled",
       [](DiContainer& c) { c.Get<AdResultAnalyticsEvent>().Log(AdResultAnalyticsEvent::kRewardedCancelToken, LogKeyFormatter("ad", "rewarded", "cancel")); },
       R"(AD_REWARDED_CANCEL = {"lvl":7,"xp_lvl":5,"score":340})"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Without this, the lines of the earlier cases would still be in the list compared below.
    log.Clear();
    k.send(c);
    // Comparing the whole list also catches a record that logs twice or not at all.
    EXPECT_EQ(Events(), std::vector<std::string>{k.event});
  }
}

// The ordinary half of these events is covered by the table above; here the attribution file is
// read. Its records come in the order of the calls, which is why they can be checked by index.
TEST_F(AnalyticsEventsTest, EachAdResultReachesAttributionWithItsToken) {
  using A = AdResultAnalyticsEvent;
  for (auto [token, key] : {std::pair{A::kInterstitialViewToken, LogKeyFormatter("ad", "interstitial", "view")},
                            std::pair{A::kRewardedViewToken, LogKeyFormatter("ad", "rewarded", "view")},
                            std::pair{A::kRewardedCancelToken, LogKeyFormatter("ad", "rewarded", "cancel")}})
    c.Get<A>().Log(token, key);
  auto events = Attribution();
  // Must stop the test on a wrong count, because the lines below index into the list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["event_token"], A::kInterstitialViewToken);
  EXPECT_EQ(events[0]["callback_id"], "AD_INTERSTITIAL_VIEW");
  EXPECT_EQ(events[1]["event_token"], A::kRewardedViewToken);
  EXPECT_EQ(events[2]["event_token"], A::kRewardedCancelToken);
  EXPECT_EQ(events[2]["callback_id"], "AD_REWARDED_CANCEL");
  // The tokens are constants in the code, so a mistyped one would show up here by its format.
  for (const char* token : {A::kInterstitialViewToken, A::kRewardedViewToken, A::kRewardedCancelToken})
    EXPECT_TRUE(Sdk::Attribution::ValidEventToken(token)) << token;
}

// The record is resolved at level 7 and logged after the level has become 8, and it still sends 7.
// A record resolved afterwards sends 8. Code that keeps a record for later therefore reports the
// older state.
TEST_F(AnalyticsEventsTest, ARecordKeepsTheValuesOfTheMomentItWasMade) {
  auto record = c.Get<LevelStateAnalyticsEvent>();
  level = 8;
  record.Log(LogKeyFormatter("game", "level", "next"));
  c.Get<LevelStateAnalyticsEvent>().Log(LogKeyFormatter("game", "level", "next"));
  EXPECT_EQ(Events(), (std::vector<std::string>{R"(GAME_LEVEL_NEXT = {"lvl":7,"saver":2,"xp_lvl":5,"score":340})",
                                                R"(GAME_LEVEL_NEXT = {"lvl":8,"saver":2,"xp_lvl":5,"score":340})"}));
}

TEST_F(AnalyticsEventsTest, FreshInstallOnlyOnTheFirstRunAlsoWhenThatRunWasCutShort) {
  EXPECT_TRUE(c.Get<bool>("fresh_install"));
  // The marker has been written by now, so a second evaluation would say false. The container must
  // hand out the first answer again.
  EXPECT_TRUE(c.Get<bool>("fresh_install")) << "evaluated once per run";
  // The run ends here without closing the store, as a crash would: the marker is on disk.
  KeyValueStore disk;
  // Opens the same database file a second time while the preferences still have it open, so what
  // is read here has really left the first connection.
  ASSERT_TRUE(disk.Open(dataDir.File("prefs.sqlite")));
  EXPECT_EQ(disk.GetInt("fresh_install"), 1);
  disk.Close();
  // Calls the check directly, past the answer kept in the container. It finds the marker and says
  // false, as a new process would.
  EXPECT_FALSE(AnalyticsDataInstaller::CheckFreshInstall()) << "the next run's check";
}

}  // namespace
}  // namespace QV::Services::Analytics::Events

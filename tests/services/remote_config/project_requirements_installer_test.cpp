/*
 * Tests the start-up that waits for the platform, fetches the remote configuration and hands out
 * typed records, along with the parsers behind those records. RequirementsTest plays one run at a
 * time: Start installs the installer in a new container, RunUntil drives frames while the workers
 * proceed, and Stop takes it down. Runs in one test share the data directory, so a later run finds
 * the cache file of an earlier one. The plain TEST cases at the end need no engine and check the
 * parsers and the in-app defaults directly.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "audio/preferences.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/resources.h"
#include "platform/sdk/app_platform.h"
#include "platform/sdk/remote_config.h"
#include "services/remote_config/feature_option_type.h"
#include "services/remote_config/is_requirement_loaded.h"
#include "services/remote_config/project_requirements_installer.h"
#include "services/remote_config/remote_config_defaults.h"
#include "services/remote_config/startup_steps.h"
#include "services/remote_config/test_device_ids.h"
#include "support/fixture.h"

namespace QV {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Services::Ads::Triggers::InterstitialTriggerConfig;
using Services::Analytics::LogKeyFormatter;

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller goes on.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A document whose every key (and "_dev" key) is told apart by its values.
std::string Document(const std::string& tag, int n) {
  // With tag "a" and n = 1, the plain keys carry "a", 1 and a restart delay of 0.5, while the
  // "_dev" keys carry "a_dev", 101 and 50.5. The highlight flag is true only in the plain keys. A
  // test can therefore tell from any of these values which key was read.
  nlohmann::json doc;
  for (std::string suffix : {"", "_dev"}) {
    int m = suffix.empty() ? n : n + 100;
    std::string t = tag + suffix;
    doc["ads_params" + suffix] = {{"active", true}, {"rewarded_video_count", m}, {"service", t}};
    doc["usage_params" + suffix] = {{"ingredient_highlight", suffix.empty()}, {"restart_show_delay", m / 2.0}};
    doc["special_strings" + suffix] = {{"ad_to_continue_rich_title", t}};
    doc["daily_challenge_params" + suffix] = {{"challenge_reset_time", m}};
    doc["interstitial_triggers" + suffix] = {{"on_daily_start", {{"is_active", true}, {"trigger_on", m}}}};
  }
  // Set outside the loop because this key has no "_dev" twin.
  doc["test_device_ids"] = {{"ids", {tag + "-device"}}};
  return doc.dump();
}

// The installer in a container of its own, as the app-wide container holds it; one
// "run" of the game from Start to Stop.
struct RequirementsTest : Testing::EngineTest {
  // The settings are global; the copy must be taken before the first assignment, or the destructor
  // would restore the test's own values. The member source is already set here, since default
  // member initialisers run before the constructor body.
  RequirementsTest() {
    saved = Sdk::Settings();
    Sdk::Settings().remoteConfigSource = source;
    Sdk::Settings().cacheDir.clear();  // the data directory
    Sdk::Settings().dependencyCheckDelay = 5ms;
    Sdk::Settings().fetchDelay = 1ms;
    Sdk::Settings().fetchTimeout = 300ms;
  }
  // Stops the run while its settings are still in force, then restores them for the tests that
  // follow.
  ~RequirementsTest() override {
    Stop();
    Sdk::Settings() = saved;
    Application::SetDebugBuild(false);
  }
  // The optional callback adds bindings after the installer's own and before the container starts,
  // so the start-up already finds them. A test must call Stop before a second Start, or the
  // earlier "[Project]" object would stay in the scene.
  void Start(std::function<void(DiContainer&)> more = {}) {
    container = std::make_unique<DiContainer>();
    installer = NewObject("[Project]")->AddComponent<ProjectRequirementsInstaller>();
    container->Install(*installer);
    if (more) more(*container);
    container->Start();
  }
  // Has no effect when no run is active, so tests can call it themselves and the destructor again.
  // The container is disposed first, while the installer component it was built from still exists.
  void Stop() {
    if (!container) return;
    container->Dispose();
    container.reset();
    if (GameObject* go = scene().Find("[Project]")) engine->DestroyNow(go);
    installer = nullptr;
  }
  // Runs frames (with a little wall time each, for the workers) until done() or the time is up.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds within = 5000ms) {
    // The condition is tested before the time, so a condition that already holds succeeds without
    // running a frame.
    auto end = std::chrono::steady_clock::now() + within;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunFrames(1);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Needs a running container; after Stop the pointer is null.
  bool Loaded() { return container->Get<IsRequirementLoaded>()(); }
  bool RunUntilReady() { return RunUntil([&] { return Loaded(); }); }
  bool LogHas(const std::string& part) const {
    for (const auto& line : log.lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  Sdk::PlatformSettings saved;
  // Initialised from dataDir, which belongs to the base class and is therefore ready. Tests write
  // the remote document to this path.
  std::string source = dataDir.File("remote.json");
  std::unique_ptr<DiContainer> container;
  // Owned by the "[Project]" object; Stop clears it when that object is destroyed.
  ProjectRequirementsInstaller* installer = nullptr;
};

TEST_F(RequirementsTest, WaitsForThePlatformThenForTheFetchThenIsReady) {
  WriteText(source, Document("a", 1));
  // Each state lasts long enough to be seen on a busy machine.
  Sdk::Settings().dependencyCheckDelay = 300ms;
  // With two delays of 300 ms, the state before the app handle and the state while fetching can
  // each be observed between frames.
  Sdk::Settings().fetchDelay = 300ms;
  Start();
  auto loaded = container->Get<IsRequirementLoaded>();
  // Checked straight after Start, while the dependency check is still within its delay.
  EXPECT_FALSE(installer->hasApp());
  EXPECT_FALSE(loaded());

  ASSERT_TRUE(RunUntil([&] { return installer->hasApp(); }));
  EXPECT_FALSE(installer->isReady()) << "fetching";
  EXPECT_FALSE(loaded());
  // The device list tests as false until the fetch has completed, which differs from holding an
  // empty list.
  EXPECT_FALSE(installer->TestDevices());

  ASSERT_TRUE(RunUntilReady());
  EXPECT_TRUE(installer->hasApp() && installer->isReady());
  EXPECT_EQ(installer->TestDevices(), (std::vector<std::string>{"a-device"}));
  EXPECT_TRUE(LogHas("AppPlatform :: dependencies available :: app handle received"));
  EXPECT_TRUE(LogHas("AppPlatform :: remote config :: developer mode off"));
  EXPECT_TRUE(LogHas("AppPlatform :: remote config :: fetched values activated"));
  // A successful fetch leaves the cache file that later runs fall back on.
  EXPECT_TRUE(fs::exists(dataDir.File(Sdk::kRemoteConfigCacheFile)));
}

TEST_F(RequirementsTest, WithoutThePlatformNothingIsFetchedAndItNeverGetsReady) {
  Sdk::Settings().dependencyStatus = Sdk::DependencyStatus::UnavailableUpdating;
  WriteText(source, Document("a", 1));
  // Taken before Start, so that a check finishing very quickly still moves the mark past this
  // value.
  const std::uint64_t mark = Sdk::WorkDoneMark();
  Start();
  Sdk::WaitForWorkDone(mark, 5s);
  ASSERT_NE(Sdk::WorkDoneMark(), mark) << "the dependency check never completed";
  RunFrames(30);  // the start-up routine looks once per frame
  EXPECT_FALSE(Loaded());
  Stop();  // the workers are done: the log can be read
  EXPECT_TRUE(LogHas("AppPlatform :: dependencies not available :: UnavailableUpdating"));
  EXPECT_FALSE(LogHas("developer mode"));
  // The missing cache file shows, together with the missing developer mode line, that the start-up
  // stopped before the fetch.
  EXPECT_FALSE(fs::exists(dataDir.File(Sdk::kRemoteConfigCacheFile)));
}

// The game gets ready whatever the fetch meets: the cached values of an earlier run, or
// the in-app defaults when nothing was ever fetched.
TEST_F(RequirementsTest, AFailedFetchStillGetsReadyWithTheCacheOrTheDefaults) {
  struct Case {
    const char* what;
    std::string source;
    const char* content;  // nullptr: no file
    const char* why;
  };
  const Case cases[] = {
      {"missing file", dataDir.File("missing.json"), nullptr, "cannot open the file"},
      {"malformed document", dataDir.File("bad.json"), R"({"ads_params": {"active": tr)", "malformed document :: not JSON"},
      {"unreachable URL", "http://127.0.0.1:1/remote.json", nullptr, "Failed to connect to 127.0.0.1 port 1"},
  };
  for (bool withCache : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (withCache ? " with a cache" : " without a cache"));
      // Each case starts from a known cache: none at all, or the one written by the run just
      // below.
      fs::remove(dataDir.File(Sdk::kRemoteConfigCacheFile));
      if (withCache) {  // an earlier run that fetched
        WriteText(source, Document("cached", 7));
        // The previous case left its failing source in the settings, so the good one has to be set
        // again for the run that fills the cache.
        Sdk::Settings().remoteConfigSource = source;
        Start();
        ASSERT_TRUE(RunUntilReady());
        Stop();
      }
      if (c.content) WriteText(c.source, c.content);
      Sdk::Settings().remoteConfigSource = c.source;
      // Drops the lines of the cache-filling run, so the checks below can match only lines of the
      // failing one.
      log.Clear();
      Start();
      ASSERT_TRUE(RunUntilReady());
      AdsConfig ads = *container->Resolve<AdsConfig>();
      EXPECT_TRUE(LogHas("AppPlatform :: remote config :: fetch failed :: " + c.source + " :: " + c.why));
      if (withCache) {
        EXPECT_EQ(ads.Service, "cached");
        // The 7 comes from Document("cached", 7); a development build would have read 107.
        EXPECT_EQ(ads.RewardedAtEach, 7);
        EXPECT_TRUE(LogHas("AppPlatform :: remote config :: the values fetched at "));
      } else {
        EXPECT_EQ(ads.Service, "korvid") << "the in-app default";
        EXPECT_TRUE(LogHas("AppPlatform :: remote config :: nothing was ever fetched :: the in-app defaults are in use"));
      }
      Stop();
    }
  }
}

TEST_F(RequirementsTest, ADevelopmentBuildReadsTheDevKeysExceptTheTestDevices) {
  struct Case {
    bool dev;
    const char* name;
    const char* key;
  };
  // The expected key has the suffix only when the build is a development build and the name is not
  // test_device_ids.
  const Case keys[] = {
      {false, "ads_params", "ads_params"},           {true, "ads_params", "ads_params_dev"},
      {true, "usage_params", "usage_params_dev"},     {true, "special_strings", "special_strings_dev"},
      {true, "daily_challenge_params", "daily_challenge_params_dev"},
      {true, "interstitial_triggers", "interstitial_triggers_dev"},
      {true, "test_device_ids", "test_device_ids"},   {false, "test_device_ids", "test_device_ids"},
  };
  for (const Case& c : keys) {
    Application::SetDebugBuild(c.dev);
    EXPECT_EQ(ProjectRequirementsInstaller::Key(c.name), c.key);
  }

  WriteText(source, Document("x", 1));
  // Set before Start, so the whole run, including the parsing when the fetch completes, reads the
  // "_dev" keys.
  Application::SetDebugBuild(true);
  Start();
  ASSERT_TRUE(RunUntilReady());
  EXPECT_EQ(installer->GetAdConfig().Service, "x_dev");
  // Document("x", 1) stores 1 + 100 under the "_dev" key.
  EXPECT_EQ(installer->GetAdConfig().RewardedAtEach, 101);
  // False is what the "_dev" document holds; the plain key would give true.
  EXPECT_FALSE(installer->ParseFeaturesConfig().EnableHighlights);
  EXPECT_EQ(installer->Offer().ToString(), "Offer: x_dev");
  EXPECT_EQ(installer->DailyChallengeConfig().ChallengeResetTime, 101);
  EXPECT_EQ(installer->ParseInterstitialTrigger("on_daily_start").TriggerOn, 101);
  EXPECT_EQ(container->Get<std::vector<std::string>>("test_ids"), (std::vector<std::string>{"x-device"}));
  // The suffix follows the flag at each read.
  Application::SetDebugBuild(false);
  EXPECT_EQ(installer->GetAdConfig().Service, "x");
}

// The first run leaves "first" in the cache and the second fetches "second" while values are
// already being asked for. This shows which bindings follow the fetch and which keep the value of
// their first request.
TEST_F(RequirementsTest, TheOfferIsReadAtEachRequestTheSharedRecordsOnce) {
  WriteText(source, Document("first", 1));
  Start();
  ASSERT_TRUE(RunUntilReady());
  Stop();

  WriteText(source, Document("second", 2));
  // Leaves time for the requests below to be answered from the cache before the new values are
  // activated.
  Sdk::Settings().fetchDelay = 150ms;
  // The same source would be answered from the cache: make it look old.
  {
    // Reading inside a lambda closes the input stream before the same file is written again.
    auto text = [&] {
      std::ifstream in(dataDir.File(Sdk::kRemoteConfigCacheFile));
      return nlohmann::json::parse(in);
    }();
    text["fetched_at"] = text["fetched_at"].get<long long>() - 3600;
    WriteText(dataDir.File(Sdk::kRemoteConfigCacheFile), text.dump());
  }
  Start();
  EXPECT_EQ(container->Get<OfferDescripion>().ToString(), "Offer: first") << "before the fetch completed";
  // This first request fixes the shared record for the run, so the check after the fetch still
  // sees "first". The daily challenge values behave the same way.
  EXPECT_EQ(container->Get<AdsConfig>().Service, "first");
  EXPECT_EQ(container->Get<DailyChallengeValues>().ChallengeResetTime, 1);
  ASSERT_TRUE(RunUntilReady());
  EXPECT_EQ(container->Get<OfferDescripion>().ToString(), "Offer: second");
  EXPECT_EQ(container->Get<AdsConfig>().Service, "first") << "parsed once per run";
  EXPECT_EQ(container->Get<DailyChallengeValues>().ChallengeResetTime, 1);
  // The fetch completion parsed the features: they are this run's values.
  EXPECT_EQ(container->Get<FeaturesConfiguration>().RestartDelayTime, 1.0f);
  EXPECT_TRUE(container->Get<bool>(FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED));
  EXPECT_TRUE(container->Resolve<States::Preferences>());
  EXPECT_TRUE(container->Resolve<MainThreadDispatcher>());
}

// Binds stand-alone callbacks for the two analytics steps and the ads provider, then checks their
// order, their threads and their place relative to the ready flag.
TEST_F(RequirementsTest, TheStartupStepsOfOtherSubsystemsRunWhereTheyBelong) {
  WriteText(source, Document("a", 1));
  const std::thread::id main = std::this_thread::get_id();
  // The keys are appended on a worker and read on the main thread, so both sides take this lock.
  // The counters are atomic for the same reason.
  std::mutex mutex;
  std::vector<std::string> keys;
  std::atomic<int> offMainLogs{0}, mainProviders{0};
  Start([&](DiContainer& c) {
    auto logged = [&](const LogKeyFormatter& k) {
      if (std::this_thread::get_id() != main) ++offMainLogs;
      std::lock_guard lock(mutex);
      // The suffix records whether the ready flag was already set. Since the expected keys have
      // none, both events must be logged before the game counts as ready.
      keys.push_back(k.Key.value_or("?") + (installer->isReady() ? " after ready" : ""));
    };
    c.Bind<LogStartupAnalyticsEvent>().FromInstance(LogStartupAnalyticsEvent(logged)).AsSingle();
    c.Bind<LogFirstLaunchAnalyticsEvent>().FromInstance(LogFirstLaunchAnalyticsEvent(logged)).AsSingle();
    c.Bind<CreateAdsProvider>()
        .FromInstance(CreateAdsProvider([&] {
          // Enqueued before the worker sets the ready flag, so it may run on either side of it.
          if (std::this_thread::get_id() == main) ++mainProviders;
        }))
        .AsSingle();
  });
  ASSERT_TRUE(RunUntilReady());
  // The provider is made through the main thread's queue, so a few more frames make sure the
  // queued call has run.
  RunFrames(2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(keys, (std::vector<std::string>{"GAME_ADS", "FIRST_OPEN"}));
  // Both analytics steps ran on a thread other than the main one.
  EXPECT_EQ(offMainLogs, 2);
  EXPECT_EQ(mainProviders, 1) << "made once, on the main thread";
}

TEST_F(RequirementsTest, PausingWritesTheDataFilesResumingDoesNot) {
  // The installer installs the data storage, which writes through WriteAllDataFiles.
  auto writes = [&] { return log.Count("Serialization :: Serialize"); };
  Start();
  Application::OnPause().Raise(true);
  EXPECT_EQ(writes(), 1);
  Application::OnPause().Raise(false);
  EXPECT_EQ(writes(), 1);
  Stop();
  // The pause event is static and outlasts the container; the count stays at 1 because the
  // subscription ended with the run.
  Application::OnPause().Raise(true);  // gone with its container
  EXPECT_EQ(writes(), 1);
}

// Feeds the parsers whole, partial and damaged payloads. Damage never throws: the affected field
// or record reads as zero, with a log line to say why.
TEST(RemoteRecords, PayloadsParseToTheirRecordsAndBadDataReadsAsZero) {
  Testing::LogCapture log;
  // Fields left out read as zero and unknown ones are ignored, both without a log line. Only
  // values that are present but wrong are reported.
  AdsConfig partial = ParseAdsConfig(R"({"active": true, "service": "selvan", "unknown": 1})", "ads_params");
  EXPECT_TRUE(partial.Active);
  EXPECT_EQ(partial.Service, "selvan");
  EXPECT_EQ(partial.RewardedAtEach, 0);
  EXPECT_EQ(partial.InterstitialTimer, 0);
  EXPECT_EQ(partial.InterstitialCount, 0);
  EXPECT_EQ(partial.ScoreBonusTimer, 0);
  EXPECT_EQ(partial.InterstitialOnSaverUse, 0);
  EXPECT_TRUE(log.lines().empty());

  // The count written as 3.0 is accepted as the integer 3, because the value is whole; 2.5 is
  // rejected further down.
  AdsConfig full = ParseAdsConfig(R"({"active": false, "rewarded_video_count": 2, "interstitial_timer": 60,
      "interstitial_restart_count": 3.0, "score_bonus_timer": 4.5, "service": "korvid", "interstitial_on_saver_count": 5})",
                                  "ads_params");
  EXPECT_EQ(std::tie(full.Active, full.RewardedAtEach, full.InterstitialTimer, full.InterstitialCount, full.Service,
                     full.InterstitialOnSaverUse),
            std::make_tuple(false, 2, 60, 3, std::string("korvid"), 5));
  // 4.5 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(full.ScoreBonusTimer, 4.5f);

  // A payload and the single log line it must produce.
  struct Bad {
    std::string payload;
    const char* line;
  };
  // The first four payloads fail as a whole and leave every field zero; the others spoil one field
  // each. 3000000000 is a whole number but exceeds 2147483647, the largest signed 32-bit value.
  // The nested payload has 100000 open brackets and must be turned down by the depth limit, with a
  // message instead of exhausted stack.
  const Bad bad[] = {
      {"", "RemoteConfig :: ads_params :: no value :: zero values in use"},
      {"{\"active\": tru", "RemoteConfig :: ads_params :: malformed value :: not JSON :: zero values in use"},
      {"[true]", "RemoteConfig :: ads_params :: malformed value :: not a JSON object :: zero values in use"},
      {R"({"active": )" + std::string(100000, '[') + std::string(100000, ']') + "}", "RemoteConfig :: ads_params :: malformed value :: nested deeper than 64 levels :: zero values in use"},
      {R"({"active": "yes", "service": "korvid"})", "RemoteConfig :: ads_params :: \"active\" is not true or false :: it reads as zero"},
      {R"({"rewarded_video_count": 2.5, "service": "korvid"})", "RemoteConfig :: ads_params :: \"rewarded_video_count\" is not a whole 32-bit number :: it reads as zero"},
      {R"({"interstitial_timer": 3000000000, "service": "korvid"})", "RemoteConfig :: ads_params :: \"interstitial_timer\" is not a whole 32-bit number :: it reads as zero"},
      {R"({"score_bonus_timer": "5", "service": "korvid"})", "RemoteConfig :: ads_params :: \"score_bonus_timer\" is not a number :: it reads as zero"},
      {R"({"service": 7})", "RemoteConfig :: ads_params :: \"service\" is not a text :: it reads as zero"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.payload.substr(0, 80));
    log.Clear();
    AdsConfig c = ParseAdsConfig(b.payload, "ads_params");
    EXPECT_FALSE(c.Active);
    EXPECT_EQ(c.RewardedAtEach, 0);
    EXPECT_EQ(c.InterstitialTimer, 0);
    EXPECT_EQ(c.ScoreBonusTimer, 0);
    // A bad field leaves the good ones.
    EXPECT_EQ(c.Service, b.payload.find("\"korvid\"") != std::string::npos ? "korvid" : "");
    // Comparing the full list also shows that one fault is reported once and nothing else is
    // logged.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{b.line}));
  }

  FeaturesConfiguration f = ParseFeaturesConfiguration(R"({"ingredient_highlight": true, "restart_show_delay": 2})", "usage_params");
  EXPECT_TRUE(f.EnableHighlights);
  // The integer 2 in the payload is accepted for a floating-point field.
  EXPECT_EQ(f.RestartDelayTime, 2.0f);
  EXPECT_EQ(ParseDailyChallengeValues(R"({"challenge_reset_time": 86400})", "k").ChallengeResetTime, 86400);
  EXPECT_EQ(ParseOfferDescripion(R"({"ad_to_continue_rich_title": "<b>GO</b>", "other": "x"})", "k").ToString(), "Offer: <b>GO</b>");
  // The button text takes a number as its text form, while the ads service above reads 7 as empty.
  EXPECT_EQ(ParseOfferDescripion(R"({"ad_to_continue_rich_title": 12})", "k").ProceedButtonText, "12");
  EXPECT_EQ(ParseOfferDescripion(R"({})", "k").ToString(), "Offer: ");

  log.Clear();
  // An entry that is not a text is skipped with one log line, and its neighbours keep their order.
  EXPECT_EQ(ParseTestDeviceIds(R"({"ids": ["a", 3, "b"]})", "test_device_ids").ids, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(log.lines().size(), 1u);
  // A lone text in place of the list gives no ids, not a list of one.
  EXPECT_TRUE(ParseTestDeviceIds(R"({"ids": "a"})", "test_device_ids").ids.empty());

  // One good trigger and one whose value is a list instead of an object.
  const char* triggers = R"({"on_daily_start": {"is_active": true, "trigger_on": 2}, "on_daily_close": [1]})";
  InterstitialTriggerConfig start = Services::Ads::Triggers::ParseInterstitialTriggerConfig(triggers, "t", "on_daily_start");
  EXPECT_EQ(std::tie(start.IsActive, start.TriggerOn, start.Name), std::make_tuple(true, 2, std::string("on_daily_start")));
  // A malformed trigger and one that is absent give the same result: inactive, with zero, but
  // still carrying the name that was asked for.
  for (const char* name : {"on_daily_close", "on_nothing"}) {
    InterstitialTriggerConfig t = Services::Ads::Triggers::ParseInterstitialTriggerConfig(triggers, "t", name);
    EXPECT_EQ(std::tie(t.IsActive, t.TriggerOn, t.Name), std::make_tuple(false, 0, std::string(name)));
  }
}

// The shipped document and the in-app defaults hold every key with the same values, so a
// start that never fetched plays like one that did.
TEST(RemoteConfigDefaults, MatchTheShippedDocumentKeyForKey) {
  std::ifstream in(Testing::ResourcesDir() + "/remote_config.json");
  ASSERT_TRUE(in);
  // Reads the whole file; the empty braces stand for the end-of-stream iterator.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::string why;
  // On failure the result tests as false and why holds the reason, which the assertion prints.
  auto shipped = Sdk::RemoteConfig::ParseDocument(text, why);
  ASSERT_TRUE(shipped) << why;
  Sdk::Values defaults = RemoteConfigDefaults();
  std::vector<std::string> keys;
  // Five names with and without the suffix, plus the device ids, make 11 keys.
  for (std::string k : {"ads_params", "usage_params", "special_strings", "daily_challenge_params", "interstitial_triggers"}) {
    keys.push_back(k);
    keys.push_back(k + "_dev");
  }
  keys.push_back("test_device_ids");
  // The equal sizes rule out extra keys on either side, which the loop below would not notice.
  EXPECT_EQ(shipped->size(), keys.size());
  EXPECT_EQ(defaults.size(), keys.size());
  for (const std::string& k : keys) {
    SCOPED_TRACE(k);
    // Fatal, because at() would throw for a key that is missing.
    ASSERT_TRUE(shipped->count(k) && defaults.count(k));
    // Compares parsed values, so spacing and the order of object keys do not matter.
    EXPECT_EQ(nlohmann::json::parse(shipped->at(k)), nlohmann::json::parse(defaults.at(k)));
  }
  // Captures from here on, to show that the defaults parse without a single complaint.
  Testing::LogCapture log;
  for (const char* k : {"ads_params", "ads_params_dev"}) {
    AdsConfig ads = ParseAdsConfig(defaults.at(k), k);
    EXPECT_TRUE(ads.Active);
    EXPECT_TRUE(ads.Service == "korvid" || ads.Service == "selvan");
    EXPECT_GT(ads.RewardedAtEach, 0);
  }
  EXPECT_GT(ParseDailyChallengeValues(defaults.at("daily_challenge_params"), "k").ChallengeResetTime, 0);
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
}  // namespace QV

// Both ad networks through the ads services, as the game meets them: the remote values
// choose the network, the start-up fetch has the provider made on the main thread, the
// stand-ins' settings file drives fill, load failures and how videos end, and the player
// closes each ad with a press on its close button.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/autoplay_bot.h"
#include "audio/audio_components_installer.h"
#include "audio/audio_player.h"
#include "navigation/scene_type.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/sdk/ads_overlay.h"
#include "platform/sdk/ads_placement_network.h"
#include "platform/sdk/ads_standin_settings.h"
#include "platform/sdk/ads_unit_network.h"
#include "platform/sdk/app_platform.h"
#include "platform/storage/player_prefs.h"
#include "restoration/i_usage_facade.h"
#include "scenes/scenes.h"
#include "services/ads/ad_delegates.h"
#include "services/ads/ad_keys.h"
#include "services/ads/ad_responsible.h"
#include "services/ads/ads_services_installer.h"
#include "services/ads/i_ads_provider.h"
#include "services/analytics/events/ad_result_analytics_event.h"
#include "services/analytics/i_ad_logger.h"
#include "services/analytics/i_event_logger.h"
#include "services/remote_config/project_requirements_installer.h"
#include "support/fixture.h"

namespace QV::Services::Ads {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Log lines from every thread (the networks log from theirs).
class ThreadSafeLog {
 public:
  // The listener may run on any thread that logs, so it takes the lock before it touches the list.
  // It captures this, which is why the destructor has to remove it before the members go.
  ThreadSafeLog() {
    id_ = Debug::AddListener([this](LogChannel, const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~ThreadSafeLog() { Debug::RemoveListener(id_); }
  // Compares whole lines, not parts of them. The list is never cleared, so in a test that starts
  // several runs a count also covers the earlier runs; such tests take a count beforehand and
  // compare the difference.
  int Count(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return int(std::count(lines_.begin(), lines_.end(), line));
  }
  bool Contains(const std::string& line) const { return Count(line) > 0; }
  // Index of the first line at or after `from` equal to line; -1 if none.
  int Find(const std::string& line, int from = 0) const {
    std::lock_guard lock(mutex_);
    // A negative from turns into a huge unsigned index, so the loop does not run and the result is
    // -1. A failed search passed on as the next start therefore fails again instead of starting
    // over.
    for (size_t i = size_t(from); i < lines_.size(); ++i)
      if (lines_[i] == line) return int(i);
    return -1;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_;
};

// The rewarded continue facade as its offers see it: what it heard, in order, and whether
// each call came on the main thread.
class RecordingFacade : public IUsageFacade {
 public:
  const std::string& Key() const override { return key_; }
  Event<IUsageFacade*>& Success() override { return success_; }
  Event<>& Cancel() override { return cancel_; }
  void CallCancel() override { Note("cancel"); }
  void CallSuccess() override { Note("success"); }
  void Clear() override {}
  std::string heard;
  bool offMainThread = false;

 private:
  // Joins the calls with commas in the order they came, so a success followed by a cancel reads
  // "success,cancel" and a test can check the kind, number and order of calls with one string
  // comparison.
  void Note(const char* what) {
    if (std::this_thread::get_id() != main_) offMainThread = true;
    heard += heard.empty() ? what : std::string(",") + what;
  }
  std::string key_ = "rewarded";
  Event<IUsageFacade*> success_;
  Event<> cancel_;
  // Taken when the facade is built as a member of the fixture, so the main thread here is the one
  // that constructs the test.
  std::thread::id main_ = std::this_thread::get_id();
};

// Keeps the two forms of Log apart: events logged by key go to keys, those logged with a token go
// to tokens.
class RecordingLogger : public Analytics::IAdLogger {
 public:
  void Log(const Analytics::LogKeyFormatter& k, const std::optional<Analytics::EventValues>&) override {
    // An entry without a key is recorded as an empty string, so it still adds to the number of
    // keys.
    keys.push_back(k.Key.value_or(""));
  }
  void Log(std::string_view token, const Analytics::LogKeyFormatter&) override { tokens.emplace_back(token); }
  std::vector<std::string> keys, tokens;
};

struct AdsRun {
  json ads = {{"active", true}, {"service", "korvid"}, {"rewarded_video_count", 0}, {"interstitial_restart_count", 0},
              {"interstitial_on_saver_count", 0}};
  // Fast stand-ins; a test overrides what it is about.
  json network = {{"load_delay_ms", 5}, {"init_delay_ms", 5}, {"video_seconds", 0.5}, {"interstitial_seconds", 0.3}};
  // Sent through the remote values as the list of test devices; empty unless a test fills it.
  std::vector<std::string> testIds;
};

class AdsTest : public Testing::EngineTest {
 protected:
  AdsTest() {
    // The platform settings are shared by the whole process. A copy is kept so that the destructor
    // can put them back for the tests that follow.
    saved = Sdk::Settings();
    Sdk::Settings().remoteConfigSource = dataDir.File("remote.json");
    Sdk::Settings().dependencyCheckDelay = 1ms;
    Sdk::Settings().fetchDelay = 1ms;
  }
  ~AdsTest() override {
    // The container is shut down while the settings of the run still hold; only then are the old
    // ones restored.
    Stop();
    Sdk::Settings() = saved;
  }

  // Writes the run's files, builds the container and returns once the requirements are ready. The
  // files come first because start-up reads them. A failed ASSERT in here ends only Start; the
  // calling test goes on with its next line.
  void Start(const AdsRun& run) {
    std::remove(dataDir.File(Sdk::kRemoteConfigCacheFile).c_str());  // each run fetches its own values
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything can read the file.
    std::ofstream(dataDir.File("remote.json")) << json{{"ads_params", run.ads}, {"test_device_ids", {{"ids", run.testIds}}}}.dump();
    const std::string service = run.ads.value("service", "");
    // The settings are stored under the service name, so a run configures only the network it
    // selects.
    std::ofstream(dataDir.File(Sdk::kAdsStandInFile)) << json{{service, run.network}}.dump();
    if (std::getenv("PZ_TEST_ECHO")) Debug::SetEchoToStderr(true);
    container = std::make_unique<DiContainer>();
    requirements = NewObject("[Project]")->AddComponent<ProjectRequirementsInstaller>();
    container->Install(*requirements);
    // Facade and logger are bound by address and belong to the fixture. Both are declared before
    // the container, so they outlive it even when the members are destroyed.
    container->Bind<IUsageFacade>().WithId(RESTORATION_FACADE_ID::ADS).FromInstance(&facade);
    // One recorder stands behind both logger interfaces, so a test sees the events of either in
    // the same lists.
    container->Bind<Analytics::IEventLogger>().FromInstance(&logger);
    container->Bind<Analytics::IAdLogger>().FromInstance(&logger);
    container->Bind<Analytics::Events::AdResultAnalyticsEvent>().AsTransient();
    // Three player numbers that ad events may ask for; the value 1 is only a filler that no test
    // here checks.
    for (auto id : {PLAYER_PROPERTIES::CURRENT_LVL, PLAYER_PROPERTIES::RANK_LVL, PLAYER_PROPERTIES::RANK_SCORE})
      container->Bind<int>().WithId(id).FromInstance(1);
    container->Install(*NewObject("[Audio]")->AddComponent<Audio::AudioComponentsInstaller>());
    installer = NewObject("[Ads]")->AddComponent<AdsServicesInstaller>();
    container->Install(*installer);
    container->Start();
    input = std::make_unique<InputSystem>(*engine);
    // Start-up: the provider is made once the remote values are active.
    ASSERT_TRUE(RunUntil([&] { return requirements->isReady(); }));
  }
  void Stop() {
    // Makes a second call harmless: EndRun stops the run, and the destructor calls Stop again with
    // no container left.
    if (!container) return;
    input.reset();
    container->Dispose();
    container.reset();
  }

  // Ends a run so that the test can start another: the app-wide objects go.
  void EndRun() {
    Stop();
    facade.heard.clear();
    // Both possible provider names are tried, since a run has at most the one it selected. Objects
    // left behind would be found by name in the next run, and ProviderMade could answer true too
    // early.
    for (const char* name : {"korvid", "selvan", "[Project]", "[Ads]", "[Audio]"})
      if (GameObject* go = scene().Find(name)) engine->DestroyNow(go);
  }
  // Runs frames until cond holds; false after a few seconds of wall time.
  bool RunUntil(const std::function<bool()>& cond, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first frame, so no frame runs if it already holds, and it
    // is tested once more after the last frame before time is called.
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunFrames(1);
      // Gives the networks' own threads time to work; frames alone could run through before a
      // delayed load has finished.
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // The provider start-up made; null if none.
  IAdsProvider* Provider() {
    return container->Get<IAdsProvider*>(Injection::Optional{});
  }
  // The provider's object carries the service name from the config. The config is looked up only
  // after the requirements are ready, as the left side of the && is evaluated first.
  bool ProviderMade() { return requirements->isReady() && scene().Find(container->Get<AdsConfig>().Service) != nullptr; }
  // Fetches the delegate anew on each use. In the tests the first pair of parentheses gets it from
  // the container and the second pair calls it.
  template <class D>
  D Delegate() {
    return container->Get<D>();
  }
  Sdk::AdOverlay* Overlay() { return Sdk::AdOverlay::Find(); }
  // Looks at the background loop alone, which stands for the game's sound in these tests.
  bool Muted() { return container->Resolve<AudioPlayer>()->backgroundLoopSource()->mute(); }
  bool Showing() { return Overlay() && Overlay()->showing(); }
  // As a player does: waits for the close button, then presses it.
  void PressClose() {
    ASSERT_TRUE(RunUntil([&] { return Overlay() && Overlay()->closeOffered(); }));
    // Press and release fall in separate frames, so the input is seen held for a frame and then
    // let go. Two frames have passed on return, which tests of immediate effects rely on.
    input->PressScreen(Overlay()->closeScreenPoint());
    RunFrames(1);
    input->Release();
    RunFrames(1);
  }

  Sdk::PlatformSettings saved;
  ThreadSafeLog log;
  RecordingFacade facade;
  RecordingLogger logger;
  std::unique_ptr<DiContainer> container;
  // Both components belong to their game objects. The pointers are good from Start until EndRun
  // destroys those objects, and the next Start sets them again.
  ProjectRequirementsInstaller* requirements = nullptr;
  AdsServicesInstaller* installer = nullptr;
  std::unique_ptr<InputSystem> input;
};

// ---- The unit-id network

TEST_F(AdsTest, UnitId_AWatchedVideoPaysThenClosesAndTheNextOneIsLoaded) {
  Start(AdsRun{});
  ASSERT_TRUE(RunUntil([&] { return Delegate<IsRewardedLoaded>()(); }));
  Delegate<ShowRewardedVideo>()();
  ASSERT_TRUE(RunUntil([&] { return Showing(); }));
  // Checked right after the video appears, well within its 0.5 seconds.
  EXPECT_FALSE(Overlay()->closeOffered()) << "a rewarded video cannot be closed before it has played";
  EXPECT_TRUE(Muted());
  PressClose();
  // On this network a watched video gives two calls: the reward first, then a cancel when the ad
  // closes. The order matters, since the offer hears the cancel after it has been paid.
  ASSERT_TRUE(RunUntil([&] { return facade.heard == "success,cancel"; })) << facade.heard;
  EXPECT_FALSE(Muted());
  EXPECT_FALSE(facade.offMainThread);
  const int done = log.Find("AdService :: korvid :: Rewarded done");
  ASSERT_GE(done, 0);
  // The search starts at the index of the done line, so only a close logged after the reward
  // satisfies it.
  EXPECT_GT(log.Find("AdService :: korvid :: Rewarded closed", done), done);
  EXPECT_TRUE(RunUntil([&] { return Delegate<IsRewardedLoaded>()(); })) << "a new video is loaded after the outcome";
}

TEST_F(AdsTest, UnitId_ClosingEarlySkippingOrLeavingOnlyCancels) {
  // network holds the settings that differ from the defaults, heard is the complete sequence of
  // facade calls, and lines are the log lines in their expected order.
  struct Case {
    json network;
    std::string heard;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{{"skip_after_seconds", 0}}, "cancel", {"AdService :: korvid :: Rewarded closed"}},
      {{{"rewarded_result", "skipped"}}, "cancel", {"AdService :: korvid :: Rewarded closed"}},
      {{{"rewarded_result", "failed"}}, "cancel", {"AdService :: korvid :: Rewarded closed"}},
      {{{"rewarded_result", "leave"}},
       "cancel,cancel",
       {"AdService :: korvid :: Rewarded canceled", "AdService :: korvid :: Rewarded closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network.dump());
    AdsRun run;
    // Merges key by key: the case's setting is added while the short delays and durations stay.
    run.network.update(c.network);
    Start(run);
    ASSERT_TRUE(RunUntil([&] { return Delegate<IsRewardedLoaded>()(); }));
    Delegate<ShowRewardedVideo>()();
    PressClose();
    ASSERT_TRUE(RunUntil([&] { return facade.heard == c.heard; })) << facade.heard;
    // The expected text may be only the beginning of what arrives. Three more frames give a
    // surplus call the chance to show up before the second comparison.
    RunFrames(3);
    EXPECT_EQ(facade.heard, c.heard);
    int at = 0;
    for (const std::string& line : c.lines) {
      // Each search goes on from the line found before. For the leaving case, the closed line must
      // therefore come after the canceled one.
      at = log.Find(line, at);
      EXPECT_GE(at, 0) << line;
    }
    // The log covers all cases so far, so this demands that none of them has paid out.
    EXPECT_FALSE(log.Contains("AdService :: korvid :: Rewarded done"));
    EndRun();
  }
}

TEST_F(AdsTest, UnitId_FailedLoadsAreLoggedAndOnlyTheRewardedOneIsRetried) {
  AdsRun run;
  // The message is the test's own text, so finding it in the log shows that the network's reason
  // is passed through.
  run.network.update({{"fail_load", true}, {"failure_message", "Test outage"}});
  Start(run);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Failed to load rewarded ad - Test outage"); }));
  EXPECT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Failed to load banner - Test outage"); }));
  EXPECT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Failed to load interstitial - Test outage"); }));
  // Retried a second of game time later, without end.
  ASSERT_TRUE(RunUntil([&] { return log.Count("AdService :: korvid :: Failed to load rewarded ad - Test outage") >= 3; }));
  EXPECT_FALSE(Delegate<IsRewardedLoaded>()());
  // A failed interstitial is not loaded again, so none shows for the run.
  EXPECT_EQ(log.Count("AdService :: korvid :: interstitial timer fired"), 1);
  Delegate<ShowInterstitialAdImmediate>()();
  RunFrames(5);
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(Delegate<IsInterstitialVisible>()());
  EXPECT_EQ(facade.heard, "");
}

TEST_F(AdsTest, UnitId_NoFillFailsTheLoadLikeAnOutage) {
  AdsRun run;
  // With a fill rate of zero no request gets an ad. The failure takes the same path as an outage
  // and differs only in the reason logged.
  run.network.update({{"fill_rate", 0}});
  Start(run);
  EXPECT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Failed to load rewarded ad - No fill"); }));
  EXPECT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Failed to load banner - No fill"); }));
}

TEST_F(AdsTest, UnitId_AnInterstitialIsVisibleUntilItsCloseIsHandledThenTheNextLoads) {
  Start(AdsRun{});
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Interstitial loaded"); }));
  Delegate<ShowInterstitialAdImmediate>()();
  // No frame runs between the request and these checks: a loaded interstitial must be up, counted
  // as visible and muting the game by the time the delegate returns.
  EXPECT_TRUE(Delegate<IsInterstitialVisible>()());
  EXPECT_TRUE(Showing());
  EXPECT_TRUE(Muted());
  PressClose();
  // The network's close comes from its own thread: it may reach the main thread within the
  // frame of the press or some frames later.
  ASSERT_TRUE(RunUntil([&] { return !Delegate<IsInterstitialVisible>()(); }));
  EXPECT_FALSE(Muted());
  EXPECT_TRUE(log.Contains("AdService :: korvid :: Interstitial closed"));
  // Compares the whole list, so a view logged twice fails as well as one not logged.
  EXPECT_EQ(logger.keys, std::vector<std::string>{"AD_INTERSTITIAL_VIEW"});
  EXPECT_EQ(logger.tokens, std::vector<std::string>{Analytics::Events::AdResultAnalyticsEvent::kInterstitialViewToken});
  EXPECT_TRUE(RunUntil([&] { return log.Count("AdService :: korvid :: Interstitial loaded") == 2; }));
  // One timer for the first load and one for the load after the close.
  EXPECT_EQ(log.Count("AdService :: korvid :: interstitial timer fired"), 2);
}

TEST_F(AdsTest, UnitId_ADesignatedRequestWithoutALoadedInterstitialKeepsTheCountAtItsThreshold) {
  AdsRun run;
  // With a threshold of 1 the count runs as follows: the first request raises it from 0 to 1 and
  // shows nothing, the second is let through but finds no ad and leaves it at 1, the third shows
  // the loaded ad and sets it to 0.
  run.ads["interstitial_restart_count"] = 1;
  run.network.update({{"load_delay_ms", 400}});  // the interstitial is still loading
  Start(run);
  ASSERT_TRUE(RunUntil([&] { return ProviderMade(); }));
  auto* policy = container->Resolve<IAdOfferResponsible>();
  // The count is not part of the interface, so the test needs the concrete class to read it.
  auto* responsible = dynamic_cast<AdResponsible*>(policy);
  ASSERT_TRUE(responsible);
  Delegate<ShowInterstitialAd>()();  // counted
  Delegate<ShowInterstitialAd>()();  // let through, but nothing is loaded
  EXPECT_FALSE(Showing());
  EXPECT_EQ(responsible->restartCountForTest(), 1);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Interstitial loaded"); }));
  Delegate<ShowInterstitialAd>()();
  EXPECT_TRUE(Showing());
  EXPECT_EQ(responsible->restartCountForTest(), 0) << "a shown interstitial resets the count";
}

TEST_F(AdsTest, UnitId_TheBannerShowsItselfAndComesBackAfterTheyCloseIt) {
  Start(AdsRun{});
  ASSERT_TRUE(RunUntil([&] { return Overlay() && Overlay()->bannerShown(); }));
  EXPECT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Banner loaded"); }));
  Sdk::AdOverlay* overlay = Overlay();
  // The banner has a close button of its own, apart from the one PressClose presses, so the press
  // is made by hand here.
  const Vector2 close = overlay->bannerCloseScreenPoint();
  EXPECT_LT(close.y, Sdk::AdOverlay::kBannerMargin + Sdk::AdOverlay::kBannerHeight) << "at the top of the screen";
  input->PressScreen(close);
  RunFrames(1);
  input->Release();
  RunFrames(1);
  EXPECT_FALSE(overlay->bannerShown());
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: banner closed"); }));
  // Two loads in the log show that the banner is a new one and not the closed one made visible
  // again.
  EXPECT_TRUE(RunUntil([&] { return log.Count("AdService :: korvid :: Banner loaded") == 2 && overlay->bannerShown(); }));
}

TEST_F(AdsTest, UnitId_KeysComeFromTheSceneDataAndTheRequestCarriesTheRatingAndTestDevices) {
  AdsRun run;
  run.testIds = {"device-a", "device-b"};
  Start(run);
  ASSERT_TRUE(RunUntil([&] { return requirements->isReady(); }));
  AdKeys keys = container->Get<AdKeys>();
  // The expected keys are read from the installer's own fields, so changing the ids in the data
  // does not break this test.
  EXPECT_EQ(keys.AppId, installer->RealAndroidAppId);
  EXPECT_EQ(keys.RewardedId, installer->RealAndroidRewardedKey);
  EXPECT_EQ(keys.InterstitialId, installer->RealAndroidInterstitialKey);
  EXPECT_EQ(keys.BannerId, installer->RealAndroidBannerKey);
  auto* request = container->Resolve<Sdk::UnitAds::AdRequest>();
  using Extras = std::vector<std::pair<std::string, std::string>>;
  // The added parentheses keep the commas inside the braces from being taken as separators of the
  // macro's arguments. The comparison is exact, so a further extra also fails.
  EXPECT_EQ(request->extras(), (Extras{{"max_ad_content_rating", "G"}}));
  EXPECT_EQ(request->testDevices(), (std::vector<std::string>{"device-a", "device-b"}));
}

TEST_F(AdsTest, InterstitialOnSaver_EveryThirdUseAsksForAnInterstitial) {
  AdsRun run;
  run.ads["interstitial_on_saver_count"] = 3;
  Start(run);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Interstitial loaded"); }));
  std::string shown;
  for (int use = 1; use <= 6; ++use) {
    Delegate<InterstitialOnSaver>()();
    shown += Showing() ? 'x' : '.';
    if (Showing()) {
      PressClose();
      // The next ad must be loaded before the next use, or a due request could find nothing to
      // show. By use 3 there have been 3 / 3 + 1 = 2 loads, by use 6 there have been 3.
      ASSERT_TRUE(RunUntil([&] { return log.Count("AdService :: korvid :: Interstitial loaded") == use / 3 + 1; }));
    }
  }
  // One character per use: uses 3 and 6 show an ad, the others only count.
  EXPECT_EQ(shown, "..x..x");
}

TEST_F(AdsTest, TheAutoplayBotClosesAnAdAfterItsCountdownAsAPlayerWould) {
  Start(AdsRun{});
  // The world tap does nothing, so only the screen tap can close the ad. It is queued as input and
  // takes the same way as a player's tap.
  NewObject("bot")->AddComponent<App::AutoplayBot>(0.0, 1u, [](Vector2) {})->SetScreenTap([this](Vector2 screen) {
    input->Queue({InputAction::Kind::Tap, InputAction::Target::Screen, screen, {}});
  });
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AdService :: korvid :: Interstitial loaded"); }));
  Delegate<ShowInterstitialAdImmediate>()();
  const int64_t shown = engine->frameCount();
  ASSERT_TRUE(RunUntil([&] { return !Showing(); }));
  const int64_t frames = engine->frameCount() - shown;
  // At 60 frames a second the 0.3 second countdown is 18 frames; with 30 more the bot should press
  // at frame 48. The upper bound of 52 leaves four frames for handling the input.
  EXPECT_GE(frames, 0.3 * 60 + 30) << "the countdown, then a moment to find the button";
  EXPECT_LE(frames, 0.3 * 60 + 30 + 4);
  EXPECT_TRUE(RunUntil([&] { return !Delegate<IsInterstitialVisible>()(); }));
}

// ---- Both networks

// An interstitial asked for while a rewarded video is up is refused by the network, and the
// refusal changes nothing: the sound stays as the video left it, no interstitial counts as
// visible, the designated count keeps its place, no view is logged; the interstitial is
// still there to show once the video has gone.
TEST_F(AdsTest, AnInterstitialRefusedUnderARewardedVideoChangesNothing) {
  for (const std::string service : {"korvid", "selvan"}) {
    SCOPED_TRACE(service);
    AdsRun run;
    run.ads["service"] = service;
    run.ads["interstitial_restart_count"] = 1;
    Start(run);
    const std::string loaded = "AdService :: " + service + " :: Interstitial loaded";
    // This network loads its interstitial ahead, so the test waits for it; otherwise the later
    // requests could fail for want of an ad and not because of the video. The placement network
    // logs the line only when a show is asked for.
    if (service == "korvid") {
      ASSERT_TRUE(RunUntil([&] { return log.Contains(loaded); }));
    }
    ASSERT_TRUE(RunUntil([&] { return ProviderMade(); }));
    auto* policy = dynamic_cast<AdResponsible*>(container->Resolve<IAdOfferResponsible>());
    ASSERT_TRUE(policy);
    Delegate<ShowInterstitialAd>()();  // counted: the next designated request is let through
    ASSERT_EQ(policy->restartCountForTest(), 1);
    ASSERT_TRUE(RunUntil([&] { return Delegate<IsRewardedLoaded>()(); }));
    Delegate<ShowRewardedVideo>()();
    ASSERT_TRUE(RunUntil([&] { return Showing(); }));
    const bool muted = Muted();
    EXPECT_EQ(muted, service == "korvid") << "only the unit-id network mutes under its videos";

    // The count before the two requests, so that the wait below sees only the lines they cause.
    const int asked = log.Count(loaded);
    // The designated request passes because the count stands at its threshold of 1; the immediate
    // one does not depend on the count. Both reach the network, hence the two refusals expected
    // below.
    Delegate<ShowInterstitialAd>()();
    Delegate<ShowInterstitialAdImmediate>()();
    // The placement network fetches each show's content first.
    if (service == "selvan") {
      ASSERT_TRUE(RunUntil([&] { return log.Count(loaded) == asked + 2; }));
    }
    RunFrames(2);
    EXPECT_EQ(Muted(), muted);
    EXPECT_FALSE(Delegate<IsInterstitialVisible>()());
    EXPECT_EQ(policy->restartCountForTest(), 1);
    EXPECT_TRUE(logger.keys.empty());
    EXPECT_EQ(log.Count("AdService :: " + service + " :: Interstitial not shown :: another ad is up"), 2);

    PressClose();  // the video
    // The overlay can vanish before the outcome reaches the main thread, so both are awaited
    // before the next ad is asked for.
    ASSERT_TRUE(RunUntil([&] { return !Showing() && !facade.heard.empty(); }));
    EXPECT_FALSE(Delegate<IsInterstitialVisible>()());
    Delegate<ShowInterstitialAdImmediate>()();
    ASSERT_TRUE(RunUntil([&] { return Showing(); })) << "the refused interstitial is still there";
    EXPECT_TRUE(Delegate<IsInterstitialVisible>()());
    PressClose();
    EXPECT_TRUE(RunUntil([&] { return !Delegate<IsInterstitialVisible>()(); }));
    // The logger outlives the run, and the next pass expects its keys to be empty while the video
    // is up.
    logger.keys.clear();
    EndRun();
  }
}

// ---- Without a provider

TEST_F(AdsTest, WithoutAProviderTheDelegatesAnswerFalseAndDoNothing) {
  struct Case {
    bool active;
    std::string service;
  };
  // Two ways to have no provider: ads switched off with a known service, and ads switched on with
  // a name whose capital letter matches no service.
  for (const Case& c : {Case{false, "korvid"}, Case{true, "Korvid"}}) {
    SCOPED_TRACE(c.service);
    AdsRun run;
    run.ads["active"] = c.active;
    run.ads["service"] = c.service;
    Start(run);
    ASSERT_TRUE(RunUntil([&] { return requirements->isReady(); }));
    RunFrames(3);
    EXPECT_EQ(Provider(), nullptr);
    EXPECT_FALSE(container->Get<AdKeys>().AppId.has_value());
    EXPECT_FALSE(Delegate<IsRewardedLoaded>()());
    EXPECT_FALSE(Delegate<IsInterstitialVisible>()());
    // The delegates stay bound without a provider, so game code may call them without asking
    // first. Each one must return and leave the screen empty.
    Delegate<ShowRewardedVideo>()();
    Delegate<ShowInterstitialAd>()();
    Delegate<ShowInterstitialAdImmediate>()();
    Delegate<InterstitialOnSaver>()();
    Delegate<ShowBanner>()();
    RunFrames(5);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(Overlay() && Overlay()->bannerShown());
    EndRun();
  }
}

// The game's own start-up, from the loading scene to the menu, with the shipped remote
// values but for a service in the wrong letter case.
struct AdsStartUp : AdsTest {
  // Uses the game's own scenes and installers instead of Start, so the fixture's container stays
  // null and the base destructor's Stop has nothing to do.
  AdsStartUp() {
    PlayerPrefs::Open(dataDir.path());
    physics = std::make_unique<PhysicsWorld>(*engine);
    input = std::make_unique<InputSystem>(*engine);
    Scenes::RegisterAll(*engine);
  }
  ~AdsStartUp() override {
    engine.reset();  // the scenes first, then the systems they use
    input.reset();
    physics.reset();
    PlayerPrefs::Close();
  }
  void RemoteAds(const json& ads) {
    std::ifstream shipped(Testing::ResourcesDir() + "/remote_config.json");
    json remote = json::parse(shipped);
    // Overrides only the given ad values; the rest of the shipped file stays as the game ships it.
    remote["ads_params"].update(ads);
    // A cached copy from an earlier fetch could otherwise be used in place of the file written
    // next.
    std::remove(dataDir.File(Sdk::kRemoteConfigCacheFile).c_str());
    std::ofstream(dataDir.File("remote.json")) << remote.dump();
  }
  std::unique_ptr<PhysicsWorld> physics;
};

TEST_F(AdsStartUp, AnUnknownServiceIsLoggedOnceForTheKeysAndOnceForTheProvider) {
  RemoteAds({{"active", true}, {"service", "Korvid"}});
  engine->LoadScene(Scenes::FirstScene());
  ASSERT_TRUE(RunUntil([&] { return scene().buildIndex() == int(SCENE_TYPE::MAIN_SCENE); }));
  // Leaves time for further log lines after the menu is up, because the count below must be
  // exactly two.
  RunFrames(10);
  EXPECT_EQ(log.Count("AdService :: uknown ad service :: Korvid"), 2);
  EXPECT_FALSE(Overlay() && Overlay()->bannerShown()) << "no provider";
}

// ---- The placement network

AdsRun Placement() {
  AdsRun run;
  run.ads["service"] = "selvan";
  return run;
}

TEST_F(AdsTest, Placement_LogsItsKeysAndShowsTheBanner) {
  Start(Placement());
  ASSERT_TRUE(RunUntil([&] { return log.Contains("AdService :: selvan :: Banner loaded"); }));
  EXPECT_TRUE(log.Contains(std::string("AdService :: selvan :: AppId ") + kPlacementGameId));
  EXPECT_TRUE(log.Contains(std::string("AdService :: selvan :: RewardedId ") + kPlacementRewardedId));
  EXPECT_TRUE(log.Contains(std::string("AdService :: selvan :: InterstitialId ") + kPlacementInterstitialId));
  EXPECT_TRUE(log.Contains(std::string("AdService :: selvan :: BannerId ") + kPlacementBannerId));
  EXPECT_TRUE(Overlay() && Overlay()->bannerShown());
  AdKeys keys = container->Get<AdKeys>();
  EXPECT_EQ(keys.AppId, kPlacementGameId);
  // Pins the length of each id, so one that was cut short or swapped for another of a different
  // length fails here.
  EXPECT_EQ(std::string(kPlacementGameId).size(), 7u);
  EXPECT_EQ(std::string(kPlacementRewardedId).size(), 13u);
  EXPECT_EQ(std::string(kPlacementInterstitialId).size(), 5u);
  EXPECT_EQ(std::string(kPlacementBannerId).size(), 12u);
}

TEST_F(AdsTest, Placement_EachResultReachesTheFacadeAndFailedCountsAsACancel) {
  struct Case {
    json network;
    bool waitForTheEnd;
    std::string heard, result;
  };
  const Case cases[] = {
      {json::object(), true, "success", "Finished"},
      {{{"skip_after_seconds", 0}}, false, "cancel", "Skipped"},
      {{{"rewarded_result", "skipped"}}, false, "cancel", "Skipped"},
      {{{"rewarded_result", "failed"}}, false, "cancel", "Failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network.dump());
    AdsRun run = Placement();
    run.network.update(c.network);
    // The log keeps the lines of the earlier cases, and the first case logs a Done; only the
    // difference belongs to this run.
    const int doneBefore = log.Count("AdService :: selvan :: Rewarded Done");
    Start(run);
    ASSERT_TRUE(RunUntil([&] { return Delegate<IsRewardedLoaded>()(); }));
    Delegate<ShowRewardedVideo>()();
    ASSERT_TRUE(RunUntil([&] { return Showing(); }));
    EXPECT_FALSE(Muted()) << "this network's videos play over the game's sound";
    PressClose();
    ASSERT_TRUE(RunUntil([&] { return !facade.heard.empty(); }));
    RunFrames(3);
    // Unlike the unit-id network, this one makes a single call per video: a watched one gives
    // "success" with no cancel after it.
    EXPECT_EQ(facade.heard, c.heard);
    EXPECT_FALSE(facade.offMainThread);
    EXPECT_TRUE(log.Contains("AdService :: selvan :: Rewarded finished :: " + c.result));
    EXPECT_EQ(log.Count("AdService :: selvan :: Rewarded Done") - doneBefore, c.result == "Finished" ? 1 : 0);
    EndRun();
  }
}

TEST_F(AdsTest, Placement_DesignatedInterstitialsShowOnceTheCountIsReachedAndKeepShowing) {
  AdsRun run = Placement();
  run.ads["interstitial_restart_count"] = 1;
  Start(run);
  ASSERT_TRUE(RunUntil([&] { return ProviderMade(); }));
  Delegate<ShowInterstitialAd>()();  // counted
  // Had it been let through, it would show as soon as the placement is ready.
  ASSERT_TRUE(RunUntil([&] { return Sdk::PlacementAds::IsReady(kPlacementInterstitialId); }));
  RunFrames(3);
  EXPECT_FALSE(Showing());
  for (int shown = 1; shown <= 2; ++shown) {
    Delegate<ShowInterstitialAd>()();  // the placement network never resets the count
    ASSERT_TRUE(RunUntil([&] { return Showing(); }));
    EXPECT_TRUE(Delegate<IsInterstitialVisible>()());
    // The line is logged per show, so a total equal to shown also proves that the first, merely
    // counted request never reached the network.
    EXPECT_EQ(log.Count("AdService :: selvan :: Interstitial loaded"), shown);
    PressClose();
    // Checked without waiting: on this network the close has to be handled within the two frames
    // that PressClose runs.
    EXPECT_FALSE(Delegate<IsInterstitialVisible>()());
    EXPECT_EQ(log.Count("AdService :: selvan :: Interstitial finished"), shown);
  }
  EXPECT_EQ(logger.keys.size(), 2u);
}

TEST_F(AdsTest, Placement_APlacementThatNeverGetsReadyOrHasNoFillShowsNothing) {
  for (json network : {json{{"fail_load", true}}, json{{"fill_rate", 0}}}) {
    SCOPED_TRACE(network.dump());
    AdsRun run = Placement();
    run.network.update(network);
    Start(run);
    ASSERT_TRUE(RunUntil([&] { return ProviderMade(); }));
    const int loadedBefore = log.Count("AdService :: selvan :: Interstitial loaded");
    // Tells the two settings apart by their key: with fail_load the placements never become ready,
    // with fill_rate they do but have no ad to show.
    const bool noFill = network.contains("fill_rate");
    // Both requests are made before the test waits for the network to start, so they must stay
    // pending without showing anything or calling the facade.
    Delegate<ShowInterstitialAdImmediate>()();
    Delegate<ShowRewardedVideo>()();
    // The network's last word: its start, and without fill both placements ready with
    // nothing to show. A placement that cannot load never changes after that.
    ASSERT_TRUE(RunUntil([&] { return Sdk::PlacementAds::IsInitialized(); }));
    if (noFill) {
      ASSERT_TRUE(RunUntil([&] {
        return log.Count("AdService :: selvan :: Interstitial loaded") == loadedBefore + 1 &&
               Sdk::PlacementAds::IsReady(kPlacementRewardedId);
      }));
    }
    RunFrames(3);  // the requests look once per frame
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(Delegate<IsInterstitialVisible>()());
    EXPECT_EQ(facade.heard, "");
    EXPECT_FALSE(Overlay() && Overlay()->bannerShown());
    // Without fill the placement is ready, its content is not showable.
    EXPECT_EQ(log.Count("AdService :: selvan :: Interstitial loaded") - loadedBefore, noFill ? 1 : 0);
    EndRun();
  }
}

}  // namespace
}  // namespace QV::Services::Ads

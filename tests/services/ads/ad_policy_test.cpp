// The ad offer policy and the interstitial triggers, through the bindings the game uses.
#include <gtest/gtest.h>

#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/remote_config.h"
#include "services/ads/ad_responsible.h"
#include "services/ads/triggers/call_count_based_interstitial_trigger.h"
#include "services/ads/triggers/interstitial_trigger_installer.h"
#include "services/ads/triggers/interstitial_trigger_type.h"
#include "services/remote_config/project_requirements_installer.h"
#include "support/fixture.h"

namespace QV::Services::Ads {
namespace {

using Testing::EngineTest;
using Testing::LogCapture;
using Triggers::INTERSTITIAL_TRIGGER_TYPE;
using Triggers::ITrigger;

// The timer and the service name are fixed here, and the tests rely on them: the expected log
// texts contain 30 and "korvid".
AdsConfig Config(bool active, int rewardedAtEach, int interstitialCount) {
  AdsConfig c;
  c.Active = active;
  c.RewardedAtEach = rewardedAtEach;
  c.InterstitialCount = interstitialCount;
  c.InterstitialTimer = 30;
  c.Service = "korvid";
  return c;
}

TEST(AdResponsible, LogsItsConfigurationAndItsDisposal) {
  // The capture must exist before the policy, because the configuration is logged while the policy
  // is constructed.
  LogCapture log;
  AdResponsible policy(Config(true, 2, 1));
  EXPECT_TRUE(log.Contains(
      "Ad Config\n:: <b>active - True</b>\n:: <b>service - korvid</b>\n:: <b>rewarded at each - 2</b>\n"
      ":: <b>interstitial timer - 30</b>"));
  EXPECT_TRUE(policy.Enabled());
  EXPECT_EQ(policy.ServiceKey(), "korvid");
  policy.Dispose();
  EXPECT_TRUE(log.Contains("Timer :: Disposed"));
}

TEST(AdResponsible, OffersTheRewardedContinueAfterEnoughFailures) {
  struct Case {
    bool active;
    int rewardedAtEach;
    std::vector<bool> afterEachFailure;  // the answer after failure 1, 2, ...
  };
  // With a threshold of 2 the first failure gives 1 and no offer, the second gives 2 and an offer,
  // and the third keeps it, since nobody accepted. The inactive case uses threshold 0, which would
  // pass at once, so its refusals can only come from the active flag.
  const Case cases[] = {
      {true, 0, {true, true, true}},
      {true, 2, {false, true, true}},
      {false, 0, {false, false, false}},
  };
  for (const Case& c : cases) {
    // A new policy for each case, so that no count carries over from the previous one.
    AdResponsible policy(Config(c.active, c.rewardedAtEach, 0));
    for (size_t i = 0; i < c.afterEachFailure.size(); ++i) {
      policy.ProgressRewardedOffer();
      EXPECT_EQ(policy.IsRewardedOfferAvailable(), c.afterEachFailure[i])
          << "active " << c.active << ", at each " << c.rewardedAtEach << ", failure " << i + 1;
    }
  }
}

TEST(AdResponsible, AnAcceptedContinueStartsTheCountAgainAndEachAnswerIsLogged) {
  LogCapture log;
  AdResponsible policy(Config(true, 2, 0));
  policy.ProgressRewardedOffer();
  policy.ProgressRewardedOffer();
  EXPECT_TRUE(policy.IsRewardedOfferAvailable());
  // Two failures brought the count to the threshold of 2. Accepting sets it back, so the next
  // failure makes 1 and is refused, and the one after makes 2 and is offered again.
  policy.MarkRewardedAsAccepted();
  policy.ProgressRewardedOffer();
  EXPECT_FALSE(policy.IsRewardedOfferAvailable());
  policy.ProgressRewardedOffer();
  EXPECT_TRUE(policy.IsRewardedOfferAvailable());
  // The three questions above were answered True, False, True, and each wrote one line.
  EXPECT_EQ(log.Count("AdService :: IsRewardedAvailable :: korvid = True"), 2);
  EXPECT_EQ(log.Count("AdService :: IsRewardedAvailable :: korvid = False"), 1);
}

TEST(AdResponsible, DesignatedInterstitialsPassAfterTheCountUntilOneIsShown) {
  struct Case {
    bool active;
    int count;
    bool resetWhenFired;
    std::string fired;  // request by request: 'x' called back, '.' counted
  };
  // With count 2 and a reset, requests 1 and 2 are counted and 3 passes; after the reset 4 and 5
  // are counted and 6 passes. Without the reset, every request from the third on passes.
  const Case cases[] = {
      {true, 0, false, "xxxx"},
      {true, 2, true, "..x..x"},
      {true, 2, false, "..xxxx"},
      {false, 0, false, "...."},
  };
  for (const Case& c : cases) {
    AdResponsible policy(Config(c.active, 0, c.count));
    std::string fired;
    for (size_t i = 0; i < c.fired.size(); ++i) {
      bool called = false;
      // `called` is read straight after this call and ends with the iteration, so the test depends
      // on the callback running before the call returns.
      policy.ScheduleDesignatedInterstitialTimer([&] { called = true; });
      fired += called ? 'x' : '.';
      // The policy does not start its count again when it lets a request through; that is left to
      // the caller, once an ad was really shown.
      if (called && c.resetWhenFired) policy.ResetDesignatedInterstitialTimer();
    }
    EXPECT_EQ(fired, c.fired) << "active " << c.active << ", count " << c.count << ", reset " << c.resetWhenFired;
  }
}

// The triggers as the app-wide container makes them, over remote values set by the test.
class TriggerTest : public EngineTest {
 protected:
  // Call this first in each test: it puts the trigger entries in as remote defaults before the
  // triggers are installed, and binds the show delegate to a counter instead of an ad.
  void Install(const std::string& triggers) {
    requirements = NewObject("requirements")->AddComponent<ProjectRequirementsInstaller>();
    requirements->InstallBindings(container);
    requirements->platform().remoteConfig().SetDefaults({{"interstitial_triggers", triggers}});
    container.Bind<ShowInterstitialAdImmediate>().FromInstance(ShowInterstitialAdImmediate([this] { ++shown; }));
    Triggers::InterstitialTriggerInstaller().InstallBindings(container);
  }
  // Dereferences `requirements`, which is null until Install() has run.
  void TearDown() override { requirements->Dispose(); }
  ITrigger* Trigger(INTERSTITIAL_TRIGGER_TYPE id) { return container.Resolve<ITrigger>(id); }
  // Touches n times; returns touch by touch whether an interstitial was asked for.
  std::string Touch(ITrigger* t, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      // `shown` is shared by all triggers of the test, so each touch is judged by the difference
      // it makes.
      const int before = shown;
      t->Touch();
      out += shown > before ? 'x' : '.';
    }
    return out;
  }

  DiContainer container;
  ProjectRequirementsInstaller* requirements = nullptr;
  int shown = 0;
};

TEST_F(TriggerTest, EachIdGetsTheEntryOfItsOwnNameOnceForTheRun) {
  Install(R"({"on_daily_start": {"is_active": true, "trigger_on": 3},
              "on_daily_close": {"is_active": false, "trigger_on": 1}})");
  ITrigger* start = Trigger(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_START);
  ITrigger* close = Trigger(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_CLOSE);
  ASSERT_NE(start, close);
  // The configuration and the count are read through the concrete type, hence the casts from
  // ITrigger.
  auto* startTrigger = dynamic_cast<Triggers::CallCountBasedInterstitialTrigger*>(start);
  auto* closeTrigger = dynamic_cast<Triggers::CallCountBasedInterstitialTrigger*>(close);
  ASSERT_TRUE(startTrigger && closeTrigger);
  EXPECT_EQ(startTrigger->configuration().Name, "on_daily_start");
  EXPECT_EQ(closeTrigger->configuration().Name, "on_daily_close");
  EXPECT_TRUE(start->IsActive());
  EXPECT_FALSE(close->IsActive());

  // With trigger_on 3, touches 3 and 6 show and start the count again; touch 7 leaves it at 1.
  EXPECT_EQ(Touch(start, 7), "..x..x.");
  // Asked again (the daily screen opened again): the same trigger, its count kept.
  EXPECT_EQ(Trigger(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_START), start);
  // Touch 8 brings the kept count to 2 and touch 9 to 3, which shows. A fresh trigger would have
  // given two dots.
  EXPECT_EQ(Touch(start, 2), ".x");
  // An inactive entry neither counts nor shows.
  EXPECT_EQ(Touch(close, 4), "....");
  // With trigger_on 1 an active trigger would have shown at each of the four touches, so both the
  // dots and the zero come from is_active.
  EXPECT_EQ(closeTrigger->callCount(), 0);
}

TEST_F(TriggerTest, TriggerOnZeroOrOneShowsAtEveryTouch) {
  // 0 and 1 behave alike: the first touch already reaches either threshold, and so does each one
  // after it.
  Install(R"({"on_daily_start": {"is_active": true, "trigger_on": 0},
              "on_daily_close": {"is_active": true, "trigger_on": 1}})");
  EXPECT_EQ(Touch(Trigger(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_START), 3), "xxx");
  EXPECT_EQ(Touch(Trigger(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_CLOSE), 3), "xxx");
}

}  // namespace
}  // namespace QV::Services::Ads

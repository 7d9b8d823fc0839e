// The continue offers: which one stands, and the two payment channels as their waiting
// screens hear them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/di/di_container.h"
#include "platform/di/project_context.h"
#include "progress/player_properties.h"
#include "restoration/i_usage_facade.h"
#include "restoration/losing_state.h"
#include "restoration/losing_state_installer.h"
#include "restoration/sause_count_display.h"
#include "progress/i_read_player_access.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"
#include "services/ads/ad_delegates.h"
#include "services/remote_config/feature_option_type.h"
#include "services/remote_config/features_configuration.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

// Runs five situations through one container without rebinding: the lambdas capture sauces and
// videoReady by reference, so changing the locals changes what the next Get sees.
TEST(LosingStateTest, ASauceBeatsAVideoAndWithNeitherTheRestartDelayIsZero) {
  int sauces = 0;
  bool videoReady = false;  // the provider has one and the policy allows it
  FeaturesConfiguration features;
  features.RestartDelayTime = 2.5f;
  DiContainer app;
  app.Bind<int>().WithId(PLAYER_PROPERTIES::SAUSES).FromMethod([&] { return sauces; }).AsTransient();
  app.Bind<IsRewardedLoaded>().FromInstance(IsRewardedLoaded([&] { return videoReady; }));
  app.Bind<FeaturesConfiguration>().FromInstance(&features);
  // The inputs are bound in the parent and the installer goes into the child, so the losing state
  // has to find its inputs through the parent container.
  DiContainer& scene = app.CreateSubContainer();
  LosingStateInstaller installer;
  scene.Install(installer);

  // The first two fields are the inputs, the three flags are the expected offer, and delay is the
  // expected restart delay in seconds.
  struct Case {
    int sauces;
    bool videoReady;
    bool sause, rewarded, nothing;
    float delay;
  };
  const Case cases[] = {
      {1, true, true, false, false, 2.5f},   // the sauce stands even with a video ready
      {3, false, true, false, false, 2.5f},
      {0, true, false, true, false, 2.5f},
      {0, false, false, false, true, 0.0f},  // the policy refuses: nothing, no delay
      {1, false, true, false, false, 2.5f},  // read afresh: back to a sauce
  };
  for (const Case& c : cases) {
    sauces = c.sauces;
    videoReady = c.videoReady;
    SCOPED_TRACE("sauces " + std::to_string(c.sauces) + ", video " + std::to_string(c.videoReady));
    // Fetched anew for each case. A state kept from the first case would still report a sauce in
    // the third, where there are none.
    const LosingState state = scene.Get<LosingState>();
    EXPECT_EQ(state.IsSauseAvailable, c.sause);
    EXPECT_EQ(state.IsRewardedAvailable, c.rewarded);
    EXPECT_EQ(state.IsRestorationUnavailable, c.nothing);
    // The flags exclude one another: whatever the inputs, exactly one is set, so their sum is 1.
    EXPECT_EQ(int(state.IsSauseAvailable) + int(state.IsRewardedAvailable) + int(state.IsRestorationUnavailable), 1);
    // The configured 2.5 applies while either offer stands; with neither, there is nothing to wait
    // for and the delay is 0.
    EXPECT_FLOAT_EQ(scene.Get<float>(FEATURE_OPTION_TYPE::RESTART_DELAY), c.delay);
  }
}

// The facades are app-wide; the ads services' request delegate is the one the game calls.
struct FacadeTest : Testing::TableSceneTest {
  DiContainer& app() { return ProjectContext::Instance()->container(); }
  // Counts the log lines that begin with this event. Searching backwards from position 0 can match
  // only at the start of the line, and the closing " = " keeps a key from matching a longer one
  // that starts the same way.
  int Logged(const std::string& key) {
    return int(std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& l) {
      return l.rfind("Analytics Event :: " + key + " = ", 0) == 0;
    }));
  }
};

// Follows two videos through one facade, comparing what the subscribers hear with what analytics
// logs, since the two counts differ.
TEST_F(FacadeTest, AVideoThatPaysOutAndClosesCountsOnceAndALaterVideosCancelIsHeard) {
  IUsageFacade* ads = app().Resolve<IUsageFacade>(RESTORATION_FACADE_ID::ADS);
  ASSERT_EQ(ads, container().Resolve<IUsageFacade>(RESTORATION_FACADE_ID::ADS)) << "one for the whole run";
  EXPECT_EQ(ads->Key(), "rewarded");
  const ShowRewardedVideo show = app().Get<ShowRewardedVideo>();
  int successes = 0, cancels = 0;
  // Subscribed once, before the first video, and expected to hear only the second one's cancel.
  ads->Cancel().Subscribe([&] { ++cancels; });

  show();
  ads->Success().Subscribe([&](IUsageFacade* f) { successes += f == ads; });
  ads->CallSuccess();
  ads->CallCancel();  // the same video's close report
  ads->CallSuccess();  // nobody waits any more
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(cancels, 0);
  // Both CallSuccess calls are logged, although only the first found a subscriber. The cancel that
  // followed the payout was neither logged nor heard.
  EXPECT_EQ(Logged("AD_REWARDED_VIEW"), 2);
  EXPECT_EQ(Logged("AD_REWARDED_CANCEL"), 0);

  show();  // the next video is cancelled: heard, and the cancel handlers stay
  ads->CallCancel();
  ads->Clear();  // drops the handlers, not the request's state
  // With the handlers dropped, this cancel reaches nobody, so cancels stays at 1. It is still
  // logged, which makes the log count 2.
  ads->CallCancel();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(Logged("AD_REWARDED_CANCEL"), 2);
}

// Each channel raises its list once and empties it: the second CallSuccess and the second
// CallCancel find no subscribers, so both counts stop at 1. Code that wants to hear another
// payment has to subscribe again.
TEST_F(FacadeTest, TheSauceFacadeEmptiesEachListItRaises) {
  IUsageFacade* sause = app().Resolve<IUsageFacade>(RESTORATION_FACADE_ID::SAUSE);
  EXPECT_EQ(sause->Key(), "saver");
  int successes = 0, cancels = 0;
  sause->Success().Subscribe([&](IUsageFacade* f) { successes += f == sause; });
  sause->Cancel().Subscribe([&] { ++cancels; });
  sause->CallSuccess();
  sause->CallSuccess();
  EXPECT_EQ(successes, 1);
  EXPECT_FALSE(sause->Cancel().empty()) << "a success leaves the cancel handlers";
  sause->CallCancel();
  sause->CallCancel();
  EXPECT_EQ(cancels, 1);
}

TEST_F(FacadeTest, TheHudsSauceCountShowsTheRecordAtEachRefresh) {
  auto* display = scene().Find("GameHUD")->transform().Find("SauceCount")->gameObject()->GetComponent<SauseCountDisplay>();
  ASSERT_NE(display, nullptr);
  auto* record = container().Resolve<IReadWritePlayerAccess>();
  record->SetSauses(4);
  // Injecting an observer is what gives it its first refresh here: the label reads 4 without any
  // call to ObservableChanged.
  for (IObserver<IReadPlayerAccess>* o : container().Get<std::vector<IObserver<IReadPlayerAccess>*>>()) container().Inject(o);
  EXPECT_EQ(display->label->text(), "4") << "the default format is the bare number";
  // The count replaces {0}, so 2 is shown as x2. The new format takes effect at the next refresh,
  // which the test triggers by hand.
  display->format = "x{0}";
  record->SetSauses(2);
  display->ObservableChanged(*record);
  EXPECT_EQ(display->label->text(), "x2");
}

}  // namespace
}  // namespace QV

// The restoration screen in the pack scene, frame by frame: what it offers, when restart
// becomes usable, the countdown and its pause, a paid continue and a cancelled video.
#include <gtest/gtest.h>

#include "audio/audio_player.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"
#include "progress/i_leveling_facade.h"
#include "progress/i_read_player_access.h"
#include "restoration/i_restorator.h"
#include "restoration/i_usage_facade.h"
#include "restoration/restart_button.h"
#include "restoration/restoration_ui_screen.h"
#include "restoration/ticker_view.h"
#include "services/ads/ad_delegates.h"
#include "support/table_scene_fixture.h"
#include "support/run_events_recorder.h"
#include "timing/common_routine_runner.h"

namespace QV {
namespace {

using UI::Elements::RestartButton;
using UI::Elements::TickerView;
using UI::Screens::RestorationUIScreen;
using UI::Screens::UIScreenBase;

// Lets a test decide whether a promotion is due and counts how often it is presented. It never
// applies one itself.
struct FakeLeveling : States::Ranking::ILevelingFacade {
  Event<>& OnDone() override { return done; }
  bool AreRequirementsMet() const override { return pending; }
  // The comma operator counts the call and then returns false.
  bool Present() override { return ++presented, false; }
  bool Apply() override { return false; }
  Event<> done;
  bool pending = false;
  int presented = 0;
};

// Pays as the pack game does: the sauce facade hears success; a video is requested.
struct FakeRestorator : IRestorator {
  void UseSause() override {
    // Counted before the success is raised, because the handlers run inside that call. The record
    // is left alone, so the number of sauces does not drop.
    ++sauses;
    sause->CallSuccess();
  }
  // Only asks for the video. The test plays the provider afterwards by calling CallSuccess or
  // CallCancel on ads.
  void UseAds() override { show(); }
  IUsageFacade* sause = nullptr;
  ShowRewardedVideo show;
  int sauses = 0;
};

struct RestorationScreen : Testing::TableSceneTest {
  RestorationScreen() {
    DiContainer& c = container();
    restorator.sause = c.Resolve<IUsageFacade>(RESTORATION_FACADE_ID::SAUSE);
    restorator.show = c.Get<ShowRewardedVideo>();
    ads = c.Resolve<IUsageFacade>(RESTORATION_FACADE_ID::ADS);
    // Conditional, so they stand in for the scene's own bindings of these.
    auto always = [](const InjectContext&) { return true; };
    c.Bind<IRestorator>().FromInstance(&restorator).When(always);
    c.Bind<States::Ranking::ILevelingFacade>().FromInstance(&leveling).When(always);
    c.Bind<OnFailRestored>().FromInstance(OnFailRestored([this] { ++restored; })).When(always);
    c.Bind<IsRewardedLoaded>().FromInstance(IsRewardedLoaded([this] { return videoReady; })).When(always);
    c.Bind<IsInterstitialVisible>().FromInstance(IsInterstitialVisible([this] { return interstitial; })).When(always);
    c.Bind<ShowInterstitialAd>().FromInstance(ShowInterstitialAd([this] { ++interstitialAsks; })).When(always);
    record = c.Resolve<IReadWritePlayerAccess>();
  }

  RestorationUIScreen* Open(int sauces, bool video) {
    record->SetSauses(sauces);
    videoReady = video;
    auto* screen = dynamic_cast<RestorationUIScreen*>(container().Resolve<UIScreenBase>("restoration"));
    opened = HandleOf(screen);
    return screen;
  }
  TickerView* Ticker() { return opened ? dynamic_cast<TickerView*>(opened->ticker()) : nullptr; }
  RestartButton* Restart() { return opened ? opened->restartButton.get() : nullptr; }
  // The restart button's wait: the remote delay ("restart_show_delay", 1.5 s in the shipped
  // values; 0 with nothing to offer), then 1.5 s, then a fade of 0.25 s.
  static constexpr double kShippedRestartDelay = 1.5, kRestartWait = 1.5, kRestartFade = 0.25;
  AudioSource* OneShot() { return container().Resolve<AudioPlayer>()->oneShotSource(); }
  // Frames of 1/60 s in `seconds`, rounded.
  static int Frames(double seconds) { return int(seconds * 60 + 0.5); }
  int Logged(const std::string& line) { return log.Count(line); }
  // An object of this scene: gone once the scene is loaded again.
  Handle<GameObject> Marker() { return HandleOf(NewObject("marker")); }

  FakeLeveling leveling;
  FakeRestorator restorator;
  IUsageFacade* ads = nullptr;
  IReadWritePlayerAccess* record = nullptr;
  // Tests false once the screen is destroyed, unlike the raw pointer Open returns. Check this one
  // after any step that may close the screen or reload the scene.
  Handle<RestorationUIScreen> opened;
  bool videoReady = false, interstitial = false;
  int restored = 0, interstitialAsks = 0;
};

TEST_F(RestorationScreen, WithNothingToOfferTheFailSoundPlaysAndRestartIsUsableAfterItsFixedWait) {
  const int sounding = OneShot()->oneShotsPlaying();
  RestorationUIScreen* screen = Open(0, false);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Ticker(), nullptr);
  EXPECT_EQ(OneShot()->oneShotsPlaying(), sounding + 1) << "the fail sound";
  EXPECT_TRUE(log.Contains("Restoration presented"));
  EXPECT_EQ(screen->levelLabel->text(), "LEVEL 1");
  EXPECT_EQ(screen->scoreLabel->text(), "SCORE 0");

  RestartButton* restart = Restart();
  EXPECT_FLOAT_EQ(restart->delayTime, 0.0f);
  EXPECT_FALSE(restart->IsInteractable());
  EXPECT_EQ(restart->colors().colorMultiplier, 0.0f) << "invisible at first";
  // The wait, the fade, and the frame after the fade on which it becomes usable.
  const int usable = Frames(kRestartWait + kRestartFade) + 1;
  RunFrames(usable - 1);
  EXPECT_FALSE(restart->IsInteractable());
  EXPECT_GT(restart->colors().colorMultiplier, 0.5f) << "fading in";
  RunFrames(1);
  EXPECT_TRUE(restart->IsInteractable());
  EXPECT_EQ(restart->colors().colorMultiplier, 1.0f);
}

TEST_F(RestorationScreen, ASauceOfferWaitsForTheRemoteDelayAndItsCountdownEndsAsARestart) {
  const int sounding = OneShot()->oneShotsPlaying();
  Open(2, true);  // a sauce beats the video
  TickerView* ticker = Ticker();
  ASSERT_NE(ticker, nullptr);
  EXPECT_EQ(OneShot()->oneShotsPlaying(), sounding) << "no fail sound with an offer";
  EXPECT_EQ(ticker->transform().parent(), &opened->transform());
  EXPECT_FLOAT_EQ(ticker->transform().localPosition().y, 115) << "whatever its template says";
  EXPECT_FLOAT_EQ(Restart()->delayTime, kShippedRestartDelay);
  const int usable = Frames(kShippedRestartDelay + kRestartWait + kRestartFade) + 1;
  RunFrames(usable - 1);
  EXPECT_FALSE(Restart()->IsInteractable());
  RunFrames(1);
  EXPECT_TRUE(Restart()->IsInteractable());

  record->SetCurrentLevel(3);
  Handle<GameObject> marker = Marker();
  // The countdown's first step is on the ticker's first frame; 10 s later its time is up,
  // and the frame after that the restart reloads the scene.
  int frames = usable;
  while (opened && frames < Frames(12)) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_FALSE(opened) << "gone with the scene";
  EXPECT_EQ(frames, Frames(10) + 2);
  EXPECT_EQ(interstitialAsks, 1) << "an interstitial had its chance";
  EXPECT_EQ(Logged("Analytics Event :: GAME_LEVEL_RESTART = {\"lvl\":1,\"saver\":2,\"xp_lvl\":1,\"score\":0}"), 1);
  EXPECT_FALSE(marker) << "the scene was loaded again";
  EXPECT_EQ(record->CurrentLevel(), 1) << "the run starts again";
}

// Counts 180 frames, stands still for 300, then counts 1 + 390. That makes 571 of the 600
// countdown frames, so the screen must still be open although 14.5 seconds have passed; without
// the pause it would have closed.
TEST_F(RestorationScreen, TheCountdownStandsStillWhileAnInterstitialIsVisible) {
  Open(1, false);
  TickerView* ticker = Ticker();
  ASSERT_NE(ticker, nullptr);
  RunFrames(Frames(3));
  const float left = ticker->timeLeft();
  interstitial = true;
  RunFrames(Frames(5));
  EXPECT_FLOAT_EQ(ticker->timeLeft(), left);
  interstitial = false;
  RunFrames(1);
  EXPECT_LT(ticker->timeLeft(), left);
  RunFrames(Frames(6.5));
  EXPECT_TRUE(opened) << "10 s of countdown have not passed yet";
}

TEST_F(RestorationScreen, APaidSauceResumesTheTableAndACancelledVideoLeavesOnlyRestart) {
  AudioSource* music = container().Resolve<AudioPlayer>()->backgroundLoopSource();
  const AudioClipRef tune = music->clip;
  Open(1, false);
  EXPECT_EQ(music->clip.get(), container().Get<AudioClipRef>(SOUND_TYPE::TICKING).get()) << "the ticking in place of the music";
  RunFrames(2);
  ASSERT_NE(Ticker(), nullptr);
  Testing::RunEventsRecorder run;
  Ticker()->Proceed();
  using Event = std::pair<RunEvents::Kind, std::string>;
  EXPECT_EQ(run.events, (std::vector<Event>{{RunEvents::Kind::Continue, "saver"}}))
      << "the run's statistics hear what paid";
  EXPECT_EQ(restorator.sauses, 1);
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(leveling.presented, 1) << "a promotion earned on the table is applied";
  EXPECT_EQ(Logged("Analytics Event :: GAME_LEVEL_CONTINUE = {\"lvl\":1,\"xp_lvl\":1,\"score\":0,\"saver\":1,\"continue\":\"saver\"}"), 1);
  RunFrames(1);
  EXPECT_FALSE(opened) << "dismissed";
  EXPECT_EQ(music->clip.get(), tune.get()) << "the music is back with the ticker gone";

  // An earlier video paid out in this run; a new one is asked for and cancelled.
  ads->CallSuccess();
  Open(0, true);
  RunFrames(2);
  TickerView* ticker = Ticker();
  ASSERT_NE(ticker, nullptr);
  EXPECT_FALSE(Restart()->IsInteractable());
  ticker->Proceed();
  EXPECT_FALSE(ticker->gameObject()->activeSelf());
  ads->CallCancel();
  EXPECT_TRUE(Restart()->IsInteractable()) << "at once";
  EXPECT_EQ(Restart()->colors().colorMultiplier, 1.0f);
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(opened);
}

// The restart is split in two here: the press opens the level-up screen, and the reset and reload
// wait until that screen closes.
TEST_F(RestorationScreen, APendingPromotionShowsTheLevelUpScreenBeforeTheRunResets) {
  leveling.pending = true;
  record->SetCurrentLevel(3);
  Open(0, false);
  Handle<GameObject> marker = Marker();
  // Calls the handler directly, so the button's wait does not have to be run through.
  opened->OnRestartButtonClicked();
  RunFrames(1);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->gameObject()->activeSelf()) << "steps aside for the level-up screen";
  GameObject* levelUp = scene().Find("level_up");
  ASSERT_NE(levelUp, nullptr);
  EXPECT_TRUE(marker) << "the scene stays until the level-up screen closes";
  EXPECT_EQ(leveling.presented, 0) << "the promotion is not applied on this path";

  // Closed in a frame, as the player's press would.
  CommonRoutineRunner::WaitOn(levelUp->GetComponent<UIScreenBase>(), 0.001f, [levelUp] { levelUp->GetComponent<UIScreenBase>()->DismissWindow(); });
  // A frame lasts about 0.017 seconds, longer than the 0.001 second wait, so one is enough for the
  // dismissal, the reset and the reload.
  RunFrames(1);
  EXPECT_FALSE(marker);
  EXPECT_EQ(record->CurrentLevel(), 1);
}

}  // namespace
}  // namespace QV

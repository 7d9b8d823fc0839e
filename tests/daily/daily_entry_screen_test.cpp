// The daily entry screen from its real template, in a container with the real daily
// bindings, the real receipt and records, and a hand-driven controller and stopwatch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_components_installer.h"
#include "audio/preferences.h"
#include "daily/daily_challenge_master_installer.h"
#include "daily/daily_level_detail_screen.h"
#include "daily/i_daily_controller.h"
#include "daily/i_daily_level_content.h"
#include "daily/skip_challenge_handler.h"
#include "gameplay/pizza_spot.h"
#include "level_design/i_pizza.h"
#include "level_design/ingredient_resource_installer.h"
#include "level_design/level_tree_asset.h"
#include "platform/core/format.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "restoration/i_usage_facade.h"
#include "scenes/daily_screens_entry.h"
#include "services/ads/ad_delegates.h"
#include "services/ads/triggers/i_trigger.h"
#include "services/ads/triggers/interstitial_trigger_type.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"
#include "services/analytics/i_event_logger.h"
#include "support/fixture.h"
#include "timing/event_stopwatch.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV::Challenges::Daily {
namespace {

using Services::Ads::Triggers::INTERSTITIAL_TRIGGER_TYPE;
using Services::Ads::Triggers::ITrigger;
using Services::Analytics::Events::ActiveDailyChallengeAnalyticsData;

// Counts the registrations that are still there, per handler list.
struct CountingStopwatch : EventStopwatch {
  // Registrations are kept per key, so one key subscribed twice needs two unsubscribes before it
  // is gone. The base class still does the real work; the maps only mirror it.
  void SubscribeOnFire(SubscriptionKey k, FireHandler h) override { ++fires[k]; EventStopwatch::SubscribeOnFire(k, std::move(h)); }
  void UnsubscribeOnFire(SubscriptionKey k) override { Drop(fires, k); EventStopwatch::UnsubscribeOnFire(k); }
  void SubscribeOnTick(SubscriptionKey k, TickHandler h) override { ++ticks[k]; EventStopwatch::SubscribeOnTick(k, std::move(h)); }
  void UnsubscribeOnTick(SubscriptionKey k) override { Drop(ticks, k); EventStopwatch::UnsubscribeOnTick(k); }
  // Takes one registration off: a count of 2 becomes 1 and stays, a count of 1 becomes 0 and its
  // entry is erased, so the maps hold live keys only. An unsubscribe for a key that is not there
  // changes nothing.
  static void Drop(std::map<SubscriptionKey, int>& m, SubscriptionKey k) {
    if (auto it = m.find(k); it != m.end() && --it->second == 0) m.erase(it);
  }
  // Adds up keys, not registrations: a key in both lists counts as two, a key registered twice for
  // ticks as one. Zero still means that nothing is left.
  size_t handlers() const { return fires.size() + ticks.size(); }
  std::map<SubscriptionKey, int> fires, ticks;
};

// Carries the news of a changed level to the screen. The controller's Skip() calls
// UpdateContent(), which resolves a fresh record from the container and raises it to the
// subscribers before it returns.
struct Content : IDailyLevelContent {
  void SubscribeOnUpdated(SubscriptionKey k, UpdatedHandler h) override { updated.Subscribe(k, std::move(h)); }
  void UnsubscribeOnUpdated(SubscriptionKey k) override { updated.Unsubscribe(k); }
  void UpdateContent() {
    // With nobody listening, no record is resolved at all.
    if (updated.empty()) return;
    // The container gives out a unique_ptr; as a shared_ptr the same record can go to each handler
    // of this raise. Handlers get it by const reference and have to copy the pointer to keep the
    // record.
    updated.Raise(std::shared_ptr<DailyLevelRecord>(container->Get<std::unique_ptr<DailyLevelRecord>>()));
  }
  Event<const std::shared_ptr<DailyLevelRecord>&> updated;
  // Not owned. The fixture sets it before a screen can subscribe, since UpdateContent()
  // dereferences it as soon as there is a subscriber.
  DiContainer* container = nullptr;
};

// Plays the pool's levels in order; the values follow the level's ingredients.
struct Controller : IDailyController {
  int ActiveLevel() const override { return pool[index]; }
  ILevelStructure* DailyLevel() const override { return level.get(); }
  // Reads the loaded level, so PrepareLevel() has to have run first.
  int ExpReward() const override { return total * level->Reward(); }
  // One for every ten ingredients begun: level 4 with 10 gives 1, level 15 with 17 gives 2. The
  // skip test relies on the two levels differing here.
  int SauseReward() const override { return int(std::ceil(float(total) / 10.0f)); }
  int LevelDuration() const override { return 2 * total; }
  const std::vector<std::pair<std::string, int>>& ings() const override { return counts; }
  int Streak() const override { return 0; }
  bool IsAvailable() const override { return available; }
  IStopwachObservable* EventTimer() const override { return stopwatch.get(); }
  // Rebuilds all that depends on the level from pool[index]. The counts and the total start from
  // nothing each time, otherwise a skip would add the new level's ingredients to the old one's.
  void PrepareLevel() override {
    level = LevelDesign::LevelTreeAsset::Load("Levels/Level_" + TwoDigits(pool[index]));
    counts.clear();
    total = 0;
    for (IPizza* p : level->Table()->PizzaList())
      for (const Ingredient& ing : p->Ingredients()) {
        ++total;
        // A linear search keeps the sorts in the order they first appear, which is the slot order
        // Expected() compares with. Sorts A, B, A give A:2, B:1.
        auto it = std::find_if(counts.begin(), counts.end(), [&](auto& e) { return e.first == ing.Sort; });
        if (it == counts.end()) counts.push_back({ing.Sort, 1});
        else ++it->second;
      }
  }
  // The order matters: the index moves, the level is loaded, and only then are the subscribers
  // told, so that whatever they read while handling the update belongs to the new level.
  void Skip() override {
    ++skips;
    // Wraps around: with two levels the index goes 0, 1, 0.
    index = (index + 1) % pool.size();
    // A skipped-to level can be played even if the period's challenge was completed, so the screen
    // changes to its available face.
    available = true;
    PrepareLevel();
    content->UpdateContent();
  }
  void LevelStarted() override {}
  void RewardClaimed() override {}
  void Close(bool) override {}

  std::vector<int> pool{4, 15};  // 3 sorts, 10 ingredients; then 6 sorts, 17 on three pizzas
  size_t index = 0;
  bool available = true;
  int total = 0, skips = 0;
  std::shared_ptr<LevelDesign::LevelTreeAsset> level;
  std::vector<std::pair<std::string, int>> counts;
  std::shared_ptr<CountingStopwatch> stopwatch = std::make_shared<CountingStopwatch>();
  // Not owned; set by the fixture's constructor, and needed by Skip().
  Content* content = nullptr;
};

struct Trigger : ITrigger {
  bool IsActive() const override { return true; }
  void Touch() override { ++touches; }
  int touches = 0;
};

// Plays the outcome of a rewarded video by hand. Both calls raise their event at once, so a test
// can check the screen on the very next line without running a frame.
struct Facade : IUsageFacade {
  const std::string& Key() const override { return key; }
  Event<IUsageFacade*>& Success() override { return success; }
  Event<>& Cancel() override { return cancel; }
  void CallCancel() override { cancel.Raise(); }
  void CallSuccess() override { success.Raise(this); }
  void Clear() override {}
  std::string key = "rewarded";
  Event<IUsageFacade*> success;
  Event<> cancel;
};

struct Logger : Services::Analytics::IEventLogger {
  void Log(const Services::Analytics::LogKeyFormatter& k, const std::optional<Services::Analytics::EventValues>&) override {
    // A formatter without a key is stored as an empty string, so an unexpected event still shows
    // up in the comparison of the list.
    keys.push_back(k.Key.value_or(""));
  }
  std::vector<std::string> keys;
};

// The doubles are members bound into the container by address. The container does not own them,
// and the destructor disposes it while they are still alive.
class DailyEntryScreenTest : public Testing::EngineTest {
 protected:
  DailyEntryScreenTest() {
    PlayerPrefs::Open(dataDir.path());
    content.container = &c;
    controller.content = &content;
    // The level has to be there before a screen opens, because the rewards dereference it.
    controller.PrepareLevel();
    resources = IngredientResourceInstaller::Load("IngredientResources");
    screens = NewObject("[Screens]")->AddComponent<UI::Screens::UIScreenInstaller>();
    screens->sceneScreens = {Scenes::DailyDetailTemplate()};
    c.Install<DailyChallengeMasterInstaller>();
    // The real bindings but for the controller and its notifier: the test drives those.
    c.Unbind<IDailyController>();
    // Unbound first, so that the instance bound below takes the place of the real one.
    c.Unbind<IDailyLevelContent>();
    c.Bind<IDailyController>().FromInstance(static_cast<IDailyController*>(&controller));
    c.Bind<IDailyLevelContent>().FromInstance(static_cast<IDailyLevelContent*>(&content));
    c.BindInterfacesAndSelfTo<ActiveDailyChallengeAnalyticsData>().AsTransient();
    c.Bind<Services::Analytics::IEventLogger>().FromInstance(static_cast<Services::Analytics::IEventLogger*>(&logger));
    // Both triggers have the same type and are told apart by id alone. Two separate objects let a
    // test see which of them was touched.
    c.Bind<ITrigger>().WithId(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_CLOSE).FromInstance(static_cast<ITrigger*>(&closeTrigger));
    c.Bind<ITrigger>().WithId(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_START).FromInstance(static_cast<ITrigger*>(&startTrigger));
    c.Bind<IUsageFacade>().WithId(RESTORATION_FACADE_ID::ADS).FromInstance(static_cast<IUsageFacade*>(&facade));
    // Only counts the request; no outcome follows until the test raises one through the facade.
    c.Bind<ShowRewardedVideo>().FromInstance(ShowRewardedVideo([this] { ++videos; }));
    // Reads the field on each call, so a test can change it while the screen is open.
    c.Bind<IsRewardedReady>().FromInstance(IsRewardedReady([this] { return videoReady; }));
    c.Bind<States::Preferences>().AsSingle();  // the buttons' tap sound
    c.Install(*NewObject("[Audio]")->AddComponent<Audio::AudioComponentsInstaller>());
    c.Install(*resources);
    c.Install(*screens);
    // Comes last, once every binding is in place.
    c.Start();
  }
  ~DailyEntryScreenTest() override {
    engine.reset();  // the screens go before the container they hold handlers of
    c.Dispose();
    // Opened first in the constructor, closed last here.
    PlayerPrefs::Close();
  }

  // An EXPECT is used because a fatal assertion cannot stand in a function that returns a value.
  // The caller may get null and has to check before using the screen.
  DailyLevelDetailScreen* Open() {
    auto* s = dynamic_cast<DailyLevelDetailScreen*>(screens->openScreen(DailyLevelDetailScreen::kScreenId));
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Counts the parents too: an active label under a hidden face is not shown, nor is a null
  // component.
  static bool Shown(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // A destroyed label gives a text that fails the comparison instead of a crash.
  static std::string TextOf(const Handle<Text>& t) { return t.get() ? t.get()->text() : "<gone>"; }
  // The sorts' counts the slots show, in slot order; "-" for a hidden slot.
  static std::vector<std::string> Slots(DailyLevelDetailScreen& s) {
    std::vector<std::string> out;
    // A slot counts as shown only if its image is visible and has a sprite. Images and labels are
    // paired by index.
    for (size_t i = 0; i < s.images.size(); ++i)
      out.push_back(Shown(s.images[i].get()) && s.images[i].get()->sprite() ? TextOf(s.labels[i]) : "-");
    return out;
  }
  // What Slots() should give: three sorts in five slots make three numbers and two dashes; of six
  // sorts the sixth is left out.
  std::vector<std::string> Expected(size_t slots) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < slots; ++i) out.push_back(i < controller.counts.size() ? std::to_string(controller.counts[i].second) : "-");
    return out;
  }
  // The first pizza's ingredients: the preview shows that one.
  size_t FirstPizzaIngredients() const { return controller.level->Table()->PizzaList().front()->Ingredients().size(); }
  // Looks at the preview's direct children and counts the active ones whose name begins with the
  // prefix; rfind with position 0 tests just the beginning. Markers that were switched off do not
  // count.
  size_t Markers(DailyLevelDetailScreen& s) const {
    Transform& preview = s.pizzaPreview.get()->transform();
    size_t n = 0;
    for (int i = 0; i < preview.childCount(); ++i) {
      GameObject* go = preview.GetChild(i)->gameObject();
      n += go->activeSelf() && go->name.rfind("Ingredient_", 0) == 0;
    }
    return n;
  }
  GameObject* Panel(DailyLevelDetailScreen& s) {
    // The search includes inactive objects, since the panel starts closed.
    return s.gameObject()->GetComponentInChildren<SkipChallengeHandler>(true)->gameObject();
  }
  // Finds buttons on hidden faces and closed panels as well. If several share a name, the first
  // one found is returned.
  Button* Named(DailyLevelDetailScreen& s, const char* name) {
    for (Button* b : s.gameObject()->GetComponentsInChildren<Button>(true))
      if (b->gameObject()->name == name) return b;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }
  // Presses the button directly, without a pointer or a frame. A button that is not there has
  // already been reported by Named().
  void Click(DailyLevelDetailScreen& s, const char* name) {
    if (Button* b = Named(s, name)) b->Click();
  }

  DiContainer c;
  Controller controller;
  Content content;
  Logger logger;
  Trigger closeTrigger, startTrigger;
  Facade facade;
  int videos = 0;
  bool videoReady = true;
  std::shared_ptr<IngredientResourceInstaller> resources;
  // Belongs to its game object and is of no use once the destructor has reset the engine.
  UI::Screens::UIScreenInstaller* screens = nullptr;
};

TEST_F(DailyEntryScreenTest, TheAvailableFaceShowsTheLevelAndCountsDownThePeriod) {
  // Ticked before the screen opens, so the label has to come from the value the stopwatch already
  // holds. The half second is cut off, not rounded up: 9.5 shows as 09.
  controller.stopwatch->Tick(TimeSpan::FromSeconds(5 * 3600 + 7 * 60 + 9.5));
  DailyLevelDetailScreen* s = Open();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isActive());
  EXPECT_EQ(TextOf(s->resetTimerLabel), "05:07:09") << "the time left at once";
  EXPECT_TRUE(Shown(s->resetTimerLabel.get()));
  EXPECT_TRUE(Shown(s->startDailyButton.get()));
  EXPECT_FALSE(s->timerUnavailable.get()->activeInHierarchy());

  ASSERT_EQ(controller.counts.size(), 3u);
  EXPECT_EQ(Slots(*s), Expected(5)) << "three slots with their counts, two hidden";
  EXPECT_EQ(Markers(*s), FirstPizzaIngredients());
  EXPECT_FLOAT_EQ(s->pizzaPreview.get()->transform().localScale().x, 0.86f);
  EXPECT_EQ(TextOf(s->sauseRewardLabel), "+" + std::to_string(controller.SauseReward()));
  EXPECT_EQ(TextOf(s->expRewardLabel), std::to_string(controller.ExpReward()));
  // Comparing the whole list also proves that nothing else was logged.
  EXPECT_EQ(logger.keys, std::vector<std::string>{"GAME_CHALLENGE_OPEN"});

  // 26 hours are one day and two hours; only the two hours are shown.
  controller.stopwatch->Tick(TimeSpan::FromSeconds(26 * 3600));
  EXPECT_EQ(TextOf(s->resetTimerLabel), "02:00:00") << "whole days are dropped";
}

// The period ends while the screen shows the completed face: it turns available and the
// end timer takes the last value (just below zero) at once, then the new period's.
TEST_F(DailyEntryScreenTest, TheCompletedFaceCountsToTheNextPeriodAndUnlocksWhenItFires) {
  // Set before opening, because the screen is to come up with its completed face.
  controller.available = false;
  // 3723 seconds are 3600 + 2 * 60 + 3, hence 01:02:03.
  controller.stopwatch->Tick(TimeSpan::FromSeconds(3723));
  DailyLevelDetailScreen* s = Open();
  ASSERT_TRUE(s);
  EXPECT_EQ(TextOf(s->refreshTimerLabel), "<size=32>NEXT IN:</size>\n01:02:03");
  EXPECT_TRUE(s->timerUnavailable.get()->activeInHierarchy());
  EXPECT_FALSE(Shown(s->startDailyButton.get()));
  EXPECT_FALSE(Shown(s->resetTimerLabel.get()));

  controller.stopwatch->Tick(TimeSpan::FromMilliseconds(-13));
  // The controller's flag stays false here, so it is the fire itself that unlocks the screen.
  controller.stopwatch->Fire();
  EXPECT_EQ(TextOf(s->resetTimerLabel), "00:00:00");
  EXPECT_TRUE(Shown(s->startDailyButton.get()));
  EXPECT_FALSE(s->timerUnavailable.get()->activeInHierarchy());
  // One second short of a day. Only the end timer may follow; the other label keeps the zero it
  // got from the tick at -13 ms.
  controller.stopwatch->Tick(TimeSpan::FromSeconds(86399));
  EXPECT_EQ(TextOf(s->resetTimerLabel), "23:59:59");
  EXPECT_EQ(TextOf(s->refreshTimerLabel), "<size=32>NEXT IN:</size>\n00:00:00") << "no longer written";
}

TEST_F(DailyEntryScreenTest, ClosingAndReopeningLeavesNoHandlersBehind) {
  for (int i = 0; i < 5; ++i) {
    // Openings 0, 2 and 4 show the available face, 1 and 3 the completed one.
    controller.available = i % 2 == 0;
    DailyLevelDetailScreen* s = Open();
    ASSERT_TRUE(s);
    if (i == 1) controller.stopwatch->Fire();  // a second tick handler
    // Makes sure that there was something to release; without it the zero below would prove
    // nothing.
    EXPECT_GT(controller.stopwatch->handlers(), 0u);
    EXPECT_FALSE(content.updated.empty());
    s->DismissWindow();
    // Checked before a frame runs: the dismissal itself has to unsubscribe, not some later
    // clean-up.
    EXPECT_EQ(controller.stopwatch->handlers(), 0u) << "opening " << i;
    EXPECT_TRUE(content.updated.empty());
    RunFrames(1);
  }
  EXPECT_EQ(closeTrigger.touches, 5);
  EXPECT_EQ(startTrigger.touches, 0);
  // A screen that goes with its scene, without a dismissal, lets go as well.
  Open();
  engine->activeScene().DestroyAllImmediate();
  EXPECT_EQ(controller.stopwatch->handlers(), 0u);
  EXPECT_TRUE(content.updated.empty());
}

TEST_F(DailyEntryScreenTest, StartingTouchesOnlyTheStartTriggerAndAsksForTheDailySceneAt60Fps) {
  // Starts from another rate, so the 60 below can only come from the start button.
  Application::SetTargetFrameRate(30);
  DailyLevelDetailScreen* s = Open();
  ASSERT_TRUE(s);
  Click(*s, "StartButton");
  EXPECT_EQ(startTrigger.touches, 1);
  EXPECT_EQ(closeTrigger.touches, 0);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(logger.keys.back(), "GAME_CHALLENGE_START");
  EXPECT_TRUE(log.Contains("SceneManager :: no scene 3")) << "no daily scene is registered here";
  EXPECT_EQ(controller.stopwatch->handlers(), 0u);
}

// The panel starts closed; a paid video skips to the next level, whose pizza, counts and
// rewards are drawn, and closes the panel; a cancelled one only closes it.
TEST_F(DailyEntryScreenTest, SkippingThroughARewardedVideo) {
  controller.available = false;
  DailyLevelDetailScreen* s = Open();
  ASSERT_TRUE(s);
  GameObject* panel = Panel(*s);
  EXPECT_FALSE(panel->activeSelf());
  // Kept from level 4, to show later that the labels really changed.
  const std::string sauseBefore = TextOf(s->sauseRewardLabel), expBefore = TextOf(s->expRewardLabel);

  Click(*s, "SkipButton");
  EXPECT_TRUE(panel->activeSelf());
  // Confirming only asks for the video. The skip waits for the facade's success event.
  Click(*s, "Confirm");
  EXPECT_EQ(videos, 1);
  facade.CallCancel();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(controller.skips, 0);
  EXPECT_EQ(TextOf(s->expRewardLabel), expBefore);
  facade.CallSuccess();  // the panel is closed: not listening
  EXPECT_EQ(controller.skips, 0);

  Click(*s, "SkipButton");
  Click(*s, "Confirm");
  EXPECT_EQ(videos, 2);
  facade.CallSuccess();
  EXPECT_EQ(controller.skips, 1);
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_EQ(controller.counts.size(), 6u);
  // Level 15 has one sort more than there are slots.
  EXPECT_EQ(Slots(*s), Expected(5)) << "the first five of six sorts";
  EXPECT_EQ(Markers(*s), FirstPizzaIngredients()) << "the old markers are gone";
  EXPECT_EQ(TextOf(s->sauseRewardLabel), "+" + std::to_string(controller.SauseReward()));
  EXPECT_EQ(TextOf(s->expRewardLabel), std::to_string(controller.ExpReward()));
  EXPECT_NE(TextOf(s->sauseRewardLabel), sauseBefore) << "level 15 pays otherwise than level 4";
  EXPECT_NE(TextOf(s->expRewardLabel), expBefore);
  // Skipping redraws the open screen in place.
  EXPECT_TRUE(s->isActive());
  EXPECT_TRUE(Shown(s->startDailyButton.get()));
  controller.stopwatch->Tick(TimeSpan::FromSeconds(60));
  EXPECT_EQ(TextOf(s->resetTimerLabel), "00:01:00") << "the available face's clock runs";
  // Counted again after a frame, so markers that turn up late would be noticed too.
  RunFrames(1);
  EXPECT_EQ(Markers(*s), FirstPizzaIngredients());
}

// With no video loaded the panel's confirm takes no press and shows so from the moment the
// panel opens: the panel can only be cancelled. Once a video is loaded it plays.
TEST_F(DailyEntryScreenTest, TheSkipConfirmTakesPressesOnlyWithAVideoLoaded) {
  videoReady = false;
  controller.available = false;
  DailyLevelDetailScreen* s = Open();
  ASSERT_TRUE(s);
  Click(*s, "SkipButton");
  Button* confirm = Named(*s, "Confirm");
  ASSERT_TRUE(confirm);
  EXPECT_FALSE(confirm->IsInteractable()) << "disabled as the panel opens";
  confirm->Click();
  RunFrames(2);
  EXPECT_FALSE(confirm->IsInteractable());
  // Pressed again after the frames: the button must still ignore it, so no video is asked for and
  // the panel stays open.
  confirm->Click();
  EXPECT_EQ(videos, 0);
  EXPECT_TRUE(Panel(*s)->activeSelf());

  videoReady = true;
  // Nothing announces that a video has loaded. The confirm button picks it up while frames run,
  // and one is enough.
  RunFrames(1);
  EXPECT_TRUE(confirm->IsInteractable());
  confirm->Click();
  EXPECT_EQ(videos, 1);
  facade.CallSuccess();
  EXPECT_EQ(controller.skips, 1);

  // Reopened while none is loaded, it is disabled again at once.
  videoReady = false;
  // No frame runs before the check, so opening the panel has to refresh the button by itself.
  Click(*s, "SkipButton");
  EXPECT_FALSE(confirm->IsInteractable());
}

}  // namespace
}  // namespace QV::Challenges::Daily

// Screens open per request as roots of the active scene and go on dismissal; the tap
// sounds play after the controls' own listeners; the settings screen writes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_components_installer.h"
#include "audio/audio_player.h"
#include "audio/preferences.h"
#include "platform/audio/audio_source.h"
#include "platform/di/injection_error.h"
#include "platform/di/project_context.h"
#include "platform/di/scene_context.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/canvas.h"
#include "services/analytics/analytics_data_installer.h"
#include "services/analytics/i_event_logger.h"
#include "support/fixture.h"
#include "ui/elements/noisy_button.h"
#include "ui/elements/noisy_toggle.h"
#include "ui/screens/settings_ui_screen.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV {
namespace {

using UI::Elements::NoisyButton;
using UI::Elements::NoisyToggle;
using UI::Screens::OpenScreenDelegate;
using UI::Screens::ScreenTemplate;
using UI::Screens::SettingsUIScreen;
using UI::Screens::UIScreenBase;
using UI::Screens::UIScreenInstaller;

// Lives outside the tests because ProbeScreen is built by the container and has no way to reach a
// test's locals. The fixture clears it before each test.
std::vector<std::string> g_order;

// A minimal screen that records its injection and its dismissal, so a test can check how often and
// in which order they happen.
class ProbeScreen : public UIScreenBase {
  PZ_INJECTABLE(ProbeScreen, Method(&ProbeScreen::Setup))

 public:
  static constexpr const char* kScreenId = "level_up";
  std::string ScreenId() const override { return kScreenId; }
  void Setup() {
    g_order.push_back("injected");
    // Subscribed during injection, before the opener has the screen's pointer, so this handler
    // stands first in the list.
    OnWillDismissed().Subscribe(this, [] { g_order.push_back("own clean-up"); });
  }
};

// A button of a screen that declares its own injection on top of the tap sound's.
class RestartLikeButton : public NoisyButton {
  // Inherit keeps the base button's injection alongside this class's own Setup. The tap sound test
  // relies on it when it expects the same clip on this button as on a plain one.
  PZ_INJECTABLE(RestartLikeButton, Inherit<NoisyButton>(), Method(&RestartLikeButton::Setup))

 public:
  void Setup() {}
};

class ScreensTest : public Testing::EngineTest {
 protected:
  // Sets up what the game has before any scene loads. The project bindings are made here, and the
  // scene's container resolves them too, which is how the tests reach Preferences through
  // container().
  ScreensTest() {
    g_order.clear();
    PlayerPrefs::Close();  // the next use opens the store in this test's data directory
    ProjectContext::Create([](ProjectContext& project) {
      project.AddBindings([](DiContainer& c) { c.Bind<States::Preferences>().AsSingle(); });
      project.AddInstaller(project.gameObject()->AddComponent<Audio::AudioComponentsInstaller>());
      project.AddInstaller(project.gameObject()->AddComponent<Services::Analytics::Events::AnalyticsDataInstaller>());
    });
  }

  // Loads a scene whose screen installer lists `screens`; `extra` adds scene objects.
  void LoadScene(std::vector<ScreenTemplate> screens, std::function<void(Scene&)> extra = {}) {
    // The builder copies both arguments, because the engine holds it under the scene's number
    // while the parameters end with this call.
    engine->RegisterScene(2, "GAME_SCENE", [screens, extra](Scene& s) {
      auto* context = s.CreateObject("SceneContext")->AddComponent<SceneContext>();
      auto* installer = s.CreateObject("[Screens]")->AddComponent<UIScreenInstaller>();
      installer->sceneScreens = screens;
      context->AddInstaller(installer);
      if (extra) extra(s);
    });
    engine->LoadScene(2);
  }
  ~ScreensTest() override {
    // The engine goes first. Any use of the store opens it again, so a component that touched it
    // while being torn down after Close would leave it open for the next test.
    engine.reset();
    PlayerPrefs::Close();
  }
  DiContainer& container() { return SceneContext::Find(scene())->container(); }
  // Goes through the bound delegate, as game code would, and returns a plain pointer. The screen
  // belongs to the scene and goes when dismissed, so tests that look at it afterwards keep a
  // Handle.
  UIScreenBase* Open(const std::string& id) { return (*container().Resolve<OpenScreenDelegate>())(id); }
  // The source that plays the tap sounds. Its clip keeps the last one played, so tests set it to
  // null before a click and read it after.
  AudioSource* OneShot() { return container().Resolve<AudioPlayer>()->oneShotSource(); }
};

TEST_F(ScreensTest, EachOpeningIsANewRootScreenThatGoesWhenDismissed) {
  auto probe = ScreenTemplate::Of<ProbeScreen>([](GameObject&, ProbeScreen&) {});
  LoadScene({probe});

  UIScreenBase* first = Open("level_up");
  UIScreenBase* second = Open("level_up");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  for (UIScreenBase* s : {first, second}) {
    EXPECT_EQ(s->ScreenId(), "level_up");
    EXPECT_EQ(s->gameObject()->scene(), &scene());
    EXPECT_EQ(s->transform().parent(), nullptr);
  }
  // One entry for each opening: every screen was injected, and just once.
  EXPECT_EQ(g_order, (std::vector<std::string>{"injected", "injected"}));

  // The opener subscribes after the screen's own set-up, so it hears the dismissal last.
  g_order.clear();
  first->OnWillDismissed().Subscribe([] { g_order.push_back("opener"); });
  // Handles are taken while both screens exist, since the raw pointer to the first may not be used
  // once it is destroyed. A handle then gives null instead.
  Handle<UIScreenBase> firstHandle = HandleOf(first), secondHandle = HandleOf(second);
  first->DismissWindow();
  // The second dismissal must be harmless: the order checked below holds each handler's entry
  // once.
  first->DismissWindow();
  // The screen is checked for removal after a frame has passed, not straight after the call.
  RunFrames(1);
  EXPECT_EQ(g_order, (std::vector<std::string>{"own clean-up", "opener"}));
  EXPECT_FALSE(firstHandle.get());
  EXPECT_TRUE(secondHandle.get()) << "the other screen stays open";

  // Built as a child of another object, a screen still ends up a root of the scene.
  GameObject* holder = NewObject("holder");
  // The holder is passed as parent, yet the screen must have moved itself to the root by the time
  // Instantiate returns.
  GameObject* child = Instantiate(probe.recipe, &holder->transform());
  EXPECT_EQ(child->transform().parent(), nullptr);
  EXPECT_EQ(child->scene(), &scene());

  EXPECT_THROW(Open("no_such_screen"), InjectionError);
}

TEST_F(ScreensTest, TapSoundsPlayAfterTheListenersAndOnlyWithSoundOn) {
  LoadScene({}, [](Scene& s) {
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    s.CreateObject("Plain", &canvas->transform())->AddComponent<NoisyButton>();
    s.CreateObject("Restart", &canvas->transform())->AddComponent<RestartLikeButton>();
    s.CreateObject("Switch", &canvas->transform())->AddComponent<NoisyToggle>();
  });
  AudioClipRef tap = AudioClip::Load("audio/button_tap"), toggleTap = AudioClip::Load("audio/toggle_tap");
  ASSERT_TRUE(tap && toggleTap);

  for (const char* name : {"Plain", "Restart"}) {
    SCOPED_TRACE(name);
    auto* button = scene().Find(name)->GetComponent<NoisyButton>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->clip, tap);
    OneShot()->clip = nullptr;
    // Starts as the tap clip, so finding null afterwards proves both that the listener ran and
    // that no sound had been played yet.
    AudioClipRef heardByListener = tap;
    auto key = button->onClick().Subscribe([&] { heardByListener = OneShot()->clip; });
    button->Click();
    // The listener refers to a local of this pass, and "Plain" is clicked again further down, so
    // it has to be removed before the local is gone.
    button->onClick().Unsubscribe(key);
    EXPECT_EQ(heardByListener, nullptr) << "the listeners run before the sound";
    EXPECT_EQ(OneShot()->clip, tap);
  }
  auto* toggle = scene().Find("Switch")->GetComponent<NoisyToggle>();
  EXPECT_EQ(toggle->clip, toggleTap);

  // Changed after the buttons were injected, so the click below must look at the present setting
  // and not one read at start-up.
  container().Resolve<States::Preferences>()->SetPreference(States::PREFERENCE_TAG::AUDIO, false);
  OneShot()->clip = nullptr;
  scene().Find("Plain")->GetComponent<NoisyButton>()->Click();
  EXPECT_EQ(OneShot()->clip, nullptr) << "silent with sound off";
}

TEST_F(ScreensTest, SettingsShowTheStoredPreferencesWriteThroughAndReportOnClose) {
  auto settings = ScreenTemplate::Of<SettingsUIScreen>([](GameObject& root, SettingsUIScreen& screen) {
    root.AddComponent<Canvas>();
    // The recipe runs for each opening and fills the handles the screen works with. They are typed
    // as Toggle although the component is a NoisyToggle, hence the cast further down.
    screen.audioSwitch = HandleOf<Toggle>(root.scene()->CreateObject("Sound", &root.transform())->AddComponent<NoisyToggle>());
    screen.vibrationSwitch = HandleOf<Toggle>(root.scene()->CreateObject("Vibration", &root.transform())->AddComponent<NoisyToggle>());
  });
  LoadScene({settings});
  auto* prefs = container().Resolve<States::Preferences>();
  PlayerPrefs::SetInt("VIBRATION", 0);  // as an earlier run left it
  // The value above went straight into the store, behind the Preferences object, which has to load
  // again to see it.
  prefs->load();

  auto* screen = static_cast<SettingsUIScreen*>(Open("settings"));
  EXPECT_TRUE(log.Contains("Analytics Event :: GAME_SETTINGS_OPEN = null"));
  EXPECT_TRUE(screen->audioSwitch.get()->isOn());
  EXPECT_FALSE(screen->vibrationSwitch.get()->isOn());
  // AUDIO was never stored, so the switch shows on by default, and opening the screen alone has
  // written nothing.
  EXPECT_FALSE(PlayerPrefs::HasKey("AUDIO"));
  RunFrames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("AUDIO", -1), 1) << "the first frame writes both back";
  EXPECT_EQ(PlayerPrefs::GetInt("VIBRATION", -1), 0);

  // Sound off is silent; sound on clicks, after the preference has changed.
  auto* sound = static_cast<NoisyToggle*>(screen->audioSwitch.get());
  OneShot()->clip = nullptr;
  sound->Click();
  EXPECT_FALSE(prefs->IsAudioEnabled);
  EXPECT_EQ(PlayerPrefs::GetInt("AUDIO", -1), 0);
  EXPECT_EQ(OneShot()->clip, nullptr);
  sound->Click();
  EXPECT_TRUE(prefs->IsAudioEnabled);
  EXPECT_EQ(OneShot()->clip, AudioClip::Load("audio/toggle_tap"));

  // Vibration goes from off to on, while sound was clicked twice and is on again, so both events
  // below report true.
  screen->vibrationSwitch.get()->Click();
  screen->DismissWindow();
  RunFrames(1);
  EXPECT_TRUE(log.Contains("Analytics Event :: GAME_SETTINGS_AUDIO = {\"state\":true}"));
  EXPECT_TRUE(log.Contains("Analytics Event :: GAME_SETTINGS_VIBRATION = {\"state\":true}"));
  EXPECT_EQ(PlayerPrefs::GetInt("VIBRATION", -1), 1);
}

TEST_F(ScreensTest, FreshInstallIsReportedOnlyOnTheFirstRun) {
  LoadScene({});
  EXPECT_TRUE(*container().Resolve<bool>("fresh_install"));
  EXPECT_TRUE(*container().Resolve<bool>("fresh_install")) << "one check per run";
  EXPECT_EQ(PlayerPrefs::GetInt("fresh_install"), 1);
  // Calling the check directly passes by the container's remembered answer. It finds the 1 stored
  // by the first check and so says no.
  EXPECT_FALSE(Services::Analytics::Events::AnalyticsDataInstaller::CheckFreshInstall()) << "a later run";
}

TEST(Analytics, KeysAreUpperCasedPartsAndValuesKeepTheirOrder) {
  using Services::Analytics::LogKeyFormatter;
  EXPECT_EQ(LogKeyFormatter("game", "settings", "open").Key, "GAME_SETTINGS_OPEN");
  EXPECT_EQ(LogKeyFormatter("first", "open").Key, "FIRST_OPEN");
  // With no parts there is no key at all, rather than an empty text.
  EXPECT_FALSE(LogKeyFormatter().Key);
  EXPECT_EQ(Services::Analytics::ValuesAsJson(std::nullopt), "null");
  // The keys are deliberately out of alphabetical order: a sorted container would put "a" first.
  // The values also keep their types, so true does not become 1.
  EXPECT_EQ(Services::Analytics::ValuesAsJson(Services::Analytics::EventValues{{"b", 2}, {"a", true}, {"s", std::string("x")}}),
            "{\"b\":2,\"a\":true,\"s\":\"x\"}");
}

}  // namespace
}  // namespace QV

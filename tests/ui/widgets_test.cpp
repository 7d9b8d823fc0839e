// The progress widgets redraw from the values injected into them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "progress/player_properties.h"
#include "support/fixture.h"
#include "ui/animation_config_installer.h"
#include "ui/elements/level_label.h"
#include "ui/elements/pack_progress_label.h"
#include "ui/elements/player_progress_bar.h"
#include "ui/elements/ui_pack_stage_controller.h"

namespace QV {
namespace {

using UI::Elements::LevelLabel;
using UI::Elements::PackProgressLabel;
using UI::Elements::PlayerProgressBar;
using UI::Elements::UIPackStageController;

class WidgetsTest : public Testing::EngineTest {
 protected:
  WidgetsTest() { canvas = NewObject("Canvas"); canvas->AddComponent<Canvas>(); }
  // Creates the component on a new object under the canvas. Names may repeat, as the dots below
  // do.
  template <class T>
  T* Widget(const char* name = "widget") { return scene().CreateObject(name, &canvas->transform())->AddComponent<T>(); }
  GameObject* canvas;
  DiContainer c;
};

TEST_F(WidgetsTest, LevelLabelShowsTheNumberOrARedBossMarker) {
  struct Case { LEVEL_SEMANTIC semantic; int level; const char* text; };
  const Case cases[] = {
      {LEVEL_SEMANTIC::GENERIC, 7, "LEVEL 7"},
      {LEVEL_SEMANTIC::BOSS, 7, "<color=#DD1E16>BOSS LEVEL</color>"},
      {LEVEL_SEMANTIC(3), 9, "<color=#DD1E16>BOSS LEVEL</color>"},  // unknown: unchanged
  };
  auto* label = Widget<LevelLabel>();
  // One label goes through all cases, so their order matters: the unknown semantic leaves the text
  // alone, and the boss marker from the case before must still be there.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // A new container for each pass, so its two values are the sole bindings the label can
    // receive.
    DiContainer scope;
    scope.Bind<LEVEL_SEMANTIC>().FromInstance(k.semantic);
    scope.Bind<int>().WithId(PLAYER_PROPERTIES::CURRENT_LVL).FromInstance(k.level);
    scope.Inject(label);
    EXPECT_EQ(label->text(), k.text);
  }
}

TEST_F(WidgetsTest, PackProgressShowsTheFractionAndTheDotsReached) {
  auto* label = Widget<PackProgressLabel>();
  auto* row = Widget<UIPackStageController>();
  std::vector<int> heard;
  for (int i = 0; i < 7; ++i) {  // two more dots than the pack has levels
    auto* dot = Widget<Toggle>("dot");
    // All dots start on, set before anyone listens. Dots 0 and 1 therefore do not change later,
    // which makes their entries in heard meaningful.
    dot->SetIsOnWithoutNotify(true);
    dot->onValueChanged().Subscribe([&heard, i](bool on) { heard.push_back(on ? i : -1); });
    row->dots.push_back(HandleOf(dot));
  }
  // Five levels with two reached: the first two dots stay on and the rest go off, including the
  // two past the fifth.
  c.Bind<PackProgress>().FromInstance(PackProgress(5, 2));
  c.Inject(label);
  c.Inject(row);
  EXPECT_EQ(label->text(), "2/5");
  std::vector<bool> states;
  for (auto& d : row->dots) states.push_back(d.get()->isOn());
  EXPECT_EQ(states, (std::vector<bool>{true, true, false, false, false, false, false}));
  EXPECT_EQ(heard, (std::vector<int>{0, 1, -1, -1, -1, -1, -1})) << "every dot tells its listeners, changed or not";
}

TEST_F(WidgetsTest, ProgressBarEasesToTheTargetAndSwapsRankLabelsOnlyWhenTheRankChanges) {
  auto* bar = Widget<PlayerProgressBar>();
  auto* slider = Widget<Slider>("slider");
  auto* level = Widget<Text>("level");
  auto* rank = Widget<Text>("rank");
  bar->progressBar = HandleOf(slider);
  bar->currentLevelLabel = HandleOf(level);
  bar->currentRankLabel = HandleOf(rank);
  level->SetText("1");
  rank->SetText("Dough Boy");
  ExperiencingData data{{"Dough Boy", 1, 100, 0}, {"Sauce Spreader", 2, 250, 1}, 0.4f};

  bar->Refresh(data, 0);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f) << "no duration: straight to the value";

  data.Progess = 0.8f;
  bar->Refresh(data, 0.5f);
  // About a quarter of a second, half the duration. Halfway from 0.4 to 0.8 is 0.6, and an easing
  // that starts fast is already past it.
  RunFrames(15);
  EXPECT_GT(slider->normalizedValue(), 0.6f);
  EXPECT_EQ(rank->color().a, 1) << "same rank: the labels stay";
  RunFrames(30);
  EXPECT_NEAR(slider->normalizedValue(), 0.8f, 0.01f);

  // A different rank makes the refresh fade the labels out, swap their texts and fade them in
  // again.
  data.CurrentRank = {"Sauce Spreader", 2, 250, 1};
  data.Progess = 0.1f;
  bar->Refresh(data, 0.5f);
  RunFrames(8);
  EXPECT_LT(rank->color().a, 1) << "fading out";
  EXPECT_EQ(rank->text(), "Dough Boy");
  // Some 18 frames in, or 0.3 s, the texts have been swapped. After 30 more the fade in must have
  // ended at exactly full opacity.
  RunFrames(10);
  EXPECT_EQ(rank->text(), "Sauce Spreader");
  EXPECT_EQ(level->text(), "2");
  RunFrames(30);
  EXPECT_EQ(rank->color().a, 1);
  EXPECT_EQ(level->color().a, 1);
}

TEST_F(WidgetsTest, RefreshDurationIsZeroForTheFirstRequestOnlyWhenTheSceneGivesNone) {
  for (float given : {0.0f, 0.8f}) {
    SCOPED_TRACE(given);
    DiContainer scope;
    auto* installer = NewObject("config")->AddComponent<AnimationConfigInstaller>();
    installer->progressBarRefreshDuration = given;
    installer->InstallBindings(scope);
    float first = scope.Get<float>("duration");
    // Asked twice because the binding may answer differently: with 0 given, the first request gets
    // 0, which puts the bar straight at its value, and the next gets 0.5. With 0.8 given both get
    // 0.8.
    float second = scope.Get<float>("duration");
    EXPECT_EQ(first, given);
    EXPECT_EQ(second, given == 0 ? 0.5f : given);
  }
}

}  // namespace
}  // namespace QV

/*
 * Assembles the menu in one pass: the scene context, the shared kitchen with a still pizza in it,
 * then a canvas with the sauce count, rank badge, title and two buttons. A single check made while
 * building decides everything about the daily challenge: if its controller is bound, the button
 * gets a screen to open, the screen's template is collected and an opener is created; if not, the
 * button cannot be pressed. The collected templates and the context go to AddShellScreens as the
 * last step.
 */
#include "scenes/menu_scene.h"

#include <string>
#include <utility>
#include <vector>

#include "daily/daily_level_detail_screen.h"
#include "daily/i_daily_controller.h"
#include "navigation/main_screen_controller.h"
#include "platform/di/injectable.h"
#include "platform/di/project_context.h"
#include "platform/di/scene_context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "progress/player_properties.h"
#include "scenes/daily_screens_entry.h"
#include "scenes/loading_scene.h"
#include "scenes/scenes.h"
#include "scenes/shell_screens.h"
#include "scenes/table_settings.h"
#include "ui/elements/noisy_button.h"
#include "ui/player_badge.h"
#include "ui/screens/screen_resolver_button.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV::Scenes {

// The player's sauces, as a number.
class SauceCountLabel : public Text {
  // The text comes from injection: the id picks the sauce count as Show's argument. The builder
  // sets only the label's style.
  PZ_INJECTABLE(SauceCountLabel, Method(&SauceCountLabel::Show, PLAYER_PROPERTIES::SAUSES))

 public:
  void Show(int _sauses) { SetText(std::to_string(_sauses)); }
};

// Opens the daily entry screen before the menu's first frame when the run asked for it.
class DailyEntryOpener : public Component {
  PZ_INJECTABLE(DailyEntryOpener, Field(&DailyEntryOpener::openScreen))

 public:
  UI::Screens::OpenScreenDelegate openScreen;
  void Start() override {
    // TakeOpenDailyEntry is called before the delegate is tested, so it runs even when no delegate
    // was injected; the screen opens only if both hold.
    if (TakeOpenDailyEntry() && openScreen) openScreen(Challenges::Daily::DailyLevelDetailScreen::kScreenId);
  }
};

namespace {

// The daily challenge can be entered once its controller is bound app-wide.
bool DailyChallengeBound() {
  // Asks the app-wide container, because the scene's own context installs only after the scene is
  // built. With no project context the answer is false.
  ProjectContext* project = ProjectContext::Instance();
  return project && project->container().HasBinding<Challenges::Daily::IDailyController>();
}

// Both orders lie between the cloth (-90) and the counter (-40) of AddKitchen, so the pizza is
// drawn over the cloth and behind the counter. The slices must stay above the table.
constexpr int kTableOrder = -80, kSliceOrder = -70;
constexpr float kTableScale = 0.7f;
// A prefix: the slice's picture number, 0 to 7, is appended to it.
constexpr const char* kShowcaseSkin = "sprites/skins/CHEESE/slice_";

// The empty turntable with a whole pizza on it, still: it only shows what is played.
void AddShowcase(Scene& s) {
  const TableSettings& cfg = TableSettings::Load();
  GameObject* table = s.CreateObject("Turntable");
  table->transform().SetPosition({0, -0.15f, 0});
  table->transform().SetLocalScale({kTableScale, kTableScale, 1});
  auto* r = table->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprites::Load(cfg.turntable.sprite));
  r->sortingOrder = kTableOrder;
  const int slices = cfg.slicesPerPizza;
  for (int k = 0; k < slices; ++k) {
    GameObject* slice = s.CreateObject("Slice_" + std::to_string(k), &table->transform());
    // The slices share the table's centre and differ only by their turn: with 8 slices each step
    // is 45 degrees, so slice 3 stands at 135. The float division keeps the circle closed for
    // counts that don't divide 360.
    slice->transform().SetLocalRotationZ(360.0f / float(slices) * float(k));
    // Multiplies with the parent table's 0.7, so a slice is drawn at 0.574 of its sprite's size.
    slice->transform().SetLocalScale({0.82f, 0.82f, 1});
    auto* sr = slice->AddComponent<SpriteRenderer>();
    // Wraps round the eight pictures: with more than eight slices, slice 8 shows picture 0 again.
    sr->SetSprite(Sprites::Load(kShowcaseSkin + std::to_string(k % 8)));
    sr->sortingOrder = kSliceOrder;
  }
}

// A dark pill like the queue's counter, for a value at the top of the screen.
GameObject* Pill(GameObject& canvas, const char* name, Vector2 position, Vector2 size) {
  // Anchored to the middle of the top edge, so a negative y moves the pill down: -205 with a
  // height of 96 covers 157 to 253 below the edge.
  GameObject* go = UiElement(canvas, name, {0.5f, 1}, position, size);
  UiImage(go, "sprites/queue/badge")->preserveAspect = false;
  return go;
}

}  // namespace

void BuildMenuScene(Scene& s) {
  auto* context = s.CreateObject("SceneContext")->AddComponent<SceneContext>();
  AddKitchen(s);
  AddShowcase(s);

  GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();

  // Top, under the ads' banner strip: sauces on the shop's side, the rank badge on the
  // settings' side.
  GameObject* sauces = Pill(*canvas, "Sauces", {-250, -205}, {200, 96});
  UiImage(UiElement(*sauces, "Icon", {0.5f, 0.5f}, {-52, 4}, {60, 80}), "sprites/ui/sauce")->raycastTarget = false;
  // Made by hand since UiLabel creates a plain Text; the style and the pass-through for the
  // pointer that UiLabel would take care of are therefore set below.
  auto* count = UiElement(*sauces, "Count", {0.5f, 0.5f}, {30, 4}, {110, 80})->AddComponent<SauceCountLabel>();
  count->fontSize = 52;
  count->bold = true;
  count->SetColor(kCreamColor);
  count->raycastTarget = false;

  GameObject* badgeObject = Pill(*canvas, "PlayerBadge", {135, -205}, {440, 110});
  UiImage(UiElement(*badgeObject, "Medal", {0.5f, 0.5f}, {-170, 4}, {104, 104}), "sprites/menu/medal")->raycastTarget = false;
  auto* badge = badgeObject->AddComponent<UI::PlayerBadge>();
  Text* level = UiLabel(*badgeObject, "RankLevel", "1", {-170, 8}, {90, 70}, 46, kInkColor);
  level->bold = true;
  Text* rank = UiLabel(*badgeObject, "RankTitle", "", {50, 16}, {300, 44}, 31, kCreamColor, TextAnchor::MiddleLeft);
  rank->bold = true;
  // The title's box is one line high (44 for a font of 31), so a long title must not wrap.
  rank->wrap = false;
  Text* score = UiLabel(*badgeObject, "Score", "0", {50, -24}, {300, 36}, 28, {0.98f, 0.78f, 0.45f, 1}, TextAnchor::MiddleLeft);
  badge->RankLabel = HandleOf(rank);
  badge->Level = HandleOf(level);
  badge->Score = HandleOf(score);

  GameObject* sign = UiElement(*canvas, "Sign", {0.5f, 0.5f}, {0, 515}, {760, 355});
  UiImage(sign, "sprites/menu/sign")->raycastTarget = false;
  Text* title = UiLabel(*sign, "Title", "PIZZA\nSLING", {0, -8}, {640, 220}, 100, kTomatoColor);
  title->bold = true;
  title->lineSpacing = 0.9f;

  // The counter: play, and the daily challenge under it.
  auto* controller = s.CreateObject("[Menu]")->AddComponent<MainScreenController>();
  GameObject* play = UiElement(*canvas, "PlayButton", {0.5f, 0.5f}, {0, -590}, {560, 196});
  UiImage(play, "sprites/ui/button")->preserveAspect = false;
  // The lambda keeps a raw pointer, so the controller has to exist before the button is wired and
  // must outlive its clicks.
  play->AddComponent<UI::Elements::NoisyButton>()->onClick().Subscribe(controller, [controller] { controller->LoadGameScene(); });
  UiLabel(*play, "Label", "PLAY", {0, 8}, {520, 170}, 92, Color::white())->bold = true;

  // The daily challenge's entry screen.
  GameObject* daily = UiElement(*canvas, "DailyButton", {0.5f, 0.5f}, {0, -815}, {440, 130});
  UiImage(daily, "sprites/ui/button")->preserveAspect = false;
  auto* dailyButton = daily->AddComponent<UI::Elements::NoisyButton>();
  // Kept in one variable so that the button, the template and the opener below agree.
  const bool dailyBound = DailyChallengeBound();
  if (dailyBound) daily->AddComponent<UI::Screens::ScreenResolverButton>()->ScreenId = Challenges::Daily::DailyLevelDetailScreen::kScreenId;
  else dailyButton->SetInteractable(false);
  UiImage(UiElement(*daily, "Icon", {0.5f, 0.5f}, {-140, 6}, {88, 88}), "sprites/menu/calendar")->raycastTarget = false;
  UiLabel(*daily, "Label", "DAILY", {40, 6}, {280, 110}, 60, Color::white())->bold = true;

  std::vector<UI::Screens::ScreenTemplate> screens;
  if (dailyBound) {
    screens.push_back(DailyDetailTemplate());
    // Created only along with the template, so the opener never asks for a daily screen this scene
    // was not given.
    s.CreateObject("[Daily Entry]")->AddComponent<DailyEntryOpener>();
  }
  AddShellScreens(s, *context, std::move(screens));
}

}  // namespace QV::Scenes

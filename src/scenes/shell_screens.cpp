/*
 * Builds the layer of buttons, pop-up screens and readouts that lies over a scene. Each screen is
 * a template: a recipe that fills a root with a card, its widgets and the handles its screen
 * component works through. One entry point gathers the templates into a single installer and adds
 * the two buttons that open screens by id; the other builds the pack game's readouts and binds
 * them for injection. The readouts start with neutral values, and the scene's context later hands
 * them to the code that refreshes them.
 */
#include "scenes/shell_screens.h"

#include "scenes/loading_scene.h"
#include "scenes/rank_screens.h"

#include <string>

#include "platform/di/scene_context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "progress/i_read_player_access.h"
#include "restoration/sause_count_display.h"
#include "ui/animation_config_installer.h"
#include "ui/elements/level_label.h"
#include "ui/elements/noisy_button.h"
#include "ui/elements/player_progress_bar.h"
#include "ui/elements/ui_pack_stage_controller.h"
#include "ui/elements/noisy_toggle.h"
#include "ui/elements/sprite_swap.h"
#include "ui/screens/screen_resolver_button.h"
#include "ui/screens/settings_ui_screen.h"
#include "ui/screens/store_ui_screen.h"
#include "ui/screens/ui_screen_installer.h"
#include "platform/di/di_container.h"

namespace QV::Scenes {

namespace {

using UI::Elements::LevelLabel;
using UI::Elements::NoisyButton;
using UI::Elements::PlayerProgressBar;
using UI::Elements::UIPackStageController;
using UI::Elements::NoisyToggle;
using UI::Elements::SpriteSwap;
using UI::Screens::ScreenResolverButton;
using UI::Screens::ScreenTemplate;
using UI::Screens::SettingsUIScreen;
using UI::Screens::StoreUIScreen;
using UI::Screens::UIScreenBase;
using UI::Screens::UIScreenInstaller;

constexpr int kHudOrder = 50, kScreenOrder = 100;  // canvases above the world, screens above the HUD

// A full-screen canvas with a dimmed backdrop (it also keeps presses off the table) and
// the wooden card in its middle; returns the card.
GameObject& ScreenFrame(GameObject& root, UIScreenBase& screen, const char* title, float cardHeight) {
  root.AddComponent<Canvas>()->sortingOrder = kScreenOrder;
  GameObject* dim = UiElement(root, "Backdrop", {0.5f, 0.5f}, {0, 0}, {Canvas::kWidth, Canvas::kHeight});
  UiImage(dim, nullptr, {0.1f, 0.05f, 0.02f, 0.6f});
  GameObject* card = UiElement(root, "Card", {0.5f, 0.5f}, {0, 40}, {900, cardHeight});
  UiImage(card, "sprites/ui/panel")->preserveAspect = false;
  // Offsets count from the card's centre, so the title keeps 120 below the top edge whatever the
  // height: 760 gives y 260, 1180 gives 470.
  UiLabel(*card, "Title", title, {0, cardHeight / 2 - 120}, {700, 100}, 64, kTomatoColor)->bold = true;
  GameObject* close = UiElement(*card, "Close", {0.5f, 0.5f}, {400, cardHeight / 2 - 30}, {120, 120});
  UiImage(close, "sprites/ui/close");
  // The handler holds the screen by reference, which works because the button is built under the
  // same root as the screen and goes away with it.
  close->AddComponent<NoisyButton>()->onClick().Subscribe(&screen, [&screen] { screen.DismissWindow(); });
  return *card;
}

// A switch row: label on the left, the switch's two faces on the right.
NoisyToggle* SwitchRow(GameObject& card, const char* name, const char* label, float y) {
  UiLabel(card, name, label, {-150, y}, {420, 110}, 54, kInkColor, TextAnchor::MiddleLeft);
  GameObject* go = UiElement(card, "Switch", {0.5f, 0.5f}, {230, y}, {220, 110});
  // The face starts with the on picture; the toggle's change event below swaps it through the
  // SpriteSwap.
  Image* face = UiImage(go, "sprites/ui/switch_on");
  auto* swap = go->AddComponent<SpriteSwap>();
  swap->on = Sprites::Load("sprites/ui/switch_on");
  swap->off = Sprites::Load("sprites/ui/switch_off");
  swap->target = HandleOf(face);
  auto* toggle = go->AddComponent<NoisyToggle>();
  // Subscribed after both sprites and the target are set, so the first change already finds
  // everything it needs.
  toggle->onValueChanged().Subscribe(swap, [swap](bool on) { swap->OnSwitch(on); });
  return toggle;
}

ScreenTemplate SettingsTemplate() {
  return ScreenTemplate::Of<SettingsUIScreen>([](GameObject& root, SettingsUIScreen& screen) {
    GameObject& card = ScreenFrame(root, screen, "SETTINGS", 760);
    // The rows sit at 90 and -70, 160 apart; each is 110 tall, which leaves a gap of 50. The
    // handle is to the plain Toggle, the base type the screen works with.
    screen.audioSwitch = HandleOf<Toggle>(SwitchRow(card, "SoundLabel", "Sound", 90));
    screen.vibrationSwitch = HandleOf<Toggle>(SwitchRow(card, "VibrationLabel", "Vibration", -70));
    GameObject* ok = UiElement(card, "Done", {0.5f, 0.5f}, {0, -250}, {400, 140});
    UiImage(ok, "sprites/ui/button");
    ok->AddComponent<NoisyButton>()->onClick().Subscribe(&screen, [&screen] { screen.DismissWindow(); });
    UiLabel(*ok, "Label", "DONE", {0, 6}, {380, 120}, 56, Color::white())->bold = true;
  });
}

// The shop card only explains and closes: no control in it spends or grants a sauce. Its text
// blocks have fixed boxes, so a longer text needs a larger box and a taller card.
ScreenTemplate ShopTemplate() {
  return ScreenTemplate::Of<StoreUIScreen>([](GameObject& root, StoreUIScreen& screen) {
    GameObject& card = ScreenFrame(root, screen, "SAUCE SHOP", 1180);
    UiImage(UiElement(card, "Sauce", {0.5f, 0.5f}, {0, 300}, {150, 200}), "sprites/ui/sauce");
    UiLabel(card, "About",
             "A sauce is a second chance. When a piece misses, spend one sauce to keep the table "
             "and throw again instead of starting over.",
             {0, 80}, {760, 240}, 40, kInkColor);
    UiLabel(card, "How",
             "<b>How to get sauces</b>\n"
             "Climb the ranks: every promotion pays sauces.\n"
             "No sauce left? Watch a short video to continue.",
             {0, -170}, {760, 240}, 38, kInkColor);
    GameObject* ok = UiElement(card, "Done", {0.5f, 0.5f}, {0, -430}, {400, 140});
    UiImage(ok, "sprites/ui/button");
    ok->AddComponent<NoisyButton>()->onClick().Subscribe(&screen, [&screen] { screen.DismissWindow(); });
    UiLabel(*ok, "Label", "GOT IT", {0, 6}, {380, 120}, 56, Color::white())->bold = true;
  });
}

// A round HUD button with an icon that opens a screen by id.
void OpenerButton(GameObject& hud, const char* name, const char* icon, const char* screenId, Vector2 anchor, Vector2 position) {
  GameObject* go = UiElement(hud, name, anchor, position, {150, 150});
  UiImage(go, "sprites/ui/round_button");
  go->AddComponent<NoisyButton>();
  // The button gets no click handler here; the resolver beside it is given just the id. That id
  // has to be one of the screens collected by AddShellScreens or added to its list later.
  go->AddComponent<ScreenResolverButton>()->ScreenId = screenId;
  GameObject* glyph = UiElement(*go, "Icon", {0.5f, 0.5f}, {0, 8}, {88, 88});
  // The icon lies over the button's face, so it must let presses through to the button.
  UiImage(glyph, icon)->raycastTarget = false;
}

constexpr int kStageDots = 5;  // levels per pack in the shipped packs; extra dots stay off

}  // namespace

// Takes the scene's templates by value, so they can be moved into the list without touching the
// caller's own copies.
void AddShellScreens(Scene& s, SceneContext& context, std::vector<ScreenTemplate> sceneScreens) {
  GameObject* screensObject = s.CreateObject("[Screens]");
  auto* screens = screensObject->AddComponent<UIScreenInstaller>();
  // This assignment replaces the whole list, so it has to come before the two loops that append to
  // it.
  screens->sceneScreens = {SettingsTemplate(), ShopTemplate()};
  for (ScreenTemplate& t : RankScreens()) screens->sceneScreens.push_back(std::move(t));
  for (ScreenTemplate& t : sceneScreens) screens->sceneScreens.push_back(std::move(t));
  // The context gets a pointer and installs once the scene is built, so templates appended to this
  // list after the call still count.
  context.AddInstaller(screens);

  GameObject* hud = s.CreateObject("HUD");
  hud->AddComponent<Canvas>()->sortingOrder = kHudOrder;
  // Anchored to the top left corner: the centre is 95 in from each edge and the button 150 wide,
  // which leaves a margin of 20. The settings button mirrors this with a negative x.
  OpenerButton(*hud, "ShopButton", "sprites/ui/sauce", StoreUIScreen::kScreenId, {0, 1}, {95, -95});
  OpenerButton(*hud, "SettingsButton", "sprites/ui/gear", SettingsUIScreen::kScreenId, {1, 1}, {-95, -95});
}

// Builds the widgets first and binds them last, since the bindings need the finished pointers. It
// is separate from AddShellScreens because only the pack game has levels and stages to show.
void AddGameHud(Scene& s, SceneContext& context) {
  GameObject* hud = s.CreateObject("GameHUD");
  hud->AddComponent<Canvas>()->sortingOrder = kHudOrder;

  // Label and dots share one line: the label spans -315 to 15 around the middle, the dots' row 25
  // to 275, so widening either one closes the gap of 10.
  GameObject* title = UiElement(*hud, "LevelLabel", {0.5f, 1}, {-150, -152}, {330, 60});
  auto* level = title->AddComponent<LevelLabel>();
  level->fontSize = 48;
  level->bold = true;
  level->SetColor(kInkColor);
  level->raycastTarget = false;

  GameObject* dotsRow = UiElement(*hud, "StageDots", {0.5f, 1}, {150, -152}, {kStageDots * 50.0f, 44});
  auto* stages = dotsRow->AddComponent<UIPackStageController>();
  for (int i = 0; i < kStageDots; ++i) {
    // Centres the row on its parent: with five dots the factor runs from -2 to 2, giving x -100,
    // -50, 0, 50 and 100. Each dot is 40 wide, so 10 stays free between neighbours.
    GameObject* dot = UiElement(*dotsRow, "Dot", {0.5f, 0.5f}, {(i - (kStageDots - 1) * 0.5f) * 50, 0}, {40, 40});
    Image* face = UiImage(dot, "sprites/ui/dot_off");
    face->raycastTarget = false;
    auto* swap = dot->AddComponent<SpriteSwap>();
    swap->on = Sprites::Load("sprites/ui/dot_on");
    swap->off = Sprites::Load("sprites/ui/dot_off");
    swap->target = HandleOf(face);
    auto* toggle = dot->AddComponent<Toggle>();
    // The toggle serves only as an on/off state with an event; the player can't flip it.
    toggle->SetInteractable(false);
    toggle->SetColors({Color::white(), Color::white(), Color::white(), 1});  // no dimming: the dots only show
    toggle->onValueChanged().Subscribe(swap, [swap](bool on) { swap->OnSwitch(on); });
    // Pushed from left to right, so a dot's index in the list is its place in the row.
    stages->dots.push_back(HandleOf(toggle));
  }

  // The experience bar: the rank's number in a star on its left, the rank's title above.
  GameObject* barObject = UiElement(*hud, "ExperienceBar", {0.5f, 1}, {-100, -216}, {520, 44});
  UiImage(UiElement(*barObject, "Back", {0.5f, 0.5f}, {0, 0}, {520, 44}), "sprites/ui/bar_back")->raycastTarget = false;
  GameObject* fill = barObject->scene()->CreateObject("Fill", &barObject->transform());
  // Anchored to all four sides of the bar and shrunk by 14 and 16, so in a bar of 520 by 44 the
  // fill is 506 by 28 and stays inside the frame.
  RectTransform::Of(*fill).Set({0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-14, -16});
  UiImage(fill, nullptr, {0.96f, 0.71f, 0.2f, 1})->raycastTarget = false;
  UiImage(UiElement(*barObject, "Frame", {0.5f, 0.5f}, {0, 0}, {520, 44}), "sprites/ui/bar_frame")->raycastTarget = false;
  auto* slider = barObject->AddComponent<Slider>();
  slider->SetFillRect(&RectTransform::Of(*fill));
  slider->SetInteractable(false);
  // The bar shows a fraction, so the code that feeds it must pass 0 to 1 and not raw points.
  slider->SetRange(0, 1);
  slider->SetValueWithoutNotify(0);
  GameObject* star = UiElement(*barObject, "RankStar", {0, 0.5f}, {-36, 0}, {84, 84});
  UiImage(star, "sprites/ui/rank_circle")->raycastTarget = false;
  Text* rankLevel = UiLabel(*star, "RankLevel", "1", {0, -2}, {70, 60}, 40, Color::white());
  rankLevel->bold = true;
  // Counted from the bar's centre, the title spans 270 to 570 and so begins 10 past the bar's
  // right end at 260.
  Text* rankTitle = UiLabel(*barObject, "RankTitle", "", {420, 0}, {300, 44}, 32, kInkColor, TextAnchor::MiddleLeft);
  auto* bar = barObject->AddComponent<PlayerProgressBar>();
  bar->progressBar = HandleOf(slider);
  bar->currentLevelLabel = HandleOf(rankLevel);
  bar->currentRankLabel = HandleOf(rankTitle);

  // The sauces in a badge on the shop button; refreshed with the other player widgets.
  GameObject* saucesObject = UiElement(*hud, "SauceCount", {0, 1}, {150, -130}, {64, 64});
  // The badge lies on this canvas but is placed to match the shop button from AddShellScreens:
  // same corner, 55 further right and 35 lower. Moving that button means moving the badge too.
  UiImage(saucesObject, "sprites/ui/count_badge")->raycastTarget = false;
  Text* saucesText = UiLabel(*saucesObject, "Count", "0", {0, 1}, {64, 56}, 36, Color::white());
  saucesText->bold = true;
  auto* sauces = saucesObject->AddComponent<SauseCountDisplay>();
  sauces->label = HandleOf(saucesText);

  // No duration in the scene data: the first fill jumps, later refreshes glide for 0.5 s.
  context.AddInstaller(hud->AddComponent<AnimationConfigInstaller>());
  // The pointers are captured by value because this function has returned when the bindings run;
  // the objects themselves belong to the scene. The bar is bound twice, by its own type and as an
  // observer, while the sauce count is reachable only as an observer.
  context.AddBindings([level, stages, bar, sauces](DiContainer& c) {
    c.Bind<LevelLabel>().FromInstance(level).AsSingle();
    c.Bind<UIPackStageController>().FromInstance(stages).AsSingle();
    c.Bind<PlayerProgressBar>().FromInstance(bar).AsSingle();
    c.Bind<IObserver<IReadPlayerAccess>>().FromInstance(bar).AsSingle();
    c.Bind<IObserver<IReadPlayerAccess>>().FromInstance(sauces).AsSingle();
  });
}

}  // namespace QV::Scenes

#include "scenes/rank_screens.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/level_up_screen.h"
#include "restoration/score_screen.h"
#include "scenes/loading_scene.h"
#include "ui/elements/noisy_button.h"

namespace QV::Scenes {

namespace {

using UI::Elements::NoisyButton;
using UI::Screens::LevelUpScreen;
using UI::Screens::ScoreScreen;
using UI::Screens::ScreenTemplate;
using UI::Screens::UIScreenBase;

constexpr int kScreenOrder = 100;                     // above the HUD, like the other screens
constexpr Color kGoldColor = {0.98f, 0.77f, 0.2f, 1};  // melted-cheese gold
constexpr Color kBasilColor = {0.18f, 0.52f, 0.2f, 1};

// A full-screen canvas with a dimmed backdrop (it keeps presses off the table), the
// golden rays behind the wooden card, and the red ribbon with the title across the
// card's top. The card's middle sits cardY above the screen's. Returns the card.
GameObject& CelebrationFrame(GameObject& root, const char* title, float cardHeight, float cardY) {
  root.AddComponent<Canvas>()->sortingOrder = kScreenOrder;
  UiImage(UiElement(root, "Backdrop", {0.5f, 0.5f}, {0, 0}, {Canvas::kWidth, Canvas::kHeight}), nullptr,
          {0.1f, 0.05f, 0.02f, 0.65f});
  UiImage(UiElement(root, "Rays", {0.5f, 0.5f}, {0, cardY + cardHeight / 2 - 100}, {1100, 1100}), "sprites/ui/rays")->raycastTarget =
      false;
  GameObject* card = UiElement(root, "Card", {0.5f, 0.5f}, {0, cardY}, {900, cardHeight});
  UiImage(card, "sprites/ui/panel")->preserveAspect = false;
  GameObject* ribbon = UiElement(*card, "Ribbon", {0.5f, 0.5f}, {0, cardHeight / 2 + 10}, {820, 190});
  UiImage(ribbon, "sprites/ui/ribbon")->raycastTarget = false;
  Text* label = UiLabel(*ribbon, "Title", title, {0, 14}, {560, 110}, 66, kCreamColor);
  label->bold = true;
  return *card;
}

// A red pill button with a label and an optional icon on its left.
NoisyButton* PillButton(GameObject& parent, const char* name, const char* label, const char* icon, Vector2 position,
                        Vector2 size = {400, 140}) {
  GameObject* go = UiElement(parent, name, {0.5f, 0.5f}, position, size);
  UiImage(go, "sprites/ui/button")->preserveAspect = false;
  auto* button = go->AddComponent<NoisyButton>();
  const float textShift = icon ? 40.0f : 0.0f;
  if (icon) UiImage(UiElement(*go, "Icon", {0.5f, 0.5f}, {-size.x / 2 + 78, 8}, {80, 80}), icon)->raycastTarget = false;
  UiLabel(*go, "Label", label, {textShift, 8}, {size.x - 40 - textShift, 110}, 52, Color::white())->bold = true;
  return button;
}

void CloseButton(GameObject& card, UIScreenBase& screen, float cardHeight) {
  GameObject* close = UiElement(card, "Close", {0.5f, 0.5f}, {400, cardHeight / 2 - 30}, {120, 120});
  UiImage(close, "sprites/ui/close");
  close->AddComponent<NoisyButton>()->onClick().Subscribe(&screen, [&screen] { screen.DismissWindow(); });
}

ScreenTemplate LevelUpTemplate() {
  return ScreenTemplate::Of<LevelUpScreen>([](GameObject& root, LevelUpScreen& screen) {
    // Tall enough that the bottom row of buttons sits inside the card's frame.
    constexpr float kHeight = 1160;
    GameObject& card = CelebrationFrame(root, "RANK UP!", kHeight, -40);

    // The medal with the rank's number, the title under it.
    GameObject* badge = UiElement(card, "Badge", {0.5f, 0.5f}, {0, 210}, {330, 366});
    UiImage(badge, "sprites/ui/rank_badge")->raycastTarget = false;
    Text* level = UiLabel(*badge, "Level", "1", {0, 38}, {180, 150}, 120, Color::white());
    level->bold = true;
    screen.levelLabel = HandleOf(level);
    Text* title = UiLabel(card, "RankTitle", "", {0, -30}, {780, 100}, 70, kTomatoColor);
    title->bold = true;
    screen.titleLabel = HandleOf(title);

    // The reward: the sauce bottle and its count.
    UiLabel(card, "RewardCaption", "Your reward", {0, -110}, {600, 60}, 42, kInkColor);
    UiImage(UiElement(card, "Sauce", {0.5f, 0.5f}, {-75, -200}, {96, 128}), "sprites/ui/sauce")->raycastTarget = false;
    Text* reward = UiLabel(card, "Reward", "x1", {110, -200}, {200, 110}, 84, kInkColor, TextAnchor::MiddleLeft);
    reward->bold = true;
    screen.rewardCountLabel = HandleOf(reward);

    Text* notice = UiLabel(card, "ShareNotice", "Copied to the clipboard!", {0, -290}, {800, 56}, 38,
                           kBasilColor);
    notice->bold = true;
    screen.shareNoticeLabel = HandleOf(notice);

    PillButton(card, "Share", "SHARE", "sprites/ui/share", {-205, -395}, {380, 140})
        ->onClick()
        .Subscribe(&screen, [&screen] { screen.Share(); });
    PillButton(card, "Continue", "GREAT!", nullptr, {205, -395}, {380, 140})
        ->onClick()
        .Subscribe(&screen, [&screen] { screen.DismissWindow(); });
  });
}

ScreenTemplate ScoreTemplate() {
  return ScreenTemplate::Of<ScoreScreen>([](GameObject& root, ScoreScreen& screen) {
    // Low enough that the score's flight to (0, 546) clears the ribbon.
    constexpr float kHeight = 960, kCardY = -160;
    GameObject& card = CelebrationFrame(root, "LEVEL SCORE", kHeight, kCardY);
    CloseButton(card, screen, kHeight);

    // The offer: its time left as a draining bar, and the button that doubles the score.
    GameObject* barObject = UiElement(card, "OfferTimer", {0.5f, 0.5f}, {0, -20}, {600, 50});
    UiImage(UiElement(*barObject, "Back", {0.5f, 0.5f}, {0, 0}, {600, 50}), "sprites/ui/bar_back")->preserveAspect = false;
    GameObject* fill = barObject->scene()->CreateObject("Fill", &barObject->transform());
    RectTransform::Of(*fill).Set({0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-16, -18});
    UiImage(fill, nullptr, kGoldColor)->raycastTarget = false;
    UiImage(UiElement(*barObject, "Frame", {0.5f, 0.5f}, {0, 0}, {600, 50}), "sprites/ui/bar_frame")->preserveAspect = false;
    auto* slider = barObject->AddComponent<Slider>();
    slider->SetFillRect(&RectTransform::Of(*fill));
    slider->SetInteractable(false);
    slider->SetRange(0, 1);
    slider->SetValueWithoutNotify(1);
    UiLabel(*barObject, "Caption", "Watch a video to double your score", {0, 70}, {800, 60}, 40, kInkColor);
    screen.offerDurationSlider = HandleOf(slider);

    NoisyButton* yes = PillButton(card, "Yes", "", "sprites/ui/video", {0, -220}, {520, 160});
    Text* bonused = UiLabel(*yes->gameObject(), "Bonus", "0", {40, 8}, {380, 120}, 72, Color::white());
    bonused->bold = true;
    screen.bonusedScoreLabel = HandleOf(bonused);
    screen.yesButton = HandleOf<Button>(yes);

    UiLabel(card, "Hint", "Every point counts toward your next rank", {0, -370}, {800, 60}, 36, kInkColor);

    // The counted score, over the card's middle; when it is all in, it flies up out of
    // the card towards the HUD's experience bar. Made last, so it passes over the ribbon.
    Text* gained = UiLabel(root, "GainedScore", "0", {0, kCardY + 200}, {700, 190}, 170, kTomatoColor);
    gained->bold = true;
    screen.gainedScoreLabel = HandleOf(gained);
  });
}

}  // namespace

std::vector<ScreenTemplate> RankScreens() { return {LevelUpTemplate(), ScoreTemplate()}; }

}  // namespace QV::Scenes

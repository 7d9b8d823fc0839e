/*
 * Lays out the daily scene's reward and retry screens in code. Each template lambda gets an empty
 * root and its screen component, draws the shared backdrop, card and ribbon, and adds the screen's
 * own rows, bar and buttons to the card. What the screen has to change later is handed over as
 * handles in its fields, and presses are routed to its methods. The helpers only create and style
 * elements; the values and the countdown's progress are not set here.
 */
#include "scenes/daily_screens.h"

#include "daily/daily_retry_screen.h"
#include "daily/daily_reward_screen.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/loading_scene.h"
#include "ui/elements/noisy_button.h"

namespace QV::Scenes {

namespace {

using Challenges::Daily::DailyRetryScreen;
using Challenges::Daily::DailyRewardScreen;
using UI::Elements::NoisyButton;
using UI::Screens::ScreenTemplate;

constexpr int kScreenOrder = 100;  // above the HUD, like the other screens

// The dimmed backdrop, the wooden card and the red ribbon with the title; returns the card.
GameObject& Card(GameObject& root, const char* title, float height) {
  // The root gets its canvas before any element is added, and its order lifts the whole screen at
  // once.
  root.AddComponent<Canvas>()->sortingOrder = kScreenOrder;
  UiImage(UiElement(root, "Backdrop", {0.5f, 0.5f}, {0, 0}, {Canvas::kWidth, Canvas::kHeight}), nullptr, {0.1f, 0.05f, 0.02f, 0.6f});
  GameObject* card = UiElement(root, "Card", {0.5f, 0.5f}, {0, 0}, {900, height});
  UiImage(card, "sprites/ui/panel")->preserveAspect = false;
  // Anchored to the middle of the card's top edge, so the ribbon follows that edge whatever height
  // is passed in.
  GameObject* ribbon = UiElement(*card, "Ribbon", {0.5f, 1}, {0, -10}, {860, 194});
  UiImage(ribbon, "sprites/daily/ribbon")->raycastTarget = false;
  Text* label = UiLabel(*ribbon, "Title", title, {0, 12}, {620, 120}, 66, Color::white());
  label->bold = true;
  return *card;
}

// A wide red button with a caption; returns its button.
NoisyButton* CardButton(GameObject& card, const char* name, const char* caption, Vector2 position, Vector2 size, float fontSize) {
  GameObject* go = UiElement(card, name, {0.5f, 0.5f}, position, size);
  UiImage(go, "sprites/ui/button")->preserveAspect = false;
  auto* button = go->AddComponent<NoisyButton>();
  // The caption box is 40 narrower and 20 lower than the button: a 480 by 160 button leaves 440 by
  // 140 for the words.
  UiLabel(*go, "Label", caption, {0, 6}, {size.x - 40, size.y - 20}, fontSize, Color::white())->bold = true;
  return button;
}

// An icon with its value beside it, on a cream plate.
Text* RewardRow(GameObject& card, const char* name, const char* icon, Vector2 iconSize, float y) {
  GameObject* plate = UiElement(card, name, {0.5f, 0.5f}, {0, y}, {620, 170});
  UiImage(plate, nullptr, {1.0f, 0.96f, 0.87f, 0.9f})->raycastTarget = false;
  UiImage(UiElement(*plate, "Icon", {0.5f, 0.5f}, {-190, 0}, iconSize), icon)->raycastTarget = false;
  // Starts empty. The caller stores the returned text in the screen, which is how a value can
  // reach it later.
  Text* value = UiLabel(*plate, "Value", "", {90, 0}, {420, 140}, 76, kTomatoColor, TextAnchor::MiddleLeft);
  value->bold = true;
  value->wrap = false;
  return value;
}

}  // namespace

ScreenTemplate DailyRewardTemplate() {
  // The lambda may keep a reference to the screen in its click handlers because it refers to the
  // component itself, not to a local of this call.
  return ScreenTemplate::Of<DailyRewardScreen>([](GameObject& root, DailyRewardScreen& screen) {
    GameObject& card = Card(root, "WELL DONE!", 1080);
    // The card pops in when the screen opens; it starts at the pop's first size, so the
    // frame drawn before the pop begins does not show it full size.
    RectTransform::Of(card).SetLocalScale({0.6f, 0.6f, 1});
    // Automatic play is off so that the card holds its starting scale until the animator's
    // controller runs the pop.
    card.AddComponent<Animation>()->playAutomatically = false;
    auto* pop = card.AddComponent<Animator>();
    pop->SetController("Animators/DailyReward");
    screen.animator = HandleOf(pop);
    UiLabel(card, "About", "Daily challenge complete", {0, 300}, {760, 80}, 48, kInkColor)->bold = true;
    // The rows are 170 high and centred at 130 and -70, which leaves a gap of 30 between them.
    // Moving one means checking the other.
    screen.rewardText = HandleOf(RewardRow(card, "Experience", "sprites/daily/exp_star", {140, 140}, 130));
    screen.sauseText = HandleOf(RewardRow(card, "Sauces", "sprites/ui/sauce", {110, 146}, -70));
    NoisyButton* claim = CardButton(card, "Claim", "CLAIM", {0, -330}, {480, 160}, 64);
    // The screen is passed as the subscriber as well as captured, which ties the handler to the
    // object it calls.
    claim->onClick().Subscribe(&screen, [&screen] { screen.DismissWindow(); });
  });
}

ScreenTemplate DailyRetryTemplate() {
  return ScreenTemplate::Of<DailyRetryScreen>([](GameObject& root, DailyRetryScreen& screen) {
    GameObject& card = Card(root, "TIME'S UP!", 1080);
    UiImage(UiElement(card, "Clock", {0.5f, 0.5f}, {0, 250}, {170, 170}), "sprites/daily/clock")->raycastTarget = false;
    UiLabel(card, "About", "Watch a video to try this pizza again from the start.", {0, 80}, {720, 140}, 44, kInkColor);

    // The track is 620 by 56 and the fill 600 by 40, so a rim of 10 shows at the sides and 8 above
    // and below.
    GameObject* track = UiElement(card, "Bar", {0.5f, 0.5f}, {0, -40}, {620, 56});
    UiImage(track, "sprites/ui/bar_back")->preserveAspect = false;
    GameObject* fillObject = UiElement(*track, "Fill", {0.5f, 0.5f}, {0, 0}, {600, 40});
    Image* fill = UiImage(fillObject, "sprites/daily/bar_fill");
    // The sprite has to stretch to the full 600 by 40; keeping its aspect could leave the bar
    // short of the track.
    fill->preserveAspect = false;
    fill->raycastTarget = false;
    // A horizontal fill lets the screen shorten the bar by changing the fill amount alone, without
    // resizing the element.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    screen.fillBar = HandleOf(fill);

    NoisyButton* accept = CardButton(card, "Retry", "RETRY", {40, -210}, {520, 160}, 64);
    // A child of the button, set near its left end: its centre at -190 puts it between -238 and
    // -142, inside the button's edge at -260. It is no raycast target, so it does not take the
    // press from the button.
    UiImage(UiElement(*accept->gameObject(), "Video", {0.5f, 0.5f}, {-190, 8}, {96, 80}), "sprites/daily/video")->raycastTarget = false;
    accept->onClick().Subscribe(&screen, [&screen] { screen.OnAcceptButtonClicked(); });
    // The screen's field holds the base button type, so the handle is made for that type and not
    // for the noisy one.
    screen.acceptButton = HandleOf<Button>(accept);
    GameObject* decline = UiElement(card, "Decline", {0.5f, 0.5f}, {0, -370}, {460, 100});
    auto* declineButton = decline->AddComponent<NoisyButton>();
    UiImage(decline, nullptr, {0, 0, 0, 0});  // the words alone take the press
    UiLabel(*decline, "Label", "NO, THANKS", {0, 0}, {440, 90}, 46, kInkColor)->bold = true;
    declineButton->onClick().Subscribe(&screen, [&screen] { screen.OnDeclinedButtonClicked(); });
  });
}

}  // namespace QV::Scenes

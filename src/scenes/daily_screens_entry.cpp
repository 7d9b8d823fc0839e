/*
 * Builds the daily entry screen as a tree of canvas objects and hands the screen component handles
 * to the parts it will drive. The template's builder makes the backdrop and the card, then the
 * helpers fill the card from top to bottom: preview, tray, rewards and the two timer faces. Each
 * helper takes the card as parent and writes its handles into the same DailyLevelDetailScreen.
 * Presses go back through click subscriptions, to the screen, to the skip handler or to the skip
 * panel's active flag. The skip panel is made before the skip button, whose subscription needs a
 * handle to it.
 */
#include "scenes/daily_screens_entry.h"

#include <string>

#include "daily/daily_level_detail_screen.h"
#include "daily/skip_challenge_handler.h"
#include "gameplay/pizza_spot.h"
#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/loading_scene.h"
#include "scenes/table_settings.h"
#include "ui/elements/canvas_sprite_view.h"
#include "ui/elements/noisy_button.h"

namespace QV::Scenes {

namespace {

using Challenges::Daily::DailyLevelDetailScreen;
using Challenges::Daily::SkipChallengeHandler;
using UI::Elements::CanvasSpriteView;
using UI::Elements::NoisyButton;

constexpr int kScreenOrder = 110;  // above the menu's HUD and its other screens
constexpr int kSlots = 5;
// Centre to centre. Plates are 140 wide, so 16 units stay free between neighbours, and five of
// them span 4 * 156 + 140 = 764 of the tray's 820. Another slot count or plate size needs this
// checked again.
constexpr float kSlotStep = 156;
// Canvas units per world unit of the preview: a pizza of scale 0.86 is 4.4 * 0.86 units
// across, about 430 canvas units on the 600-unit turntable.
constexpr float kPreviewUnits = 114;
constexpr int kSliceOrder = 1;

void Dim(GameObject& root, const char* name) {
  UiImage(UiElement(root, name, {0.5f, 0.5f}, {0, 0}, {Canvas::kWidth, Canvas::kHeight}), nullptr, {0.1f, 0.05f, 0.02f, 0.62f});
}

// The sprite is stretched to the given size. The returned object carries a NoisyButton with
// nothing subscribed; callers fetch it with GetComponent and wire it. Inside this namespace the
// function's name hides the class QV::Button, which is why the handles below spell the class with
// its namespace.
GameObject* Button(GameObject& parent, const char* name, const char* sprite, Vector2 position, Vector2 size) {
  GameObject* go = UiElement(parent, name, {0.5f, 0.5f}, position, size);
  UiImage(go, sprite)->preserveAspect = false;
  go->AddComponent<NoisyButton>();
  return go;
}

// The pizza view of the preview: base slices under a plain transform, drawn by the
// canvas through a sprite view.
PizzaSpot* Preview(GameObject& card) {
  const TableSettings& cfg = TableSettings::Load();
  GameObject* stage = UiElement(card, "Preview", {0.5f, 0.5f}, {0, 395}, {600, 600});
  UiImage(stage, cfg.turntable.sprite.c_str())->raycastTarget = false;
  GameObject* space = UiElement(*stage, "PizzaSpace", {0.5f, 0.5f}, {0, 0}, {600, 600});
  // The scale sits on this inner object and not on the stage, so the slices below can keep world
  // units while the turntable image keeps its canvas size.
  RectTransform::Of(*space).SetLocalScale({kPreviewUnits, kPreviewUnits, 1});
  space->AddComponent<CanvasSpriteView>();
  Scene& s = *card.scene();
  GameObject* view = s.CreateObject("PizzaPreview", &space->transform());
  auto* spot = view->AddComponent<PizzaSpot>();
  auto* anim = view->AddComponent<Animation>();
  // Nothing moves on creation; the clip has to be played explicitly through the spot's handle.
  anim->playAutomatically = false;
  spot->animation = HandleOf(anim);
  for (int k = 0; k < cfg.slicesPerPizza; ++k) {
    GameObject* slice = s.CreateObject("Slice_" + std::to_string(k), &view->transform());
    // Slice k is turned by k equal steps: with 8 slices the step is 45 degrees and slice 3 stands
    // at 135. The float division keeps the step exact for counts that do not divide 360.
    slice->transform().SetLocalRotationZ(360.0f / float(cfg.slicesPerPizza) * float(k));
    auto* r = slice->AddComponent<SpriteRenderer>();
    r->sortingOrder = kSliceOrder;
    CanvasSpriteView::Hide(*r);
    // Pushed in angle order, so views[k] is the slice turned by k steps.
    spot->views.push_back(HandleOf(r));
  }
  return spot;
}

// Fills screen.images and screen.labels side by side: entry i of both belongs to slot i, counted
// from the left. Both must get exactly one push per turn of the loop, or counts would land beside
// the wrong ingredient.
void Tray(GameObject& card, DailyLevelDetailScreen& screen) {
  UiImage(UiElement(card, "Tray", {0.5f, 0.5f}, {0, 10}, {820, 190}), "sprites/daily/entry_tray")->raycastTarget = false;
  for (int i = 0; i < kSlots; ++i) {
    // Centres the row on the card: (kSlots - 1) * 0.5 is 2, so slots 0 to 4 stand at -312, -156,
    // 0, 156 and 312.
    const float x = (float(i) - (kSlots - 1) * 0.5f) * kSlotStep;
    GameObject* plate = UiElement(card, "Slot_" + std::to_string(i), {0.5f, 0.5f}, {x, 14}, {140, 140});
    UiImage(plate, "sprites/queue/slot")->raycastTarget = false;
    // Made without a sprite, since the ingredient is not known here; preserveAspect keeps whatever
    // is set later from being stretched to the square.
    Image* icon = UiImage(UiElement(*plate, "Icon", {0.5f, 0.5f}, {0, 2}, {104, 104}), nullptr);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    screen.images.push_back(HandleOf(icon));
    // The count sits on a badge at the plate's lower right; badge and number go together.
    GameObject* badge = UiElement(*plate, "Count", {0.5f, 0.5f}, {48, -44}, {64, 64});
    UiImage(badge, "sprites/daily/entry_count")->raycastTarget = false;
    Text* count = badge->AddComponent<Text>();
    count->fontSize = 32;
    count->bold = true;
    count->SetColor(Color::white());
    count->raycastTarget = false;
    screen.labels.push_back(HandleOf(count));
  }
}

// The two amounts start differently: the sauce label holds the pattern "+{0}", while the
// experience label holds a plain "0" and has its unit in a separate label. Keep the placeholder
// when restyling the sauce text.
void Rewards(GameObject& card, DailyLevelDetailScreen& screen) {
  UiLabel(card, "RewardCaption", "REWARD", {0, -130}, {400, 50}, 34, kInkColor)->bold = true;
  UiImage(UiElement(card, "SauceIcon", {0.5f, 0.5f}, {-250, -200}, {70, 92}), "sprites/ui/sauce")->raycastTarget = false;
  Text* sause = UiLabel(card, "SauseReward", "+{0}", {-130, -200}, {160, 80}, 58, kTomatoColor, TextAnchor::MiddleLeft);
  sause->bold = true;
  screen.sauseRewardLabel = HandleOf(sause);
  UiImage(UiElement(card, "XpIcon", {0.5f, 0.5f}, {50, -200}, {88, 88}), "sprites/daily/exp_star")->raycastTarget = false;
  Text* exp = UiLabel(card, "ExpReward", "0", {170, -200}, {150, 80}, 58, kTomatoColor, TextAnchor::MiddleLeft);
  exp->bold = true;
  exp->wrap = false;
  screen.expRewardLabel = HandleOf(exp);
  UiLabel(card, "XpUnit", "XP", {275, -206}, {90, 60}, 36, kInkColor, TextAnchor::MiddleLeft)->bold = true;
}

// The available face: the clock of the period's end and the start button.
void AvailableFace(GameObject& card, DailyLevelDetailScreen& screen) {
  // The time's Text sits on this object itself and the clock icon is its child, so switching the
  // object off hides both. The icon's centre at -250 lies outside the 420-wide box, which reaches
  // to -210, and so leaves the digits their room.
  GameObject* clock = UiElement(card, "ResetTimer", {0.5f, 0.5f}, {40, -335}, {420, 110});
  UiImage(UiElement(*clock, "Clock", {0.5f, 0.5f}, {-250, 4}, {96, 96}), "sprites/daily/clock")->raycastTarget = false;
  Text* time = clock->AddComponent<Text>();
  time->SetText("00:00:00");
  time->fontSize = 76;
  time->bold = true;
  time->SetColor(kInkColor);
  time->raycastTarget = false;
  screen.resetTimerLabel = HandleOf(time);

  GameObject* start = Button(card, "StartButton", "sprites/ui/button", {0, -495}, {460, 160});
  UiLabel(*start, "Label", "START", {0, 8}, {420, 130}, 76, Color::white())->bold = true;
  auto* button = start->GetComponent<NoisyButton>();
  button->onClick().Subscribe(&screen, [&screen] { screen.LoadChallengeScene(); });
  // The screen gets the base-class handle, enough to control the button without knowing that it
  // makes a sound.
  screen.startDailyButton = HandleOf<QV::Button>(button);
}

// The completed face: a done stamp and the time to the next pizza.
void CompletedFace(GameObject& card, DailyLevelDetailScreen& screen) {
  // This group covers y from -540 to -300 on the card, the same area as the clock and the start
  // button, so the two faces must not show together. Here one handle switches the whole face; the
  // available face has no common parent and is reached through its label and its button
  // separately.
  GameObject* group = UiElement(card, "TimerUnavailable", {0.5f, 0.5f}, {0, -420}, {760, 240});
  UiImage(UiElement(*group, "Done", {0.5f, 0.5f}, {-240, 0}, {180, 180}), "sprites/daily/entry_done")->raycastTarget = false;
  // Caption and time share one Text, the tag shrinking the caption to 32 against 76 for the
  // digits. Code that sets this label has to write both lines, or the caption is lost.
  Text* next = UiLabel(*group, "RefreshTimer", "<size=32>NEXT IN:</size>\n00:00:00", {90, 0}, {440, 200}, 76, kInkColor);
  next->bold = true;
  next->lineSpacing = 0.95f;
  screen.refreshTimerLabel = HandleOf(next);
  screen.timerUnavailable = HandleOf(group);
}

// The skip offer's panel, closed at first; the skip control opens it.
GameObject* SkipPanel(GameObject& root) {
  GameObject* panel = UiElement(root, "SkipPanel", {0.5f, 0.5f}, {0, 0}, {Canvas::kWidth, Canvas::kHeight});
  // The handler lives on the panel, is the subscriber for the confirm press and receives handles
  // to both buttons.
  auto* handler = panel->AddComponent<SkipChallengeHandler>();
  Dim(*panel, "Backdrop");
  GameObject* card = UiElement(*panel, "Card", {0.5f, 0.5f}, {0, 40}, {820, 900});
  UiImage(card, "sprites/ui/panel")->preserveAspect = false;
  UiLabel(*card, "Title", "SKIP THIS PIZZA?", {0, 330}, {700, 90}, 58, kTomatoColor)->bold = true;
  UiImage(UiElement(*card, "Video", {0.5f, 0.5f}, {0, 195}, {150, 125}), "sprites/daily/video")->raycastTarget = false;
  UiLabel(*card, "About", "Watch a short video and the next daily pizza is served right away.", {0, 50}, {680, 160}, 40,
          kInkColor);
  GameObject* watch = Button(*card, "Confirm", "sprites/ui/button", {0, -120}, {420, 140});
  UiLabel(*watch, "Label", "WATCH", {0, 6}, {380, 120}, 60, Color::white())->bold = true;
  auto* confirm = watch->GetComponent<NoisyButton>();
  confirm->onClick().Subscribe(handler, [handler] { handler->Confirmed(); });
  handler->confirmButton = HandleOf<QV::Button>(confirm);
  GameObject* cancel = Button(*card, "Cancel", "sprites/daily/entry_skip", {0, -270}, {330, 110});
  UiLabel(*cancel, "Label", "NO, THANKS", {0, 4}, {300, 90}, 40, kInkColor)->bold = true;
  auto* cancelButton = cancel->GetComponent<NoisyButton>();
  // Declining just hides the panel, so the offer can be opened again and the entry screen stays as
  // it was. The handle is checked at the press because the panel may be gone by then.
  cancelButton->onClick().Subscribe(panel, [h = HandleOf(panel)] {
    if (GameObject* p = h.get()) p->SetActive(false);
  });
  handler->cancelButton = HandleOf<QV::Button>(cancelButton);
  return panel;
}

}  // namespace

// The builder captures nothing and makes every object afresh from the root and screen it is given,
// so no state carries over from one build to the next.
UI::Screens::ScreenTemplate DailyDetailTemplate() {
  return UI::Screens::ScreenTemplate::Of<DailyLevelDetailScreen>([](GameObject& root, DailyLevelDetailScreen& screen) {
    root.AddComponent<Canvas>()->sortingOrder = kScreenOrder;
    Dim(root, "Backdrop");
    GameObject* card = UiElement(root, "Card", {0.5f, 0.5f}, {0, -20}, {900, 1640});
    UiImage(card, "sprites/ui/panel")->preserveAspect = false;

    GameObject* ribbon = UiElement(*card, "Ribbon", {0.5f, 0.5f}, {0, 760}, {760, 171});
    UiImage(ribbon, "sprites/daily/ribbon")->raycastTarget = false;
    UiLabel(*ribbon, "Title", "DAILY PIZZA", {0, 8}, {520, 100}, 64, kCreamColor)->bold = true;
    // Hangs over the card's upper right corner: the card ends at 450 and 820 from its centre, the
    // button at 460 and 850.
    GameObject* close = Button(*card, "Close", "sprites/ui/close", {400, 790}, {120, 120});
    close->GetComponent<NoisyButton>()->onClick().Subscribe(&screen, [&screen] { screen.DismissWindow(); });

    screen.pizzaPreview = HandleOf(Preview(*card));
    Tray(*card, screen);
    Rewards(*card, screen);
    AvailableFace(*card, screen);
    CompletedFace(*card, screen);

    // Parented to the root rather than the card, so its backdrop is centred on the canvas and not
    // shifted by the card's -20. It is also created after the card, which places it later among
    // the root's children.
    GameObject* panel = SkipPanel(root);
    GameObject* skip = Button(*card, "SkipButton", "sprites/daily/entry_skip", {0, -655}, {360, 120});
    UiImage(UiElement(*skip, "Video", {0.5f, 0.5f}, {-110, 6}, {76, 63}), "sprites/daily/video")->raycastTarget = false;
    UiLabel(*skip, "Label", "SKIP", {40, 6}, {200, 90}, 46, kInkColor)->bold = true;
    // Subscribed under the panel, the object it opens, and not under the screen; the press merely
    // shows the offer, and the skip itself waits for the panel's confirm button.
    skip->GetComponent<NoisyButton>()->onClick().Subscribe(panel, [h = HandleOf(panel)] {
      if (GameObject* p = h.get()) p->SetActive(true);
    });
  });
}

}  // namespace QV::Scenes

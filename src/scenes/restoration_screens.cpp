/*
 * Prepares what the player sees after a miss: a screen with the level, score, home and restart
 * buttons, and two offer panels, one for a sauce and one for a video. All three are templates, so
 * their builders run later on a root they are handed. The panels share one body, in which a press
 * on the accept button is passed to the countdown's ticker. AddRestorationScreen gives the screen
 * to the installer on the existing "[Screens]" object and the panels to an installer of their own,
 * so it must be called after that object is made.
 */
#include "scenes/restoration_screens.h"

#include <string>

#include "platform/di/scene_context.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "restoration/losing_state_installer.h"
#include "restoration/offer_accept_button.h"
#include "restoration/restart_button.h"
#include "restoration/restoration_ui_screen.h"
#include "restoration/restore_screen_components_installer.h"
#include "restoration/return_home_button.h"
#include "restoration/ticker_view.h"
#include "scenes/loading_scene.h"

namespace QV::Scenes {

namespace {

using UI::Elements::OfferAcceptButton;
using UI::Elements::RestartButton;
using UI::Elements::ReturnHomeButton;
using UI::Elements::TickerView;
using UI::Screens::RestorationUIScreen;
using UI::Screens::ScreenTemplate;
using UI::Screens::UIScreenInstaller;

constexpr int kScreenOrder = 100;  // above the HUD, as every screen
// Sizes the card and also places its title: 1260 / 2 - 125 puts the title 505 above the card's
// middle.
constexpr float kCardHeight = 1260;
constexpr Color kBarColor = {0.96f, 0.71f, 0.2f, 1};  // the HUD's experience amber

// The ticker starts counting once it is on screen.
class TickOnStart : public Component {
 public:
  void Start() override {
    // Looks for the ticker on its own object, where TickerBody puts both; without one, nothing
    // happens.
    if (auto* t = gameObject()->GetComponent<TickerView>()) t->Tick();
  }
};

// The offer panel: its icon and line, the countdown bar, the accept button.
void TickerBody(GameObject& root, const char* icon, const char* line) {
  // The root itself becomes the panel, so its own rect is set here: 760 by 380, centred in
  // whatever parent it is given.
  RectTransform::Of(root).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 380});
  UiImage(&root, "sprites/ui/offer_panel")->preserveAspect = false;
  UiImage(UiElement(root, "Icon", {0.5f, 0.5f}, {-270, 100}, {120, 120}), icon)->raycastTarget = false;
  UiLabel(root, "Line", line, {60, 100}, {520, 120}, 42, kInkColor, TextAnchor::MiddleLeft);

  GameObject* bar = UiElement(root, "LoadBar", {0.5f, 0.5f}, {0, -5}, {640, 44});
  Image* back = UiImage(bar, "sprites/ui/bar_back");
  back->raycastTarget = false;
  back->preserveAspect = false;
  // Smaller than the 640 by 44 bar, which leaves 7 free at each end and 8 above and below for the
  // frame.
  GameObject* fillObject = UiElement(*bar, "Fill", {0.5f, 0.5f}, {0, 0}, {626, 28});
  Image* fill = UiImage(fillObject, nullptr, kBarColor);
  fill->raycastTarget = false;
  // A filled image is cut off horizontally instead of being resized, so the ticker needs only this
  // one image to show the time left.
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  // Made after the fill, so that it is drawn over the fill's edges.
  Image* frame = UiImage(UiElement(*bar, "Frame", {0.5f, 0.5f}, {0, 0}, {640, 44}), "sprites/ui/bar_frame");
  frame->raycastTarget = false;
  frame->preserveAspect = false;

  auto* ticker = root.AddComponent<TickerView>();
  ticker->loadBar = HandleOf(fill);
  root.AddComponent<TickOnStart>();

  GameObject* accept = UiElement(root, "Accept", {0.5f, 0.5f}, {0, -115}, {560, 140});
  UiImage(accept, "sprites/ui/button")->preserveAspect = false;
  auto* button = accept->AddComponent<OfferAcceptButton>();
  // Starts empty and is handed to the button, so the offer's wording on it is not set here.
  Text* caption = UiLabel(*accept, "Caption", "", {0, 6}, {540, 110}, 46, Color::white());
  button->text = HandleOf(caption);
  // The captured ticker sits on the root and the button beneath it, so both belong to the same
  // panel.
  button->onClick().Subscribe(ticker, [ticker] { ticker->Proceed(); });
}

// A round icon button of the screen's bottom row.
GameObject* RoundButton(GameObject& card, const char* name, const char* sprite, float x) {
  // The row is fixed at 410 below the card's middle and only x varies: at -170 and 170, two
  // buttons 210 wide leave a gap of 130.
  GameObject* go = UiElement(card, name, {0.5f, 0.5f}, {x, -410}, {210, 210});
  UiImage(go, sprite);
  return go;
}

}  // namespace

Template SauseTickerTemplate() {
  return Template{"SauseTicker", [](GameObject& root) {
                    TickerBody(root, "sprites/ui/sauce", "Pour one sauce and keep this table");
                  }};
}

Template AdsTickerTemplate() {
  return Template{"AdsTicker", [](GameObject& root) {
                    TickerBody(root, "sprites/ui/video", "Watch a short video and keep this table");
                  }};
}

ScreenTemplate RestorationScreenTemplate(const char* restartLine) {
  // Joined into a string now and captured by value, because the builder runs later, when the
  // caller's restartLine may be gone. restartLine must not be null.
  const std::string noOffer = std::string("No second chance this time.\n") + restartLine;
  return ScreenTemplate::Of<RestorationUIScreen>([noOffer](GameObject& root, RestorationUIScreen& screen) {
    root.AddComponent<Canvas>()->sortingOrder = kScreenOrder;
    GameObject* dim = UiElement(root, "Backdrop", {0.5f, 0.5f}, {0, 0}, {Canvas::kWidth, Canvas::kHeight});
    // Unlike the decorations, it keeps its raycastTarget, so presses stop here and do not reach
    // the table behind.
    UiImage(dim, nullptr, {0.1f, 0.05f, 0.02f, 0.6f});
    GameObject* card = UiElement(root, "Card", {0.5f, 0.5f}, {0, 40}, {900, kCardHeight});
    UiImage(card, "sprites/ui/panel")->preserveAspect = false;
    UiLabel(*card, "Title", "MISSED!", {0, kCardHeight / 2 - 125}, {700, 110}, 76, kTomatoColor)->bold = true;
    Text* level = UiLabel(*card, "Level", "LEVEL", {0, 400}, {700, 80}, 60, kInkColor);
    level->bold = true;
    Text* score = UiLabel(*card, "Score", "SCORE", {0, 320}, {700, 70}, 48, kInkColor);
    // Under the offer: what is left once there is none (or once a video was cancelled).
    UiLabel(*card, "NoOffer", noOffer, {0, 75}, {720, 200}, 44, kInkColor);
    screen.levelLabel = HandleOf(level);
    screen.scoreLabel = HandleOf(score);

    auto* home = RoundButton(*card, "ReturnHome", "sprites/ui/home", -170)->AddComponent<ReturnHomeButton>();
    auto* restart = RoundButton(*card, "Restart", "sprites/ui/restart", 170)->AddComponent<RestartButton>();
    // Restart is passed on to the screen, which decides what follows; the home button gets no
    // handler here and is only made known to the screen.
    restart->onClick().Subscribe(&screen, [&screen] { screen.OnRestartButtonClicked(); });
    screen.returnHomeButton = HandleOf(home);
    screen.restartButton = HandleOf(restart);
  });
}

void AddRestorationScreen(Scene& s, SceneContext& context, const char* restartLine) {
  // Without the object or its installer the screen's template is skipped, while the installers
  // below are still added.
  if (GameObject* screens = s.Find("[Screens]"))
    if (auto* installer = screens->GetComponent<UIScreenInstaller>())
      installer->sceneScreens.push_back(RestorationScreenTemplate(restartLine));
  auto* parts = s.CreateObject("[Restoration]")->AddComponent<RestoreScreenComponentsInstaller>();
  // Both templates are set before the installer is handed to the context, which is why it is
  // created here and passed as an object, unlike LosingStateInstaller, which needs no data.
  parts->sauseTicker = SauseTickerTemplate();
  parts->adsTicker = AdsTickerTemplate();
  context.AddInstaller<LosingStateInstaller>();
  context.AddInstaller(parts);
}

}  // namespace QV::Scenes

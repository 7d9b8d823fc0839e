// The bot on a screen over the table: it takes the offer, else presses on, never home.
#include <gtest/gtest.h>

#include "app/autoplay_bot.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scenes/loading_scene.h"
#include "support/fixture.h"
#include "ui/screens/ui_screen_base.h"

namespace QV::App {
namespace {

struct TestScreen : UI::Screens::UIScreenBase {
  std::string ScreenId() const override { return "test"; }
};

// Lays four buttons on a canvas and gives the bot a tap callback that just notes the point in
// `taps`. No button is clicked by it, so each keeps the state the test gave it.
struct BotOnAScreen : Testing::EngineTest {
  BotOnAScreen() {
    GameObject* root = NewObject("Screen");
    root->AddComponent<Canvas>();
    root->AddComponent<TestScreen>();
    // Stepped before each use, so the centres land at -150, 0, 150 and 300. At 100 wide the
    // buttons leave gaps of 50, and a tap on a centre belongs to a single button.
    float x = -300;
    for (const char* name : {"ReturnHome", "Share", "Restart", "Accept"}) {
      GameObject* go = Scenes::UiElement(*root, name, {0.5f, 0.5f}, {x += 150, 0}, {100, 100});
      buttons[name] = go->AddComponent<Button>();
    }
    NewObject("bot")->AddComponent<AutoplayBot>(0.0, 1u, [](Vector2) {})->SetScreenTap([this](Vector2 p) { taps.push_back(p); });
  }
  Vector2 Middle(const char* name) {
    Vector2 c[4];
    // The mean of two opposite corners is the centre; it is then taken to screen coordinates, the
    // space in which the recorded taps are compared.
    RectTransform::Of(*buttons[name]->gameObject()).GetCanvasCorners(c);
    return Canvas::CanvasToScreen((c[0] + c[2]) * 0.5f);
  }
  std::map<std::string, Button*> buttons;
  std::vector<Vector2> taps;
};

TEST_F(BotOnAScreen, TakesTheOfferElseRestartsOnceItTakesPressesButNeverGoesHome) {
  buttons["Restart"]->SetInteractable(false);  // it fades in later
  RunFrames(60);
  ASSERT_EQ(taps.size(), 1u) << "one press, after a moment's look";
  EXPECT_EQ(taps[0], Middle("Accept"));

  buttons["Accept"]->gameObject()->SetActive(false);  // no offer (or it was taken)
  // Drops the press on Accept, so the emptiness check below covers just the frames without an
  // offer.
  taps.clear();
  RunFrames(90);
  EXPECT_TRUE(taps.empty()) << "home and share are not for the bot; the restart is not usable yet";
  buttons["Restart"]->SetInteractable(true);
  RunFrames(60);
  ASSERT_FALSE(taps.empty());
  EXPECT_EQ(taps[0], Middle("Restart"));
}

}  // namespace
}  // namespace QV::App

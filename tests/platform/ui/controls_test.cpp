// Buttons, switches and sliders, used through the pointer path (UiPointer) and from code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_pointer.h"
#include "support/fixture.h"

namespace QV::Testing {

namespace {
// A button extended the way the game's noisy buttons are: its own step after the listeners.
class LoggingButton : public Button {
 public:
  // Points to a vector owned by the test. It has to be set before the first click and must outlive
  // the button.
  std::vector<std::string>* trace = nullptr;
  void OnPointerClick() override {
    Button::OnPointerClick();
    // Button::OnPointerClick does not tell whether the click counted, so the override asks again.
    // Without this a disabled button could still log its own step.
    if (IsInteractable()) trace->push_back("after listeners");
  }
};
}  // namespace

// Controls hang under one canvas and are driven through a single UiPointer, which carries the
// press from one call to the next.
class ControlsTest : public EngineTest {
 protected:
  ControlsTest() {
    canvas = NewObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // A 200 x 100 control with an image, centred at (540, 960).
  template <class T>
  T* Control(const char* name = "control") {
    GameObject* go = NewObject(name, &canvas->transform());
    RectTransform::Of(*go).SetSizeDelta({200, 100});
    // The image gives the pointer something to hit. The tint test also expects the control to use
    // it as target graphic without a call to SetTargetGraphic.
    go->AddComponent<Image>();
    return go->AddComponent<T>();
  }
  void ClickAt(Vector2 down, Vector2 up) {
    pointer.Press(down);
    pointer.Release(up);
  }
  GameObject* canvas;
  UiPointer pointer;
  // A control covers 440 to 640 across and 910 to 1010 up, so kInside is its centre and kOutside
  // misses it.
  const Vector2 kInside{540, 960}, kOutside{900, 100};
};

TEST_F(ControlsTest, ButtonClicksOnReleaseOverItAndRunsListenersInOrder) {
  std::vector<std::string> trace;
  auto* b = Control<LoggingButton>();
  b->trace = &trace;
  b->onClick().Subscribe([&] { trace.push_back("first"); });
  b->onClick().Subscribe([&] { trace.push_back("second"); });
  ClickAt(kInside, kInside);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "after listeners"}));
  trace.clear();
  ClickAt(kInside, kOutside);
  EXPECT_TRUE(trace.empty()) << "released elsewhere";
  b->SetInteractable(false);
  ClickAt(kInside, kInside);
  // A click from code must respect the interactable flag just as the pointer does.
  b->Click();
  EXPECT_TRUE(trace.empty()) << "not interactable";
  b->SetInteractable(true);
  b->Click();
  EXPECT_EQ(trace.size(), 3u) << "a click from code takes the same path";
  b->gameObject()->SetActive(false);
  b->Click();
  EXPECT_EQ(trace.size(), 3u) << "inactive";
}

TEST_F(ControlsTest, TheColourSetTintsTheTargetGraphic) {
  auto* b = Control<Button>();
  auto* image = b->gameObject()->GetComponent<Image>();
  ColorBlock colors = b->colors();
  colors.colorMultiplier = 0;
  b->SetColors(colors);
  // drawnColor includes the tint, so a multiplier of 0 brings its alpha to 0. With multiplier 1
  // and the normal colour, the image is drawn in plain white.
  EXPECT_EQ(image->drawnColor().a, 0) << "multiplier 0 hides it";
  colors.colorMultiplier = 1;
  b->SetColors(colors);
  EXPECT_EQ(image->drawnColor(), Color::white());
  pointer.Press(kInside);
  // Read right after the press with no frame in between, so the tint has to change at once and not
  // fade in.
  EXPECT_EQ(image->tint(), colors.pressedColor);
  pointer.Release(kInside);
  EXPECT_EQ(image->tint(), colors.normalColor);
  b->SetInteractable(false);
  EXPECT_EQ(image->tint(), colors.disabledColor);
  // Another target graphic takes the tint.
  auto* other = NewObject("other", &canvas->transform())->AddComponent<Image>();
  b->SetTargetGraphic(other);
  // The new target takes the colour of the current state, here disabled, without waiting for the
  // next change. The old one returns to white, so it does not stay greyed.
  EXPECT_EQ(other->tint(), colors.disabledColor);
  EXPECT_EQ(image->tint(), Color::white());
}

TEST_F(ControlsTest, ToggleReportsEveryChangeOfState) {
  auto* t = Control<Toggle>();
  auto* check = NewObject("check", &t->transform())->AddComponent<Image>();
  // From here the check mark's enabled flag follows the toggle's state, including changes made
  // without notification.
  t->SetGraphic(check);
  std::vector<bool> heard;
  t->onValueChanged().Subscribe([&](bool on) { heard.push_back(on); });
  EXPECT_FALSE(check->enabled());
  ClickAt(kInside, kInside);
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(check->enabled());
  t->SetIsOn(true);  // unchanged: nothing to report
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->enabled());
  t->Click();
  // The first true comes from the pointer click. The silent switch to false is not heard, so the
  // click from code turns the toggle on again and reports the second true.
  EXPECT_EQ(heard, (std::vector<bool>{true, true}));
  t->SetInteractable(false);
  t->Click();
  EXPECT_TRUE(t->isOn());
}

TEST_F(ControlsTest, SliderValueRangeAndFill) {
  auto* s = Control<Slider>();
  GameObject* fillGo = NewObject("fill", &s->transform());
  RectTransform& fill = RectTransform::Of(*fillGo);
  fill.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  s->SetFillRect(&fill);
  std::vector<float> heard;
  s->onValueChanged().Subscribe([&](float v) { heard.push_back(v); });

  struct Case { float min, max; bool whole; float set; float value, normalized; };
  // The normalized value is the distance from min divided by the range: (15 - 10) / (20 - 10) =
  // 0.5. With whole numbers 3.6 becomes 4 first, giving 4 / 10 = 0.4. An empty range has no width
  // to divide by and gives 0.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f, 0.25f},
      {0, 1, false, 7, 1, 1},             // clamped
      {10, 20, false, 15, 15, 0.5f},
      {0, 10, true, 3.6f, 4, 0.4f},       // whole numbers round
      {5, 5, false, 9, 5, 0},             // empty range
  };
  for (const auto& c : cases) {
    // Range and rounding are set before the value, because both decide what SetValue stores.
    s->SetRange(c.min, c.max);
    s->SetWholeNumbers(c.whole);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value) << c.set;
    EXPECT_FLOAT_EQ(s->normalizedValue(), c.normalized) << c.set;
    EXPECT_FLOAT_EQ(fill.anchorMax().x, c.normalized) << "fill follows";
  }
  s->SetRange(0, 1);
  s->SetWholeNumbers(false);
  // Drops whatever the cases and the range change reported, so the list below holds just the next
  // three calls.
  heard.clear();
  s->SetNormalizedValue(0.75f);
  s->SetValueWithoutNotify(0.1f);
  s->SetValue(0.1f);
  // 0.75 is a reported change. The silent 0.1 is not heard, and setting 0.1 again changes nothing,
  // so it is not reported either.
  EXPECT_EQ(heard, std::vector<float>{0.75f});
  // Pressing and dragging set the value from the pointer: the slider spans x 440..640.
  pointer.Press({490, 960});
  // (490 - 440) / 200 = 0.25. After the move, (600 - 440) / 200 = 0.8.
  EXPECT_NEAR(s->value(), 0.25f, 1e-4);
  pointer.Move({600, 960});
  EXPECT_NEAR(s->value(), 0.8f, 1e-4);
  pointer.Release({600, 960});
  // Still dragging, this position at the left edge would bring the value to 0.
  pointer.Move({440, 960});
  EXPECT_NEAR(s->value(), 0.8f, 1e-4) << "no drag after the release";
}

}  // namespace QV::Testing

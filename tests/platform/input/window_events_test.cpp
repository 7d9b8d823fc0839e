// Window events from SDL's queue: focus is the application's pause and resume, closing
// the window ends it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/application.h"
#include "platform/input/input_system.h"
#include "platform/render/render_fixture.h"

namespace QV::Testing {

using WindowEventsTest = RenderTest;

TEST_F(WindowEventsTest, FocusPausesAndResumesAndQuitEnds) {
  InputSystem input(*engine, renderer.get());
  std::vector<bool> pauses;
  // The callback writes to the local pauses by reference and the subscription does not end with
  // the scope, so the test has to unsubscribe before it returns.
  auto key = Application::OnPause().Subscribe([&](bool p) { pauses.push_back(p); });
  auto push = [&](Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.window.event = windowEvent;
    ev.window.windowID = SDL_GetWindowID(renderer->sdlWindow());
    SDL_PushEvent(&ev);
  };
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);  // once is enough
  RunFrames(1);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  RunFrames(1);
  // Two losses and one gain give two entries: the repeated loss adds none, and regained focus
  // arrives as false.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Application::quitRequested());
  push(SDL_QUIT);
  RunFrames(1);
  EXPECT_TRUE(Application::quitRequested());
  // The quit request is static state on Application, so without this reset it would still be set
  // for whatever runs next in the process.
  Application::ResetQuit();
  Application::OnPause().Unsubscribe(key);
}

TEST_F(WindowEventsTest, MouseButtonsPressThroughTheLetterbox) {
  InputSystem input(*engine, renderer.get());
  auto push = [&](Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.which = 0;
    ev.button.x = x;
    ev.button.y = y;
    SDL_PushEvent(&ev);
  };
  push(SDL_MOUSEBUTTONDOWN, 270, 480);  // the window's middle: half scale
  RunFrames(1);
  EXPECT_TRUE(input.primaryHeld());
  // Window pixels double on the way to screen units: 270 becomes 540 and 480 becomes 960, the
  // middle of a 1080 by 1920 screen.
  EXPECT_EQ(input.pointerScreen(), (Vector2{540, 960}));
  push(SDL_MOUSEBUTTONUP, 0, 0);
  RunFrames(1);
  EXPECT_FALSE(input.primaryHeld());
  EXPECT_EQ(input.pointerScreen(), (Vector2{0, 0}));
}

}  // namespace QV::Testing

// SDL_image and SDL_ttf load at their first call: a headless run that draws no picture
// and shows no text never maps them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/render/render_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_rasterizer.h"

namespace QV::Testing {
namespace {

bool Mapped(const char* file) {
  void* h = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

constexpr const char* kImage = "libSDL2_image-2.0.so.0";
constexpr const char* kTtf = "libSDL2_ttf-2.0.so.0";

// A renderer set up as the launcher's headless one: it draws only the frames asked for.
struct AddonLibrariesTest : RenderTest {
  AddonLibrariesTest() {
    renderer.reset();
    RenderSettings s;
    s.headless = true;
    s.drawEveryFrame = false;
    renderer = std::make_unique<RenderSystem>(*engine, s);
  }
};

TEST_F(AddonLibrariesTest, LoadAtTheirFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where nothing loaded them yet
  EXPECT_EXIT(
      {
        NewObject("sprite")->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Load("sprites/square_red"));
        RunFrames(3);
        int fault = Mapped(kImage) || Mapped(kTtf) ? 1 : 0;
        TextRasterizer text(RenderSettings{}.fontDir);
        fault |= Mapped(kTtf) ? 2 : 0;
        if (text.Measure({TextRun{"12", false, {}, 0, false, false}}, TextStyle{}, 1).x <= 0) fault |= 4;
        fault |= Mapped(kTtf) && !Mapped(kImage) ? 0 : 8;
        Draw();
        fault |= Mapped(kImage) ? 0 : 16;
        std::exit(fault);
      },
      ::testing::ExitedWithCode(0), "")
      << "1: loaded before any use; 2: by a text rasteriser that made nothing yet; 4: text unmeasured; "
         "8: not by text alone; 16: not by a drawn frame";
}

}  // namespace
}  // namespace QV::Testing

#pragma once
// A headless engine with a renderer on the offscreen video driver, and the test sprites
// of tests/data/render as the resources folder. Shared by the render, UI and input tests.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/resources.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "support/fixture.h"

namespace QV::Testing {

inline std::string RenderDataDir() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "render").string();
}

class RenderTest : public EngineTest {
 protected:
  explicit RenderTest(int width = 540, int height = 960) {
    Resources::SetRoot(RenderDataDir());
    Sprites::ClearCache();
    RenderSettings s;
    s.headless = true;
    s.width = width;
    s.height = height;
    renderer = std::make_unique<RenderSystem>(*engine, s);
  }
  ~RenderTest() override {
    renderer.reset();
    Sprites::ClearCache();
  }
  // Draws the current frame and reads it back.
  PixelImage Draw() {
    renderer->DrawFrame();
    auto img = renderer->ReadPixels();
    renderer->Present();
    return img ? *img : PixelImage{};
  }
  // Output pixel of a world point through the default 10-unit-high camera.
  Vector2 WorldPixel(Vector2 w) const {
    auto v = renderer->viewport();
    float ppw = float(v.h) / 10.0f;
    return {float(v.x) + float(v.w) / 2 + w.x * ppw, float(v.y) + float(v.h) / 2 - w.y * ppw};
  }

  std::unique_ptr<RenderSystem> renderer;
};

// Colours within a tolerance per channel (0..1).
inline bool Near(Color a, Color b, float tol = 0.06f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

}  // namespace QV::Testing

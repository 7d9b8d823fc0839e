#pragma once
// The renderer: an SDL window (a real one, or one on the offscreen video driver when
// headless), registered as the engine's render stage and service. Frames are drawn by
// SDL's GL renderer on a graphics card, else on the CPU by the game's canvas into the
// window's pixels (headless, and where GL itself would rasterise in software).
//
// A drawn frame: the window is cleared black and a 9:16 area, letterboxed in it, takes
// the main camera's background; then the world (sprite renderers, text meshes and line
// renderers of active objects, sorted by sorting layer, then order, then depth, larger
// z first); then the screen layers (UI canvases); then the overlay subscribers (debug
// buttons); then a requested screenshot is read back; then the frame is presented.
// Screenshots are encoded and written on a worker thread, so the frame does not wait
// for the PNG encoder; each file is written whole under a temporary name and renamed.
//
// Textures are cached. An SVG sprite is rasterised at the exact size it is drawn when
// it is first drawn or has kept that size for three drawn frames; while its size
// changes (a scale animation) it is drawn scaled from quarter-octave size steps. Text
// blocks follow the same rule per text, style and size. Steady frames rasterise nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"
#include "platform/render/text_style.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace QV {

class Engine;
class Painter;
struct Picture;

struct RenderSettings {
  bool headless = false;        // the offscreen video driver, drawn on the CPU
  int width = 540, height = 960;  // window (or offscreen target) size in pixels
  bool resizable = true;
  // The window's pixels at the display's own density, not at its point size (the browser
  // page: a phone has two or three pixels to a point).
  bool highDpi = false;
  // How a window draws; headless frames are always drawn on the CPU, by the game's canvas.
  // Auto: with SDL's GL renderer, unless its driver is a software rasteriser, then on the
  // CPU; Gpu: with the GL renderer whatever its driver; Cpu: on the CPU.
  enum class Raster { Auto, Gpu, Cpu } raster = Raster::Auto;
  bool vsync = true;            // window only
  // Compose the sprites of the world that hold still into one backdrop texture, drawn
  // each frame in their place. Only while every frame is drawn.
  bool composeStill = true;
  // False: the render stage draws only frames that write a screenshot (headless runs).
  bool drawEveryFrame = true;
  std::string title = "pizzasling";
  // A folder of the DejaVu Sans files; empty: found through fontconfig, else the game's own
  // copy in the resources' fonts/.
  std::string fontDir;
  // Where rasterised SVG pictures are kept between runs; empty: nowhere.
  std::string spriteCacheDir;
  // A frame does not wait for an SVG picture still being rasterised (a new scene's first
  // frame waits a few milliseconds): it is drawn from the first frame after it is made,
  // meanwhile from another size of it if there is one. Frames that write a screenshot
  // still wait. Only while every frame is drawn.
  bool lateSprites = false;
  // While frames go undrawn (headless), a new scene's pictures are rasterised on workers
  // from its first frame, so that a later screenshot frame finds them made.
  bool prepareOnSceneLoad = false;
};

// RGBA pixels of a drawn frame, rows from the top.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // The pixel's colour; clear outside the image.
  Color At(int x, int y) const;
  bool SavePng(const std::string& file) const;
  static std::optional<PixelImage> LoadPng(const std::string& file);
};

// A part of an image, in 0..1 of its width and height, v from the top.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A vertex of a drawn triangle, in output pixels.
struct RenderVertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

struct RenderStats {
  int64_t framesDrawn = 0;
  int64_t svgRasterised = 0;  // SVG rasterisations so far
  int64_t textRendered = 0;   // text blocks rendered so far
  // Of the last drawn frame:
  int sprites = 0, texts = 0, lines = 0, layers = 0;
  int stillSprites = 0;  // sprites that came from the still backdrop
  int backdropHidden = 0;  // output pixels of the still backdrop left out, hidden by an opaque sprite
};

class RenderSystem {
 public:
  static constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;

  explicit RenderSystem(Engine& engine, RenderSettings settings = {});
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;
  static RenderSystem* Current();

  // False when the window or renderer could not be made (see error()); nothing draws then.
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  const RenderSettings& settings() const { return settings_; }
  void SetDrawEveryFrame(bool on) { settings_.drawEveryFrame = on; }
  void SetComposeStill(bool on) { settings_.composeStill = on; }

  // Draws, writes pending screenshots, presents. The render stage calls it.
  void Render();
  // Render in parts, for tests: draw, read the pixels back, present.
  void DrawFrame();
  std::optional<PixelImage> ReadPixels() const;
  void Present();
  // Writes the next drawn frame to a PNG file: read back after drawing and before
  // presenting, written later on the worker (logged there, once written or failed).
  void RequestScreenshot(std::string file);
  // True from the request until the frame that reads it back.
  bool screenshotPending() const { return !screenshots_.empty(); }
  // Blocks until every screenshot read back so far is written (or has failed). The
  // destructor waits too, so files are whole when the process ends.
  void WaitForScreenshots();
  // The screenshots that could not be read back or written so far (file, why), in order;
  // complete for the frames drawn once WaitForScreenshots returns.
  const std::vector<std::pair<std::string, std::string>>& failedScreenshots() const { return failedScreenshots_; }

  // ---- Geometry. Output pixels have their origin at the top left of the window. ----
  struct Viewport { int x = 0, y = 0, w = 0, h = 0; };
  // The letterboxed 9:16 area, for the current output size.
  Viewport viewport() const;
  int outputWidth() const;
  int outputHeight() const;
  // Output pixels per design canvas unit.
  float canvasScale() const;
  // Canvas space (1080 x 1920, origin bottom left, y up) to output pixels.
  Vector2 CanvasToPixel(Vector2 canvas) const;
  // Window coordinates (as SDL mouse events give them) to a screen point (design
  // canvas, origin top left, y down) and back.
  Vector2 WindowToScreenPoint(Vector2 window) const;
  Vector2 ScreenPointToWindow(Vector2 screen) const;

  // ---- Drawing, for screen layers and overlays, in output pixels. ----
  // Angles are degrees counter-clockwise as seen on screen.
  // The `uv` part of the sprite, with its centre at `center` and drawn `size`.
  void DrawSprite(const Sprite& sprite, Vector2 center, Vector2 size, float angleDeg, Color color,
                  UvRect uv = {}, bool flipX = false, bool flipY = false);
  void DrawRect(Vector2 center, Vector2 size, float angleDeg, Color color);
  // Triangles (three vertices each), textured by the sprite rasterised at `spriteSize`
  // pixels, or untextured when sprite is null.
  void DrawTriangles(const Sprite* sprite, Vector2 spriteSize, const std::vector<RenderVertex>& vertices);
  // A text block placed in a box: `anchor` (0..1, y up) is where the block sits in the
  // box, (0.5, 0.5) centred. `pxPerUnit` converts the style's units to pixels.
  void DrawText(std::string_view text, const TextStyle& style, float pxPerUnit, Vector2 boxCenter, Vector2 boxSize,
                Vector2 anchor, float angleDeg, float alpha);
  // Size in pixels of the block DrawText would draw.
  Vector2 MeasureText(std::string_view text, const TextStyle& style, float pxPerUnit);

  // Raised after the screen layers of each drawn frame, before the screenshot.
  Event<>& onOverlay() { return overlay_; }

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  const RenderStats& stats() const { return stats_; }
  // Drops every cached texture (they are made again when next drawn).
  void ClearCaches();

  struct Caches;
  class ScreenshotWriter;

 private:
  struct SpriteDraw;
  struct WorldView;
  void DrawBackdrop();
  // Gathers the world's drawables in draw order and resolves their sprites; false when
  // the camera shows nothing.
  bool ResolveWorld(WorldView& view);
  void DrawWorld();
  // Copies the still backdrop to the output, but where a moving sprite drawn later hides it.
  void DrawStillBase(const SDL_Rect& clip);
  // Rasterises this frame's missing SVG sprites on worker threads, before it draws.
  void RasteriseAhead();
  // Between drawn frames: gives the pictures made ahead their textures as they are done.
  void InstallAhead();
  void DrawWorldItem(size_t index, const WorldView& view, const SDL_Rect* stillClip);
  // Draws the backdrop and the first `count` still sprites of this frame into `target`
  // (made or remade at w x h); false when the renderer has no render targets.
  bool ComposeStill(Picture& target, int w, int h, size_t count);
  void DrawScreenLayers();
  bool ResolveSprite(const Sprite& sprite, Vector2 center, Vector2 size, float angleDeg, Color color, UvRect uv,
                     bool flipX, bool flipY, SpriteDraw& out);
  void IssueSprite(const SpriteDraw& d);
  // The CPU-drawn output's pixels as they lie in memory (blue, green, red, unused).
  std::optional<PixelImage> ReadOutput() const;

  Engine& engine_;
  RenderSettings settings_;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;  // where the draws go
  bool videoInit_ = false;
  bool polygons_ = false;  // turned sprites drawn as their hulls (not on the software renderer)
  bool sceneLoaded_ = false;  // since the last drawn frame: its sprites are rasterised side by side
  std::unique_ptr<Caches> caches_;
  std::vector<std::string> screenshots_;
  std::unique_ptr<ScreenshotWriter> writer_;
  std::vector<std::pair<std::string, std::string>> failedScreenshots_;
  Event<> overlay_;
  RenderStats stats_;
};

}  // namespace QV

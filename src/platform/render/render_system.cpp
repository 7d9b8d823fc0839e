#include "platform/render/render_system.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/rich_text.h"
#include "platform/render/screen_layer.h"
#include "platform/render/raster_queue.h"
#include "platform/render/sprite_cache.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/text_rasterizer.h"

namespace QV {

namespace {

RenderSystem* g_current = nullptr;

// DejaVu Sans: ascent plus descent per em, to turn a line height into a font size.
constexpr float kLineHeightPerEm = 1.164f;
const Color kDefaultBackground{0.12f, 0.1f, 0.1f, 1};
// Frames a new size must hold before it gets a texture of its own.
constexpr int64_t kStableFrames = 3;
constexpr size_t kSpriteBudget = size_t(256) << 20;
// Pixels of textures made ahead in one undrawn frame (see InstallAhead): about a full-screen picture.
constexpr int64_t kAheadPixelsPerFrame = 540 * 960;
// Text blocks made ahead in one undrawn frame.
constexpr size_t kAheadTextsPerFrame = 4;
// How long a frame that draws late pictures waits for those a new scene asks for.
constexpr auto kLateWait = std::chrono::milliseconds(8);

Uint8 Channel(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
constexpr SDL_Color kWhite{255, 255, 255, 255};

// Quarter-octave steps from 16 px: at most 19% of scaling between a step and the size.
int SvgStep(float px) {
  if (!(px > 16)) return 16;
  float k = std::ceil(4 * std::log2(px / 16) - 1e-4f);
  return std::min(4096, int(std::lround(16 * std::exp2(k / 4))));
}

int TextStep(float px) {
  if (px <= 12) return std::max(1, int(std::lround(px)));
  float k = std::round(8 * std::log2(px / 12));
  return int(std::lround(12 * std::exp2(k / 8)));
}

Vector2 RotateScreen(Vector2 v, float deg) {
  // Counter-clockwise on screen, with y pointing down.
  float r = deg * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

}  // namespace

// ---- PixelImage ----

Color PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool PixelImage::SavePng(const std::string& file) const {
  if (width <= 0 || height <= 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

namespace {
// A surface's 32-bit pixels, rows packed, bytes as they lie.
PixelImage CopyPixels(const SDL_Surface* s) {
  PixelImage img;
  img.width = s->w;
  img.height = s->h;
  img.rgba.resize(size_t(s->w) * size_t(s->h) * 4);
  for (int y = 0; y < s->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(s->w) * 4,
                img.rgba.data() + size_t(y) * size_t(s->w) * 4);
  return img;
}
}  // namespace

std::optional<PixelImage> PixelImage::LoadPng(const std::string& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return std::nullopt;
  PixelImage img = CopyPixels(s);
  SDL_FreeSurface(s);
  return img;
}

// ---- Screenshot writer ----

// One worker thread that encodes read-back frames to PNG, in order. At most two frames
// wait for it: a third request waits in the frame, so memory stays bounded. Outcomes are
// logged on the main thread (the log's listeners are not thread-safe), by LogWritten.
class RenderSystem::ScreenshotWriter {
 public:
  ScreenshotWriter() {
    // The PNG codec is set up here on the main thread, so the worker's saves find it loaded.
    IMG_Init(IMG_INIT_PNG);
    thread_ = std::thread([this] {
      Run();
      SDL_TLSCleanup();  // a failed save left SDL's error text in this thread's storage
    });
  }
  ~ScreenshotWriter() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // bgrx: the pixels' bytes are blue, green, red and unused (a CPU-drawn frame as it
  // lies in memory), turned into RGBA here, off the frame.
  void Push(PixelImage img, std::vector<std::string> files, int64_t frame, bool bgrx = false) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.size() < kMaxQueued; });
    jobs_.push_back({std::move(img), std::move(files), frame, bgrx});
    ++pending_;
    changed_.notify_all();
  }
  void Wait(std::vector<std::pair<std::string, std::string>>& failed) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return pending_ == 0; });
    }
    LogWritten(failed);
  }
  // Logs the files written or failed since the last call; adds the failed ones to `failed`.
  void LogWritten(std::vector<std::pair<std::string, std::string>>& failed) {
    std::vector<Outcome> outcomes;
    {
      std::lock_guard lock(mutex_);
      outcomes.swap(outcomes_);
    }
    for (auto& o : outcomes) {
      if (o.why.empty()) {
        Debug::Log(Format("Screenshot :: {0} :: frame {1}", o.file, o.frame));
      } else {
        Debug::LogError(Format("Screenshot :: {0} :: cannot write :: {1}", o.file, o.why));
        failed.emplace_back(o.file, o.why);
      }
    }
  }

 private:
  static constexpr size_t kMaxQueued = 2;
  struct Outcome {
    std::string file;
    int64_t frame = 0;
    std::string why;  // empty: written
  };
  struct Job {
    PixelImage img;
    std::vector<std::string> files;
    int64_t frame;
    bool bgrx;
  };
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to write
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      changed_.notify_all();
      lock.unlock();
      if (job.bgrx) ToRgba(job.img);
      std::vector<Outcome> done;
      for (const auto& file : job.files) done.push_back({file, job.frame, Write(job.img, file)});
      lock.lock();
      for (auto& o : done) outcomes_.push_back(std::move(o));
      --pending_;
      changed_.notify_all();
    }
  }
  static void ToRgba(PixelImage& img) {
    uint8_t* p = img.rgba.data();
    for (size_t i = 0, n = img.rgba.size(); i + 4 <= n; i += 4) {
      std::swap(p[i], p[i + 2]);
      p[i + 3] = 255;
    }
  }
  // Empty when written, else why not.
  static std::string Write(const PixelImage& img, const std::string& file) {
    // Whole or not at all: a reader never sees a half-written file under the real name.
    std::string temp = file + ".part";
    std::error_code ec;
    if (img.SavePng(temp)) {
      std::filesystem::rename(temp, file, ec);
      if (!ec) return {};
    }
    std::string why = ec ? ec.message() : std::string(SDL_GetError());
    if (why.empty()) why = "the PNG cannot be saved";
    std::filesystem::remove(temp, ec);
    return why;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::vector<Outcome> outcomes_;  // not yet logged
  int pending_ = 0;  // pushed and not yet written
  bool stop_ = false;
  std::thread thread_;
};

// ---- Caches ----

struct RenderSystem::Caches {
  struct Tex {
    Picture tex;  // none: could not be made; not retried
    int w = 0, h = 0;            // the whole image
    // The part of the image the texture holds: all of it but wide clear margins, which
    // would cost the rasteriser as much as the picture. Texture pixel (0, 0) is image
    // pixel (part.x, part.y).
    SDL_Rect part{0, 0, 0, 0};
    float radius = 0;     // farthest corner of a pixel that is not clear, from the image centre
    bool opaque = false;  // every pixel fully opaque: drawn without blending at full alpha
    uint64_t id = 0;      // one per texture made, never reused
    // A convex polygon, in image pixels, holding every point whose filtered colour is not
    // clear; empty when it would save little over the part's rectangle.
    std::vector<SDL_FPoint> hull;
    // A disc about the image centre, in image pixels, in which every filtered sample is
    // fully opaque: a draw at full alpha hides whatever lay below it there. 0: none.
    float coreRadius = 0;
    int64_t used = 0;
    size_t bytes = 0;
    bool exact = false;
    // Given its texture between drawn frames: its file counts as drawn from the first
    // frame that asks for it, as if the texture had been made then.
    bool ahead = false;
  };
  struct Seen { int64_t last = -10; int64_t run = 0; };
  // A picture rasterised and measured (Tex's image fields), waiting for its texture.
  struct Made {
    SDL_Surface* surface = nullptr;  // owned; null: could not be made
    Tex shape;
    std::string error;  // why not, when surface is null
    Made() = default;
    Made(Made&& o) noexcept : surface(std::exchange(o.surface, nullptr)), shape(std::move(o.shape)), error(std::move(o.error)) {}
    Made& operator=(Made&& o) noexcept {
      if (this != &o) {
        if (surface) SDL_FreeSurface(surface);
        surface = std::exchange(o.surface, nullptr);
        shape = std::move(o.shape);
        error = std::move(o.error);
      }
      return *this;
    }
    ~Made() {
      if (surface) SDL_FreeSurface(surface);
    }
  };

  Caches(Painter& painter, std::string fontDir, std::string spriteCacheDir);
  ~Caches();
  Painter& paint;  // makes and frees the pictures
  void Clear() {
    queue.TakeDone();
    for (auto* m : {&sprites, &texts})
      for (auto& [k, t] : *m) paint.Free(t.tex);
    paint.Free(still.base);
    paint.Free(still.under);
    still = {};
    steady.clear();
    sprites.clear();
    texts.clear();
    spriteFiles.clear();
    textContents.clear();
    seen.clear();
    spriteBytes = 0;
    ahead.clear();
    textJobs.clear();
    DropTextsAhead();
  }
  // What Run would count for a key in `frame`, without counting it.
  int64_t Peek(const std::string& key, int64_t frame) const {
    auto it = seen.find(key);
    if (it == seen.end()) return 1;
    const Seen& s = it->second;
    return s.last == frame ? s.run : s.last == frame - 1 ? s.run + 1 : 1;
  }
  // Counts consecutive drawn frames in which a key was asked for.
  int64_t Run(const std::string& key, int64_t frame) {
    Seen& s = seen[key];
    if (s.last == frame) return s.run;
    s.run = s.last == frame - 1 ? s.run + 1 : 1;
    s.last = frame;
    return s.run;
  }

  std::unordered_map<std::string, Tex> sprites, texts;
  std::unordered_set<std::string> spriteFiles, textContents;  // with any texture so far
  std::unordered_map<std::string, Seen> seen;
  std::unordered_set<std::string> failed;  // logged once
  size_t spriteBytes = 0;
  TextRasterizer text;
  SpriteCache disk;  // rasterised pictures kept between runs
  // SVG pictures made on worker threads; their results wait here until drawn.
  RasterQueue<Made> queue;
  // This frame waits for every picture it draws; else one not yet made is drawn once it
  // is, and meanwhile from another size of it, if there is one, or not at all.
  bool complete = true;
  std::deque<Tex> standIns;  // this frame's: other sizes drawn scaled
  // A collecting pass between drawn frames: it queues what the next would ask for, and
  // counts no frame.
  bool prefetching = false;

  struct Item {
    int layer, order;
    float z;
    int seq;
    Component* c;
    int kind;  // 0 sprite, 1 text, 2 line
  };
  std::vector<Item> items;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  // SVG rasterisations asked for by a collecting pass, queued after it.
  struct RasterJob {
    std::string key, file, path;
    int w, h;
    bool exact;
  };
  std::vector<RasterJob>* collect = nullptr;  // set: misses are noted here, not rasterised
  // Queued by a collecting pass between drawn frames: given their textures in the undrawn
  // frames that find them made, so that the next drawn frame need not.
  std::vector<RasterJob> ahead;
  // Likewise text blocks new to the caches, made in the undrawn frames; the first drawn
  // frame that asks for one's key takes it instead of making it.
  struct TextJob {
    std::string key, text;
    TextStyle style;
    int px;
  };
  std::vector<TextJob> textJobs;
  std::unordered_map<std::string, Tex> textsAhead;
  void DropTextsAhead() {
    for (auto& [k, t] : textsAhead) paint.Free(t.tex);
    textsAhead.clear();
  }
  uint64_t nextTexId = 1;

  // ---- The still part of the world, composed once (see DrawWorld). ----
  // What a sprite draw looks like; equal looks draw equal pixels.
  struct Look {
    uint64_t tex = 0;  // 0: not drawn
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_FPoint center{};
    float angle = 0;
    int flip = 0;
    SDL_Color color{};
    bool operator==(const Look& o) const {
      return tex == o.tex && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
             dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && center.x == o.center.x &&
             center.y == o.center.y && angle == o.angle && flip == o.flip && color.r == o.color.r &&
             color.g == o.color.g && color.b == o.color.b && color.a == o.color.a;
    }
  };
  struct Steady {
    Look look;
    int64_t since = 0;  // drawn frame from which the look has held
    int64_t seen = 0;   // last drawn frame it was asked for
  };
  std::unordered_map<const Component*, Steady> steady;
  struct Still {
    Picture base;   // the backdrop and every still sprite, in draw order
    Picture under;  // the backdrop and the still sprites below the first moving draw
    int w = 0, h = 0;
    bool valid = false, underValid = false;
    size_t underCount = 0;  // still sprites in `under`
    SDL_Color background{};
    SDL_Rect viewport{};
    std::vector<std::pair<const Component*, Look>> key;  // the still sprites composed, in order
    int64_t builtAt = -1000;
  } still;
  // This frame's world: the sprites' draws by item, and which of them hold still.
  std::vector<SpriteDraw> draws;
  std::vector<char> stillMask;
  std::vector<std::pair<const Component*, Look>> stillKey;
};

// World units to output pixels through the main camera.
struct RenderSystem::WorldView {
  Vector2 center;
  float ppw = 1;  // output pixels per world unit
  Viewport v;
  Vector2 ToPx(Vector3 p) const {
    return {float(v.x) + float(v.w) * 0.5f + (p.x - center.x) * ppw, float(v.y) + float(v.h) * 0.5f - (p.y - center.y) * ppw};
  }
};

struct RenderSystem::SpriteDraw {
  const Caches::Tex* t = nullptr;
  SDL_Rect src{};      // in the texture
  SDL_FRect dst{};     // in output pixels, before turning
  SDL_FPoint center{};  // the turning point, from dst's top left
  float angle = 0;     // degrees counter-clockwise on screen
  int flip = 0;
  SDL_Color color{};
  SDL_Rect bounds{};  // every output pixel the draw may touch lies in here
  SDL_FRect whole{};  // where the whole image would be, before turning
  bool wholeImage = false;  // the draw shows all of the image (no uv part)
};

static RenderSystem::Caches::Tex MakeTextBlock(RenderSystem::Caches& c, std::string_view text,
                                               const TextStyle& style, int px);
namespace {
RenderSystem::Caches::Made PrepareSprite(SDL_Surface* surf);
// Workers for the pictures; the main thread gives them their textures meanwhile.
int RasterThreads() { return int(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)); }
}  // namespace

RenderSystem::Caches::Caches(Painter& painter, std::string fontDir, std::string spriteCacheDir)
    : paint(painter),
      text(std::move(fontDir)),
      disk(std::move(spriteCacheDir)),
      queue([this](const std::string& file, int w, int h) {
        Made m = PrepareSprite(disk.Rasterise(file, w, h));
        if (!m.surface) m.error = SDL_GetError();
        return m;
      }, RasterThreads()) {}
RenderSystem::Caches::~Caches() { Clear(); }


// ---- RenderSystem ----

namespace {
// 32-bit pixels with alpha, or its place, in the top byte.
bool CanvasWrites(Uint32 format) { return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888; }

// Whether SDL's GL renderer draws through a software rasteriser (no graphics card).
bool RasterisesInSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  std::string_view n(reinterpret_cast<const char*>(name));
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (n.find(soft) != std::string_view::npos) return true;
  return false;
}

// SDL clears a new window surface although its fresh memory reads as zeros already: the
// whole pages inside its pixels go back to the kernel, still reading as zeros, so that a
// headless run resides in them only once it draws a frame (2 MB at 540x960).
void GiveBackUntouchedPixels(SDL_Surface* s) {
  if (!s || !s->pixels) return;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (uintptr_t(s->pixels) + page - 1) / page * page;
  const uintptr_t end = (uintptr_t(s->pixels) + size_t(s->h) * size_t(s->pitch)) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderSettings settings) : engine_(engine), settings_(std::move(settings)) {
  assert(!g_current && "one RenderSystem at a time");
  g_current = this;
  if (settings_.headless) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Otherwise SDL backs the offscreen window with an OpenGL texture and pays for an
    // upload and a draw on every present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = Format("cannot start SDL video: {0}", SDL_GetError());
    Debug::LogError("Render :: " + error_);
    return;
  }
  videoInit_ = true;
  Uint32 flags = (settings_.resizable ? SDL_WINDOW_RESIZABLE : 0) | (settings_.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
  window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, settings_.width), std::max(1, settings_.height), flags);
  if (!window_) {
    error_ = Format("cannot open a window: {0}", SDL_GetError());
    Debug::LogError("Render :: " + error_);
    return;
  }
  bool cpu = settings_.headless || settings_.raster == RenderSettings::Raster::Cpu;
  if (!cpu) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (settings_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // A graphics driver that is itself a software rasteriser draws our frames for several
    // times what the canvas takes, if the window's pixels are ones the canvas writes.
    if (renderer_ && settings_.raster == RenderSettings::Raster::Auto && CanvasWrites(SDL_GetWindowPixelFormat(window_)) &&
        RasterisesInSoftware(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      cpu = true;
    }
  }
  if (!renderer_) {
    // The window's pixels shown straight, not through a texture of another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error_ = Format("cannot create a renderer: {0}", SDL_GetError());
    Debug::LogError("Render :: " + error_);
    return;
  }
  if (settings_.headless) GiveBackUntouchedPixels(SDL_GetWindowSurface(window_));
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  bool software = !(info.flags & SDL_RENDERER_ACCELERATED) || (info.flags & SDL_RENDERER_SOFTWARE) ||
                  std::string_view(info.name ? info.name : "") == "software";
  if (software) {
    SDL_Surface* out = SDL_GetWindowSurface(window_);
    cpu = out && CanvasWrites(out->format->format);
  }
  painter_ = std::make_unique<Painter>(renderer_, window_, software && cpu);
  // SDL's software renderer's own triangle filler samples unlike its rotated copies.
  polygons_ = !software;
  Debug::Log(Format("Render :: {0} :: {1} :: {2}x{3}", SDL_GetCurrentVideoDriver(),
                    painter_->cpu() ? "canvas" : info.name ? info.name : "?", outputWidth(), outputHeight()));
  caches_ = std::make_unique<Caches>(*painter_, settings_.fontDir, settings_.spriteCacheDir);
  engine_.SetService<RenderSystem>(this);
  engine_.sceneLoaded().Subscribe(this, [this](Scene&) { sceneLoaded_ = true; });
  engine_.SetStage(FrameStage::Render, [this](double) {
    if (settings_.drawEveryFrame || !screenshots_.empty()) {
      Render();
    } else if (settings_.prepareOnSceneLoad && std::exchange(sceneLoaded_, false)) {
      // Undrawn frames until a screenshot: the new scene's pictures are made meanwhile.
      caches_->complete = false;
      caches_->prefetching = true;
      RasteriseAhead();
      caches_->prefetching = false;
    } else if (settings_.prepareOnSceneLoad && (!caches_->ahead.empty() || !caches_->textJobs.empty())) {
      InstallAhead();
    }
    if (writer_) writer_->LogWritten(failedScreenshots_);
    for (auto& [error, line] : caches_->disk.TakeLog()) error ? Debug::LogError(line) : Debug::Log(line);
  });
}

RenderSystem::~RenderSystem() {
  // The engine may be gone already (it can be torn down first, so its scenes still find us).
  if (Engine::Current() == &engine_ && engine_.GetService<RenderSystem>() == this) {
    engine_.SetService<RenderSystem>(nullptr);
    engine_.SetStage(FrameStage::Render, nullptr);
    engine_.sceneLoaded().UnsubscribeAll(this);
  }
  if (writer_) writer_->Wait(failedScreenshots_);  // every screenshot written and logged
  writer_.reset();
  caches_.reset();  // textures before their renderer
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Current() { return g_current; }

int RenderSystem::outputWidth() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int RenderSystem::outputHeight() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

RenderSystem::Viewport RenderSystem::viewport() const {
  int ow = 0, oh = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  else ow = settings_.width, oh = settings_.height;
  Viewport v;
  if (ow <= 0 || oh <= 0) return v;
  // Widest 9:16 area that fits; bars on the two long sides.
  if (ow * 16 > oh * 9) {
    v.h = oh;
    v.w = std::max(1, int(std::lround(oh * 9.0 / 16.0)));
  } else {
    v.w = ow;
    v.h = std::max(1, int(std::lround(ow * 16.0 / 9.0)));
  }
  v.x = (ow - v.w) / 2;
  v.y = (oh - v.h) / 2;
  return v;
}

float RenderSystem::canvasScale() const { return float(viewport().h) / kCanvasHeight; }

Vector2 RenderSystem::CanvasToPixel(Vector2 c) const {
  Viewport v = viewport();
  float s = float(v.h) / kCanvasHeight;
  return {float(v.x) + c.x * s, float(v.y) + (kCanvasHeight - c.y) * s};
}

Vector2 RenderSystem::WindowToScreenPoint(Vector2 w) const {
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  int ow = outputWidth(), oh = outputHeight();
  Vector2 px = w;
  if (ww > 0 && wh > 0 && ow > 0 && oh > 0) px = {w.x * float(ow) / float(ww), w.y * float(oh) / float(wh)};
  Viewport v = viewport();
  if (v.w <= 0 || v.h <= 0) return {};
  return {(px.x - float(v.x)) / float(v.w) * kCanvasWidth, (px.y - float(v.y)) / float(v.h) * kCanvasHeight};
}

Vector2 RenderSystem::ScreenPointToWindow(Vector2 s) const {
  Viewport v = viewport();
  Vector2 px{float(v.x) + s.x / kCanvasWidth * float(v.w), float(v.y) + s.y / kCanvasHeight * float(v.h)};
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  int ow = outputWidth(), oh = outputHeight();
  if (ww > 0 && wh > 0 && ow > 0 && oh > 0) px = {px.x * float(ww) / float(ow), px.y * float(wh) / float(oh)};
  return px;
}

void RenderSystem::RequestScreenshot(std::string file) { screenshots_.push_back(std::move(file)); }

void RenderSystem::WaitForScreenshots() {
  if (writer_) writer_->Wait(failedScreenshots_);
}

void RenderSystem::ClearCaches() {
  if (caches_) caches_->Clear();
}

void RenderSystem::Render() {
  if (!ok()) {
    screenshots_.clear();
    return;
  }
  DrawFrame();
  if (!screenshots_.empty()) {
    // The CPU's frame is copied as it lies; the writer turns it into RGBA.
    bool bgrx = painter_->cpu() && SDL_BYTEORDER == SDL_LIL_ENDIAN;
    if (auto img = bgrx ? ReadOutput() : ReadPixels()) {
      if (!writer_) writer_ = std::make_unique<ScreenshotWriter>();
      writer_->Push(std::move(*img), std::move(screenshots_), engine_.frameCount(), bgrx);
    } else {
      for (auto& file : screenshots_) {
        Debug::LogError(Format("Screenshot :: {0} :: cannot read the frame back :: {1}", file, SDL_GetError()));
        failedScreenshots_.emplace_back(file, "cannot read the frame back");
      }
    }
    screenshots_.clear();
  }
  Present();
}

void RenderSystem::DrawFrame() {
  if (!ok()) return;
  ++stats_.framesDrawn;
  stats_.sprites = stats_.texts = stats_.lines = stats_.layers = stats_.stillSprites = stats_.backdropHidden = 0;
  // A frame that may find many sprites unmade (the first, a new scene's first, or a
  // headless screenshot) rasterises them side by side first. A screenshot shows them all.
  caches_->complete = !settings_.lateSprites || !settings_.drawEveryFrame || !screenshots_.empty();
  caches_->standIns.clear();
  if (stats_.framesDrawn == 1 || !settings_.drawEveryFrame || std::exchange(sceneLoaded_, false)) RasteriseAhead();
  stats_.sprites = 0;
  DrawWorld();
  DrawScreenLayers();
  caches_->DropTextsAhead();  // made for a look this frame did not have
  painter_->SetClip(nullptr);
  overlay_.Raise();

  // Forget size histories, idle text blocks and gone sprites now and then.
  if (stats_.framesDrawn % 120 == 0) {
    int64_t now = stats_.framesDrawn;
    std::erase_if(caches_->seen, [&](auto& kv) { return kv.second.last < now - 2; });
    std::erase_if(caches_->steady, [&](auto& kv) { return kv.second.seen < now - 2; });
    auto& texts = caches_->texts;
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.used >= now - 240) {
        ++it;
        continue;
      }
      painter_->Free(it->second.tex);
      it = texts.erase(it);
    }
  }
}

void RenderSystem::DrawBackdrop() {
  painter_->SetClip(nullptr);
  painter_->Clear({0, 0, 0, 255});
  Viewport v = viewport();
  SDL_Rect clip{v.x, v.y, v.w, v.h};
  painter_->SetClip(&clip);
  Camera* cam = Camera::main();
  SDL_Color bg = ToSdl(cam ? cam->backgroundColor : kDefaultBackground);
  bg.a = 255;
  painter_->FillRect({float(v.x), float(v.y), float(v.w), float(v.h)}, bg, false);
}

std::optional<PixelImage> RenderSystem::ReadPixels() const {
  if (!ok()) return std::nullopt;
  PixelImage img;
  SDL_GetRendererOutputSize(renderer_, &img.width, &img.height);
  if (img.width <= 0 || img.height <= 0) return std::nullopt;
  img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) != 0)
    return std::nullopt;
  return img;
}

std::optional<PixelImage> RenderSystem::ReadOutput() const {
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out || out->w <= 0 || out->h <= 0 || SDL_RenderFlush(renderer_) != 0) return std::nullopt;
  return CopyPixels(out);
}

void RenderSystem::Present() {
  if (ok()) SDL_RenderPresent(renderer_);
}

// ---- world ----

namespace {

void CollectDrawables(GameObject* go, std::vector<RenderSystem::Caches::Item>& out, int& seq) {
  if (!go->activeSelf()) return;
  for (auto& up : go->components()) {
    Component* c = up.get();
    if (!c->enabled() || !c->alive()) continue;
    if (auto* s = c->As<SpriteRenderer>()) {
      if (s->sprite()) out.push_back({s->sortingLayer, s->sortingOrder, go->transform().position().z, seq++, c, 0});
    } else if (auto* t = c->As<TextMesh>()) {
      if (!t->text().empty()) out.push_back({t->sortingLayer, t->sortingOrder, go->transform().position().z, seq++, c, 1});
    } else if (auto* l = c->As<LineRenderer>()) {
      if (l->positionCount() >= 2) out.push_back({l->sortingLayer, l->sortingOrder, go->transform().position().z, seq++, c, 2});
    }
  }
  const Transform& t = go->transform();
  for (int i = 0; i < t.childCount(); ++i) CollectDrawables(t.GetChild(i)->gameObject(), out, seq);
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  if (Empty(a) || Empty(b) || !SDL_IntersectRect(&a, &b, &r)) return {};
  return r;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}

// Sides of the polygon drawn for an opaque core: inside the core's disc, and close to it.
constexpr int kCoreSides = 32;
// Cores smaller than this, in output pixels, are not cut out of the backdrop.
constexpr float kCoreMinPixels = 128 * 128;

// Triangles covering the w x h output but for the convex polygon `hole` (clockwise on
// screen, inside the output), textured 1:1 by a w x h texture. The bands around the
// hole's box are rectangles; within the box, a fan from each corner to the hole's side
// that faces it, and a triangle from each side of the box to the hole's vertex on it.
void AroundHole(const std::vector<SDL_FPoint>& hole, int w, int h, std::vector<SDL_Vertex>& out) {
  out.clear();
  float W = float(w), H = float(h);
  auto vert = [&](float x, float y) { out.push_back({{x, y}, {255, 255, 255, 255}, {x / W, y / H}}); };
  auto tri = [&](SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
    vert(a.x, a.y), vert(b.x, b.y), vert(c.x, c.y);
  };
  auto rect = [&](float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return;
    tri({x0, y0}, {x1, y0}, {x1, y1});
    tri({x0, y0}, {x1, y1}, {x0, y1});
  };
  size_t n = hole.size(), top = 0, right = 0, bottom = 0, left = 0;
  for (size_t i = 1; i < n; ++i) {
    if (hole[i].y < hole[top].y) top = i;
    if (hole[i].x > hole[right].x) right = i;
    if (hole[i].y > hole[bottom].y) bottom = i;
    if (hole[i].x < hole[left].x) left = i;
  }
  float x0 = std::floor(hole[left].x), x1 = std::ceil(hole[right].x);
  float y0 = std::floor(hole[top].y), y1 = std::ceil(hole[bottom].y);
  rect(0, 0, W, y0);
  rect(0, y1, W, H);
  rect(0, y0, x0, y1);
  rect(x1, y0, W, y1);
  SDL_FPoint tl{x0, y0}, tr{x1, y0}, br{x1, y1}, bl{x0, y1};
  tri(tl, tr, hole[top]);
  tri(tr, br, hole[right]);
  tri(br, bl, hole[bottom]);
  tri(bl, tl, hole[left]);
  auto fan = [&](SDL_FPoint corner, size_t from, size_t to) {
    for (size_t i = from; i != to; i = (i + 1) % n) tri(corner, hole[i], hole[(i + 1) % n]);
  };
  fan(tr, top, right);
  fan(br, right, bottom);
  fan(bl, bottom, left);
  fan(tl, left, top);
}

// Frames a sprite's look must hold before it is composed into the still backdrop.
constexpr int64_t kStillFrames = 8;
// Drawn frames between two compositions: looks that keep changing are drawn directly.
constexpr int64_t kRecomposeGap = 8;

}  // namespace

bool RenderSystem::ResolveWorld(WorldView& view) {
  auto& items = caches_->items;
  items.clear();
  int seq = 0;
  for (Scene* s : {&engine_.persistentScene(), &engine_.activeScene()})
    for (int i = 0; i < s->rootCount(); ++i) CollectDrawables(s->GetRoot(i), items, seq);
  std::sort(items.begin(), items.end(), [](const Caches::Item& a, const Caches::Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.seq < b.seq;
  });

  Camera* cam = Camera::main();
  Vector2 center = cam ? cam->transform().position().xy() + cam->shakeOffset() : Vector2{};
  float size = cam ? cam->orthographicSize : 5.0f;
  if (size <= 0) return false;
  Viewport v = viewport();
  view = {center, float(v.h) / (2 * size), v};
  float ppw = view.ppw;

  // Sprites are resolved to draws first, so that the still ones can be told apart.
  auto& draws = caches_->draws;
  draws.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    auto& it = items[i];
    auto& d = draws[i];
    d.t = nullptr;
    if (it.kind != 0) continue;
    auto* r = static_cast<SpriteRenderer*>(it.c);
    const Transform& t = it.c->transform();
    const Sprite& sp = *r->sprite();
    Vector2 sz = sp.size();
    Vector3 mid = t.TransformPoint({(0.5f - sp.pivot.x) * sz.x, (0.5f - sp.pivot.y) * sz.y, 0});
    Vector3 ls = t.lossyScale();
    if (!ResolveSprite(sp, view.ToPx(mid), {sz.x * std::fabs(ls.x) * ppw, sz.y * std::fabs(ls.y) * ppw}, t.rotationZ(),
                       r->color(), {}, ls.x < 0, ls.y < 0, d))
      d.t = nullptr;
    ++stats_.sprites;
  }
  return true;
}

void RenderSystem::DrawWorld() {
  WorldView view;
  if (!ResolveWorld(view)) {
    DrawBackdrop();
    return;
  }
  auto& items = caches_->items;
  auto& draws = caches_->draws;
  Camera* cam = Camera::main();
  SDL_Rect clip{view.v.x, view.v.y, view.v.w, view.v.h};

  // The still part of the world: sprites whose look has held for a while. They are drawn
  // once into a backdrop texture, and each frame copies that instead of drawing them. A
  // still sprite above a moving draw that overlaps it is drawn again within the overlap,
  // over the backdrop of what lies below the first moving draw, so every pixel gets the
  // same draws in the same order as without the backdrop.
  auto& still = caches_->still;
  auto& stillMask = caches_->stillMask;
  stillMask.assign(items.size(), false);
  bool compose = settings_.composeStill && settings_.drawEveryFrame;
  size_t underCount = 0;  // still sprites below the first moving draw
  if (compose) {
    int64_t now = stats_.framesDrawn;
    auto& key = caches_->stillKey;
    key.clear();
    bool moving = false;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind != 0) {
        moving = true;
        continue;
      }
      const SpriteDraw& d = draws[i];
      Caches::Look look;
      if (d.t) look = {d.t->id, d.src, d.dst, d.center, d.angle, d.flip, d.color};
      auto& s = caches_->steady[items[i].c];
      if (!(s.look == look) || s.seen != now - 1) s = {look, now, now};
      s.seen = now;
      if (!d.t) continue;
      if (now - s.since >= kStillFrames) {
        stillMask[i] = true;
        key.push_back({items[i].c, look});
        if (!moving) ++underCount;
      } else {
        moving = true;
      }
    }
    int ow = outputWidth(), oh = outputHeight();
    SDL_Color bg = ToSdl(cam ? cam->backgroundColor : kDefaultBackground);
    bool sameBackdrop = still.w == ow && still.h == oh && still.viewport.x == clip.x && still.viewport.y == clip.y &&
                        still.viewport.w == clip.w && still.viewport.h == clip.h && still.background.r == bg.r &&
                        still.background.g == bg.g && still.background.b == bg.b;
    if (!still.valid || still.key != key || !sameBackdrop) {
      still.valid = still.underValid = false;
      if (!key.empty() && now - still.builtAt >= kRecomposeGap && ComposeStill(still.base, ow, oh, key.size())) {
        still.valid = true;
        still.w = ow;
        still.h = oh;
        still.key = key;
        still.background = bg;
        still.viewport = clip;
        still.underCount = underCount;
        still.builtAt = now;
      }
    } else if (still.underCount != underCount) {
      still.underCount = underCount;
      still.underValid = false;
    }
    compose = still.valid;
  }

  // Where moving draws overlap a still sprite drawn above them.
  SDL_Rect moved{}, redraw{};
  if (compose) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (stillMask[i]) redraw = Union(redraw, Intersect(draws[i].bounds, moved));
      else if (items[i].kind != 0) moved = clip;  // text and lines: anywhere
      else if (draws[i].t) moved = Union(moved, draws[i].bounds);
    }
    redraw = Intersect(redraw, clip);
    if (!Empty(redraw) && !still.underValid)
      still.underValid = ComposeStill(still.under, still.w, still.h, still.underCount);
    compose = Empty(redraw) || still.underValid;
  }
  if (!compose) {
    DrawBackdrop();
    for (size_t i = 0; i < items.size(); ++i) DrawWorldItem(i, view, nullptr);
    return;
  }

  painter_->SetClip(nullptr);
  DrawStillBase(clip);
  stats_.stillSprites = int(still.key.size());
  if (!Empty(redraw)) {
    painter_->SetClip(&redraw);
    painter_->Copy(still.under, nullptr, {0, 0, float(still.w), float(still.h)}, 0, nullptr, 0, kWhite, false);
  }
  painter_->SetClip(&clip);
  bool below = true;  // still and below the first moving draw: in `under` as well as `base`
  for (size_t i = 0; i < items.size(); ++i) {
    // As in the count of `under`: a sprite that draws nothing moves nothing.
    if (!stillMask[i] && (items[i].kind != 0 || draws[i].t)) below = false;
    if (stillMask[i] && (below || Empty(redraw))) continue;
    DrawWorldItem(i, view, &redraw);
  }
}

void RenderSystem::DrawStillBase(const SDL_Rect& clip) {
  auto& still = caches_->still;
  // Where a moving sprite drawn later hides everything below it, the copy would be
  // overwritten unseen: it is left out there (the largest such core), as a ring of
  // triangles. The software renderer copies it whole.
  const SpriteDraw* best = nullptr;
  float bestArea = kCoreMinPixels;
  if (polygons_) {
    auto& items = caches_->items;
    auto& draws = caches_->draws;
    for (size_t i = 0; i < items.size(); ++i) {
      const SpriteDraw& d = draws[i];
      if (items[i].kind != 0 || caches_->stillMask[i] || !d.t || d.t->coreRadius <= 0 || d.color.a != 255 ||
          !d.wholeImage)
        continue;
      float kx = d.whole.w / float(d.t->w), ky = d.whole.h / float(d.t->h);
      float area = Mathf::PI * d.t->coreRadius * d.t->coreRadius * kx * ky;
      if (area > bestArea) best = &d, bestArea = area;
    }
  }
  std::vector<SDL_FPoint> hole;
  if (best) {
    // The core's disc as the draw maps it (flips leave a disc about the centre as it is).
    const SpriteDraw& d = *best;
    float kx = d.whole.w / float(d.t->w), ky = d.whole.h / float(d.t->h), r = d.t->coreRadius;
    float px = d.whole.x + d.whole.w / 2, py = d.whole.y + d.whole.h / 2;
    float a = -d.angle * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    for (int k = 0; k < kCoreSides; ++k) {
      float t = 2 * Mathf::PI * float(k) / kCoreSides;
      float lx = r * kx * std::cos(t), ly = r * ky * std::sin(t);
      SDL_FPoint p{px + lx * c - ly * s, py + lx * s + ly * c};
      // Only within the world's clip, where the sprite is drawn.
      if (p.x < float(clip.x) || p.y < float(clip.y) || p.x > float(clip.x + clip.w) || p.y > float(clip.y + clip.h)) {
        hole.clear();
        break;
      }
      hole.push_back(p);
    }
  }
  if (hole.empty()) {
    painter_->Copy(still.base, nullptr, {0, 0, float(still.w), float(still.h)}, 0, nullptr, 0, kWhite, false);
    return;
  }
  auto& v = caches_->verts;
  AroundHole(hole, still.w, still.h, v);
  painter_->Geometry(&still.base, v.data(), int(v.size()), nullptr, 0, false);
  stats_.backdropHidden = int(bestArea);
}

bool RenderSystem::ComposeStill(Picture& target, int w, int h, size_t count) {
  if (target) {
    int tw = 0, th = 0;
    painter_->Size(target, tw, th);
    if (tw != w || th != h) painter_->Free(target);
  }
  if (!target) {
    target = painter_->MakeTarget(w, h);
    if (!target) return false;
  }
  if (!painter_->SetTarget(&target)) return false;
  DrawBackdrop();
  auto& items = caches_->items;
  size_t drawn = 0;
  for (size_t i = 0; i < items.size() && drawn < count; ++i)
    if (caches_->stillMask[i]) {
      IssueSprite(caches_->draws[i]);
      ++drawn;
    }
  painter_->SetTarget(nullptr);
  return true;
}

void RenderSystem::DrawWorldItem(size_t i, const WorldView& view, const SDL_Rect* stillClip) {
  float ppw = view.ppw;
  auto toPx = [&](Vector3 p) { return view.ToPx(p); };
  auto& it = caches_->items[i];
  const Transform& t = it.c->transform();
  if (it.kind == 0) {
    const SpriteDraw& d = caches_->draws[i];
    if (!d.t) return;
    if (!caches_->stillMask[i] || !stillClip) {
      IssueSprite(d);
      return;
    }
    SDL_Rect keep = painter_->Clip();
    painter_->SetClip(stillClip);
    IssueSprite(d);
    painter_->SetClip(Empty(keep) ? nullptr : &keep);
  } else if (it.kind == 1) {
    auto* m = static_cast<TextMesh*>(it.c);
    TextStyle st;
    st.size = m->characterSize / kLineHeightPerEm;
    st.bold = m->bold;
    st.color = m->color();
    st.align = TextAlign::Center;
    DrawText(m->text(), st, ppw * std::fabs(t.lossyScale().y), toPx(t.position()), {}, {0.5f, 0.5f}, t.rotationZ(),
             m->color().a);
    ++stats_.texts;
  } else {
    auto* l = static_cast<LineRenderer*>(it.c);
    const auto& pts = l->positions();
    std::vector<Vector2> px;
    px.reserve(pts.size());
    for (auto& p : pts) px.push_back(toPx(l->useWorldSpace ? p : t.TransformPoint(p)));
    float hw = std::max(0.5f, l->width * ppw * 0.5f);
    std::vector<RenderVertex> tri;
    auto quad = [&](Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
      for (Vector2 p : {a, b, c, a, c, d}) tri.push_back({p, l->color, {}});
    };
    for (size_t k = 0; k + 1 < px.size(); ++k) {
      Vector2 d = px[k + 1] - px[k];
      float len = d.Length();
      if (len < 1e-3f) continue;
      Vector2 n{-d.y / len * hw, d.x / len * hw};
      quad(px[k] + n, px[k + 1] + n, px[k + 1] - n, px[k] - n);
    }
    // Round joints, so that bends have no notches.
    for (size_t k = 1; k + 1 < px.size(); ++k)
      for (int s = 0; s < 8; ++s) {
        float a0 = float(s) * Mathf::PI / 4, a1 = float(s + 1) * Mathf::PI / 4;
        tri.push_back({px[k], l->color, {}});
        tri.push_back({px[k] + Vector2{std::cos(a0), std::sin(a0)} * hw, l->color, {}});
        tri.push_back({px[k] + Vector2{std::cos(a1), std::sin(a1)} * hw, l->color, {}});
      }
    DrawTriangles(nullptr, {}, tri);
    ++stats_.lines;
  }
}

void RenderSystem::DrawScreenLayers() {
  for (ScreenLayer* layer : ScreenLayer::Ordered()) {
    if (!layer->isActiveAndEnabled()) continue;
    layer->DrawScreen(*this);
    ++stats_.layers;
  }
}

// ---- primitives ----

namespace {

// Clear margins narrower than this share of the image are kept: not worth a smaller texture.
constexpr float kTrimAtLeast = 0.1f;
// Clear pixels kept around the picture, so that filtering at its edge reads what it would
// have read in the whole image.
constexpr int kTrimMargin = 2;

// Directions of the hull's sides: every 22.5 degrees, so a pizza slice's sides fit exactly.
constexpr int kHullSides = 16;
const std::array<SDL_FPoint, kHullSides> kHullDir = [] {
  std::array<SDL_FPoint, kHullSides> d{};
  for (int k = 0; k < kHullSides; ++k) {
    double a = 2 * 3.14159265358979 * k / kHullSides;
    d[size_t(k)] = {float(std::cos(a)), float(std::sin(a))};
  }
  return d;
}();
// Beyond the picture's pixels, what linear filtering still reads, and some to spare.
constexpr float kHullMargin = 1.5f;

// The part of a convex polygon where dot(p, n) <= d.
std::vector<SDL_FPoint> ClipHalfPlane(const std::vector<SDL_FPoint>& poly, SDL_FPoint n, float d) {
  std::vector<SDL_FPoint> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    SDL_FPoint a = poly[i], b = poly[(i + 1) % poly.size()];
    float da = a.x * n.x + a.y * n.y - d, db = b.x * n.x + b.y * n.y - d;
    if (da <= 0) out.push_back(a);
    if ((da < 0) != (db < 0) && da != db) {
      float k = da / (da - db);
      out.push_back({a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k});
    }
  }
  return out;
}

// Images smaller than this get no opaque core: what it saves below them would not pay
// for the finer backdrop.
constexpr int64_t kCoreMinArea = 256 * 256;

// The radius of the largest disc about the image centre in which linear filtering reads
// only fully opaque pixels (and no clamped edge), less half a pixel for the rasteriser's
// rounding; 0 when it is small. Alpha is the top byte of the image's pixels.
float OpaqueCore(const SDL_Surface* img) {
  float cx = float(img->w) / 2, cy = float(img->h) / 2;
  float near2 = std::min(cx, cy) * std::min(cx, cy);
  for (int y = 0; y < img->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(img->pixels) + size_t(y) * size_t(img->pitch));
    float dy = float(y) + 0.5f - cy;
    if (dy * dy >= near2) continue;
    for (int x = 0; x < img->w; ++x)
      if ((row[x] >> 24) != 255) {
        float dx = float(x) + 0.5f - cx;
        near2 = std::min(near2, dx * dx + dy * dy);
      }
  }
  // A sample reads the pixels whose centres lie within one pixel of it on each axis.
  float r = std::sqrt(near2) - std::sqrt(2.0f) - 0.5f;
  return r >= 32 ? r : 0;
}

float PolygonArea(const std::vector<SDL_FPoint>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const SDL_FPoint &u = p[i], &w = p[(i + 1) % p.size()];
    a += u.x * w.y - w.x * u.y;
  }
  return std::fabs(a) / 2;
}

// A sprite's image measured for its texture: fills the shape's image size, part, radius,
// hull and opaque fields. Needs no renderer, so it runs beside the rasterisation; an
// image with alpha in another format is converted to one with alpha in the top byte.
RenderSystem::Caches::Made PrepareSprite(SDL_Surface* surf) {
  RenderSystem::Caches::Made m;
  m.surface = surf;
  if (!surf) return m;
  RenderSystem::Caches::Tex& t = m.shape;
  t.w = surf->w;
  t.h = surf->h;
  t.part = {0, 0, surf->w, surf->h};
  t.radius = 0.5f * std::sqrt(float(surf->w) * float(surf->w) + float(surf->h) * float(surf->h));
  t.opaque = false;
  SDL_Surface* rgba = surf;
  if (!SDL_ISPIXELFORMAT_ALPHA(surf->format->format) && !surf->format->palette && !SDL_HasColorKey(surf)) {
    t.opaque = true;  // no alpha channel at all
    return m;
  }
  if (surf->format->format != SDL_PIXELFORMAT_ARGB8888 && surf->format->format != SDL_PIXELFORMAT_ABGR8888)
    rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!rgba) return m;  // drawn whole, as it is
  // Alpha is the top byte of both formats.
  int x0 = rgba->w, x1 = -1, y0 = rgba->h, y1 = -1;
  float far2 = 0;
  // How far the picture reaches in each of kHullSides directions.
  std::array<float, kHullSides> reach;
  reach.fill(-1e30f);
  bool opaque = true;
  float cx = float(rgba->w) / 2, cy = float(rgba->h) / 2;
  for (int y = 0; y < rgba->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch));
    int first = -1, last = -1;
    for (int x = 0; x < rgba->w; ++x) {
      Uint32 a = row[x] >> 24;
      if (a != 255) opaque = false;
      if (a != 0) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
    // The farthest pixel corner of the row is at one of its ends.
    float dy = std::max(std::fabs(float(y) - cy), std::fabs(float(y + 1) - cy));
    float dx = std::max({std::fabs(float(first) - cx), std::fabs(float(last + 1) - cx)});
    far2 = std::max(far2, dx * dx + dy * dy);
    for (int k = 0; k < kHullSides; ++k)
      for (float px : {float(first), float(last + 1)})
        for (float py : {float(y), float(y + 1)}) reach[k] = std::max(reach[k], px * kHullDir[k].x + py * kHullDir[k].y);
  }
  t.opaque = opaque;
  if (x1 >= 0) {
    t.radius = std::sqrt(far2);
    SDL_Rect part{std::max(0, x0 - kTrimMargin), std::max(0, y0 - kTrimMargin), 0, 0};
    part.w = std::min(rgba->w, x1 + 1 + kTrimMargin) - part.x;
    part.h = std::min(rgba->h, y1 + 1 + kTrimMargin) - part.y;
    if (float(part.w) * float(part.h) <= (1 - kTrimAtLeast) * float(rgba->w) * float(rgba->h)) t.part = part;
    // The hull: the picture's box cut by every direction's reach, one filter tap wider.
    std::vector<SDL_FPoint> poly{{float(x0) - kHullMargin, float(y0) - kHullMargin},
                                 {float(x1 + 1) + kHullMargin, float(y0) - kHullMargin},
                                 {float(x1 + 1) + kHullMargin, float(y1 + 1) + kHullMargin},
                                 {float(x0) - kHullMargin, float(y1 + 1) + kHullMargin}};
    for (int k = 0; k < kHullSides && poly.size() >= 3; ++k) poly = ClipHalfPlane(poly, kHullDir[k], reach[k] + kHullMargin);
    // Never past the texture: the whole image's rectangle is all the plain draw covers.
    const SDL_Rect& q = t.part;
    for (auto [n, d] : {std::pair{SDL_FPoint{-1, 0}, -float(q.x)}, {SDL_FPoint{1, 0}, float(q.x + q.w)},
                        {SDL_FPoint{0, -1}, -float(q.y)}, {SDL_FPoint{0, 1}, float(q.y + q.h)}})
      if (poly.size() >= 3) poly = ClipHalfPlane(poly, n, d);
    if (poly.size() >= 3 && PolygonArea(poly) <= (1 - kTrimAtLeast) * float(t.part.w) * float(t.part.h)) t.hull = poly;
    if (int64_t(rgba->w) * rgba->h >= kCoreMinArea) t.coreRadius = OpaqueCore(rgba);
  }
  if (rgba != surf) {
    SDL_FreeSurface(surf);
    m.surface = rgba;
  }
  return m;
}

// The picture of a prepared image's part (see PrepareSprite); takes the surface.
Picture UploadSprite(Painter& paint, SDL_Surface* surf, const RenderSystem::Caches::Tex& t) {
  if (t.part.w == surf->w && t.part.h == surf->h) return paint.Adopt(surf);
  Picture tex;
  if (SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
          static_cast<Uint8*>(surf->pixels) + size_t(t.part.y) * size_t(surf->pitch) + size_t(t.part.x) * 4, t.part.w,
          t.part.h, 32, surf->pitch, surf->format->format)) {
    tex = paint.Make(view);
    SDL_FreeSurface(view);
  }
  SDL_FreeSurface(surf);
  return tex;
}

// While a picture is being made: another size of it that has a texture, the nearest in
// width, drawn scaled (a copy in this frame's stand-ins when it is drawn 1:1). Null when
// there is none.
RenderSystem::Caches::Tex* StandIn(RenderSystem::Caches& c, const std::string& file, int w) {
  RenderSystem::Caches::Tex* best = nullptr;
  for (auto& [key, t] : c.sprites)
    if (t.tex && key.size() > file.size() && key[file.size()] == '#' && key.starts_with(file) &&
        (!best || std::abs(t.w - w) < std::abs(best->w - w)))
      best = &t;
  if (!best || !best->exact) return best;
  c.standIns.push_back(*best);
  c.standIns.back().exact = false;
  return &c.standIns.back();
}

}  // namespace

// Gives a made picture its texture under `key`: asked at w x h, drawn 1:1 if `exact` and
// it came out that size. Logs a picture that could not be made, once per file.
static RenderSystem::Caches::Tex* Install(RenderSystem::Caches& c, RenderStats& stats, const std::string& key,
                                          RenderSystem::Caches::Made made, int w, int h, bool exact, const std::string& file,
                                          const std::string& path, bool ahead = false) {
  if (!made.surface && made.error.empty()) made.error = SDL_GetError();
  RenderSystem::Caches::Tex t = std::move(made.shape);
  t.used = stats.framesDrawn;
  t.exact = exact;
  t.id = c.nextTexId++;
  bool rasterised = made.surface != nullptr;
  if (SDL_Surface* surf = std::exchange(made.surface, nullptr)) {
    // nanosvg keeps the aspect: a stretched sprite is drawn scaled, never 1:1.
    t.exact = exact && surf->w == w && surf->h == h;
    t.tex = UploadSprite(c.paint, surf, t);
    t.bytes = size_t(t.part.w) * size_t(t.part.h) * 4;
  }
  if (!t.tex && c.failed.insert(file).second)
    Debug::LogError(Format("Render :: {0} :: cannot rasterise :: {1}", path, rasterised ? SDL_GetError() : made.error));
  c.spriteBytes += t.bytes;
  // Made ahead: for the next drawn frame, which marks its file (see Tex::ahead).
  if (ahead) {
    t.ahead = true;
    t.used = stats.framesDrawn + 1;
  } else {
    c.spriteFiles.insert(file);
  }
  auto& slot = c.sprites[key];
  slot = t;
  // Over budget: drop the textures unused for longest (not this frame's).
  if (c.spriteBytes > kSpriteBudget) {
    std::vector<std::pair<int64_t, std::string>> byAge;
    for (auto& [k, e] : c.sprites)
      if (e.used < stats.framesDrawn) byAge.push_back({e.used, k});
    std::sort(byAge.begin(), byAge.end());
    for (auto& [used, k] : byAge) {
      if (c.spriteBytes <= kSpriteBudget * 3 / 4) break;
      auto it = c.sprites.find(k);
      c.paint.Free(it->second.tex);
      c.spriteBytes -= it->second.bytes;
      c.sprites.erase(it);
    }
    return &c.sprites[key];
  }
  return &slot;
}

// The texture for drawing a sprite whose whole image is fullW x fullH pixels. While the
// caches collect, a texture still to be made is noted and null returned.
static RenderSystem::Caches::Tex* SpriteTexture(RenderSystem::Caches& c, RenderStats& stats,
                                                const Sprite& s, float fullW, float fullH) {
  auto make = [&](const std::string& key, int w, int h, bool exact) -> RenderSystem::Caches::Tex* {
    if (s.vector && c.collect) {
      bool asked = std::any_of(c.collect->begin(), c.collect->end(), [&](auto& j) { return j.key == key; });
      if (!asked) c.collect->push_back({key, s.file, s.path, w, h, exact});
      return nullptr;
    }
    RenderSystem::Caches::Made made;
    if (s.vector) {
      if (auto done = c.queue.Take(key, c.complete)) {
        made = std::move(*done);
      } else if (!c.complete) {
        c.queue.Submit(key, s.file, w, h);
        return StandIn(c, s.file, w);
      } else {
        made = PrepareSprite(c.disk.Rasterise(s.file, w, h));
      }
    } else if (c.collect) {
      return nullptr;
    } else {
      made = PrepareSprite(IMG_Load(s.file.c_str()));
    }
    if (s.vector) ++stats.svgRasterised;
    return Install(c, stats, key, std::move(made), w, h, exact, s.file, s.path);
  };

  if (!s.vector) {
    auto it = c.sprites.find(s.file);
    if (it != c.sprites.end()) {
      it->second.used = stats.framesDrawn;
      return &it->second;
    }
    return make(s.file, 0, 0, false);
  }
  int ew = std::clamp(int(std::lround(fullW)), 1, 4096), eh = std::clamp(int(std::lround(fullH)), 1, 4096);
  std::string exactKey = s.file + '#' + std::to_string(ew) + 'x' + std::to_string(eh);
  auto hit = [&](RenderSystem::Caches::Tex& t) {
    t.used = stats.framesDrawn;
    if (t.ahead && !c.collect) {
      t.ahead = false;
      c.spriteFiles.insert(s.file);
    }
    return &t;
  };
  if (auto it = c.sprites.find(exactKey); it != c.sprites.end()) return hit(it->second);
  bool cold = !c.spriteFiles.count(s.file);
  int64_t run = c.prefetching ? c.Peek(exactKey, stats.framesDrawn + 1) : c.Run(exactKey, stats.framesDrawn);
  if (run >= kStableFrames || cold) {
    float kx = float(ew) / float(s.widthPx), ky = float(eh) / float(s.heightPx);
    if (std::fabs(kx - ky) <= 0.01f * std::max(kx, ky)) return make(exactKey, ew, eh, true);
    // Stretched: rasterise large enough to cover both sides, then scale down.
    float k = std::max(kx, ky);
    return make(exactKey, std::max(1, int(std::ceil(float(s.widthPx) * k))), std::max(1, int(std::ceil(float(s.heightPx) * k))),
                false);
  }
  int step = SvgStep(std::max(fullW, fullH));
  float k = float(step) / float(std::max(s.widthPx, s.heightPx));
  std::string stepKey = s.file + "#s" + std::to_string(step);
  if (auto it = c.sprites.find(stepKey); it != c.sprites.end()) return hit(it->second);
  return make(stepKey, std::max(1, int(std::lround(float(s.widthPx) * k))), std::max(1, int(std::lround(float(s.heightPx) * k))),
              false);
}

bool RenderSystem::ResolveSprite(const Sprite& sprite, Vector2 center, Vector2 size, float angleDeg, Color color,
                                 UvRect uv, bool flipX, bool flipY, SpriteDraw& out) {
  if (!ok() || color.a <= 0.002f || size.x < 0.5f || size.y < 0.5f) return false;
  float spanU = uv.u1 - uv.u0, spanV = uv.v1 - uv.v0;
  if (spanU <= 0 || spanV <= 0) return false;
  // Skip what lies wholly outside the output.
  float radius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
  if (center.x + radius < 0 || center.y + radius < 0 || center.x - radius > float(outputWidth()) ||
      center.y - radius > float(outputHeight()))
    return false;
  auto* t = SpriteTexture(*caches_, stats_, sprite, size.x / spanU, size.y / spanV);
  if (!t || !t->tex) return false;
  // The asked part in image pixels, then the share of it the texture holds.
  int sx0 = int(std::lround(uv.u0 * float(t->w))), sx1 = int(std::lround(uv.u1 * float(t->w)));
  int sy0 = int(std::lround(uv.v0 * float(t->h))), sy1 = int(std::lround(uv.v1 * float(t->h)));
  if (sx1 <= sx0 || sy1 <= sy0) return false;
  int ix0 = std::max(sx0, t->part.x), ix1 = std::min(sx1, t->part.x + t->part.w);
  int iy0 = std::max(sy0, t->part.y), iy1 = std::min(sy1, t->part.y + t->part.h);
  if (ix1 <= ix0 || iy1 <= iy0) return false;
  // An exact texture is drawn 1:1 on whole pixels: the software renderer's plain blit.
  Vector2 drawn = t->exact ? Vector2{float(sx1 - sx0), float(sy1 - sy0)} : size;
  SDL_FRect whole{center.x - drawn.x / 2, center.y - drawn.y / 2, drawn.x, drawn.y};
  if (t->exact) {
    whole.x = std::round(whole.x);
    whole.y = std::round(whole.y);
  }
  float kx = whole.w / float(sx1 - sx0), ky = whole.h / float(sy1 - sy0);
  out.t = t;
  out.src = {ix0 - t->part.x, iy0 - t->part.y, ix1 - ix0, iy1 - iy0};
  if (ix0 == sx0 && ix1 == sx1 && iy0 == sy0 && iy1 == sy1) {
    out.dst = whole;
  } else {
    // A mirrored image shows its left margin on the right.
    out.dst.x = whole.x + float(flipX ? sx1 - ix1 : ix0 - sx0) * kx;
    out.dst.y = whole.y + float(flipY ? sy1 - iy1 : iy0 - sy0) * ky;
    out.dst.w = float(ix1 - ix0) * kx;
    out.dst.h = float(iy1 - iy0) * ky;
  }
  out.center = {whole.x + whole.w / 2 - out.dst.x, whole.y + whole.h / 2 - out.dst.y};
  out.angle = std::fabs(angleDeg) < 1e-3f ? 0 : angleDeg;
  out.flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  out.color = ToSdl(color);
  out.whole = whole;
  out.wholeImage = sx0 == 0 && sy0 == 0 && sx1 == t->w && sy1 == t->h;

  // Bounds: the turned rectangle's box; for a whole image, no more than the circle
  // around its centre that holds every pixel that is not clear.
  float minX = out.dst.x, maxX = out.dst.x + out.dst.w, minY = out.dst.y, maxY = out.dst.y + out.dst.h;
  if (out.angle != 0) {
    float a = -out.angle * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    float px = out.dst.x + out.center.x, py = out.dst.y + out.center.y;
    minX = minY = 1e30f;
    maxX = maxY = -1e30f;
    for (float cxr : {-out.center.x, out.dst.w - out.center.x})
      for (float cyr : {-out.center.y, out.dst.h - out.center.y}) {
        float x = px + cxr * c - cyr * s, y = py + cxr * s + cyr * c;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    if (sx0 == 0 && sy0 == 0 && sx1 == t->w && sy1 == t->h) {
      float r = t->radius * std::max(kx, ky);
      float px2 = whole.x + whole.w / 2, py2 = whole.y + whole.h / 2;
      minX = std::max(minX, px2 - r), maxX = std::min(maxX, px2 + r);
      minY = std::max(minY, py2 - r), maxY = std::min(maxY, py2 + r);
    }
  }
  // A pixel of margin for the rasteriser's rounding.
  int bx = int(std::floor(minX)) - 1, by = int(std::floor(minY)) - 1;
  out.bounds = {bx, by, int(std::ceil(maxX)) + 1 - bx, int(std::ceil(maxY)) + 1 - by};
  return true;
}

void RenderSystem::IssueSprite(const SpriteDraw& d) {
  bool blend = !(d.t->opaque && d.color.a == 255);
  if (!polygons_ || d.angle == 0 || !d.wholeImage || d.t->hull.empty()) {
    painter_->Copy(d.t->tex, &d.src, d.dst, -d.angle, &d.center, d.flip, d.color, blend);
    return;
  }
  // A turned sprite as its hull: the same mapping of the image, over fewer pixels.
  const auto& t = *d.t;
  float kx = d.whole.w / float(t.w), ky = d.whole.h / float(t.h);
  float px = d.whole.x + d.whole.w / 2, py = d.whole.y + d.whole.h / 2;
  float a = -d.angle * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
  auto& v = caches_->verts;
  v.clear();
  for (SDL_FPoint h : t.hull) {
    float lx = ((d.flip & SDL_FLIP_HORIZONTAL) ? float(t.w) - h.x : h.x) * kx - d.whole.w / 2;
    float ly = ((d.flip & SDL_FLIP_VERTICAL) ? float(t.h) - h.y : h.y) * ky - d.whole.h / 2;
    // SDL refuses uv a rounding error outside 0..1.
    v.push_back({{px + lx * c - ly * s, py + lx * s + ly * c}, d.color,
                 {std::clamp((h.x - float(t.part.x)) / float(t.part.w), 0.0f, 1.0f),
                  std::clamp((h.y - float(t.part.y)) / float(t.part.h), 0.0f, 1.0f)}});
  }
  auto& idx = caches_->indices;
  idx.clear();
  for (int i = 1; i + 1 < int(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  painter_->Geometry(&d.t->tex, v.data(), int(v.size()), idx.data(), int(idx.size()), blend);
}

void RenderSystem::DrawSprite(const Sprite& sprite, Vector2 center, Vector2 size, float angleDeg, Color color, UvRect uv,
                              bool flipX, bool flipY) {
  SpriteDraw d;
  if (ResolveSprite(sprite, center, size, angleDeg, color, uv, flipX, flipY, d) && !caches_->collect) IssueSprite(d);
}

void RenderSystem::InstallAhead() {
  // A share of the textures a frame, so that no undrawn frame stalls on them all.
  int64_t pixels = 0;
  std::erase_if(caches_->ahead, [&](const Caches::RasterJob& j) {
    if (pixels >= kAheadPixelsPerFrame) return false;
    auto made = caches_->queue.Take(j.key, false);
    if (!made) return !caches_->queue.Known(j.key);
    ++stats_.svgRasterised;
    pixels += int64_t(j.w) * j.h;
    Install(*caches_, stats_, j.key, std::move(*made), j.w, j.h, j.exact, j.file, j.path, true);
    return true;
  });
  auto& jobs = caches_->textJobs;
  size_t n = std::min(jobs.size(), kAheadTextsPerFrame);
  for (size_t i = 0; i < n; ++i)
    caches_->textsAhead[jobs[i].key] = MakeTextBlock(*caches_, jobs[i].text, jobs[i].style, jobs[i].px);
  jobs.erase(jobs.begin(), jobs.begin() + std::ptrdiff_t(n));
}

void RenderSystem::RasteriseAhead() {
  // This pass asks again for what is still to be made.
  caches_->ahead.clear();
  caches_->textJobs.clear();
  std::vector<Caches::RasterJob> jobs;
  caches_->collect = &jobs;
  // The same passes as the frame's, with every draw left out.
  WorldView view;
  ResolveWorld(view);
  for (ScreenLayer* layer : ScreenLayer::Ordered())
    if (layer->isActiveAndEnabled()) layer->DrawScreen(*this);
  caches_->collect = nullptr;
  if (jobs.empty()) return;
  // Largest first, so that the longest rasterisation does not start last.
  std::sort(jobs.begin(), jobs.end(), [](auto& a, auto& b) { return int64_t(a.w) * a.h > int64_t(b.w) * b.h; });
  for (auto& j : jobs) caches_->queue.Submit(j.key, j.file, j.w, j.h);
  if (caches_->prefetching) {
    caches_->ahead = std::move(jobs);
    return;
  }
  // Each picture gets its texture as soon as it is made, while the others are being made.
  // A frame that need not wait for them all waits a little: pictures kept on disk, and
  // small ones, are drawn from this frame; the rest once they are made.
  auto until = std::chrono::steady_clock::time_point::max();
  if (!caches_->complete) until = std::chrono::steady_clock::now() + kLateWait;
  while (!jobs.empty() && std::chrono::steady_clock::now() < until) {
    uint64_t finished = caches_->queue.finished();
    std::erase_if(jobs, [&](const Caches::RasterJob& j) {
      auto made = caches_->queue.Take(j.key, false);
      if (!made) return !caches_->queue.Known(j.key);
      ++stats_.svgRasterised;
      Install(*caches_, stats_, j.key, std::move(*made), j.w, j.h, j.exact, j.file, j.path);
      return true;
    });
    if (!jobs.empty()) caches_->queue.WaitFinished(finished, until);
  }
  // Made ahead for a look the scene no longer has: dropped.
  if (caches_->complete) caches_->queue.TakeDone();
}

void RenderSystem::DrawRect(Vector2 center, Vector2 size, float angleDeg, Color color) {
  if (!ok() || caches_->collect || color.a <= 0.002f || size.x <= 0 || size.y <= 0) return;
  if (std::fabs(angleDeg) < 1e-3f) {
    painter_->FillRect({center.x - size.x / 2, center.y - size.y / 2, size.x, size.y}, ToSdl(color), true);
    return;
  }
  Vector2 hx = RotateScreen({size.x / 2, 0}, angleDeg), hy = RotateScreen({0, size.y / 2}, angleDeg);
  Vector2 a = center - hx - hy, b = center + hx - hy, c = center + hx + hy, d = center - hx + hy;
  DrawTriangles(nullptr, {}, {{a, color, {}}, {b, color, {}}, {c, color, {}}, {a, color, {}}, {c, color, {}}, {d, color, {}}});
}

void RenderSystem::DrawTriangles(const Sprite* sprite, Vector2 spriteSize, const std::vector<RenderVertex>& vertices) {
  if (!ok() || vertices.size() < 3 || (caches_->collect && !sprite)) return;
  const Picture* tex = nullptr;
  const SDL_Rect* part = nullptr;
  int imageW = 1, imageH = 1;
  if (sprite) {
    auto* t = SpriteTexture(*caches_, stats_, *sprite, spriteSize.x, spriteSize.y);
    if (!t || !t->tex || caches_->collect) return;
    tex = &t->tex;
    if (t->part.w != t->w || t->part.h != t->h) part = &t->part;
    imageW = std::max(1, t->w);
    imageH = std::max(1, t->h);
  }
  auto& v = caches_->verts;
  v.clear();
  // uv is of the whole image; the texture may hold only a part of it.
  float su = 1, sv = 1, ou = 0, ov = 0;
  if (sprite && part) {
    su = float(part->w) > 0 ? float(imageW) / float(part->w) : 1;
    sv = float(part->h) > 0 ? float(imageH) / float(part->h) : 1;
    ou = float(part->x) / float(imageW);
    ov = float(part->y) / float(imageH);
  }
  for (auto& p : vertices)
    v.push_back({{p.position.x, p.position.y}, ToSdl(p.color), {(p.uv.x - ou) * su, (p.uv.y - ov) * sv}});
  if (!tex || painter_->cpu()) {
    painter_->Geometry(tex, v.data(), int(v.size() / 3 * 3), nullptr, 0, true);
    return;
  }
  // One call per textured triangle: SDL's software renderer reads a pair of triangles in
  // one call as a rectangle when it can, and gets a fan's pairs wrong.
  for (size_t i = 0; i + 3 <= v.size(); i += 3) painter_->Geometry(tex, &v[i], 3, nullptr, 0, true);
}

namespace {
std::string TextKey(std::string_view text, const TextStyle& s, int wrapPx) {
  SDL_Color c = ToSdl(s.color);
  std::string key(text);
  key += '\x1f';
  key += std::to_string(int(s.bold) | int(s.italic) << 1 | int(s.rich) << 2 | int(s.align) << 3);
  key += ':' + std::to_string(wrapPx) + ':' + std::to_string(int(std::lround(s.lineSpacing * 100)));
  key += ':' + std::to_string((c.r << 16) | (c.g << 8) | c.b);
  return key;
}
}  // namespace

// A text block's texture, rendered at px pixels to its style's size.
static RenderSystem::Caches::Tex MakeTextBlock(RenderSystem::Caches& c, std::string_view text,
                                               const TextStyle& style, int px) {
  float renderScale = float(px) / style.size;
  TextStyle rs = style;
  auto runs = style.rich ? ParseRichText(text, style.bold, style.italic) : PlainText(text, style.bold, style.italic);
  SDL_Surface* surf = c.text.Render(runs, rs, renderScale);
  RenderSystem::Caches::Tex e;
  if (surf) {
    e.w = surf->w;
    e.h = surf->h;
    e.tex = c.paint.Adopt(surf);
  }
  return e;
}

Vector2 RenderSystem::MeasureText(std::string_view text, const TextStyle& style, float pxPerUnit) {
  if (!caches_ || text.empty() || style.size <= 0) return {};
  auto runs = style.rich ? ParseRichText(text, style.bold, style.italic) : PlainText(text, style.bold, style.italic);
  return caches_->text.Measure(runs, style, pxPerUnit);
}

void RenderSystem::DrawText(std::string_view text, const TextStyle& style, float pxPerUnit, Vector2 boxCenter,
                            Vector2 boxSize, Vector2 anchor, float angleDeg, float alpha) {
  if (!ok() || (caches_->collect && !caches_->prefetching) || text.empty() || style.size <= 0 || alpha <= 0.002f) return;
  float basePx = style.size * pxPerUnit;
  if (basePx < 1) return;
  if (caches_->collect) {
    // Between drawn frames: a text new to the caches is drawn at its exact size; made ahead.
    Caches& c = *caches_;
    std::string content = TextKey(text, style, style.wrapWidth > 0 ? int(std::lround(style.wrapWidth * pxPerUnit)) : 0);
    if (c.textContents.count(content)) return;
    int exactPx = std::max(1, int(std::lround(basePx)));
    std::string key = content + '@' + std::to_string(exactPx);
    if (c.texts.count(key) || c.textsAhead.count(key) ||
        std::any_of(c.textJobs.begin(), c.textJobs.end(), [&](auto& j) { return j.key == key; }))
      return;
    c.textJobs.push_back({std::move(key), std::string(text), style, exactPx});
    return;
  }
  // The exact size once it has held for a few frames (or the text is new), else a step.
  int exactPx = std::max(1, int(std::lround(basePx)));
  std::string content = TextKey(text, style, style.wrapWidth > 0 ? int(std::lround(style.wrapWidth * pxPerUnit)) : 0);
  std::string exactKey = content + '@' + std::to_string(exactPx);
  Caches& c = *caches_;
  Caches::Tex* t = nullptr;
  if (auto it = c.texts.find(exactKey); it != c.texts.end()) t = &it->second;
  int px = exactPx;
  if (!t && !(c.Run(exactKey, stats_.framesDrawn) >= kStableFrames || !c.textContents.count(content))) {
    px = TextStep(basePx);
    std::string stepKey = content + "@s" + std::to_string(px);
    if (auto it = c.texts.find(stepKey); it != c.texts.end()) t = &it->second;
    exactKey = stepKey;
  }
  if (!t) {
    Caches::Tex e;
    if (auto a = c.textsAhead.find(exactKey); a != c.textsAhead.end()) {
      e = a->second;
      c.textsAhead.erase(a);
    } else {
      e = MakeTextBlock(c, text, style, px);
    }
    e.exact = px == exactPx;
    ++stats_.textRendered;
    c.textContents.insert(content);
    t = &(c.texts[exactKey] = e);
  }
  t->used = stats_.framesDrawn;
  if (!t->tex) return;
  float scale = t->exact ? 1.0f : basePx / float(px);
  Vector2 blk{float(t->w) * scale, float(t->h) * scale};
  Vector2 off{(boxSize.x - blk.x) * (anchor.x - 0.5f), -(boxSize.y - blk.y) * (anchor.y - 0.5f)};
  Vector2 mid = boxCenter + RotateScreen(off, angleDeg);
  SDL_FRect dst{mid.x - blk.x / 2, mid.y - blk.y / 2, blk.x, blk.y};
  if (t->exact) {
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
  }
  painter_->Copy(t->tex, nullptr, dst, std::fabs(angleDeg) < 1e-3f ? 0.0 : -angleDeg, nullptr, 0,
                 {255, 255, 255, Channel(alpha)}, true);
}

}  // namespace QV
